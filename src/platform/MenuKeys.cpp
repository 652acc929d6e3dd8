#include "platform/MenuKeys.h"

#include <wx/accel.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <memory>

namespace
{
// Whether the item is enabled now. A menu's items are brought up to date only when it opens: the
// model may have changed since, so the item's own handlers are asked first.
bool IsEnabledNow(wxFrame& frame, const wxMenuItem& item)
{
    wxUpdateUIEvent update(item.GetId());
    update.SetEventObject(&frame);
    if (frame.ProcessWindowEvent(update) && update.GetSetEnabled())
        return update.GetEnabled();
    return item.IsEnabled();
}

// The enabled item of the menu (or its submenus) that the key with those flags runs; 0 for none.
int FindAcceleratorItem(wxFrame& frame, const wxMenu& menu, int flags, int keyCode)
{
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        if (const wxMenu* sub = item->GetSubMenu())
        {
            if (const int id = FindAcceleratorItem(frame, *sub, flags, keyCode))
                return id;
            continue;
        }
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && accel->GetFlags() == flags && accel->GetKeyCode() == keyCode && IsEnabledNow(frame, *item))
            return item->GetId();
    }
    return 0;
}
}  // namespace

bool RunPlainMenuAccelerator(wxFrame& frame, const wxKeyEvent& event)
{
    const int modifiers = event.GetModifiers();
    if (modifiers & ~wxMOD_SHIFT)
        return false;
    int keyCode = event.GetKeyCode();
    if (keyCode >= 'a' && keyCode <= 'z')
        keyCode += 'A' - 'a';
    if (!((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9')))
        return false;
    const wxMenuBar* bar = frame.GetMenuBar();
    if (!bar)
        return false;
    const int flags = (modifiers & wxMOD_SHIFT) ? wxACCEL_SHIFT : wxACCEL_NORMAL;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        if (const int id = FindAcceleratorItem(frame, *bar->GetMenu(i), flags, keyCode))
        {
            wxCommandEvent command(wxEVT_MENU, id);
            command.SetEventObject(&frame);
            frame.ProcessWindowEvent(command);
            return true;
        }
    }
    return false;
}

bool RunMenuAccelerator(wxFrame& frame, const wxKeyEvent& event)
{
    const int modifiers = event.GetModifiers();
    int flags = wxACCEL_NORMAL;
    if (modifiers & wxMOD_CONTROL)
        flags |= wxACCEL_CTRL;
    if (modifiers & wxMOD_ALT)
        flags |= wxACCEL_ALT;
    if (modifiers & wxMOD_SHIFT)
        flags |= wxACCEL_SHIFT;
    int keyCode = event.GetKeyCode();
    if (keyCode >= 'a' && keyCode <= 'z')
        keyCode += 'A' - 'a';
    const wxMenuBar* bar = frame.GetMenuBar();
    if (!bar || keyCode == WXK_NONE)
        return false;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        if (const int id = FindAcceleratorItem(frame, *bar->GetMenu(i), flags, keyCode))
        {
            wxCommandEvent command(wxEVT_MENU, id);
            command.SetEventObject(&frame);
            frame.ProcessWindowEvent(command);
            return true;
        }
    }
    return false;
}

#include "platform/MenuKeys.h"

#include <wx/accel.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <functional>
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

// The item of the menu (or its submenus) that the key with those flags runs and that the test
// accepts; 0 for none.
int FindAcceleratorItem(const wxMenu& menu, int flags, int keyCode, const std::function<bool(const wxMenuItem&)>& accept)
{
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        if (const wxMenu* sub = item->GetSubMenu())
        {
            if (const int id = FindAcceleratorItem(*sub, flags, keyCode, accept))
                return id;
            continue;
        }
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && accel->GetFlags() == flags && accel->GetKeyCode() == keyCode && accept(*item))
            return item->GetId();
    }
    return 0;
}

// Runs the first item of the menu bar that the key runs and the test accepts.
bool RunAcceleratorItem(wxFrame& frame, int flags, int keyCode, const std::function<bool(const wxMenuItem&)>& accept)
{
    const wxMenuBar* bar = frame.GetMenuBar();
    if (!bar || keyCode == WXK_NONE)
        return false;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        if (const int id = FindAcceleratorItem(*bar->GetMenu(i), flags, keyCode, accept))
        {
            wxCommandEvent command(wxEVT_MENU, id);
            command.SetEventObject(&frame);
            frame.ProcessWindowEvent(command);
            return true;
        }
    }
    return false;
}

// The accelerator flags and the upper-case key code of a key event.
int AcceleratorFlags(const wxKeyEvent& event, int& keyCode)
{
    const int modifiers = event.GetModifiers();
    int flags = wxACCEL_NORMAL;
    if (modifiers & wxMOD_CONTROL)
        flags |= wxACCEL_CTRL;
    if (modifiers & wxMOD_ALT)
        flags |= wxACCEL_ALT;
    if (modifiers & wxMOD_SHIFT)
        flags |= wxACCEL_SHIFT;
    keyCode = event.GetKeyCode();
    if (keyCode >= 'a' && keyCode <= 'z')
        keyCode += 'A' - 'a';
    return flags;
}
}  // namespace

bool RunPlainMenuAccelerator(wxFrame& frame, const wxKeyEvent& event)
{
    if (event.GetModifiers() & ~wxMOD_SHIFT)
        return false;
    int keyCode = 0;
    const int flags = AcceleratorFlags(event, keyCode);
    if (!((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9')))
        return false;
    return RunAcceleratorItem(frame, flags, keyCode, [&](const wxMenuItem& item) { return IsEnabledNow(frame, item); });
}

bool RunMenuAccelerator(wxFrame& frame, const wxKeyEvent& event)
{
    int keyCode = 0;
    const int flags = AcceleratorFlags(event, keyCode);
    return RunAcceleratorItem(frame, flags, keyCode, [&](const wxMenuItem& item) { return IsEnabledNow(frame, item); });
}

bool RunGreyedMenuAccelerator(wxFrame& frame, const wxKeyEvent& event, const std::function<bool(int)>& explainsItself)
{
    int keyCode = 0;
    const int flags = AcceleratorFlags(event, keyCode);
    return RunAcceleratorItem(frame, flags, keyCode, [&](const wxMenuItem& item) {
        return explainsItself(item.GetId()) && !IsEnabledNow(frame, item);
    });
}

#include "platform/MenuKeys.h"

#include <wx/accel.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <functional>
#include <memory>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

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

#ifdef __WXGTK__
namespace
{
GtkMenuShell* FindGtkMenuBar(GtkWidget* widget)
{
    if (!widget)
        return nullptr;
    if (GTK_IS_MENU_BAR(widget))
        return GTK_MENU_SHELL(widget);
    GtkMenuShell* found = nullptr;
    if (GTK_IS_CONTAINER(widget))
    {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c && !found; c = c->next)
            found = FindGtkMenuBar(GTK_WIDGET(c->data));
        g_list_free(children);
    }
    return found;
}

// The deepest open menu under the bar: the one the keyboard works in.
GtkWidget* OpenMenuOf(const wxFrame& frame)
{
    const wxMenuBar* bar = frame.GetMenuBar();
    GtkMenuShell* shell = bar ? FindGtkMenuBar(bar->m_widget) : nullptr;
    GtkWidget* open = nullptr;
    while (shell)
    {
        GtkWidget* item = gtk_menu_shell_get_selected_item(shell);
        GtkWidget* sub = item && GTK_IS_MENU_ITEM(item) ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) : nullptr;
        if (!sub || !gtk_widget_get_mapped(sub))
            break;
        open = sub;
        shell = GTK_MENU_SHELL(sub);
    }
    return open;
}
}  // namespace

bool IsMenuBarMenuOpen(const wxFrame& frame)
{
    return OpenMenuOf(frame) != nullptr;
}

bool SendKeyToOpenMenu(wxFrame& frame, const wxKeyEvent& event)
{
    GtkWidget* menu = OpenMenuOf(frame);
    if (!menu)
        return false;
    GdkWindow* window = gtk_widget_get_window(menu);
    if (!window)
        return true;
    GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
    key->key.window = GDK_WINDOW(g_object_ref(window));
    key->key.send_event = TRUE;
    key->key.time = GDK_CURRENT_TIME;
    key->key.keyval = event.GetRawKeyCode();
    key->key.hardware_keycode = guint16(event.GetRawKeyFlags());
    // The menu's key bindings look the key up by its keycode.
    GdkKeymapKey* entries = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(window)),
                                          key->key.keyval, &entries, &count) &&
        count > 0)
    {
        key->key.hardware_keycode = guint16(entries[0].keycode);
        key->key.group = guint8(entries[0].group);
    }
    g_free(entries);
    key->key.state = (event.ShiftDown() ? GDK_SHIFT_MASK : 0) | (event.ControlDown() ? GDK_CONTROL_MASK : 0) |
                     (event.AltDown() ? GDK_MOD1_MASK : 0);
    if (GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window)))
        gdk_event_set_device(key, gdk_seat_get_keyboard(seat));
    gtk_widget_event(menu, key);
    gdk_event_free(key);
    return true;
}
#else
bool IsMenuBarMenuOpen(const wxFrame&)
{
    return false;
}

bool SendKeyToOpenMenu(wxFrame&, const wxKeyEvent&)
{
    return false;
}
#endif

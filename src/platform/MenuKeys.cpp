#include "platform/MenuKeys.h"

#include <wx/accel.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/window.h>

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

// The pop-up of a bar's menu that a key opened in full screen.
struct BarPopup
{
    wxFrame* frame = nullptr;
    GdkWindow* screen = nullptr;  // a reference of our own
    int index = -1;
    GtkWidget* menu = nullptr;
    gulong moved = 0;
    gulong closed = 0;
    gulong destroyed = 0;
};
BarPopup gPopup;

void ForgetPopup(bool disconnect)
{
    if (gPopup.menu && disconnect)
        for (gulong handler : {gPopup.moved, gPopup.closed, gPopup.destroyed})
            g_signal_handler_disconnect(gPopup.menu, handler);
    if (gPopup.screen)
        g_object_unref(gPopup.screen);
    gPopup = BarPopup();
}

// The deepest open menu under the bar or the pop-up: the one the keyboard works in.
GtkWidget* OpenMenuOf(const wxFrame& frame)
{
    GtkMenuShell* shell = nullptr;
    GtkWidget* open = nullptr;
    if (gPopup.menu && gPopup.frame == &frame && gtk_widget_get_mapped(gPopup.menu))
    {
        open = gPopup.menu;
        shell = GTK_MENU_SHELL(open);
    }
    else if (const wxMenuBar* bar = frame.GetMenuBar())
        shell = FindGtkMenuBar(bar->m_widget);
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

namespace
{
// The mnemonic letter of a menu title ("To&ur": 'U'), upper case; 0 for none.
int MnemonicOf(const wxString& label)
{
    for (size_t i = 0; i + 1 < label.length(); ++i)
    {
        if (label[i] != '&')
            continue;
        if (label[i + 1] == '&')
        {
            ++i;
            continue;
        }
        const int c = int(wxToupper(label[i + 1]));
        return c < 128 ? c : 0;
    }
    return 0;
}

// The event that opens the pop-up: the key being handled, or one made for the keyboard when the
// key came from elsewhere (a test), so that the menu takes the keyboard all the same.
GdkEvent* NewTriggerEvent(GdkWindow* window)
{
    if (GdkEvent* current = gtk_get_current_event())
        return current;
    GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
    key->key.window = GDK_WINDOW(g_object_ref(window));
    key->key.send_event = TRUE;
    key->key.time = GDK_CURRENT_TIME;
    key->key.keyval = GDK_KEY_F10;
    if (GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window)))
        gdk_event_set_device(key, gdk_seat_get_keyboard(seat));
    return key;
}

void OnPopupMoveCurrent(GtkMenuShell* shell, GtkMenuDirectionType direction, gpointer);

void OnPopupClosed(GtkMenuShell*, gpointer)
{
    ForgetPopup(true);
}

void OnPopupDestroyed(GtkWidget*, gpointer)
{
    ForgetPopup(false);
}

// Opens the bar's menu of that index under its title's place, the first item it can run selected.
bool PopUpBarMenu(wxFrame& frame, GdkWindow* screen, int index)
{
    wxMenuBar* bar = frame.GetMenuBar();
    wxMenu* menu = bar && index >= 0 && index < int(bar->GetMenuCount()) ? bar->GetMenu(size_t(index)) : nullptr;
    if (!menu || !menu->m_menu || !screen)
        return false;
    // Where the title lies in the bar: the bar is hidden, but its titles keep their last places.
    GdkRectangle title{0, 0, 1, 0};
    if (menu->m_owner)
    {
        GtkAllocation place;
        gtk_widget_get_allocation(menu->m_owner, &place);
        if (place.width > 1 && place.x >= 0)
        {
            title.x = place.x;
            title.width = place.width;
        }
    }
    // The items take their states and texts before the menu is measured, as the bar's do.
    wxMenuEvent opening(wxEVT_MENU_OPEN, 0, menu);
    opening.SetEventObject(menu);
    frame.ProcessWindowEvent(opening);
    g_object_ref(screen);
    ForgetPopup(true);
    gPopup.frame = &frame;
    gPopup.screen = screen;
    gPopup.index = index;
    gPopup.menu = menu->m_menu;
    GdkEvent* trigger = NewTriggerEvent(screen);
    gtk_menu_popup_at_rect(GTK_MENU(menu->m_menu), screen, &title, GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST,
                           trigger);
    gdk_event_free(trigger);
    if (!gtk_widget_get_mapped(menu->m_menu))
    {
        ForgetPopup(false);
        return false;
    }
    gPopup.moved = g_signal_connect(menu->m_menu, "move-current", G_CALLBACK(OnPopupMoveCurrent), nullptr);
    gPopup.closed = g_signal_connect(menu->m_menu, "deactivate", G_CALLBACK(OnPopupClosed), nullptr);
    gPopup.destroyed = g_signal_connect(menu->m_menu, "destroy", G_CALLBACK(OnPopupDestroyed), nullptr);
    gtk_menu_shell_select_first(GTK_MENU_SHELL(menu->m_menu), TRUE);
    return true;
}

// Left at the top level, or Right on an item without a submenu, moves to the menu beside.
void OnPopupMoveCurrent(GtkMenuShell* shell, GtkMenuDirectionType direction, gpointer)
{
    if (GTK_WIDGET(shell) != gPopup.menu || !gPopup.frame)
        return;
    int step = 0;
    if (direction == GTK_MENU_DIR_PARENT)
        step = -1;
    else if (direction == GTK_MENU_DIR_CHILD)
    {
        GtkWidget* item = gtk_menu_shell_get_selected_item(shell);
        const bool opens = item && GTK_IS_MENU_ITEM(item) && gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) &&
                           gtk_widget_is_sensitive(item);
        if (!opens)
            step = 1;
    }
    wxMenuBar* bar = gPopup.frame->GetMenuBar();
    const int count = bar ? int(bar->GetMenuCount()) : 0;
    if (step == 0 || count < 2)
        return;
    g_signal_stop_emission_by_name(shell, "move-current");
    int next = gPopup.index;
    do
        next = (next + step + count) % count;
    while (next != gPopup.index && !bar->IsEnabledTop(size_t(next)));
    if (next == gPopup.index)
        return;
    wxFrame* frame = gPopup.frame;
    GdkWindow* screen = GDK_WINDOW(g_object_ref(gPopup.screen));
    GtkWidget* old = gPopup.menu;
    ForgetPopup(true);
    gtk_menu_popdown(GTK_MENU(old));
    PopUpBarMenu(*frame, screen, next);
    g_object_unref(screen);
}
}  // namespace

bool OpenMenuBarMenuByKey(wxFrame& frame, wxWindow& screen, const wxKeyEvent& event)
{
    wxMenuBar* bar = frame.GetMenuBar();
    GdkWindow* window = screen.m_widget ? gtk_widget_get_window(screen.m_widget) : nullptr;
    if (!bar || bar->GetMenuCount() == 0 || !window || OpenMenuOf(frame))
        return false;
    const int modifiers = event.GetModifiers();
    const int keyCode = event.GetKeyCode();
    int index = -1;
    if (keyCode == WXK_F10 && modifiers == wxMOD_NONE)
    {
        for (size_t i = 0; i < bar->GetMenuCount() && index < 0; ++i)
            if (bar->IsEnabledTop(i))
                index = int(i);
    }
    else if (modifiers == wxMOD_ALT && keyCode > 0 && keyCode < 128 && wxIsalnum(keyCode))
    {
        const int letter = int(wxToupper(keyCode));
        for (size_t i = 0; i < bar->GetMenuCount() && index < 0; ++i)
            if (bar->IsEnabledTop(i) && MnemonicOf(bar->GetMenuLabel(i)) == letter)
                index = int(i);
    }
    return index >= 0 && PopUpBarMenu(frame, window, index);
}

int OpenMenuBarPopupIndex()
{
    return gPopup.menu && gtk_widget_get_mapped(gPopup.menu) ? gPopup.index : -1;
}

bool IsAnyMenuOpen()
{
    if (OpenMenuBarPopupIndex() >= 0)
        return true;
    GtkWidget* grab = gtk_grab_get_current();
    return grab && GTK_IS_MENU_SHELL(grab);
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

bool OpenMenuBarMenuByKey(wxFrame&, wxWindow&, const wxKeyEvent&)
{
    return false;
}

int OpenMenuBarPopupIndex()
{
    return -1;
}

bool IsAnyMenuOpen()
{
    return false;
}

bool SendKeyToOpenMenu(wxFrame&, const wxKeyEvent&)
{
    return false;
}
#endif

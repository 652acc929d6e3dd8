/*
 * Adjusts the toolkit beneath wxWidgets through free functions. Many reach past wx to the GTK
 * widget of a menu item or window; elsewhere they do nothing or use the nearest wx call. They work
 * on the widget present at the time of the call, so the item or window has to be created first,
 * whereas the choice of display backend has to come before the toolkit starts. Diagnostics are
 * sent to stderr, with a few known file chooser messages diverted to the trace. The tree's expand
 * buttons are computed here as small images.
 */
#include "platform/WxSupport.h"

#include "kernel/Messages.h"

#include <wx/accel.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/menuitem.h>
#include <wx/odcombo.h>
#include <wx/string.h>
#include <wx/treectrl.h>
#include <wx/window.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace
{
// Stands in for the toolkit's own assert dialog; on return the program carries on after the failed
// assert.
void AssertToStderr(const wxString& file, int line, const wxString& func, const wxString& cond,
                    const wxString& msg)
{
    std::fprintf(stderr, "wx assert failed: %s(%d) in %s: %s %s\n", file.utf8_str().data(), line,
                 func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
    // Gets the message out before a possible abort ends the process.
    std::fflush(stderr);
    // Just the variable's presence counts, so even the value 0 makes asserts abort.
    if (std::getenv("ORVANE_FATAL_ASSERTS"))
        std::abort();
}
}  // namespace

void PreferX11Backend()
{
    // The last argument, 0, keeps a GDK_BACKEND that the environment already sets.
    setenv("GDK_BACKEND", "x11", 0);
}

void InstallStderrDiagnostics()
{
    // SetActiveTarget hands back the previous target, which then belongs to the caller, hence the
    // delete. The new one belongs to wxLog.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(AssertToStderr);
}

namespace
{
#ifdef __WXGTK__
// The first when a path is completed before the folder is listed; the others when the listing
// arrives as the dialog is taken down, after the completion's list is gone.
constexpr const char* kCompletionComplaints[] = {
    "gtk_tree_model_get_iter_first: assertion 'GTK_IS_TREE_MODEL (tree_model)' failed",
    "gtk_tree_view_set_model: assertion 'GTK_IS_TREE_VIEW (tree_view)' failed",
    "gtk_tree_view_get_model: assertion 'GTK_IS_TREE_VIEW (tree_view)' failed",
    "gtk_tree_view_columns_autosize: assertion 'GTK_IS_TREE_VIEW (tree_view)' failed",
    "gtk_tree_view_set_search_column: assertion 'GTK_IS_TREE_VIEW (tree_view)' failed",
    "gtk_tree_view_column_get_visible: assertion 'GTK_IS_TREE_VIEW_COLUMN (tree_column)' failed",
    "gtk_tree_view_column_get_title: assertion 'GTK_IS_TREE_VIEW_COLUMN (tree_column)' failed",
    "gtk_tree_view_column_set_title: assertion 'GTK_IS_TREE_VIEW_COLUMN (tree_column)' failed",
    "gtk_tree_view_column_set_expand: assertion 'GTK_IS_TREE_VIEW_COLUMN (tree_column)' failed",
    "gtk_tree_view_column_set_sort_column_id: assertion 'GTK_IS_TREE_VIEW_COLUMN (tree_column)' failed",
};

void CompletionComplaintsToTrace(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    // The whole text has to match. A message with one word different, or a null one, goes on to
    // the default handler.
    for (const char* complaint : kCompletionComplaints)
        if (message && std::strcmp(message, complaint) == 0)
        {
            DebugTrace("File chooser: %s", message);
            return;
        }
    g_log_default_handler(domain, level, message, nullptr);
}
#endif
}  // namespace

void FileChooserComplaintsToTrace()
{
#ifdef __WXGTK__
    // The static initialiser runs once, so calling this before every dialog installs a single
    // handler. The fatal and recursion flags are in the mask because GLib passes a message
    // carrying them just to handlers that accept them.
    static const unsigned handler =
        g_log_set_handler("Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                          CompletionComplaintsToTrace, nullptr);
    (void)handler;
#endif
}

void EnableMenuImages()
{
#ifdef __WXGTK__
    // Deprecated in GTK 3.10 but still honoured; there is no other switch for menu images.
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-menu-images", TRUE, nullptr);
#endif
}

namespace
{
#ifdef __WXGTK__
// The toolkit's key for one of ours; 0 for none.
guint GdkKey(int code)
{
    switch (code)
    {
    case WXK_ESCAPE:
        return GDK_KEY_Escape;
    case WXK_UP:
        return GDK_KEY_Up;
    case WXK_DOWN:
        return GDK_KEY_Down;
    case WXK_LEFT:
        return GDK_KEY_Left;
    case WXK_RIGHT:
        return GDK_KEY_Right;
    case WXK_HOME:
        return GDK_KEY_Home;
    case WXK_END:
        return GDK_KEY_End;
    case WXK_PAGEUP:
        return GDK_KEY_Page_Up;
    case WXK_PAGEDOWN:
        return GDK_KEY_Page_Down;
    case WXK_DELETE:
        return GDK_KEY_Delete;
    case WXK_BACK:
        return GDK_KEY_BackSpace;
    case WXK_RETURN:
        return GDK_KEY_Return;
    case WXK_TAB:
        return GDK_KEY_Tab;
    default:
        break;
    }
    // The function keys are consecutive in both sets: WXK_F5 is 4 past WXK_F1 and gives GDK_KEY_F1
    // + 4.
    if (code >= WXK_F1 && code <= WXK_F12)
        return GDK_KEY_F1 + guint(code - WXK_F1);
    // GDK has separate values for upper and lower case, and accelerators use the lower one with
    // Shift as a modifier: 'S' becomes the key for 's'.
    if (code > ' ' && code < 127)
        return gdk_unicode_to_keyval(guint32(std::tolower(code)));
    return 0;
}
#endif
}  // namespace

void ShowMenuItemKeyText(wxMenuItem* item, const std::string& keys)
{
#ifdef __WXGTK__
    GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
    GtkWidget* label = widget ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    // A second call for an item already given a box also ends here, since its child is then the
    // box.
    if (!label || !GTK_IS_ACCEL_LABEL(label))
        return;
    // A real key: the label shows it as the item's key would be shown, and keeps it when the
    // item's text changes.
    wxAcceleratorEntry entry;
    bool range = false;
    // Looks for a dash between two digits: "Ctrl+1-6" is a range, "Ctrl+-" is not. The bounds keep
    // both neighbours inside the string, and i + 1 < size also holds up for an empty one.
    for (size_t i = 1; i + 1 < keys.size(); ++i)
        range = range || (keys[i] == '-' && std::isdigit(static_cast<unsigned char>(keys[i - 1])) &&
                          std::isdigit(static_cast<unsigned char>(keys[i + 1])));
    // A range, text that does not parse and a key without a GDK value all give 0 and take the box
    // below.
    const guint key = !range && entry.FromString(wxString::FromUTF8(keys)) ? GdkKey(entry.GetKeyCode()) : 0;
    if (key)
    {
        int mods = 0;
        if (entry.GetFlags() & wxACCEL_CTRL)
            mods |= GDK_CONTROL_MASK;
        if (entry.GetFlags() & wxACCEL_SHIFT)
            mods |= GDK_SHIFT_MASK;
        if (entry.GetFlags() & wxACCEL_ALT)
            mods |= GDK_MOD1_MASK;
        // Sets what the label renders; no accelerator is registered, so pressing the key does not
        // start this item.
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, GdkModifierType(mods));
        return;
    }
    // Anything else stands beside the item's label in a box; the item's text must not change.
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    // Removing the label drops the container's reference, which could destroy it. This one keeps
    // it alive until the box holds its own.
    g_object_ref(label);
    gtk_container_remove(GTK_CONTAINER(widget), label);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    g_object_unref(label);
    GtkWidget* keyText = gtk_label_new(keys.c_str());
    gtk_widget_set_opacity(keyText, 0.55);
    gtk_widget_set_margin_start(keyText, 24);
    gtk_box_pack_end(GTK_BOX(box), keyText, FALSE, FALSE, 0);
    // A menu item holds one child, so the box has to take the label's place rather than stand
    // beside it.
    gtk_container_add(GTK_CONTAINER(widget), box);
    gtk_widget_show_all(box);
#else
    (void)item;
    (void)keys;
#endif
}

void ClearOwnerDrawnCombo(wxOwnerDrawnComboBox* combo)
{
    if (!combo)
        return;
    combo->Clear();
    combo->SetSelection(wxNOT_FOUND);
}

void DrawMenuItemAsRadio(wxMenuItem* item)
{
#ifdef __WXGTK__
    GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
    if (widget && GTK_IS_CHECK_MENU_ITEM(widget))
        gtk_check_menu_item_set_draw_as_radio(GTK_CHECK_MENU_ITEM(widget), TRUE);
#else
    (void)item;
#endif
}

bool IsMenuItemDrawnAsRadio(const wxMenuItem* item)
{
#ifdef __WXGTK__
    GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
    return widget && GTK_IS_CHECK_MENU_ITEM(widget) &&
           gtk_check_menu_item_get_draw_as_radio(GTK_CHECK_MENU_ITEM(widget));
#else
    (void)item;
    return false;
#endif
}

void GiveKeyboardFocus(wxWindow* window)
{
    if (!window)
        return;
#ifdef __WXGTK__
    // m_wxwindow is the inner widget of windows that wx draws itself; native controls have just
    // m_widget.
    GtkWidget* widget = window->m_wxwindow ? window->m_wxwindow : window->m_widget;
    if (!widget)
        return;
    // GTK ignores a focus request for a widget that cannot take the focus, so this has to come
    // before the grab.
    if (!gtk_widget_get_can_focus(widget))
        gtk_widget_set_can_focus(widget, TRUE);
    gtk_widget_grab_focus(widget);
#else
    window->SetFocus();
#endif
}

wxSize ToolkitMinimumSize(const wxWindow* window)
{
#ifdef __WXGTK__
    GtkWidget* widget = window ? window->m_widget : nullptr;
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget))
        return wxSize(0, 0);
    GtkRequisition least = {0, 0};
    gtk_widget_get_preferred_size(widget, &least, nullptr);
    return wxSize(std::max(least.width, 0), std::max(least.height, 0));
#else
    (void)window;
    return wxSize(0, 0);
#endif
}

void ReleaseClientSizeRequest(wxWindow* window)
{
#ifdef __WXGTK__
    // -1 removes the requested size in that direction.
    if (window && window->m_wxwindow)
        gtk_widget_set_size_request(window->m_wxwindow, -1, -1);
#else
    (void)window;
#endif
}

bool HasKeyboardFocus(const wxWindow* window)
{
    if (!window)
        return false;
#ifdef __WXGTK__
    // Has to pick the same widget as GiveKeyboardFocus, or the answer would not match what was
    // given.
    const GtkWidget* widget = window->m_wxwindow ? window->m_wxwindow : window->m_widget;
    return widget && gtk_widget_is_focus(const_cast<GtkWidget*>(widget));
#else
    return wxWindow::FindFocus() == window;
#endif
}

namespace
{
struct Point2
{
    double x, y;
};

// Twice the signed area of the triangle a, b, p: the side of the line a-b that p lies on.
double Side(const Point2& a, const Point2& b, const Point2& p)
{
    // For a (0, 0), b (4, 0) and p (0, 3) this is 12. It is 0 on the line, and swapping a and b
    // flips the sign.
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// A square image, transparent but for the triangle in the colour, its edges smoothed by sampling
// each pixel on a 4 x 4 grid.
wxImage TriangleImage(int size, const std::array<Point2, 3>& corners, const wxColour& colour)
{
    wxImage image(size, size);
    // Transparent pixels get the colour too, so the edges differ in alpha alone and blend without
    // a dark rim.
    image.SetRGB(wxRect(0, 0, size, size), colour.Red(), colour.Green(), colour.Blue());
    image.InitAlpha();
    // Makes the test independent of the order of the corners: times turn, the inside is positive
    // for either direction.
    const double turn = Side(corners[0], corners[1], corners[2]) > 0 ? 1.0 : -1.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                {
                    // Samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel each way.
                    const Point2 p{x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0};
                    inside += turn * Side(corners[0], corners[1], p) >= 0 && turn * Side(corners[1], corners[2], p) >= 0 &&
                              turn * Side(corners[2], corners[0], p) >= 0;
                }
            // All 16 samples inside give 255, 8 give 127.
            image.SetAlpha(x, y, (unsigned char)(inside * 255 / 16));
        }
    return image;
}
}  // namespace

void UseDrawnTreeButtons(wxTreeCtrl& tree)
{
    int size = tree.FromDIP(11);
    // 22 becomes 23, while 11 stays 11.
    size += 1 - size % 2;  // odd, so the point falls on a pixel's middle
    // For size 11 the centre is 5.5, a 2.2, b 3.85 and tip 2.75, so the closed triangle has its
    // corners at (3.3, 1.65), (3.3, 9.35) and (8.25, 5.5).
    const double c = size / 2.0, a = 0.2 * size, b = 0.35 * size, tip = 0.25 * size;
    const wxImage closed = TriangleImage(size, {{{c - a, c - b}, {c - a, c + b}, {c + tip, c}}}, tree.GetForegroundColour());
    const wxImage open = TriangleImage(size, {{{c - b, c - a}, {c + b, c - a}, {c, c + tip}}}, tree.GetForegroundColour());
    // No mask is asked for, as the images carry their own alpha.
    auto* images = new wxImageList(size, size, false, 4);
    // Normal, selected, expanded, selected and expanded: the selection does not reach the button.
    for (const wxImage* image : {&closed, &closed, &open, &open})
        images->Add(wxBitmap(*image));
    // Assigning hands the list to the tree, which deletes it. The colour was read above, so a
    // later change of the tree's foreground needs another call.
    tree.AssignButtonsImageList(images);
}

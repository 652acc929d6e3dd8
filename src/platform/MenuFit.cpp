#include "platform/MenuFit.h"

#include <wx/frame.h>
#include <wx/menu.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#ifdef __WXGTK__
namespace
{
// GTK fixes an open menu's window at the width it was placed with, and the items' texts are set
// only as it appears: a longer text then had no room for its key, which GTK leaves out.
void OnMenuAllocated(GtkWidget* widget, GdkRectangle*, gpointer)
{
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GdkWindow* window = gtk_widget_get_mapped(top) ? gtk_widget_get_window(top) : nullptr;
    if (!window)
        return;
    GtkRequisition wanted;
    gtk_widget_get_preferred_size(top, nullptr, &wanted);
    if (wanted.width > gdk_window_get_width(window))
        gdk_window_resize(window, wanted.width, gdk_window_get_height(window));
}

void Watch(wxMenu* menu)
{
    if (menu->m_menu)
        g_signal_connect_after(menu->m_menu, "size-allocate", G_CALLBACK(OnMenuAllocated), nullptr);
    for (wxMenuItem* item : menu->GetMenuItems())
        if (item->GetSubMenu())
            Watch(item->GetSubMenu());
}
}  // namespace
#endif

void KeepMenuBarTextsWhole(wxFrame& frame)
{
#ifdef __WXGTK__
    if (wxMenuBar* bar = frame.GetMenuBar())
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            Watch(bar->GetMenu(i));
#else
    (void)frame;
#endif
}

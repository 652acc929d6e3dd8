#include "platform/FullScreenPlacement.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#endif

namespace
{
bool WindowManagerKnowsFullScreen()
{
#ifdef __WXGTK__
    GdkScreen* screen = gdk_screen_get_default();
    return !screen || !GDK_IS_X11_SCREEN(screen) ||
           gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_FULLSCREEN"));
#else
    return true;
#endif
}
}  // namespace

void ShowFullScreenOnDisplay(wxTopLevelWindow& window, bool on, long style)
{
    window.ShowFullScreen(on, style);
    if (!on || WindowManagerKnowsFullScreen())
        return;
    const int index = wxDisplay::GetFromWindow(&window);
    window.SetSize(wxDisplay(unsigned(index >= 0 ? index : 0)).GetGeometry());
}

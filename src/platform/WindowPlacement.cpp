#include "platform/WindowPlacement.h"

#include "kernel/Registry.h"

#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

WindowPlacement& StoredWindowPlacement()
{
    static WindowPlacement placement;
    return placement;
}

int& MainWindowShowCommand()
{
    static int command = kShowNormal;
    return command;
}

WindowPlacement CentredPlacement(int desktopLeft, int desktopTop, int desktopRight, int desktopBottom, int width,
                                 int height)
{
    const int w = std::min(width, desktopRight - desktopLeft - 64);
    const int h = std::min(height, desktopBottom - desktopTop - 64);
    const int cx = (desktopLeft + desktopRight) / 2;
    const int cy = (desktopTop + desktopBottom) / 2;
    return WindowPlacement{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

WindowPlacement FitPlacementToDesktop(const WindowPlacement& stored, int desktopLeft, int desktopTop,
                                      int desktopRight, int desktopBottom, int defaultWidth, int defaultHeight)
{
    int width = stored.right - stored.left;
    int height = stored.bottom - stored.top;
    if (width < kSmallestPlacedWidth || height < kSmallestPlacedHeight)
        return CentredPlacement(desktopLeft, desktopTop, desktopRight, desktopBottom, defaultWidth, defaultHeight);
    width = std::min(width, desktopRight - desktopLeft);
    height = std::min(height, desktopBottom - desktopTop);
    const int left = std::clamp(stored.left, desktopLeft, desktopRight - width);
    const int top = std::clamp(stored.top, desktopTop, desktopBottom - height);
    return WindowPlacement{left, top, left + width, top + height};
}

void LoadWindowPlacement(const RegistryApp& app, int defaultWidth, int defaultHeight)
{
    if (app.companyKey.empty())
        return;
    const wxRect desktop = wxDisplay(0u).GetGeometry();
    const int right = desktop.GetLeft() + desktop.GetWidth();
    const int bottom = desktop.GetTop() + desktop.GetHeight();
    WindowPlacement p = CentredPlacement(desktop.GetLeft(), desktop.GetTop(), right, bottom, defaultWidth, defaultHeight);
    RegKeyPtr key = OpenRegKey(app, nullptr, "Settings");
    RegReadInt(key.get(), "WindowPosLeft", p.left);
    RegReadInt(key.get(), "WindowPosTop", p.top);
    RegReadInt(key.get(), "WindowPosRight", p.right);
    RegReadInt(key.get(), "WindowPosBottom", p.bottom);
    p = FitPlacementToDesktop(p, desktop.GetLeft(), desktop.GetTop(), right, bottom, defaultWidth, defaultHeight);
    int maximised = MainWindowShowCommand() == kShowMaximised ? 1 : 0;
    RegReadInt(key.get(), "WindowIsMaximised", maximised);
    StoredWindowPlacement() = p;
    MainWindowShowCommand() = maximised ? kShowMaximised : kShowNormal;
}

void ApplyWindowPlacement(wxTopLevelWindow& window)
{
    const WindowPlacement& p = StoredWindowPlacement();
    window.SetSize(p.left, p.top, p.right - p.left, p.bottom - p.top);
    // The toolkit passes a place on only when it differs from the one it knows, which starts at the
    // top-left corner: a window left there would be placed by the window manager as it likes.
    if (GtkWidget* widget = window.GetHandle(); widget && GTK_IS_WINDOW(widget))
        gtk_window_move(GTK_WINDOW(widget), p.left, p.top);
    if (MainWindowShowCommand() == kShowMaximised)
        window.Maximize(true);
}

void LayOutBeforeFirstShow(wxTopLevelWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget) || gtk_widget_get_mapped(widget))
        return;
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
    GtkRequisition minimum;
    gtk_widget_get_preferred_size(widget, &minimum, nullptr);
    GtkAllocation allocation{0, 0, std::max(width, minimum.width), std::max(height, minimum.height)};
    gtk_widget_size_allocate(widget, &allocation);
}

void SaveWindowPlacement(const RegistryApp& app, const WindowPlacement& normal, bool maximised)
{
    if (app.companyKey.empty())
        return;
    RegKeyPtr key = CreateRegKey(app, nullptr, "Settings");
    RegWriteInt(key.get(), "WindowPosLeft", normal.left);
    RegWriteInt(key.get(), "WindowPosTop", normal.top);
    RegWriteInt(key.get(), "WindowPosRight", normal.right);
    RegWriteInt(key.get(), "WindowPosBottom", normal.bottom);
    RegWriteInt(key.get(), "WindowIsMaximised", maximised ? 1 : 0);
}

namespace
{
struct ShowAgain
{
    std::function<std::vector<wxTopLevelWindow*>()> windows;
    gulong handler = 0;
};

gboolean OnOwnerMapped(GtkWidget* widget, GdkEvent*, gpointer data)
{
    auto* again = static_cast<ShowAgain*>(data);
    const std::vector<wxTopLevelWindow*> windows = again->windows();
    // Freed with the handler: nothing of it is used after this.
    g_signal_handler_disconnect(widget, again->handler);
    for (wxTopLevelWindow* window : windows)
    {
        if (window && window->IsShown())
        {
            window->Hide();
            window->Show();
        }
    }
    return FALSE;
}

void FreeShowAgain(gpointer data, GClosure*)
{
    delete static_cast<ShowAgain*>(data);
}
}  // namespace

void ShowAgainOverOwnerOnceMapped(wxTopLevelWindow& owner, std::function<std::vector<wxTopLevelWindow*>()> windows)
{
    if (!owner.m_widget || !windows)
        return;
    auto* again = new ShowAgain{std::move(windows)};
    again->handler = g_signal_connect_data(owner.m_widget, "map-event", G_CALLBACK(OnOwnerMapped), again,
                                           &FreeShowAgain, GConnectFlags(0));
}

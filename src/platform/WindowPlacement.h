#pragma once

#include <functional>
#include <vector>

struct RegistryApp;
class wxTopLevelWindow;

// Show commands of the main window.
inline constexpr int kShowNormal = 5;
inline constexpr int kShowMaximised = 3;

// The main window's placement between runs: its normal rectangle (right and bottom exclusive) and
// the show command it starts with, kept in the "Settings" key as "WindowPosLeft", "WindowPosTop",
// "WindowPosRight", "WindowPosBottom" and "WindowIsMaximised".
struct WindowPlacement
{
    int left = 20;
    int top = 20;
    int right = 200;
    int bottom = 200;
};

// What is applied at start: the last placement read.
WindowPlacement& StoredWindowPlacement();
// The show command the main window starts with.
int& MainWindowShowCommand();

// The rectangle of the given size centred on a desktop of that size, each size at most the desktop
// less 64 pixels; halves truncate toward zero.
WindowPlacement CentredPlacement(int desktopLeft, int desktopTop, int desktopRight, int desktopBottom, int width,
                                 int height);

// A stored rectangle made to fit the desktop it is shown on now (another screen size than the one
// it was left on): no larger than the desktop and wholly on it, moved no further than needed. A
// rectangle with no area, or smaller than the smallest window that is any use, gives the centred
// default of the given size instead.
inline constexpr int kSmallestPlacedWidth = 320;
inline constexpr int kSmallestPlacedHeight = 240;
WindowPlacement FitPlacementToDesktop(const WindowPlacement& stored, int desktopLeft, int desktopTop,
                                      int desktopRight, int desktopBottom, int defaultWidth, int defaultHeight);

// Reads the stored placement, fitted to the desktop, defaulting to a window of the given size
// centred on the desktop; a stored maximised state makes the show command maximised, else normal.
// Nothing happens without a company key.
void LoadWindowPlacement(const RegistryApp& app, int defaultWidth, int defaultHeight);
// Gives the window the stored rectangle, its place told to the window manager even where it is the
// toolkit's own starting corner, then maximises it when the show command says so.
void ApplyWindowPlacement(wxTopLevelWindow& window);
// Lays the window's contents out at its own size before it first shows. The toolkit makes the
// window early (to learn the window manager's frame) at a size of a pixel or two, and showing it
// would first lay the menu bar out at that size, narrower than its items.
void LayOutBeforeFirstShow(wxTopLevelWindow& window);
// Works around a window manager stacking a window shown before its owner as a window of its own:
// a floating bar restored at start then stays under the main window once that is maximised. Once
// the window manager has put the owner on the screen, each window the function lists (still shown)
// is shown again, which makes it the owner's and keeps it over the owner. Once only.
void ShowAgainOverOwnerOnceMapped(wxTopLevelWindow& owner, std::function<std::vector<wxTopLevelWindow*>()> windows);
// Stores the normal rectangle the window has (or had before it was maximised) and its state.
void SaveWindowPlacement(const RegistryApp& app, const WindowPlacement& normal, bool maximised);

#pragma once

#include <string>

// Toolkit set-up that the program needs before and right after wxWidgets starts.

// Our GL canvases need GLX: on a Wayland desktop run through XWayland. Call before wxWidgets starts.
void PreferX11Backend();

// wxLog messages and failed wx asserts go to stderr, never to modal dialogs. With the environment
// variable ORVANE_FATAL_ASSERTS set (the GUI tests set it) a failed assert also aborts.
void InstallStderrDiagnostics();

// Menu icons show on GTK only when the "gtk-menu-images" setting is on.
void EnableMenuImages();

class wxMenuItem;
class wxOwnerDrawnComboBox;

// Empties the list and the text the closed box shows: for a read-only box, Clear() alone keeps
// showing the last chosen row.
void ClearOwnerDrawnCombo(wxOwnerDrawnComboBox* combo);

// GTK takes whatever follows the tab of a menu text for the item's key. An item that names a key
// belonging to another command, or a range of keys such as "Ctrl+1-6" (which would become Ctrl+6),
// is made without it; this shows the text at the item's right edge, where keys stand, without
// making it the item's key.
void ShowMenuItemKeyText(wxMenuItem* item, const std::string& keys);

// A check item that stands for one of a set of exclusive choices drawn with a radio mark. It stays
// a check item: a toolkit radio group always has one choice on, and some of the program's sets
// have none chosen at times.
void DrawMenuItemAsRadio(wxMenuItem* item);
// Whether the item is drawn so (false where the toolkit has no such drawing).
bool IsMenuItemDrawnAsRadio(const wxMenuItem* item);

// From the first file dialog on, the harmless complaints of GTK's file chooser about its lists go to
// the trace instead of stderr: the location entry completes a path typed at once inline before the
// chooser has listed the folder, and asks the list, not made yet, for its first row
// ("gtk_tree_model_get_iter_first: assertion 'GTK_IS_TREE_MODEL (tree_model)' failed"); a folder
// listing still running when the dialog closes reaches the chooser's lists afterwards, gone by then,
// however late it comes. Every other message of the toolkit passes as before.
void FileChooserComplaintsToTrace();

class wxWindow;
class wxSize;

// Gives the window the toolkit's keyboard focus, not only wx's record of it. GTK keeps a box that wx
// draws itself (a read-only owner-drawn combo box) unable to take the focus: clicked, or its list
// closed, wx counts the box as focused while GTK goes on sending the keys to the pane that had
// them, which takes the letters for its commands.
void GiveKeyboardFocus(wxWindow* window);
// Whether the window holds its top-level window's keyboard focus in the toolkit.
bool HasKeyboardFocus(const wxWindow* window);
// The least size the toolkit can lay out a window with scroll bars in (its bars and frame), below
// which GTK complains of a negative size; 0 x 0 for other windows.
wxSize ToolkitMinimumSize(const wxWindow* window);
// wx holds the client area of a top-level window whose client size was set at that size until the
// next idle time; a window shown before then and given a passing size of a few pixels by the window
// manager makes GTK complain of negative room. Lets the client area go below it at once.
void ReleaseClientSizeRequest(wxWindow* window);

class wxTreeCtrl;

// Gives the tree expand buttons drawn here, a triangle pointing right when closed and down when
// open, in place of the theme's: GTK draws its expanders from SVG icons, which loads the whole SVG
// library (several MB resident) for the first tree painted.
void UseDrawnTreeButtons(wxTreeCtrl& tree);

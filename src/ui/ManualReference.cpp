#include "ui/ManualReference.h"

#include "kernel/ViewTypes.h"
#include "model/ElementDisplayOptions.h"
#include "platform/CommandTable.h"
#include "render/NewView.h"
#include "ui/Commands.h"
#include "view/MouseActions.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace
{
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    return out;
}

// "&View>&Toolbars" without its marks, the levels joined by " > ".
std::string PlainPath(const char* path)
{
    std::string out;
    for (const char* p = path; *p; ++p)
    {
        if (*p == '&' && p[1] == '&')
            out += *++p;
        else if (*p == '>')
            out += " > ";
        else if (*p != '&')
            out += *p;
    }
    return out;
}

std::string TopMenu(const std::string& plainPath)
{
    return plainPath.substr(0, plainPath.find(" > "));
}

std::string AnchorOf(const std::string& menu)
{
    std::string out;
    for (char c : menu)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += char(std::tolower(static_cast<unsigned char>(c)));
    return "menu-" + out;
}

const char kHead[] = "<html><head><meta charset=\"utf-8\"><title>%s</title></head><body>\n";

std::string Head(const std::string& title)
{
    std::string head = kHead;
    head.replace(head.find("%s"), 2, Escape(title));
    return head + "<p><a href=\"index.html\">Contents</a></p>\n<h1>" + Escape(title) + "</h1>\n";
}

std::string Row(const std::string& item, const std::string& key, const std::string& help)
{
    return "<tr><td>" + Escape(item) + "</td><td>" + (key.empty() ? "&nbsp;" : "<b>" + Escape(key) + "</b>") +
           "</td><td>" + Escape(help) + "</td></tr>\n";
}

const char kTableHead[] = "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"100%\">\n"
                          "<tr bgcolor=\"#e8eef4\"><th align=\"left\">Item</th><th align=\"left\">Key</th>"
                          "<th align=\"left\">What it does</th></tr>\n";

const int kPaneTypes[] = {kViewTypePoly, kViewTypeDual, kViewTypePolyAndDual, kViewTypeUniStellation,
                          kViewTypeDualStellation, kViewTypeFacetPreview, kViewTypeCompound, kViewTypeFace,
                          kViewTypeStelFace, kViewTypeStelDiagram, kViewTypeCellDiagram, kViewTypeVertexFigure,
                          kViewTypeFacetDiagram, kViewTypeSlice, kViewTypeNet2D, kViewTypeNet3D,
                          kViewTypeMorphSizing};

// What the pane's own camera does with a button and no key; the cell diagram never turns.
std::string CameraHint(int buttons, int viewType, bool depth)
{
    if (buttons == NewView::kLeftButton)
        return depth ? "Tumble (turn the model)" : "Pan";
    if (buttons == NewView::kRightButton)
        return "Zoom";
    return viewType == kViewTypeCellDiagram ? "-" : "Twist";
}
}  // namespace

std::string MenuReferenceItemText(const CommandInfo& command)
{
    const std::string text = CommandPlainText(command);
    static const struct
    {
        const char* plain;
        const char* shown;
    } kFilledIn[] = {
        {"Undo", "Undo <step>"},
        {"Redo", "Redo <step>"},
        {"Minimum Facet Types", "Minimum Facet Types (<number>)"},
        {"Maximum Facet Types", "Maximum Facet Types (<number, or no limit>)"},
        {"Check for Software Updates Now", "Check for Software Updates <Now, or (No Update Site Set)>"},
    };
    for (const auto& item : kFilledIn)
        if (text == item.plain)
            return item.shown;
    const auto allDigits = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    // The memory slots' items name what each slot holds.
    if (text.rfind("Memory ", 0) == 0 && allDigits(text.substr(7)))
        return text + " (<the model kept, or Empty>)";
    // The axis items name the model's kinds of axes by their fold ("4-fold"), or by place without a
    // symmetry group.
    const size_t axis = text.rfind(" Axis ");
    if (axis != std::string::npos && allDigits(text.substr(axis + 6)))
    {
        static const char* const kPlaces[] = {"1st", "2nd", "3rd"};
        const int k = std::atoi(text.c_str() + axis + 6);
        const std::string place = k >= 0 && k < 3 ? kPlaces[k] : std::to_string(k + 1) + "th";
        return text.substr(0, axis) + " <" + place + " kind of> Axis";
    }
    return text;
}

std::string BuildMenuReferencePage(const CommandTable& table)
{
    std::vector<std::string> menus;
    for (size_t i = 0; i < table.count; ++i)
    {
        const CommandInfo& c = table.entries[i];
        if (!c.menuPath)
            continue;
        const std::string top = TopMenu(PlainPath(c.menuPath));
        bool known = false;
        for (const std::string& m : menus)
            known = known || m == top;
        if (!known)
            menus.push_back(top);
    }
    std::string page = Head("Reference: the menus");
    page += "<p>Every menu of the program and each of its items, in the order the menu bar shows them: the "
            "item's text, its key and what it does (the text the status bar shows while the mouse is over the "
            "item). Items that open a further menu are shown as <i>Menu &gt; Item</i>. Some items are reworded "
            "as the model changes: \"face\" reads \"cell\" for a 4D polytope, and a part in angle brackets "
            "is filled in by the program: the step Undo would undo, the model a memory slot holds, the model's "
            "kinds of axes by their fold (the cube's read 4-fold, 3-fold and 2-fold). Poly &gt; Mirror "
            "Image/Pseudo Version reads Create Mirror Image for a chiral model and Create Pseudo Version for "
            "a model that has one. An item is greyed while it cannot act on the active pane or the model "
            "shown; the status bar then still says what it is for.</p>\n<p>";
    for (const std::string& menu : menus)
        page += "<a href=\"#" + AnchorOf(menu) + "\">" + Escape(menu) + "</a> &nbsp; ";
    page += "<a href=\"#other-keys\">Keys without a menu item</a></p>\n";
    for (const std::string& menu : menus)
    {
        page += "<h2><a name=\"" + AnchorOf(menu) + "\"></a>The " + Escape(menu) + " menu</h2>\n";
        page += kTableHead;
        for (size_t i = 0; i < table.count; ++i)
        {
            const CommandInfo& c = table.entries[i];
            if (!c.menuPath || !c.text || TopMenu(PlainPath(c.menuPath)) != menu)
                continue;
            const std::string path = PlainPath(c.menuPath);
            const std::string inner = path.size() > menu.size() ? path.substr(menu.size() + 3) + " > " : "";
            page += Row(inner + MenuReferenceItemText(c), CommandAcceleratorText(c), c.prompt ? c.prompt : "");
        }
        page += "</table>\n";
    }
    page += "<h2><a name=\"other-keys\"></a>Keys and buttons without a menu item</h2>\n";
    page += "<p>These commands are reached by a key, a toolbar button or a pane's right-click menu.</p>\n";
    page += kTableHead;
    for (size_t i = 0; i < table.count; ++i)
    {
        const CommandInfo& c = table.entries[i];
        if (c.menuPath || !c.text)
            continue;
        page += Row(CommandPlainText(c), CommandAcceleratorText(c), c.prompt ? c.prompt : "");
    }
    page += "</table>\n<p><a href=\"index.html\">Contents</a></p>\n</body></html>\n";
    return page;
}

std::string BuildMouseReferencePage()
{
    std::string page = Head("Reference: the mouse in each pane");
    page += "<p>What the mouse buttons do in each type of pane while Selection &gt; Mouse Selection Mode is "
            "<i>Select</i>. L is the left button, R the right one, L+R both together. Without a key the "
            "buttons move the camera; hold the space bar to pan with L and change the field of view with R "
            "in a 3D pane. The status bar's right-hand boxes always show what L, R and L+R do at that "
            "moment, for the pane under the mouse and the keys held. A dash means the combination does "
            "nothing there. The other mouse modes are described in the chapters that use them.</p>\n";
    struct KeyRow
    {
        const char* name;
        int keys;
    };
    const KeyRow kKeys[] = {{"no key", 0},
                            {"Shift", NewView::kShift},
                            {"Ctrl", NewView::kCtrl},
                            {"Shift+Ctrl", NewView::kShift | NewView::kCtrl}};
    const int kButtons[] = {NewView::kLeftButton, NewView::kRightButton, NewView::kMiddleButton};
    for (int type : kPaneTypes)
    {
        const char* name = GetViewTypeName(type, false);
        if (!name)
            continue;
        const bool depth = ViewTypeHasAll(type, kViewFamily3D);
        std::string title = name;
        if (type == kViewTypeMorphSizing)
            title = "Morph Duals panes (all nine)";
        page += "<h3>" + Escape(title) + (depth ? " (3D)" : " (flat)") + "</h3>\n";
        page += "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">\n<tr bgcolor=\"#e8eef4\">"
                "<th align=\"left\">Held</th><th align=\"left\">L</th><th align=\"left\">R</th>"
                "<th align=\"left\">L+R</th></tr>\n";
        for (const KeyRow& k : kKeys)
        {
            page += "<tr><td>" + std::string(k.name) + "</td>";
            for (int buttons : kButtons)
            {
                MouseActionInput in;
                in.buttons = buttons;
                in.keys = k.keys;
                in.mode = kMouseModeSelect;
                in.viewType = type;
                in.depth = depth;
                const int code = ComputeMouseAction(in);
                MouseHintContext context;
                context.cellView = ViewTypeHasAll(type, kViewFamilyStellation) || type == kViewTypeCellDiagram;
                context.facelets = type == kViewTypeUniStellation || type == kViewTypeDualStellation ||
                                   type == kViewTypeNet3D;
                // The camera moves only without a key, as the status bar's hints say.
                std::string hint = "-";
                if (code == 0 && k.keys == 0)
                    hint = CameraHint(buttons, type, depth);
                else if (code > 0)
                    hint = MouseActionHint(code, context);
                page += "<td>" + Escape(hint) + "</td>";
            }
            page += "</tr>\n";
        }
        page += "</table>\n";
    }
    page += "<p><a href=\"index.html\">Contents</a></p>\n</body></html>\n";
    return page;
}

bool WriteManualReference(const std::string& folder)
{
    const std::pair<const char*, std::string> kPages[] = {
        {"menus.html", BuildMenuReferencePage(GetCommandTable())},
        {"mouse.html", BuildMouseReferencePage()},
    };
    for (const auto& [name, text] : kPages)
    {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out << text;
        if (!out.good())
            return false;
    }
    return true;
}

// The second yardstick of the start-up benchmark: the same lit icosahedron as MinimalGLViewer.cpp,
// in the toolkit the program is made with (a frame with a menu bar and a status bar around one GL
// canvas), linked with the program's toolkit libraries. What it takes to start and to keep at rest
// is the toolkit's own share of the program's figures. Writes the same start-up lines as the program.

#include "MinimalGLScene.h"
#include "platform/StartUpStamps.h"

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/menu.h>
#include <wx/wx.h>

#include <memory>

namespace
{
class Canvas : public wxGLCanvas
{
public:
    explicit Canvas(wxWindow* parent) : wxGLCanvas(parent, Attributes(), wxID_ANY)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &Canvas::OnPaint, this);
    }

private:
    static const wxGLAttributes& Attributes()
    {
        static const wxGLAttributes attributes = [] {
            wxGLAttributes a;
            a.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
            return a;
        }();
        return attributes;
    }

    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        if (!mContext)
        {
            mContext = std::make_unique<wxGLContext>(this);
            StampStartUp("gl-context");
        }
        if (!mContext->SetCurrent(*this))
            return;
        const wxSize size = GetClientSize() * GetContentScaleFactor();
        minimal_gl_scene::DrawFrame(size.x, size.y);
        SwapBuffers();
        if (mFirst)
        {
            mFirst = false;
            StampStartUp("first-frame");
            StampStartUp("at-rest");
        }
    }

    std::unique_ptr<wxGLContext> mContext;
    bool mFirst = true;
};
}  // namespace

class MinimalToolkitApp : public wxApp
{
public:
    bool OnInit() override
    {
        StampStartUp("toolkit");
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Icosahedron", wxDefaultPosition, wxSize(800, 600));
        auto* file = new wxMenu;
        file->Append(wxID_EXIT);
        auto* bar = new wxMenuBar;
        bar->Append(file, "&File");
        frame->SetMenuBar(bar);
        frame->CreateStatusBar();
        new Canvas(frame);
        StampStartUp("main-window");
        frame->Show();
        StampStartUp("shown");
        return true;
    }
};

wxIMPLEMENT_APP_NO_MAIN(MinimalToolkitApp);

int main(int argc, char** argv)
{
    StampStartUp("loaded");
    return wxEntry(argc, argv);
}

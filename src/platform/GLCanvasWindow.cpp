#include "platform/GLCanvasWindow.h"

#include "platform/StartUpStamps.h"

#include <wx/dcclient.h>

#include <GL/gl.h>
#include <GL/glx.h>

namespace
{
long gMakeCurrentCount = 0;
bool gFirstContextMade = false;
bool gFirstFrameShown = false;

// The one context every pane draws in, made with the first pane's frame: a context costs the
// driver megabytes, and each compiles again every combination of states the others have met. Its
// lists and textures are the panes' for the program's life, whatever the layout. Never deleted
// while the program runs (at exit the display goes first); renewal takes a fresh one.
wxGLContext* gPaneContext = nullptr;
// The canvas that drew in the pane context last; null where none of the live ones did.
const GLCanvasWindow* gStateOwner = nullptr;
// GL's defaults wait on the context's attribute stacks from its start, so that a canvas taking the
// context over from another finds them, as it would in a context of its own.
bool gDefaultsSaved = false;

void SaveDefaultState()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    gDefaultsSaved = true;
}

void RestoreDefaultState()
{
    glPopClientAttrib();
    glPopAttrib();
    for (GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW})
    {
        glMatrixMode(mode);
        glLoadIdentity();
    }
    SaveDefaultState();
}

wxGLAttributes MakeAttributes(int depth, int stencil)
{
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(depth);
    if (stencil > 0)
        attributes.Stencil(stencil);
    attributes.EndList();
    return attributes;
}
}  // namespace

const wxGLAttributes& GLCanvasWindow::DisplayAttributes()
{
    static const wxGLAttributes attributes = [] {
        const int tries[][2] = {{24, 8}, {24, 1}, {16, 1}, {16, 0}};
        for (const auto& t : tries)
        {
            wxGLAttributes a = MakeAttributes(t[0], t[1]);
            if (wxGLCanvas::IsDisplaySupported(a))
                return a;
        }
        return MakeAttributes(16, 0);
    }();
    return attributes;
}

GLCanvasWindow::GLCanvasWindow(wxWindow* parent, wxWindowID id)
    : wxGLCanvas(parent, DisplayAttributes(), id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE)
{
    // Painting is all ours: no background erase between frames.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &GLCanvasWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &GLCanvasWindow::OnSize, this);
}

GLCanvasWindow::~GLCanvasWindow()
{
    ReleaseContext();
}

void GLCanvasWindow::ReleaseContext()
{
    mHasContext = false;
    mTookOver = false;
    if (gStateOwner == this)
        gStateOwner = nullptr;
}

bool GLCanvasWindow::MakeContextCurrent()
{
    // A window moved to another parent has no drawable until the toolkit realises it again.
    if (!IsShownOnScreen() || GetXWindow() == 0)
        return false;
    if (!gPaneContext)
    {
        auto context = std::make_unique<wxGLContext>(this);
        if (!context->IsOK())
            return false;
        gPaneContext = context.release();
        gDefaultsSaved = false;
        gStateOwner = nullptr;
        if (!gFirstContextMade)
        {
            gFirstContextMade = true;
            StampStartUp("gl-context");
        }
    }
    ++gMakeCurrentCount;
    if (!gPaneContext->SetCurrent(*this))
        return false;
    mHasContext = true;
    mTookOver = gStateOwner != this;
    if (!gDefaultsSaved)
        SaveDefaultState();
    else if (mTookOver)
        RestoreDefaultState();
    gStateOwner = this;
    return true;
}

bool GLCanvasWindow::RecreateContext()
{
    if (!gPaneContext)
        return MakeContextCurrent();
    auto fresh = std::make_unique<wxGLContext>(this, gPaneContext);
    if (!fresh->IsOK())
        return false;
    if (glXGetCurrentContext())
        ReleaseCurrentContext();
    delete gPaneContext;
    gPaneContext = fresh.release();
    gDefaultsSaved = false;
    gStateOwner = nullptr;
    return true;
}

void GLCanvasWindow::ReleaseCurrentContext()
{
    if (Display* display = glXGetCurrentDisplay())
        glXMakeCurrent(display, None, nullptr);
}

bool GLCanvasWindow::SharesForLife()
{
    return gPaneContext != nullptr;
}

long GLCanvasWindow::CountMakeCurrent()
{
    return gMakeCurrentCount;
}

void* GLCanvasWindow::GetProcAddress(const char* name)
{
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

void GLCanvasWindow::SetFrameDrawnCallback(std::function<void(GLCanvasWindow&)> callback)
{
    mFrameDrawn = std::move(callback);
}

bool GLCanvasWindow::DrawFrame()
{
    if (!MakeContextCurrent())
        return false;
    const wxSize size = GetClientSize() * GetContentScaleFactor();
    glViewport(0, 0, size.x, size.y);
    Render();
    FinishFrame();
    return true;
}

void GLCanvasWindow::FinishFrame()
{
    if (mFrameDrawn)
        mFrameDrawn(*this);
    SwapBuffers();
    if (!gFirstFrameShown)
    {
        gFirstFrameShown = true;
        StampStartUp("first-frame");
    }
}

void GLCanvasWindow::PaintNow()
{
    DrawFrame();
}

void GLCanvasWindow::Render()
{
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLCanvasWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);  // validates the damaged region even when nothing can be drawn yet
    PaintNow();
}

void GLCanvasWindow::OnSize(wxSizeEvent& event)
{
    Refresh(false);
    event.Skip();
}

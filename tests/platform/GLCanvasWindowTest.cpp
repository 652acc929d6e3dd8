// The panes' GL contexts share their textures with one another, and the shared textures outlive
// every pane: a layout change deletes all panes before the new ones make their contexts.

#include "platform/GLCanvasWindow.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <GL/gl.h>

namespace gl_canvas_window_test
{
namespace
{
// A shown window holding one canvas, gone with the object.
class CanvasWindow
{
public:
    CanvasWindow()
    {
        mFrame = new wxFrame(nullptr, wxID_ANY, "canvas", wxDefaultPosition, wxSize(80, 60));
        mCanvas = new GLCanvasWindow(mFrame);
        mFrame->Show();
        PumpEventsUntil([this] { return mCanvas->IsShownOnScreen() && mCanvas->GetXWindow() != 0; });
    }
    ~CanvasWindow()
    {
        GLCanvasWindow::ReleaseCurrentContext();
        mFrame->Destroy();
        PumpEventsUntil([] { return wxTopLevelWindows.empty(); });
    }
    GLCanvasWindow& Canvas() { return *mCanvas; }

private:
    wxFrame* mFrame = nullptr;
    GLCanvasWindow* mCanvas = nullptr;
};
}  // namespace

TEST(GLCanvasWindowTest, ATextureOutlivesEveryCanvasAndKeepsItsTexels)
{
    const unsigned char texels[4] = {10, 200, 30, 40};
    GLuint name = 0;
    {
        CanvasWindow first;
        ASSERT_TRUE(first.Canvas().MakeContextCurrent());
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glFinish();
    }
    // No canvas is left; a new one has a new context.
    CanvasWindow second;
    ASSERT_TRUE(second.Canvas().MakeContextCurrent());
    EXPECT_TRUE(glIsTexture(name));
    unsigned char read[4] = {0, 0, 0, 0};
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read[i], texels[i]) << "component " << i;
    glDeleteTextures(1, &name);
}
}  // namespace gl_canvas_window_test

// The yardstick of the start-up benchmark: the least a program can do to show a lit icosahedron in an
// OpenGL window (Xlib and GLX, no toolkit). Writes the same start-up lines as the program when
// ORVANE_STARTUP_STAMPS names a file descriptor, and then draws on each expose until it is ended.

#include "MinimalGLScene.h"
#include "platform/StartUpStamps.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

int main()
{
    StampStartUp("loaded");
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual)
        return 1;
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes set{};
    set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    set.event_mask = ExposureMask | StructureNotifyMask;
    int width = 800, height = 600;
    const Window window = XCreateWindow(display, root, 0, 0, unsigned(width), unsigned(height), 0, visual->depth,
                                        InputOutput, visual->visual, CWColormap | CWEventMask, &set);
    StampStartUp("main-window");
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    glXMakeCurrent(display, window, context);
    StampStartUp("gl-context");
    XMapWindow(display, window);
    bool first = true;
    for (;;)
    {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ConfigureNotify)
        {
            width = event.xconfigure.width;
            height = event.xconfigure.height;
        }
        else if (event.type == Expose && event.xexpose.count == 0)
        {
            minimal_gl_scene::DrawFrame(width, height);
            glXSwapBuffers(display, window);
            if (first)
            {
                first = false;
                StampStartUp("first-frame");
                StampStartUp("at-rest");
            }
        }
    }
}

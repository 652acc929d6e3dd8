#pragma once

#include <wx/glcanvas.h>

#include <functional>
#include <memory>

// A wxGLCanvas drawing in the context all canvases share, made lazily on first use (GTK needs a
// realised window) and kept, with its display lists and textures, for the program's life.
class GLCanvasWindow : public wxGLCanvas
{
public:
    explicit GLCanvasWindow(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~GLCanvasWindow() override;

    // Makes the shared context current on this canvas, creating it on first use. False while the
    // window cannot take a context yet (not shown). Where another canvas drew in it last, its state
    // is GL's defaults again (matrices included), as in a context of this canvas's own.
    bool MakeContextCurrent();
    // Whether the last MakeContextCurrent found the context new or another canvas's: the owner then
    // sets up its state again.
    bool TookOverContext() const { return mTookOver; }

    // Whether this canvas has drawn since it was made or released.
    bool HasContext() const { return mHasContext; }
    // Forgets this canvas's use of the context: the next MakeContextCurrent starts it afresh.
    void ReleaseContext();

    // Called after each frame is drawn, with the context current and before the buffers swap.
    void SetFrameDrawnCallback(std::function<void(GLCanvasWindow&)> callback);

    // RGBA, double buffer, depth 24, stencil 8; less when the display cannot give that.
    static const wxGLAttributes& DisplayAttributes();

    // Draws one frame now: make current, Render, callback, swap. False when there is no context yet.
    bool DrawFrame();
    // The end of a frame drawn by the owner: the callback, then the swap. The context must be current.
    void FinishFrame();

    // A new shared context taking the old one's lists and textures, which is then deleted (the
    // driver's compiled states go with it). False, with the old context kept, when none can be made.
    bool RecreateContext();

    // No context is current on this thread afterwards.
    static void ReleaseCurrentContext();
    // Whether the panes' lists and textures outlive every pane (one context, or its successors, for
    // the program's life): a name a pane made stays its own until deleted.
    static bool SharesForLife();
    // How often a context was made current, for checking that nested brackets do not switch.
    static long CountMakeCurrent();
    // An entry point of the GL library or an extension; null when missing.
    static void* GetProcAddress(const char* name);

protected:
    // Draws the scene into the current context; the default clears to mid grey.
    virtual void Render();
    // What a paint event draws; by default DrawFrame.
    virtual void PaintNow();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    bool mHasContext = false;
    bool mTookOver = false;
    std::function<void(GLCanvasWindow&)> mFrameDrawn;
};

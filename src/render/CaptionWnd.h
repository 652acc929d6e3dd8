#pragma once

#include <string>

#include <wx/window.h>

class wxDC;

class NewView;

// The caption strip of a view: its title on a gradient, lighter while the view is not active, and
// the title-bar buttons at the right. Clicking it activates the view. Model views make their own.
class CaptionWnd : public wxWindow
{
public:
    explicit CaptionWnd(NewView* view);
    NewView* GetView() const { return mView; }
    // The title as drawn: ended with "…" where it would reach the title-bar buttons.
    wxString GetShownTitle();
    // Where the title must end: left of the leftmost button.
    int GetTitleRight() const;
    // A click on the caption gives the keys to the pane, never to the caption.
    bool AcceptsFocus() const override { return false; }
    // The tooltip of the point: the button's, or the indent's picture's; empty for none.
    std::string TipAt(const wxPoint& point) const;

protected:
    virtual void OnPaint(wxPaintEvent& event);
    // Room kept at the left of the title, for a picture a pane draws there.
    virtual int GetTitleIndent() const { return 0; }
    // Draws what goes in the indent, after the title and the buttons.
    virtual void PaintIndent(wxDC& /*dc*/, const wxSize& /*size*/) {}
    // A press of a mouse button (left or right) on the caption, after the pane was activated: true
    // when it was taken.
    virtual bool OnCaptionPress(const wxPoint& /*point*/) { return false; }
    // What the title-bar button sending this command does; empty for none.
    virtual std::string GetButtonTip(int /*command*/) const { return std::string(); }
    // The tooltip of the picture in the indent; empty for none.
    virtual std::string GetIndentTip() const { return std::string(); }

private:
    wxString FitTitle(const wxDC& dc) const;
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    NewView* mView;
    std::string mTip;
};

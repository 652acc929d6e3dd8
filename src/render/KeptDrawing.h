#pragma once

#include "render/OpenGLView.h"

#include <functional>
#include <vector>

// A part of a pane's frame kept in a GL display list between frames, so that turning the camera
// replays the model's geometry instead of walking the model again. The part is drawn directly
// until the same key comes twice running, then recorded as it draws, and replayed while the key
// holds. The key is everything the part depends on other than the camera (the pane's scene change
// count first); a recording that asked the camera anything is not kept. One pane owns one; its
// list is given back with Release while a context of the pane is current.
class KeptDrawing
{
public:
    KeptDrawing() = default;
    KeptDrawing(const KeptDrawing&) = delete;
    KeptDrawing& operator=(const KeptDrawing&) = delete;

    // Draws the part for this frame, through draw or from the list; makeKey fills in the key as it
    // stands (called before and after draw). Answers true when the list was replayed.
    bool Draw(OpenGLView& view, const std::function<void(std::vector<double>&)>& makeKey,
              const std::function<void()>& draw);
    // Forgets what was kept; the list's name stays for the next recording.
    void Drop();
    // Deletes the list; the view's context must be current.
    void Release();

    // Frames that replayed a kept part, and recordings kept, since the program started.
    static unsigned ReplayCount();
    static unsigned RecordingCount();
    // Off: every frame draws its part directly (a fresh drawing to compare with), and what was kept
    // stays as it was.
    static void SetEnabled(bool on);
    static bool IsEnabled();

    // GL state outside the view's own records that a recording may have read.
    struct GLEntryState
    {
        unsigned char enabled[11] = {};
        float lineWidth = 1.0f;
        float pointSize = 1.0f;
        bool operator==(const GLEntryState&) const = default;
    };

private:
    enum class State
    {
        kNone,
        kSeen,   // drawn directly once with mKey
        kKept,   // the list holds the part for mKey
        kBound,  // the part for mKey asks the camera: drawn directly while it holds
    };
    State mState = State::kNone;
    unsigned mList = 0;
    std::vector<double> mKey;
    OpenGLView::TrackedState mEntry, mExit;
    std::vector<OpenGLView::FacingQuery> mFacing;
    std::vector<bool> mTurnedAnswers;  // how the sides faced at the last frame that found some turned
    GLEntryState mEntryGL;
};

/*
 * Chooses for each frame whether a part of a pane is replayed from its display list, drawn
 * directly or recorded while it is drawn. Draw compares the key, the facing answers, the view's
 * tracked state and the raw GL state with those of the recording, and mState carries the outcome
 * to the next frame. The counters and the enabling switch are shared by all instances.
 */
#include "render/KeptDrawing.h"

#include "render/TranslucentQueue.h"

#include <GL/gl.h>

namespace
{
unsigned gKeptReplays = 0;
unsigned gKeptRecordings = 0;
bool gKeepingEnabled = true;

KeptDrawing::GLEntryState ReadGLEntryState()
{
    static const GLenum kCaps[] = {GL_COLOR_MATERIAL, GL_POLYGON_OFFSET_FILL, GL_DEPTH_TEST, GL_LIGHTING,
                                   GL_BLEND,          GL_POLYGON_STIPPLE,     GL_LINE_STIPPLE, GL_CULL_FACE,
                                   GL_TEXTURE_2D,     GL_STENCIL_TEST,        GL_NORMALIZE};
    // The flags are one byte each, so the size of the array is also its count; a capability added
    // to one side alone stops the build.
    static_assert(sizeof kCaps / sizeof kCaps[0] == sizeof(KeptDrawing::GLEntryState::enabled));
    KeptDrawing::GLEntryState s;
    for (size_t i = 0; i < sizeof kCaps / sizeof kCaps[0]; ++i)
        s.enabled[i] = glIsEnabled(kCaps[i]) == GL_TRUE ? 1 : 0;
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    glGetFloatv(GL_POINT_SIZE, &s.pointSize);
    return s;
}
}  // namespace

bool KeptDrawing::Draw(OpenGLView& view, const std::function<void(std::vector<double>&)>& makeKey,
                       const std::function<void()>& draw)
{
    std::vector<double> key;
    makeKey(key);
    if (!gKeepingEnabled)
    {
        draw();
        return false;
    }
    const bool same = mState != State::kNone && key == mKey;
    const OpenGLView::TrackedState entry = view.GetTrackedState();
    const GLEntryState entryGL = ReadGLEntryState();
    const bool facingHolds = same && mState == State::kKept && view.FacingAnswersHold(mFacing);
    if (facingHolds && entry == mEntry && entryGL == mEntryGL && glIsList(mList))
    {
        glCallList(mList);
        // Replaying the list changes GL state without passing through the view's own records, so
        // these are set to what they were when the recording ended.
        view.SetTrackedState(mExit);
        ++gKeptReplays;
        return true;
    }
    // Sides that turned since the recording: drawn directly while they keep turning from frame to
    // frame (a turning camera pays for no recordings), and recorded again once they stay.
    bool settled = false;
    if (same && mState == State::kKept && !facingHolds)
    {
        std::vector<bool> answers;
        view.GetFacingAnswers(mFacing, answers);
        // A side turned since the recording gives answers B: the first such frame stores B and
        // draws directly, the next one with B again finds it settled and records.
        settled = answers == mTurnedAnswers;
        mTurnedAnswers.swap(answers);
    }
    const bool record = same && (mState == State::kSeen || facingHolds || settled);
    if (record && !mList)
        mList = glGenLists(1);
    if (!record || !mList)
    {
        const bool keep = same && (mState == State::kBound || mState == State::kKept);
        draw();
        makeKey(mKey);
        // A drawing that changed the scene as it went is seen again before it is kept.
        if (mKey != key)
            mState = State::kNone;
        else if (!keep)
            mState = State::kSeen;
        return false;
    }
    // Triangles queued during the recording lie outside the list and a replay would lack them, so
    // a changed count makes the part bound instead of kept.
    const int queued = CountAllQueuedTriangles();
    glNewList(mList, GL_COMPILE_AND_EXECUTE);
    view.BeginViewFreeRecording();
    draw();
    const bool viewFree = view.EndViewFreeRecording(mFacing);
    mTurnedAnswers.clear();
    glEndList();
    std::vector<double> after;
    makeKey(after);
    mKey = after;
    if (after != key)
        mState = State::kNone;
    else if (!viewFree || CountAllQueuedTriangles() != queued || !glIsList(mList))
        mState = State::kBound;
    else
    {
        mState = State::kKept;
        mEntry = entry;
        mEntryGL = entryGL;
        mExit = view.GetTrackedState();
        ++gKeptRecordings;
    }
    return false;
}

void KeptDrawing::Drop()
{
    mState = State::kNone;
    mKey.clear();
}

void KeptDrawing::Release()
{
    Drop();
    if (mList)
        glDeleteLists(mList, 1);
    mList = 0;
}

unsigned KeptDrawing::ReplayCount()
{
    return gKeptReplays;
}

unsigned KeptDrawing::RecordingCount()
{
    return gKeptRecordings;
}

void KeptDrawing::SetEnabled(bool on)
{
    gKeepingEnabled = on;
}

bool KeptDrawing::IsEnabled()
{
    return gKeepingEnabled;
}


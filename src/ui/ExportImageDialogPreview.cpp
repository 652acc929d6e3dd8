// The Exporting Image/Video dialog's preview: the pane shows the frame the player is on, and plays
// the animation in real time while the dialog is idle.

#include "ui/ExportImageDialog.h"

#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "kernel/MouseThrow.h"
#include "kernel/ProgramClock.h"
#include "view/ImageExportFields.h"
#include "view/ImageExportRenderer.h"
#include "view/PolyView.h"

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// The clocks the idle playback last saw; program-wide, so a dialog opened again goes on from them.
bool gClocksNoted = false;
// OnIdle measures against these two readings: the first gives the seconds that PlaybackStep
// advances by, the second tells whether the other clock has moved since. SetSpeed also resets the
// first.
double gLastRealTime = 0.0;
double gLastFrozenAwareTime = 0.0;

// The digits of the whole part of the number: the width of the frame within a second.
int WholeDigits(double value)
{
    // Counting starts at 1, so a value below 10 still gets one digit; 29.97 is cut to 29 and gives
    // 2.
    int digits = 1;
    for (long whole = long(std::fabs(value)); whole >= 10; whole /= 10)
        ++digits;
    return digits;
}
}  // namespace

void ExportImageDialog::BuildPlayer(wxSizer* parent)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    mPreview = new wxToggleButton(this, wxID_ANY, "Preview");
    row->Add(mPreview, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    const char* labels[kPlayerButtons] = {"|<-", "<<", "<", "<||", "o", "||>", ">", ">>"};
    // In the order they sit: first, fast back, back, step back, stop, step on, forward, fast forward.
    const PlayerButton order[kPlayerButtons] = {kFirstFrame,    kFastBackward, kBackward, kPreviousFrame,
                                                kStop,          kNextFrame,    kForward,  kFastForward};
    for (PlayerButton button : order)
    {
        // The label is looked up by the enumerator's value, not by the button's place in the row,
        // so renumbering PlayerButton means reordering the labels too.
        mPlayer[button] = new wxToggleButton(this, wxID_ANY, labels[button], wxDefaultPosition, wxDefaultSize,
                                             wxBU_EXACTFIT);
        row->Add(mPlayer[button], 0, wxALIGN_CENTER_VERTICAL);
        mPlayer[button]->Bind(wxEVT_TOGGLEBUTTON, [this, button](wxCommandEvent&) { PressPlayer(button); });
    }
    mSlider = new wxSlider(this, wxID_ANY, 0, 0, 1, wxDefaultPosition, wxSize(160, -1));
    mSlider->SetLineSize(1);
    mSlider->SetPageSize(10);
    row->Add(mSlider, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    mTime = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(90, -1));
    row->Add(mTime, 0, wxALIGN_CENTER_VERTICAL);
    parent->Add(row, 0, wxEXPAND | wxALL, 2);

    mPreview->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        // The button has already changed: the rule starts from the state before the click.
        mPreview->SetValue(!mPreview->GetValue());
        TogglePreview();
    });
    // Playback stops before the jump; otherwise the next idle step would carry the frame on from
    // where the user put it.
    mSlider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        SetSpeed(0.0f);
        GoToFrame(mSlider->GetValue(), true);
    });
}

bool ExportImageDialog::IsPreviewing() const
{
    return mPreview->GetValue();
}

// The toggle button holds the preview state and mFields.previewing is a copy of it, so both are
// set here together. With force the steps run even when the state stays the same. Turning off
// gives the view back through the renderer and then runs one idle step.
void ExportImageDialog::SetPreview(bool on, bool force)
{
    if (on == IsPreviewing() && !force)
        return;
    mPreview->SetValue(on);
    mFields.previewing = on;
    if (CPolyDoc* doc = GetPolyDoc())
        doc->SetCurrentTourEvent(nullptr);
    SetMouseThrowBounce(on);
    if (!on && mRenderer)
    {
        mRenderer->RestoreView();
        CPolyApp::IdleStep(GetElapsedSeconds(true));
    }
}

void ExportImageDialog::TogglePreview()
{
    // Playback has to stop before the preview goes off: a running PlaybackStep calls GoToFrame,
    // whose UpdatePreview(true) would switch the preview on again.
    const bool was = IsPreviewing();
    if (was)
        SetSpeed(0.0f);
    SetPreview(!was, false);
    UpdatePreview();
}

void ExportImageDialog::UpdatePreview(bool turnOn)
{
    if (!mRenderer || mGuard || !mSlider)
        return;
    if (turnOn)
        SetPreview(true, false);
    ReadFields();
    mRenderer->SetFrameSize(true);
    const bool previewing = IsPreviewing();
    // At least one frame is assumed, which keeps the clamp's upper bound from falling below 0 and
    // the division in WriteTimeText from being by zero. The current frame is clamped again because
    // the count may have shrunk since it was set.
    const int frames = std::max(mRenderer->GetFrameCount(), 1);
    mCurrentFrame = std::clamp(mCurrentFrame, 0, frames - 1);
    if (previewing)
        mView.PrepareExportFrame(mFields, *mRenderer, mCurrentFrame);
    // A slider needs a range: with one frame it runs over 0..1 and stays on 0.
    mSlider->SetRange(0, std::max(frames - 1, 1));
    mSlider->SetValue(mCurrentFrame);
    WriteTimeText(frames);
    if (previewing)
        CPolyApp::IdleStep(GetElapsedSeconds(true));
}

void ExportImageDialog::WriteTimeText(int frames)
{
    if (!IsPreviewing())
    {
        mTime->SetLabel("");
        return;
    }
    const double rate = mFields.fps;
    // With 90 frames over 3 seconds at 30 fps, frame 33 lies at 1.1 s: the whole second is 1, the
    // rest is 0.1 * 30 = 3, and padding to the two digits of 30 gives "Time 1:03".
    const double time = double(mCurrentFrame) / double(frames) * mFields.GetLength();
    const double seconds = std::floor(time);
    wxString text = wxString::Format("Time %d:%0*ld", int(seconds), WholeDigits(rate),
                                     std::lround((time - seconds) * rate));
    if (mFields.interlaceMethod != ImageExportFields::kNotInterlaced)
        text += mCurrentFrame % 2 == 0 ? "a" : "b";
    mTime->SetLabel(text);
}

void ExportImageDialog::GoToFrame(int frame, bool setTime)
{
    const int frames = mRenderer ? std::max(mRenderer->GetFrameCount(), 1) : 1;
    mCurrentFrame = std::clamp(frame, 0, frames - 1);
    // Playback passes false to keep the part of mPlayTime that lies within a frame. With 90 frames
    // over 3 seconds, 1.02 s shows frame 30; setting the time from that frame would pull it back
    // to 1.0 s and slow the playback.
    if (setTime)
        mPlayTime = double(mCurrentFrame) / double(frames) * mFields.GetLength();
    UpdatePreview(true);
}

void ExportImageDialog::SetSpeed(float speed)
{
    // Without a length there is nothing to play through.
    if (mFields.GetLength() <= 0.0)
        speed = 0.0f;
    mSpeed = speed;
    // Playing starts from now, not from the last idle message, which may be long ago.
    gLastRealTime = GetElapsedSeconds(false);
    gClocksNoted = true;
    ShowSpeed();
}

void ExportImageDialog::ShowSpeed()
{
    const struct
    {
        PlayerButton button;
        float speed;
    } pressed[] = {{kStop, 0.0f}, {kForward, 1.0f}, {kBackward, -1.0f}, {kFastForward, 10.0f}, {kFastBackward, -10.0f}};
    // Exact comparison works because the speeds are set from these same constants. A toggle button
    // changes itself when clicked, so the whole row is set again from mSpeed.
    for (const auto& p : pressed)
        mPlayer[p.button]->SetValue(mSpeed == p.speed);
    for (PlayerButton button : {kFirstFrame, kPreviousFrame, kNextFrame})
        mPlayer[button]->SetValue(false);
}

void ExportImageDialog::PressPlayer(PlayerButton button)
{
    ReadFields();
    const int frames = mRenderer ? std::max(mRenderer->GetFrameCount(), 1) : 1;
    // A speed button pressed again stops.
    auto toggle = [this](float speed) { SetSpeed(mSpeed == speed ? 0.0f : speed); };
    switch (button)
    {
    // The jump and step buttons return early, since SetSpeed has already reset the row and
    // GoToFrame updates the preview itself.
    case kFirstFrame:
        SetSpeed(0.0f);
        GoToFrame(0, true);
        return;
    case kStop:
        SetSpeed(0.0f);
        break;
    case kForward:
        toggle(1.0f);
        break;
    case kBackward:
        toggle(-1.0f);
        break;
    case kFastForward:
        toggle(10.0f);
        break;
    case kFastBackward:
        toggle(-10.0f);
        break;
    case kPreviousFrame:
        SetSpeed(0.0f);
        // Stepping wraps round: back from frame 0 goes to the last frame, and on from the last
        // frame goes to 0.
        GoToFrame(mCurrentFrame > 0 ? mCurrentFrame - 1 : frames - 1, true);
        return;
    case kNextFrame:
        SetSpeed(0.0f);
        GoToFrame(mCurrentFrame < frames - 1 ? mCurrentFrame + 1 : 0, true);
        return;
    case kPlayerButtons:
        return;
    }
    ShowSpeed();
    UpdatePreview(true);
}

bool ExportImageDialog::PlaybackStep(double realSeconds)
{
    if (mSpeed == 0.0f || !mRenderer)
        return false;
    ReadFields();
    const double length = mFields.GetLength();
    if (length <= 0.0)
    {
        SetSpeed(0.0f);
        return false;
    }
    const int frames = std::max(mRenderer->GetFrameCount(), 1);
    // Taking off whole lengths loops the time in both directions. With a length of 3 s, 3.4
    // becomes 0.4, and -0.3 becomes 2.7 because floor(-0.1) is -1.
    mPlayTime += realSeconds * mSpeed;
    mPlayTime -= std::floor(mPlayTime / length) * length;
    // The clamp catches rounding: a tiny negative time plus the length can come out as the length
    // itself, which would give a frame one past the last.
    const int frame = std::clamp(int(std::floor(mPlayTime / length * frames)), 0, frames - 1);
    if (frame != mCurrentFrame)
        GoToFrame(frame, false);
    return true;
}

void ExportImageDialog::OnIdle()
{
    const double real = GetElapsedSeconds(false);
    const double frozenAware = GetElapsedSeconds(true);
    if (!gClocksNoted)
    {
        gClocksNoted = true;
        gLastRealTime = real;
        gLastFrozenAwareTime = frozenAware;
    }
    if (mSpeed != 0.0f)
        PlaybackStep(real - gLastRealTime);
    if (frozenAware != gLastFrozenAwareTime && IsPreviewing())
        CPolyApp::IdleStep(frozenAware);
    // The readings from the start of the call are kept, not fresh ones, so the time spent drawing
    // counts towards the next step and playback keeps up with real time.
    gLastRealTime = real;
    gLastFrozenAwareTime = frozenAware;
}

// File > Export Image/Video...: the frames of a picture or animation export and their writing.

#include "view/PolyView.h"

#include "document/ExportSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "kernel/FreedMemory.h"
#include "kernel/EvaluateExpression.h"
#include "kernel/Messages.h"
#include "kernel/MouseThrow.h"
#include "kernel/Progress.h"
#include "kernel/ProgramClock.h"
#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "kernel/Vec4D.h"
#include "kernel/ViewTypes.h"
#include "document/TourEvent.h"
#include "document/UndoList.h"
#include "model/MouseThrowState.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/OpenLink.h"
#include "render/AviWriter.h"
#include "render/CDib.h"
#include "render/ImageExportFiles.h"
#include "render/OffscreenBitmap.h"
#include "render/TranslucentQueue.h"
#include "view/ImageExportFields.h"
#include "view/ImageExportRenderer.h"
#include "view/SectionDisplay.h"
#include "view/ViewThrows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace
{
ExportImageAsker gExportImageAsker = nullptr;

// The turn of a 4D model in the plane of u and the pane's fourth axis, u turning towards it: the
// basis (u, w, c, d) as columns, the turn of its first two, and back.
Mat4 Rotation4DThrough(Vec4D u, double degrees)
{
    Vec4D e;
    Vec4Set(e, 0, 0, 0, 1);
    Vec4D c;
    Vec4PerpendicularTo2(c, u, e);
    const double lc = Vec4Length(c);
    if (lc > 0.0)
        Vec4Set(c, c.x / lc, c.y / lc, c.z / lc, c.w / lc);
    Vec4D d;
    Vec4Cross(d, u, e, c);
    Mat4 rows, columns, turn, half, m;
    rows.SetRows(u, e, c, d);
    columns.SetColumns(u, e, c, d);
    turn.SetRotationXY(degrees * M_PI / 180.0);
    Mat4Mul(half, columns, turn);
    Mat4Mul(m, half, rows);
    return m;
}

bool AnyModelInTransition(const CPolyDoc& doc)
{
    for (const ModelRecord* r = doc.GetFirstRecord(); r; r = r->next)
        if (r->mPoly.InTransition())
            return true;
    return false;
}

// While the progress window lets the pane repaint, the pane shows itself as before the export: the
// frame's camera was fitted to the picture's shape and size, not the window's, and looked zoomed.
// The frame's camera, 4D rotation and pixel aspect come back for its render.
class PaneAsBeforeExport
{
public:
    explicit PaneAsBeforeExport(ImageExportRenderer& renderer)
        : mRenderer(renderer), mView(renderer.GetView()), mRotation4D(mView.GetRotation4D()),
          mPixelAspect(mView.GetPixelAspect())
    {
        mFrame.Save(mView);
        mRenderer.RestoreView();
        mView.SetPixelAspect(1.0f);
        mView.UpdateAspect();
    }
    ~PaneAsBeforeExport()
    {
        mFrame.Restore(mView);
        mView.SetRotation4D(mRotation4D);
        mView.SetPixelAspect(mPixelAspect);
        mView.UpdateAspect();
    }
    PaneAsBeforeExport(const PaneAsBeforeExport&) = delete;
    PaneAsBeforeExport& operator=(const PaneAsBeforeExport&) = delete;

private:
    ImageExportRenderer& mRenderer;
    CPolyView& mView;
    ViewSnapshot mFrame;
    Mat4 mRotation4D;
    float mPixelAspect;
};

// Pictures of one export: one render at the over-sampled size, reduced, written as the name asks.
class ExportWriter
{
public:
    ExportWriter(CPolyView& view, ImageExportFields& fields, ImageExportRenderer& renderer)
        : mView(view), mFields(fields), mRenderer(renderer)
    {
    }

    bool Write()
    {
        mPath = mFields.GetPath();
        mWidth = mFields.sameSizeAsView ? mView.GetWidth() : mFields.width;
        mHeight = mFields.sameSizeAsView ? mView.GetHeight() : mFields.height;
        if (!mFields.IsAnimation())
        {
            mView.PrepareExportFrame(mFields, mRenderer, 0);
            return Render() && WriteImageFile(*mBitmap.GetFinalDib(), mPath, mFields.GetDpi(), mFields.jpegQuality);
        }
        const bool gif = HasExtension(mPath, ".gif");
        const bool avi = HasExtension(mPath, ".avi");
        AnimatedGifWriter animation;
        if (gif && !animation.Open(mPath, mFields.fps))
            return false;
        AviWriter video;
        if (avi && !video.Open(mPath, mWidth, mHeight, mFields.fps, uint32_t(mFields.compression), mFields.quality))
            return false;
        const bool interlaced = mFields.interlaceMethod != ImageExportFields::kNotInterlaced;
        const int frames = mRenderer.GetFrameCount();
        // Many frames take long: the progress window shows how far it is and lets the user stop.
        ProgressScope progress;
        CDib firstField;
        for (int a = 0; a < frames; ++a)
        {
            if (!ShowFrameProgress(double(a) / frames, "Writing frame %d of %d", a + 1, frames))
            {
                mCancelled = true;
                return false;
            }
            // A tour event held still is rendered once and written for every frame of its hold;
            // fields of an interlaced export are rendered one by one.
            const int stands = mView.PrepareExportFrame(mFields, mRenderer, a);
            const int repeats = interlaced ? 1 : std::clamp(stands, 1, frames - a);
            if (!Render())
                return false;
            const CDib* picture = mBitmap.GetFinalDib();
            CDib both;
            if (interlaced)
            {
                if (a % 2 == 0)
                {
                    firstField = CopyOf(*picture);
                    continue;
                }
                both = CDib(mWidth, mHeight, 24);
                if (!both.CreateBits() ||
                    !InterlaceFields(both, firstField, *picture,
                                     mFields.interlaceMethod == ImageExportFields::kLowerFieldFirst))
                {
                    ErrorMessage("%s", kBitmapFailedText);
                    return false;
                }
                picture = &both;
            }
            for (int r = 0; r < repeats; ++r)
            {
                const int number = interlaced ? a / 2 : a + r;
                const bool added = gif   ? animation.AddFrame(*picture)
                                   : avi ? video.AddFrame(*picture)
                                         : WriteImageFile(*picture, NumberedFramePath(mPath, number),
                                                          mFields.GetDpi(), mFields.jpegQuality);
                if (!added)
                    return false;
            }
            a += repeats - 1;
        }
        if (!ShowFrameProgress(1.0, "Writing %s", mPath.c_str()))
        {
            mCancelled = true;
            return false;
        }
        if (avi)
            return video.Close();
        return !gif || animation.Close();
    }

    const std::string& GetPath() const { return mPath; }
    bool WasCancelled() const { return mCancelled; }

private:
    template <class... Args>
    bool ShowFrameProgress(double fraction, const char* format, Args... args)
    {
        const PaneAsBeforeExport pane(mRenderer);
        return ShowProgress(fraction, format, args...);
    }

    bool Render()
    {
        // A picture for print or the web shows the model; the pane keeps its highlights.
        mView.SetSelectionShown(false);
        const bool rendered = mView.RenderOffscreen(mBitmap, mWidth, mHeight, mFields.overSample);
        mView.SetSelectionShown(true);
        return rendered && mBitmap.FillFinal();
    }

    static CDib CopyOf(const CDib& source)
    {
        CDib copy(source.GetWidth(), source.GetHeight(), 24);
        if (copy.CreateBits())
            std::copy(source.GetBits(), source.GetBits() + source.GetImageSize(), copy.GetBits());
        return copy;
    }

    CPolyView& mView;
    ImageExportFields& mFields;
    ImageExportRenderer& mRenderer;
    OffscreenBitmap mBitmap;
    std::string mPath;
    int mWidth = 1;
    int mHeight = 1;
    bool mCancelled = false;
};
}  // namespace

ExportImageAsker SetExportImageAsker(ExportImageAsker asker)
{
    const ExportImageAsker previous = gExportImageAsker;
    gExportImageAsker = asker;
    return previous;
}

int CPolyView::PrepareExportFrame(const ImageExportFields& fields, ImageExportRenderer& renderer, int frame)
{
    const double rotations = EvaluateNumber(fields.numRotations.c_str(), false);
    const double tilt = EvaluateNumber(fields.tilt.c_str(), false);
    const double p = EvaluateNumber(fields.startRatio.c_str(), false);
    const double q = EvaluateNumber(fields.endRatio.c_str(), false);
    const bool tour = fields.IsTourExport();
    if (!tour)
        ApplyExportOrientation(fields.orientation, renderer.GetSnapshot());
    if (fields.IsAnimation())
    {
        const int n = renderer.GetFrameCount();
        const int steps = fields.seamless ? n : n - 1;
        const double dt = fields.GetLength() / n;
        if (tour)
            return PrepareTourFrame(frame * dt, dt);
        StopAllMouseThrows();
        SetFrozenTime(frame * dt);
        renderer.RestoreView();
        ApplyExportOrientation(fields.orientation, renderer.GetSnapshot());
        const double theta = ExportFrameAngle(frame, rotations, steps);
        const Poly* poly = GetCurrentPoly();
        const bool model4D = poly && (poly->mFlags & Poly::kIs4D);
        Vec3D point;
        Vec4D u;
        if (fields.rotate4D && model4D && mViewType != kViewTypeFacetPreview &&
            ViewTypeHasAll(mViewType, kViewFamily3D))
        {
            // The direction in the pane's own frame, as the throw turns it: the thrown one, else
            // where the selected item lies as the pane starts.
            if (renderer.WasThrough4DMoving())
                u = renderer.GetThrough4DDirection();
            else if (GetSelectedItemPoint4D(point, nullptr))
                Vec4Set(u, point.x, point.y, point.z, 0);
            else
                Vec4Set(u, 1, 0, 0, 0);
            const double l = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
            if (l < 1e-7)
                Vec4Set(u, 1, 0, 0, 0);
            else
                Vec4Set(u, u.x / l, u.y / l, u.z / l, 0);
            Mat4 turned;
            Mat4Mul(turned, Rotation4DThrough(u, theta), renderer.GetStartRotation4D());
            SetRotation4D(turned);
        }
        else if (!(fields.rotate4D && model4D && mViewType == kViewTypeFacetPreview))
        {
            if (!Is3D())
                Set2DAngle(float(Get2DAngle() + theta));
            else if (fields.rotateAround == 1 && GetSelectedItemPoint(point))
                RotateCameraAboutWorldAxis(point, theta);
            else
                RotateViewEuler(theta, 0, 0);
            OrthonormalizeCamera();
        }
        if (Is3D() && tilt != 0.0)
            RotateViewEuler(0, -tilt, 0);
        const double v = ExportFrameRatio(frame, p, q, steps);
        SceneParameters& scene = GetSceneParameters();
        if (ViewTypeHasAll(mViewType, kViewFamilyMorph))
            SetMorphRatio(v, true);
        else if (IsSectionTarget(this, true))
        {
            scene.sliceRatio = v;
            StopSliceThrows();
            InvalidateModelCrossSection();
            InvalidateCrossSectionViews(false);
        }
        else if (mViewType == kViewTypeNet3D)
        {
            scene.foldRatio = v;
            InvalidateViewsOfType(kViewTypeNet3D, false);
        }
    }
    else
        SetFrozenTime(renderer.GetStartTime());
    if (tour)
        return 1;
    if (fields.fit)
        RequestFit(3);
    else if (fields.fitLoose)
        RequestFit(1);
    NewView::Invalidate(this, true);
    return 1;
}

int CPolyView::PrepareTourFrame(double t, double dt)
{
    CPolyDoc* doc = GetPolyDoc();
    if (!doc || !doc->GetFirstTourEvent())
        return 1;
    // Just off the frame's time, on the side the clock comes from, so that a frame on the boundary
    // of a hold and a transition finds the one it is coming out of.
    const double near = GetElapsedSeconds(true) > t ? t - 1e-7 : t + 1e-7;
    TourEvent* event = nullptr;
    TourEvent* next = nullptr;
    const double start = doc->FindTourTime(near, event, next);
    SetFrozenTime(start);
    const bool moving = AnyModelInTransition(*doc);
    TourEvent* current = doc->GetCurrentTourEvent();
    const bool shown = (event == current && !next && !moving) || (next && next == current && moving);
    if (!shown)
    {
        doc->SetCurrentTourEvent(event);
        doc->ShowTourEvent(true, nullptr);
        if (next)
            doc->PlayNextTourEvent(event->mHoldTime + start);
    }
    SetFrozenTime(t);
    doc->AdvanceTransitions(near);
    NewView::Invalidate(this, true);
    if (AnyModelInTransition(*doc) || AnyMouseThrowMoving() || dt <= 0.0)
        return 1;
    // A still event: the frames up to the end of its hold show this same picture.
    const double w = (event->mHoldTime + start - t) / dt + 1e-7;
    return std::max(w >= 0.0 ? int(std::floor(w)) + 1 : int(w), 1);
}

void CPolyView::EndImageExport()
{
    SetScreenTriangleQuality();
    SetFrozenTime(-1.0);
    SetMouseThrowBounce(false);
    SetMouseThrowTimes(std::numeric_limits<double>::max());
    CPolyApp::SetExportRunning(false);
}

bool CPolyView::ExportImage()
{
    ImageExportFields fields;
    fields.Load(GetExportSettings());
    fields.fileName = AddExportImageExtension(DefaultExportFileName("gif", true), fields.imageType - 1);
    CPolyDoc* doc = GetPolyDoc();
    if (!doc || !doc->GetFirstTourEvent())
        fields.tour = false;
    ImageExportRenderer renderer(*this, fields);
    MouseThrowSnapshot throws;
    StopAllMouseThrows();
    const int64_t sceneBefore = UndoStatePoint();
    TourEvent* eventBefore = doc ? doc->GetCurrentTourEvent() : nullptr;
    const bool ok = gExportImageAsker ? gExportImageAsker(*this, fields, renderer) : true;
    bool written = false;
    std::string path;
    if (ok)
    {
        // The frames are rendered on the program's frozen clock: a playing tour would change the
        // scene under them.
        if (fields.IsAnimation() && doc)
        {
            doc->StopTour();
            // The first frame then shows its event whatever the pane shows now.
            if (fields.IsTourExport() && doc->GetFirstTourEvent())
                doc->SetCurrentTourEvent(nullptr);
        }
        CPolyApp::SetExportRunning(true);
        renderer.SetFrameSize(false);
        SetOutputTriangleQuality();
        ExportWriter writer(*this, fields, renderer);
        written = writer.Write();
        path = writer.GetPath();
        // A cancelled animation in one file is cut short: no half a file is left under its name.
        if (writer.WasCancelled() && (HasExtension(path, ".gif") || HasExtension(path, ".avi")))
            std::remove(path.c_str());
    }
    EndImageExport();
    // A cancelled export leaves the scene the user had: previewing a tour's frames opened its events,
    // each as an undo step.
    if (!ok && doc && UndoStatePoint() != sceneBefore)
    {
        for (int step = 0; step < 10000 && UndoStatePoint() != sceneBefore && CanUndo(); ++step)
            UndoList::Undo();
        doc->SetCurrentTourEvent(eventBefore);
    }
    // The frames' buffers are gone.
    AskToHandBackFreedMemory();
    throws.Restore();
    if (written && fields.openAfter)
    {
        const bool oneFile = HasExtension(path, ".gif") || HasExtension(path, ".avi");
        const std::string target = fields.IsAnimation() && !oneFile ? NumberedFramePath(path, 0) : path;
        if (!OpenLink(target, LinkKind::kProgramFile))
            ErrorMessage("Couldn't open '%s'.", target.c_str());
    }
    return written;
}

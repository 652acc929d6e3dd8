#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "kernel/BigUInt.h"
#include "kernel/FaceImage.h"
#include "kernel/IntersectionSphere.h"
#include "kernel/SphereOptions.h"
#include "kernel/UnitSettings.h"
#include "kernel/Messages.h"
#include "kernel/MouseThrow.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneParameters.h"
#include "kernel/Strings.h"
#include "kernel/TransitionSettings.h"
#include "kernel/ViewTypes.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "mesh/Vert3D.h"
#include "model/ColorSchemes.h"
#include "model/DrawnPolygon.h"
#include "model/ElemList.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/FacetedPolyhedron.h"
#include "model/Poly.h"
#include "model/SectionPolygon.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "operations/Augmenter.h"
#include "stellation/Faceting.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "render/BackgroundImageSettings.h"
#include "render/FontCache.h"
#include "render/TextureImage.h"
#include "render/GLContextState.h"
#include "render/ImmediatePrimitives.h"
#include "polytope4d/PaneMeshes4D.h"
#include "polytope4d/PolyPolytope4D.h"
#include "render/KitStyle.h"
#include "render/TranslucentQueue.h"
#include "view/BackgroundImage.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"
#include "view/ViewDisplayOptions.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace
{
// The user's spheres about the centre: a pale blue that the model's colours stand out from.
constexpr ColorRGB kIntersectionSphereColor{0.55f, 0.75f, 0.95f};

TransitionMotionHook gTransitionMotion = nullptr;

constexpr int kDottedStipple = 0x5555;

// What the Faceting Preview says above the faceted polyhedron: whether it closes, what its
// coloured edges mean, or how to start without facets.
std::string FacetingLegend(Poly& poly)
{
    poly.UpdateFacetedPoly();
    const SimplePoly* faceted = poly.mFacetedModel.get();
    if (!faceted)
    {
        char text[512];
        std::snprintf(text, sizeof text,
                      "No facets have been defined yet.\nHit the up-arrow key to find facetings,\nor use "
                      "\"%.256s\"\nor the matching toolbar button to create your own.",
                      kFacetingModeMenuText);
        return text;
    }
    const uint32_t flags = faceted->mFlags;
    std::string legend;
    // Which faceting this is, so that a user can come back to it.
    if (const Faceting* faceting = GetCurrentFaceting(&poly))
    {
        const std::string position = FacetingPositionText(*faceting);
        if (!position.empty())
            legend += position + "\n";
    }
    if (!(flags & (SimplePoly::kDrewSingleEdges | SimplePoly::kDrewOddEdges)))
        legend += "Faceting is complete!\n";
    if (flags & SimplePoly::kDrewSingleEdges)
        legend += "Green edges: Only one face, needs another.\n";
    if (flags & SimplePoly::kDrewOddEdges)
        legend += "Orange edges: Odd number of faces > 2\n";
    if (flags & SimplePoly::kDrewEvenEdges)
        legend += "Red edges: Even number of faces > 2\n";
    if (flags & SimplePoly::kDrewCoplanarEdges)
        legend += "Purple edges: Two coplanar faces meet";
    return legend;
}

// The panes that draw the mesh of a stellation.
bool IsStellationType(int type)
{
    return type == kViewTypeUniStellation || type == kViewTypeDualStellation;
}


// The vertices and edges of a side's stellation mesh, as the mesh draws them (each edge once, reflex
// ones dashed, balls and rods with spheres and cylinders), exploded with the pane: under
// "ShowStelVerts" and "ShowStelEdges", and in a pane that shows the stellation itself also under
// "ShowVerts" and "ShowEdges". Edges with the model's rods of modelRodRadius on them keep those.
void DrawStellationMeshMarks(Poly& poly, bool dual, bool stellationPane, double explosion, double modelRodRadius)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const bool showVerts = options.mShowStelVerts || (stellationPane && options.mShowVerts);
    const bool showEdges = options.mShowStelEdges || (stellationPane && options.mShowEdges);
    if ((!showVerts && !showEdges) || CurrentSceneDrawer().IsPicking())
        return;
    Stellation* side = dual ? GetVertStellation(poly) : GetFaceStellation(poly);
    Model3D* mesh = side ? GetStellationMesh(*side, false) : nullptr;
    if (!mesh)
        return;
    if (showEdges)
    {
        // Over the model the stellation's outline is a guide, not kit: the kit's rods, sized for the
        // model's edges, would swamp it.
        const bool suspended = !stellationPane && SuspendKitStyle();
        mesh->DrawEdges(explosion, modelRodRadius);
        if (!stellationPane)
            ResumeKitStyle(suspended);
    }
    if (showVerts)
        mesh->DrawVertices(explosion);
}

}  // namespace

bool KitStyleStandsAside(const CPolyView& view, Poly& poly)
{
    const int type = view.GetViewType();
    if (type == kViewTypeFacetPreview || type == kViewTypePolyAndDual || type == kViewTypeCompound ||
        type == kViewTypeSlice || ViewTypeHasAll(type, kViewFamilyMorph) || IsModel4D(&poly))
        return true;
    bool dual = false;
    view.GetShownSide(dual);
    if (ViewTypeHasAll(type, kViewFamilyStellation))
        return !IsStellationKitBuildable(poly, dual);
    return !poly.IsKitBuildable(dual, nullptr);
}

void SetTransitionMotionHook(TransitionMotionHook hook)
{
    gTransitionMotion = hook;
}

bool KeepsStencilForDraw(const StencilDrawState& s)
{
    if (!s.useStencil || s.picking)
        return false;
    if (s.autoStencil && !s.printing && s.diagnosticMode == 0 && s.faces > kStencilMostFaces)
        return false;
    // No two faces of a 4D model's unshrunk cells coincide: nothing to separate.
    if (s.model4D && s.autoStencil && !s.printing && s.diagnosticMode == 0 &&
        ((ViewTypeHasAll(s.viewType, kViewFamily3D) && s.cellShrink4D == 1.0) ||
         (s.viewType == kViewTypeNet2D && s.netShrink4D == 1.0)))
        return false;
    return true;
}

void CPolyView::PrepareTextures()
{
    // Until a scene font is set up, text starts on the default face at a size for model units.
    if (!GetFirstFontCacheEntry())
    {
        SetDefaultFontFace(GetDefaultFontFace().c_str());
        SetFontResolution(48);
        SetGlobalFontSize(0.05f);
    }
    BackgroundImageSettings& settings = GetBackgroundImageSettings();
    if (!settings.pendingPath.empty())
    {
        const std::string path = settings.pendingPath;
        // A picture that went away since the last run is dropped quietly.
        if (!SetBackgroundImage(path))
            settings.pendingPath.clear();
    }
    if (TextureImage::GetFirst())
        TextureImage::PrepareAll(true, false);
    // The built-in textures are made when a material first asks for one, not with every context.
}

void CPolyView::PrepareForDraw()
{
    if (const Poly* poly = GetCurrentPoly())
        SetTextScaleMultiplier(float(poly->mDisplayScale));
    if (mViewType < 0 || !mPendingFit)
        return;
    // The diagrams and nets fit their own extents once they exist; until then the fit waits.
    if ((DrawsDiagram(mViewType) || mViewType == kViewTypeNet2D) && !Is3D())
    {
        if (FitDiagram())
        {
            mPendingFit = 0;
            mFittedZoom2D = Get2DZoom();
        }
        return;
    }
    if (!ViewTypeHasAll(mViewType, kViewFamily3D) && !(IsCurrentRecordLast() && ViewTypeHasAll(mViewType, kViewFamily4D)))
    {
        if (ViewTypeHasAll(mViewType, kViewFamilyDiagram) || ViewTypeHasAll(mViewType, kViewFamilyNet))
            return;
    }
    // A stellation whose build was declined or cannot be had shows nothing to fit yet.
    if (IsStellationType(mViewType) && !GetStellationModel3D(false))
        return;
    // A 4D model's dual is made when first drawn, after this fit: the fit needs its size first.
    if (Poly* poly = GetCurrentPoly(); poly && poly->mPolytope && IsModelType(mViewType) && mViewType != kViewTypePoly)
        poly->mPolytope->GetDual();
    if (!AimAtFoldingNet())
        FitView(mPendingFit);
    mPendingFit = 0;
}

void CPolyView::OnClientResized()
{
    OpenGLView::OnClientResized();
    // A window placed by the window system while the first model grows in is sized after its
    // panes were fitted to a model still growing.
    if (const Poly* poly = GetCurrentPoly(); poly && poly->InTransition() && poly->mIncoming)
        mResizedWhileArriving = true;
    // A zoom the user chose stays; the fit is made again only while nothing changed it.
    if (!Is3D() && (DrawsDiagram(mViewType) || mViewType == kViewTypeNet2D) && Get2DZoom() == mFittedZoom2D &&
        GetWidth() > 0 && GetHeight() > 0)
        RequestFit(1);
    // The Folding Net's fit is tight to the pane's shape as it was: made again while the camera
    // stands where the aim put it.
    const auto same = [](const Vec3D& a, const Vec3D& b) {
        return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9 && std::fabs(a.z - b.z) < 1e-9;
    };
    if (mViewType == kViewTypeNet3D && Is3D() && GetWidth() > 0 && GetHeight() > 0 && mAimedMesh &&
        same(GetBackward(), mAimedBackward) && same(GetUp(), mAimedUp) && same(GetEye(), mAimedEye))
    {
        mAimFoldingNet = true;
        RequestFit(1);
    }
}

void CPolyView::FitView(int mode)
{
    if (!Is3D())
        return;
    // The fit measures what the pane draws: with the user's own balls and rods where the kit stands
    // aside, as the drawing has them.
    Poly* current = GetCurrentPoly();
    const bool suspended = current && IsKitStyle() && KitStyleStandsAside(*this, *current) && SuspendKitStyle();
    // The Folding Net's part-folded nets spread well past the model, to one side of it: the sphere
    // is theirs. A parallel view always looks through the origin: there the tight fit, which
    // measures across the view about the origin.
    Vec3D centre;
    double radius = 0.0;
    bool fitted = false;
    if (mode != 3 && mViewType == kViewTypeNet3D)
    {
        if (IsOrthogonal())
            fitted = FitTight();
        else if (GetFoldedNetSphere(centre, radius))
        {
            FitSphere(&centre, radius + GetMarkerMargin());
            fitted = true;
        }
    }
    if (!fitted && (mode != 3 || !FitTight()))
        FitSphere(nullptr, GetFitRadius());
    ResumeKitStyle(suspended);
}

double CPolyView::GetFitRadius() const
{
    double radius = GetViewRadius(1);
    if (ExplosionApplies() && std::fabs(mExplosion) > 1.0)
        if (const Poly* poly = GetCurrentPoly())
            radius *= poly->mDisplayScale * std::fabs(mExplosion);
    // A 4D model turns in 4D as well: the fit allows for every 4D turn, as a 3D fit allows for every
    // 3D turn (the tight fit comes in to the projection as it is now).
    const double reach = GetReach4D();
    if (reach > kTol && std::isfinite(reach))
        radius = reach + GetMarkerMargin();

    // An augmentation preview shows its copies standing out of the model: they are in the frame.
    if (IsAugmentPreview())
        if (Poly* poly = GetCurrentPoly())
        {
            const double copies = GetAugmenter(*poly).GetPreviewRadius() * poly->mDisplayScale;
            radius = std::max(radius, copies + GetMarkerMargin());
        }
    return radius;
}

void CPolyView::ApplyModelTransform()
{
    mTransitionExploding = false;
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    const double e = poly->mTransitionProgress;
    if (e >= 1.0)
        return;
    if (gTransitionMotion)
    {
        gTransitionMotion(*this, *poly, GetViewRadius(1));
        return;
    }
    // The incoming model moves in from where the outgoing one moves out to.
    const TransitionSettings& t = poly->mTransition;
    const double radius = GetViewRadius(1);
    const double g = 1.0 - e;
    const double duration = t.GetDuration();
    const double side = poly->mIncoming ? 1.0 : -1.0;
    const auto value = [](double v) { return v == TransitionSettings::kUnset ? 0.0 : v; };
    const auto spinAboutY = [&](double spin) { glRotated(side * duration * value(spin) * 180.0 * g * g, 0.0, 1.0, 0.0); };
    switch (t.type)
    {
    case TransitionSettings::kTypeSideways:
    {
        const double d = value(t.sidewaysAngle) * kPi / 180.0;
        glTranslated(side * g * radius * std::cos(d), side * g * radius * std::sin(d), 0.0);
        spinAboutY(t.sidewaysSpin);
        break;
    }
    case TransitionSettings::kTypeOrbit:
    {
        const double q = value(t.orbitTilt) * kPi / 180.0;
        const double turn = side * g * value(t.orbitCount) * 360.0;
        glRotated(turn, 0.0, std::cos(q), std::sin(q));
        glTranslated(side * g * radius, 0.0, 0.0);
        glRotated(side * duration * value(t.orbitSpin) * 180.0 * g * g - turn, 0.0, std::cos(q), std::sin(q));
        break;
    }
    case TransitionSettings::kTypeShrinkGrow:
        spinAboutY(t.shrinkSpin);
        break;
    case TransitionSettings::kTypeExplodeGrow:
    case TransitionSettings::kTypeShrinkImplode:
    case TransitionSettings::kTypeExplodeImplode:
        mTransitionExploding = poly->IsExplodePhase();
        if (mTransitionExploding)
            mExplosion = ((value(t.explosionSize) - 1.0) * g + 1.0) / std::max(e, 1e-7);
        else
            mExplosion = 1.0;
        spinAboutY(t.explodeSpin);
        break;
    default:
        break;
    }
}

bool CPolyView::IsFacingViewer(const Vec3D& point, const Vec3D& normal, bool useMatrix)
{
    const Poly* poly = GetCurrentPoly();
    const bool moving = poly && poly->mTransitionProgress < 1.0;
    return OpenGLView::IsFacingViewer(point, normal, useMatrix || moving);
}

bool CPolyView::IsFacingViewerF(const Vec3F& point, const Vec3F& normal, bool useMatrix)
{
    const Poly* poly = GetCurrentPoly();
    const bool moving = poly && poly->mTransitionProgress < 1.0;
    return OpenGLView::IsFacingViewerF(point, normal, useMatrix || moving);
}


void CPolyView::DrawBackground()
{
    const BackgroundTexture& texture = GetBackgroundTexture();
    if (IsBackgroundImageHidden() || !texture.name || texture.imageWidth <= 0 || texture.imageHeight <= 0 || texture.textureWidth <= 0 ||
        texture.textureHeight <= 0)
        return;
    const int* viewport = GetViewport();
    double shift = 0.0;
    if (Is3D() && GetStereoType() != kStereoOff && GetCurrentEye() != 0)
        shift = BackgroundStereoShift(GetViewRadius(1), Vec3Length(GetEye()), GetEyeSeparation(), GetCurrentEye() == 1,
                                      viewport[3], GetVerticalFOV());
    const BackgroundImageSettings& settings = GetBackgroundImageSettings();
    const BackgroundQuad q = ComputeBackgroundQuad(settings.fit, viewport, texture.imageWidth, texture.imageHeight, shift);

    const bool lighting = SetLighting(false);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDepthFunc(GL_ALWAYS);
    const bool depthMask = SetDepthMask(false);
    SetColor4f(1.0f, 1.0f, 1.0f, settings.alpha);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    const int clamp = GetGLCapabilities().edgeClampMode;
    const GLint wrap = clamp > 0 ? GLint(clamp) : GLint(GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Only the image's own texels of its texture.
    const int wide = texture.texelsWide > 0 ? texture.texelsWide : texture.imageWidth;
    const int high = texture.texelsHigh > 0 ? texture.texelsHigh : texture.imageHeight;
    const double s0 = double(texture.marginLeft) / texture.textureWidth;
    const double t0 = double(texture.marginBottom) / texture.textureHeight;
    const double s = s0 + double(wide) / texture.textureWidth;
    const double t = t0 + double(high) / texture.textureHeight;
    const double left = q.centreX - q.halfWidth, right = q.centreX + q.halfWidth;
    const double bottom = q.centreY - q.halfHeight, top = q.centreY + q.halfHeight;
    BeginPrimitive(GL_QUADS);
    glTexCoord2d(s0, t0);
    PrimitiveVertex(left, bottom);
    glTexCoord2d(s, t0);
    PrimitiveVertex(right, bottom);
    glTexCoord2d(s, t);
    PrimitiveVertex(right, top);
    glTexCoord2d(s0, t);
    PrimitiveVertex(left, top);
    EndPrimitive();
    DisableTexture();
    SetDepthMask(depthMask);
    glDepthFunc(GL_LEQUAL);
    SetLighting(lighting);
}

void CPolyView::DrawScene()
{
    if (mViewType < 0)
        return;
    if (GetRenderFlags() & RenderSettings::kRainbowColors)
        SetMaterialColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const char* placeholder = GetPlaceholderText();
    // A pane that shows its placeholder has no net to describe: the line of the model before goes.
    if (*placeholder)
        mNetInfoLine.clear();
    std::string unavailable;
    const auto drawRecord = [&] {
        StepMouseThrows(this);
        Poly* poly = GetCurrentPoly();
        const bool suspended = poly && IsKitStyle() && KitStyleStandsAside(*this, *poly) && SuspendKitStyle();
        if (const char* message = CheckViewAvailable())
            unavailable = message;
        else if (!*placeholder)
        {
            // Each record brings its own camera.
            SetViewingMatrix(GL_PROJECTION, true);
            // Images kept upright follow this pane's camera.
            Transform3D camera;
            GetCameraTransform(camera);
            Vec3D up;
            camera.m.GetColumn(up, 1);
            SetImageCameraUp(up);
            OnGLDraw();
        }
        ResumeKitStyle(suspended);
    };
    CPolyDoc* doc = GetPolyDoc();
    ModelRecord* current = doc ? doc->GetCurrentRecord() : nullptr;
    if (doc && current)
    {
        // The outgoing models of a transition first; the loop ends on the current record, as every
        // other view expects it. Lending and taking back leave the scroll bars: the current model's
        // own drawing finds them as it set them the frame before, and no frame asks for another.
        const bool barUpdate = NewView::ScrollBarUpdate();
        for (ModelRecord* record = doc->GetFirstRecord(); record; record = record->next)
        {
            if (record == current)
                continue;
            doc->SwitchModelRecord(record, CPolyDoc::kNoPaths, this);
            drawRecord();
        }
        doc->SwitchModelRecord(current, CPolyDoc::kNoPaths, this);
        NewView::ScrollBarUpdate() = barUpdate;
    }
    drawRecord();

    // Laid over the model, half seen through.
    if (GetBackgroundImageSettings().alpha > 0.0f)
    {
        const int blend = PushBlendMode(2);
        DrawBackground();
        PopBlendMode(blend);
    }

    const float* color = GetRenderSettings().sceneTextColor;
    if (unavailable.find_first_not_of(" \t\n") != std::string::npos)
    {
        DrawViewText(3, unavailable.c_str(), color, 0, 0, 0.5f);
        return;
    }
    // A printed net page's pictures and texts are drawn here: the pane's message and captions would
    // land on the paper among them.
    if (mPrintNetPage && IsPrinting())
        return;
    Poly* poly = GetCurrentPoly();
    const bool newest = poly && IsNewestModelPoly(poly);
    // The pane's notices ("Undid ...") pass with the moment: the page shows the model, not them.
    const char* text = *placeholder ? placeholder : (newest && !IsPrinting() ? GetMessage().c_str() : "");
    // A note ("Undid ...") goes below a diagram's caption; where the pane has no room for both, the
    // caption yields while the note shows.
    const bool captioned = newest && DrawsDiagram(mViewType) && !mDiagramCaption.empty();
    int noteShift = 0;
    bool captionYields = false;
    if (*text && captioned &&
        !NoteShiftBelow(text, ViewTextHeight(0, mDiagramCaption.c_str(), 0, GetViewport()[2]), noteShift))
    {
        noteShift = 0;
        captionYields = true;
    }
    if (*text)
        DrawViewText(3, text, color, 0, noteShift, 0.5f);
    if (newest)
        DrawSceneTexts(captionYields);
}

void CPolyView::DrawSceneTexts(bool captionYields)
{
    const float* color = GetRenderSettings().sceneTextColor;
    char text[256];
    if (DrawsDiagram(mViewType) && !mDiagramCaption.empty() && !captionYields)
        DrawViewText(0, mDiagramCaption.c_str(), color, 0, 0, 0.5f);
    if (const std::string line = GetElementPaneLine4D(); !line.empty())
        DrawViewText(0, line.c_str(), color, 0, 0, 0.5f);
    if (const std::string line = GetHiddenCellsLine4D(); !line.empty())
        DrawViewText(0, line.c_str(), color, 0, 0, 0.4f);
    if (ViewTypeHasAll(mViewType, kViewFamilyMorph))
    {
        std::snprintf(text, sizeof text, "Morphing: %.1f%%", GetSceneParameters().morphRatio * 100.0);
        DrawViewText(0, text, color, 0, 0, 0.5f);
    }
    else if (mViewType == kViewTypeFacetPreview)
    {
        const std::string legend = FacetingLegend(*GetCurrentPoly());
        DrawViewText(0, legend.c_str(), color, 0, 0, 0.4f);
    }
    else if (mViewType == kViewTypeNet2D && !IsModel4D(GetCurrentPoly()) && !mNetInfoLine.empty())
        DrawViewText(0, mNetInfoLine.c_str(), color, 0, 0, 0.4f);
    else if (IsAugmentPreview())
    {
        BigUInt count, index;
        const Augmenter& augmenter = GetAugmenter(*GetCurrentPoly());
        augmenter.CountCombinations(count);
        augmenter.GetCombinationIndex(index);
        index.AddWord(1);
        char number[52], total[52];
        std::snprintf(text, sizeof text, "Augmentation Preview\nOrientation %s of %s", index.ToText(number, 51),
                      count.ToText(total, 51));
        const float yellow[4] = {1.0f, 1.0f, 0.7f, 1.0f};
        DrawViewText(0, text, yellow, 0, 0, 0.5f);
    }
    else if (mViewType == kViewTypeSlice)
    {
        std::snprintf(text, sizeof text, "%.6f", GetSceneParameters().sliceRatio);
        std::string line = text;
        TrimTrailingZeros(line);
        line = "Cross-Section depth: " + line;
        DrawViewText(0, line.c_str(), color, 0, 0, 0.5f);
    }
}

bool CPolyView::IsAugmentPreview() const
{
    const Poly* poly = GetCurrentPoly();
    return poly && GetAugmenter(*poly).mAddedModel && GetAugmenter(*poly).mPreviewView == static_cast<const NewView*>(this);
}

void CPolyView::DrawAugmentPreview(Poly& poly, bool overlay)
{
    if (!IsAugmentPreview())
        return;
    Augmenter& augmenter = GetAugmenter(poly);
    if (!overlay)
    {
        if (augmenter.mFlags & Augmenter::kPreviewSolid)
            augmenter.DrawPreview(0);
        if (augmenter.mFlags & Augmenter::kPreviewWire)
            augmenter.DrawPreview(1);
        return;
    }
    // The outline once more through everything, dotted, so that buried copies still show.
    if (!(augmenter.mFlags & Augmenter::kPreviewWire))
        return;
    SetLineStipple(0x1111);
    const bool depth = SetDepthTest(false);
    augmenter.DrawPreview(1);
    SetDepthTest(depth);
    SetLineStipple(0);
}

void CPolyView::OnGLDraw()
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    poly->UpdateFaceDiagramColors();
    const double x = mExplosion;
    const bool model4D = IsModel4D(poly);
    const bool stencilOnEntry = gUseStencil;
    WaitingFaceTexts waitingTexts;
    bool polygonOffset = false;
    if (Is3D())
    {
        SetMaterialSpecular(0.5f);
        StencilDrawState state;
        state.useStencil = gUseStencil;
        state.picking = IsPicking();
        state.model4D = model4D;
        state.autoStencil = gAutoStencil;
        state.printing = IsPrinting();
        state.diagnosticMode = GetDiagnosticLabelFlags();
        state.viewType = mViewType;
        state.cellShrink4D = GetSceneParameters().shrink4D;
        state.netShrink4D = GetSceneParameters().netShrink4D;
        state.faces = poly->mFaces.mCount + poly->mVerts.mCount;
        gUseStencil = KeepsStencilForDraw(state);
        // Without the stencil, faces are pushed back a little so that edges and vertices drawn on
        // them stay in front; with it, so are the faces that need no stencil (PushFacesBehindLines).
        // The eye's distance from the model's centre, which no turn of the camera changes, about
        // the model or where it stands: a turned camera replays the kept drawing made with them.
        const double distance = Vec3Length(GetCurrentEyePosition());
        const double depthFactor = gDepthPrecisionScale < 1.0f ? double(gDepthPrecisionScale) : 1.0;
        SetFacePushUnits(PolygonOffsetUnitsAt(distance, IsOrthogonal(), depthFactor));
        if (!gUseStencil)
        {
            glPolygonOffset(1.0f, GetFacePushUnits());
            glEnable(GL_POLYGON_OFFSET_FILL);
            polygonOffset = true;
        }
        else
            glPolygonOffset(0.0f, gPolygonOffsetUnits);
    }
    const bool keptModel = (mViewType == kViewTypePoly || mViewType == kViewTypeDual ||
                            mViewType == kViewTypePolyAndDual) &&
                           CanKeepModelDrawing(*poly);
    if (ViewTypeHasAll(mViewType, kViewFamily3D) && !model4D && !keptModel)
        DrawModelMarks(*poly);
    // A selected face shown as its stellation diagram needs its side's stellation before the faces
    // are drawn, which leave out the face's ring then.
    if (SelectedFaceDisplay() == 1 && poly->mSelectedFace && IsModelType(mViewType) && !model4D)
        CreateStellation(*poly, poly->mSelectedFace->IsVert() ? GetVertStellation(*poly) : GetFaceStellation(*poly),
                               kStellationBuilt);

    bool baseDrawn = false;
    bool dualDrawn = false;
    const double m = GetSceneParameters().morphRatio;
    int morphKind = -1;
    double morphScale = 1.0;
    switch (mViewType)
    {
    case kViewTypePoly:
    case kViewTypeDual:
    case kViewTypePolyAndDual:
        baseDrawn = mViewType != kViewTypeDual;
        dualDrawn = mViewType != kViewTypePoly;
        if (keptModel)
            DrawKeptModel(*poly);
        else
            DrawModelSides(*poly);
        break;
    case kViewTypeUniStellation:
        DrawStellationView(*poly, false, 1.0, x);
        break;
    case kViewTypeDualStellation:
        DrawStellationView(*poly, true, 1.0, x);
        break;
    case kViewTypeCompound:
        DrawCompoundView(*poly, 1.0, x);
        break;
    case kViewTypeFacetPreview:
        poly->DrawFacetingPreview(x);
        break;
    case kViewTypeMorphSizing:
        // Both sides are drawn as models, outlines of their stellations included.
        PrepareSideMesh(*poly, false);
        PrepareSideMesh(*poly, true);
        morphScale = poly->DrawMorphBySizing(m, x);
        morphKind = 0;
        break;
    case kViewTypeMorphTruncating:
        morphKind = poly->DrawMorphByTruncation(m, x);
        break;
    case kViewTypeMorphAugmentation:
        morphKind = poly->DrawMorphByAugmentation(m, x);
        break;
    case kViewTypeMorphWithRects:
        morphKind = poly->DrawMorphByExpansion(m, x);
        if (model4D)
            DrawMorph4D(*poly, false, m);
        break;
    case kViewTypeMorphTiltQuads:
        morphKind = poly->DrawMorphByTiltingQuads(m, x);
        if (model4D)
            DrawMorph4D(*poly, true, m);
        break;
    case kViewTypeMorphTiltTris:
        morphKind = poly->DrawMorphByTiltingTriangles(m, x);
        break;
    case kViewTypeMorphViaCompound:
        morphKind = poly->DrawMorphTiltingToCompound(m, x);
        break;
    case kViewTypeMorphViaRectified:
        morphKind = poly->DrawMorphTiltingToRectification(m, x);
        break;
    case kViewTypeMorphViaSnub:
        morphKind = poly->DrawMorphViaSnub(m, x);
        break;
    case kViewTypeFace:
    case kViewTypeVertexFigure:
    case kViewTypeSlice:
        if (model4D)
            DrawElementPane4D(*poly);
        else
            DrawDiagramView();
        break;
    case kViewTypeStelFace:
    case kViewTypeStelDiagram:
    case kViewTypeCellDiagram:
        DrawDiagramView();
        break;
    case kViewTypeFacetDiagram:
        if (!model4D)
            DrawDiagramView();
        break;
    case kViewTypeNet2D:
        if (model4D)
            DrawElementPane4D(*poly);
        else
            DrawUnfoldedNet();
        break;
    case kViewTypeNet3D:
        if (!model4D)
            DrawFoldingNet();
        break;
    default:
        if (GetViewTypeName(mViewType, false) == nullptr)
            InternalError("Illegal view type in OnGLDraw (0x%x).", unsigned(mViewType));
        break;
    }
    if (model4D && Is3D())
        Draw4DSpheresAndCylinders(*poly);
    FlushTranslucentQueue();
    waitingTexts.Draw();
    if (model4D && Is3D() && mViewType == kViewTypeFace && IsMeasurementDisplayed() && !IsPicking())
        DrawMeasurementsInCell(*poly);
    if (model4D && Is3D())
        Draw4DSelection(*poly);
    // The user drags a picture in a stellation pane as in the model's.
    const bool stellationShown = mViewType == kViewTypeUniStellation || mViewType == kViewTypeDualStellation;
    if (Is3D() && (baseDrawn || dualDrawn || stellationShown) && !model4D)
        DrawWholeImage(*poly);

    // Planes through a pyramid's axis pass through the model: dotted where they are hidden.
    const SymGroup* group = poly->GetSymGroup();
    if (mShowReflectionPlanes && group && group->mKind == SymGroup::kPyramidal &&
        ViewTypeHasAll(mViewType, kViewFamily3D) && !model4D)
    {
        const bool depthTest = SetDepthTest(false);
        SetLineStipple(kDottedStipple);
        group->DrawMirrors(poly->mDisplayScale);
        SetLineStipple(0);
        SetDepthTest(depthTest);
    }

    if (ViewTypeHasAll(mViewType, kViewFamily3D) && mViewType != kViewTypeNet3D &&
        !ViewTypeHasAll(mViewType, kViewFamilyMorph))
    {
        DrawFaceletNumbers(*poly);
        DrawSectionPlane(*poly);
        if (IsMeasurementDisplayed())
            DrawMeasurementsInScene(*poly);
        else if (FacetsExist(*poly) && poly->mCurrentDrawnPolygon)
        {
            // The facet being drawn, and again dotted through the model.
            Transform3D identity;
            DrawPolygon3D(*poly->mCurrentDrawnPolygon, identity, poly->mDisplayScale, nullptr);
            const bool offset = SetPolygonOffsetFill(false);
            const int blend = PushBlendMode(2);
            const bool depthTest = SetDepthTest(false);
            SetLineStipple(kDottedStipple);
            DrawPolygon3D(*poly->mCurrentDrawnPolygon, identity, poly->mDisplayScale, nullptr);
            SetLineStipple(0);
            SetDepthTest(depthTest);
            PopBlendMode(blend);
            SetPolygonOffsetFill(offset);
            poly->MarkFacetVertices(x);
        }
    }
    if (polygonOffset)
        glDisable(GL_POLYGON_OFFSET_FILL);
    DrawAugmentPreview(*poly, true);

    if (Is3D() && morphKind >= 0 && !model4D && mViewType != kViewTypeMorphViaSnub)
    {
        // The selected element's pieces, white over the morph, when its side is drawn: both sides
        // between the ends for sizing, truncation and expansion, else the side the document shows.
        FaceVert* selected = poly->mSelectedFace;
        const bool bothSides = mViewType == kViewTypeMorphSizing || mViewType == kViewTypeMorphTruncating ||
                               mViewType == kViewTypeMorphWithRects;
        const bool dualSide = selected && selected->IsVert();
        bool drawn = false;
        if (m == 0.0)
            drawn = !dualSide;
        else if (m == 1.0)
            drawn = dualSide;
        else
            drawn = bothSides || dualSide == poly->mShowDual;
        if (selected && drawn && ShowsSelection() && !(selected->mFlags & (FaceVert::kHidden | FaceVert::kInf)))
        {
            ElemList* list = dualSide ? static_cast<ElemList*>(&poly->mVerts) : &poly->mFaces;
            poly->DrawFaceList(list, morphKind, morphScale * poly->mDisplayScale, x, selected);
        }
    }
    if (Is3D() && (baseDrawn || dualDrawn))
    {
        FaceVert* selected = poly->mSelectedFace;
        const bool selectedDrawn = selected && (selected->IsVert() ? dualDrawn : baseDrawn);
        if (selectedDrawn && selected->IsVert() == poly->mShowDual)
            poly->DrawSelectedFace(0, 1.0, x);
        // The outline, vertex or edge, and again dotted where the model hides it.
        const bool lighting = SetLighting(false);
        poly->DrawSelection(1.0, x);
        const bool depthTest = SetDepthTest(false);
        SetLineStipple(kDottedStipple);
        poly->DrawSelection(1.0, x);
        SetLineStipple(0);
        SetDepthTest(depthTest);
        SetLighting(lighting);
    }
    gUseStencil = stencilOnEntry;
}

void CPolyView::DrawIntersectionSpheres(double scale)
{
    const SphereOptions& options = GetSphereOptions();
    if (!options.showSpheres || !FirstIntersectionSphere() ||
        (options.hideSpheresInIntersectionViews && ViewTypeHasAll(mViewType, kViewFamilyNet)))
        return;
    // Radii are in units: back to model lengths by the measurement scale.
    const double unitScale = GetUnitSettings().GetScale();
    if (!(unitScale > 0.0))
        return;
    SetMaterialColor4f(kIntersectionSphereColor.r, kIntersectionSphereColor.g, kIntersectionSphereColor.b, 1.0f);
    for (const IntersectionSphere* s = FirstIntersectionSphere(); s; s = s->next)
        if (s->radius > 0.0)
            DrawSphere(Vec3D{0.0, 0.0, 0.0}, s->radius / unitScale * scale);
    SetMaterialColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void CPolyView::DrawFaceletNumbers(Poly& poly)
{
    bool dual = false;
    if (!(GetDiagnosticLabelFlags() & kDiagnosticFaceletGroup) || IsModel4D(&poly) || !GetShownSide(dual) ||
        mViewType == kViewTypePolyAndDual || IsPicking())
        return;
    Stellation* side = dual ? GetVertStellation(poly) : GetFaceStellation(poly);
    Model3D* mesh = side ? GetStellationMesh(*side, false) : nullptr;
    if (!mesh)
        return;
    Transform3D toScene;
    const double s = poly.mDisplayScale;
    toScene.m.SetColumns(Vec3D{s, 0.0, 0.0}, Vec3D{0.0, s, 0.0}, Vec3D{0.0, 0.0, s});
    toScene.t = Vec3D{0.0, 0.0, 0.0};
    mesh->DrawFaceNumbers(toScene, 0);
}

void CPolyView::DrawModelMarks(Poly& poly)
{
    const double scale = poly.mDisplayScale;
    if (GetViewDisplayOptions().showMidsphere)
        DrawRadiusSphere(poly.mMidRadius * scale, GetElementDisplayOptions().mMidsphereColor);
    DrawIntersectionSpheres(scale);
    poly.DrawSymmetryElements(mShowSymmetryAxes, mShowReflectionPlanes, mShowReflectionNormals, scale);
    double rodRadius[2] = {0.0, 0.0};
    if (mViewType != kViewTypeNet3D && !ViewTypeHasAll(mViewType, kViewFamilyMorph))
        DrawVertsAndEdges(poly, rodRadius);
    if (IsStellationType(mViewType) || mViewType == kViewTypeCompound || IsModelType(mViewType))
    {
        bool dual = false;
        const bool single = GetShownSide(dual);
        const bool stellationPane = !IsModelType(mViewType);
        for (const bool side : {false, true})
            if ((!single || mViewType == kViewTypePolyAndDual || side == dual) && !FacesDrawMeshMarks(poly, side))
                DrawStellationMeshMarks(poly, side, stellationPane, mExplosion, rodRadius[side ? 1 : 0]);
        // Cutting edges: the mesh's forced and user cuts, and every edge to be picked.
        if (::GetMouseMode() == kMouseModeCutEdges && single && mViewType != kViewTypePolyAndDual && !IsModel4D(&poly))
        {
            Stellation* side = dual ? GetVertStellation(poly) : GetFaceStellation(poly);
            if (Model3D* mesh = side ? GetStellationMesh(*side, true) : nullptr)
            {
                if (IsPicking())
                    mesh->DrawEdges(mExplosion);
                else
                    mesh->DrawCutEdges(mExplosion);
            }
        }
    }
}

bool CPolyView::FacesDrawMeshMarks(Poly& poly, bool dual) const
{
    // With the stencil, the faces draw the marks that lie in their planes.
    if (!gUseStencil || GetElementDisplayOptions().mSpheresAndCylinders || IsKitStyle() || IsModel4D(&poly))
        return false;
    switch (mViewType)
    {
    case kViewTypePoly:
    case kViewTypeUniStellation:
        return !dual;
    case kViewTypeDual:
    case kViewTypeDualStellation:
        return dual;
    case kViewTypePolyAndDual:
        return true;
    case kViewTypeCompound:
        return dual == poly.mShowDual;
    default:
        return false;
    }
}

void CPolyView::DrawVertsAndEdges(Poly& poly, double rodRadius[2])
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    // With the stencil the faces draw the vertices and edges lying on them.
    const bool here = !gUseStencil || options.mSpheresAndCylinders || IsKitStyle() ||
                      mViewType == kViewTypeFacetPreview || poly.mVerts.mCount == 0;
    if (!here || (!options.mShowVerts && !options.mShowEdges))
        return;
    // The faceting preview marks the side it is made from.
    int type = mViewType;
    if (type == kViewTypeFacetPreview)
        type = poly.mShowDual ? kViewTypeDual : kViewTypePoly;
    if (!IsModelType(type))
        return;
    for (const bool dual : {false, true})
    {
        if ((dual && type == kViewTypePoly) || (!dual && type == kViewTypeDual))
            continue;
        if (options.mShowVerts)
        {
            if (DrawSpheresAtVerts())
                DrawVertexSpheres(poly, dual);
            else
            {
                const bool lighting = SetLighting(false);
                poly.DrawVertices(dual, 1.0, mExplosion);
                SetLighting(lighting);
            }
        }
        if (options.mShowEdges)
        {
            if (DrawCylindersAtEdges())
                rodRadius[dual ? 1 : 0] = DrawEdgeCylinders(poly, dual);
            else
            {
                const bool lighting = SetLighting(false);
                poly.DrawEdges(dual, 1.0, mExplosion);
                SetLighting(lighting);
            }
        }
    }
}

void CPolyView::DrawSectionPlane(Poly& poly)
{
    if (!IsModelType(mViewType) || !ShowsSectionInModel(this))
        return;
    if (IsModel4D(&poly))
    {
        DrawSectionIn4DView(GetViewPolytope4D());
        return;
    }
    if (!poly.CreateCrossSection2D())
        return;
    Vec3D u, v, n;
    double d = 0.0;
    poly.GetCrossSectionFrame(n, d, u, v);
    Vec3D origin;
    Vec3Scale(origin, n, -d);
    const double scale = poly.mDisplayScale;
    const auto drawOutline = [&] {
        for (const SectionPolygon* p = poly.mSectionPolygons; p; p = p->mNext)
        {
            if (p->mNumPoints < 2)
                continue;
            std::vector<Vec3D> points;
            points.reserve(size_t(p->mNumPoints) + 1);
            for (int i = 0; i <= p->mNumPoints; ++i)
            {
                const Vec3D& q = p->mPoints[i % p->mNumPoints];
                Vec3D w = origin;
                Vec3AddScaledTo(w, q.x, u);
                Vec3AddScaledTo(w, q.y, v);
                Vec3Scale(w, w, scale);
                points.push_back(w);
            }
            SetColor3f(p->mColor.r, p->mColor.g, p->mColor.b);
            DrawLineStrip(points.data(), int(points.size()));
        }
    };
    const bool lighting = SetLighting(false);
    drawOutline();
    const bool offset = SetPolygonOffsetFill(false);
    const int blend = PushBlendMode(2);
    const bool depthTest = SetDepthTest(false);
    SetLineStipple(kDottedStipple);
    drawOutline();
    SetLineStipple(0);
    SetDepthTest(depthTest);
    PopBlendMode(blend);
    SetPolygonOffsetFill(offset);
    SetLighting(lighting);
}

// Picks without drawing: the named part of the model pane's scene is captured once through the
// model's own drawing code, and each pick casts the pick box through it. Panes whose drawing names
// what a capture cannot hold pick by drawing in selection mode.

#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "kernel/PickScene.h"
#include "kernel/RenderSettings.h"
#include "kernel/ViewTypes.h"
#include "mesh/StellationMesh.h"
#include "model/ColorSchemes.h"
#include "model/DrawnPolygon.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "view/PaneHelpers.h"
#include "view/PickCapture.h"
#include "view/PolyView.h"

#include <algorithm>

// What a capture was made for: it serves a pick that matches it in every field.
struct PaneSceneCapture
{
    unsigned sceneChanges = 0;
    int mask = 0;
    int viewType = -1;
    const Poly* poly = nullptr;
    const ModelRecord* record = nullptr;
    const FaceVert* selectedFace = nullptr;
    bool showVerts = false;
    bool showEdges = false;
    double explosion = 1.0;
    Vec3D eye, right, up;
    bool complete = false;
    int picks = 0;
    PickScene scene;

    bool Serves(const PaneSceneCapture& o) const
    {
        const auto same = [](const Vec3D& a, const Vec3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
        return sceneChanges == o.sceneChanges && mask == o.mask && viewType == o.viewType && poly == o.poly &&
               record == o.record && selectedFace == o.selectedFace && showVerts == o.showVerts &&
               showEdges == o.showEdges && explosion == o.explosion && same(eye, o.eye) && same(right, o.right) &&
               same(up, o.up);
    }
};

namespace
{
bool gPickFromScene = true;
int gScenePicks = 0;
// The records a selection buffer of 256 entries holds with one name each.
constexpr size_t kSelectionRecords = 64;
}  // namespace

void CPolyView::SetPickFromScene(bool on)
{
    gPickFromScene = on;
}

bool CPolyView::PicksFromScene()
{
    return gPickFromScene;
}

int CPolyView::ScenePickCount()
{
    return gScenePicks;
}

bool CPolyView::CanPickFromScene() const
{
    const Poly* poly = GetCurrentPoly();
    if (!gPickFromScene || !poly || poly->mPolytope || IsModel4D(poly) || !Is3D())
        return false;
    if (mViewType != kViewTypePoly && mViewType != kViewTypeDual && mViewType != kViewTypePolyAndDual)
        return false;
    if (GetStereoType() != kStereoOff || poly->mTransitionProgress < 1.0)
        return false;
    // Each record of a transition draws in the pane.
    const CPolyDoc* doc = GetPolyDoc();
    const ModelRecord* current = doc ? doc->GetCurrentRecord() : nullptr;
    if (!current || doc->GetFirstRecord() != current || current->next)
        return false;
    // A message may carry links, which name themselves as they are drawn.
    if (CheckViewAvailable() || *GetPlaceholderText() || GetMessage().find('<') != std::string::npos)
        return false;
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    if (IsKitStyle() || options.mSpheresAndCylinders || DrawSpheresAtVerts() || DrawCylindersAtEdges())
        return false;
    if ((SelectedFaceDisplay() == 1 && poly->mSelectedFace) || ::GetMouseMode() == kMouseModeCutEdges)
        return false;
    return !IsAugmentPreview() && !IsMeasurementDisplayed() && !FacetsExist(*poly) && !ShowsSectionInModel(this);
}

bool CPolyView::CaptureScene(PickScene& scene, int mask)
{
    Poly* poly = GetCurrentPoly();
    scene.Clear();
    if (!poly)
        return false;
    const unsigned bits = unsigned(mask);
    PickCapture capture(*this, scene, mask, (bits & PickKindCategory(kPickFacetPlane)) != 0,
                        (bits & PickKindCategory(kPickFacetPoint)) != 0);
    ScopedSceneDrawer drawing(&capture);
    const double x = mExplosion;
    poly->UpdateFaceDiagramColors();
    // The named parts of a frame, in its order: symmetry elements, vertices and edges, the faces,
    // mirrors once more, and the selected face's highlight.
    const double scale = poly->mDisplayScale;
    poly->DrawSymmetryElements(mShowSymmetryAxes, mShowReflectionPlanes, mShowReflectionNormals, scale);
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    for (const bool dual : {false, true})
    {
        if ((dual && mViewType == kViewTypePoly) || (!dual && mViewType == kViewTypeDual))
            continue;
        if (options.mShowVerts)
            poly->DrawVertices(dual, 1.0, x);
        if (options.mShowEdges)
            poly->DrawEdges(dual, 1.0, x);
    }
    const bool baseDrawn = mViewType != kViewTypeDual;
    const bool dualDrawn = mViewType != kViewTypePoly;
    if (baseDrawn)
        DrawModelSide(*poly, false, 1.0, x);
    if (dualDrawn)
        DrawModelSide(*poly, true, 1.0, x);
    const SymGroup* group = poly->GetSymGroup();
    if (mShowReflectionPlanes && group && group->mKind == SymGroup::kPyramidal)
        group->DrawMirrors(scale);
    const FaceVert* selected = poly->mSelectedFace;
    if (selected && (selected->IsVert() ? dualDrawn : baseDrawn) && selected->IsVert() == poly->mShowDual)
        poly->DrawSelectedFace(0, 1.0, x);
    capture.ClearGLSelectionItem();
    return capture.IsComplete();
}

PickScene* CPolyView::ShownPickScene(int mask)
{
    if (!CanPickFromScene())
        return nullptr;
    // A fit still to come is made before the frame, and so before a pick by drawing.
    PrepareForDraw();
    Poly* poly = GetCurrentPoly();
    const CPolyDoc* doc = GetPolyDoc();
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    PaneSceneCapture want;
    want.sceneChanges = NewView::GetSceneChangeCount();
    want.mask = mask;
    want.viewType = mViewType;
    want.poly = poly;
    want.record = doc ? doc->GetCurrentRecord() : nullptr;
    want.selectedFace = poly->mSelectedFace;
    want.showVerts = options.mShowVerts;
    want.showEdges = options.mShowEdges;
    want.explosion = mExplosion;
    want.eye = GetEye();
    want.right = GetRight();
    want.up = GetUp();
    if (!mSceneCapture || !mSceneCapture->Serves(want))
    {
        if (!mSceneCapture)
            mSceneCapture = std::make_shared<PaneSceneCapture>();
        PaneSceneCapture& c = *mSceneCapture;
        PickScene scene = std::move(c.scene);
        c = want;
        c.complete = CaptureScene(scene, mask);
        // What the drawing asks to redraw as it goes is no change to what it shows.
        c.sceneChanges = NewView::GetSceneChangeCount();
        c.scene = std::move(scene);
        c.picks = 0;
    }
    PaneSceneCapture& c = *mSceneCapture;
    if (!c.complete)
        return nullptr;
    // A single pick searches the capture whole; the hierarchy pays from the second.
    if (++c.picks == 2)
        c.scene.Build();
    return &c.scene;
}

bool CPolyView::PickFromScene(const PickScene& scene, std::vector<GLHit>& hits, int x, int y, bool large)
{
    double toWindow[16];
    if (!GetWindowMatrix(toWindow))
        return false;
    // The pick region is centred on the point in OpenGL's window coordinates (y upward), taken
    // here to the client pixels of the window matrix.
    const int* viewport = GetViewport();
    const double half = large ? 3.0 : 0.5;
    const double cx = double(x - viewport[0]);
    const double cy = double(viewport[3] + viewport[1] - (GetHeight() - y));
    ++gScenePicks;
    std::vector<PickScene::Record> records;
    scene.Pick(toWindow, cx - half, cy - half, cx + half, cy + half, records);
    const bool overflow = records.size() > kSelectionRecords;
    if (overflow)
        records.resize(kSelectionRecords);
    for (const PickScene::Record& r : records)
        hits.push_back(GLHit{r.name - 1, r.depth});
    return overflow;
}

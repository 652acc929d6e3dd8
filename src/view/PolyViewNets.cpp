// The net commands a pane answers for the side it shows.

#include "view/PolyView.h"

#include "document/ModelRecord.h"
#include "kernel/PageMapping.h"
#include "kernel/PaperOutput.h"
#include "kernel/NetTabSettings.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneParameters.h"
#include "kernel/Shell.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/NetPages.h"
#include "mesh/StellationMesh.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "render/KeptDrawing.h"
#include "view/PaneHelpers.h"
#include "stellation/Stellation.h"

#include <wx/event.h>

#include <cstdint>
#include <memory>
#include <vector>

// Steps the current net round in a circle, by cells for a 4D model and through the mesh for
// others. Returns false, changing nothing, when there is no net to step from.
bool CPolyView::StepNet(bool forward)
{
    if (Polytope4D* polytope = IsModel4D(GetCurrentPoly()) ? GetViewPolytope4D() : nullptr)
    {
        // The first cell of the next (previous) net of cells becomes current; the net pane follows.
        const int shown = polytope->GetShownNet();
        const int count = polytope->mNumNets;
        if (shown < 0 || count <= 0)
            return false;
        // Going back adds count - 1 so that the remainder never sees a negative number: with 5
        // nets, back from 0 gives 4 % 5 = 4, and forward from 4 gives 5 % 5 = 0.
        const int next = (shown + (forward ? 1 : count - 1)) % count;
        // Each entry is the index just past a net's last record, so a net starts where the one
        // before it ends. With ends 4 and 9, net 1 starts at record 4.
        const int first = next > 0 ? polytope->mNetEndIndices[size_t(next - 1)] : 0;
        Cell4D::MakeCurrent(polytope->mNetRecords[size_t(first)].mCell);
        GetShell().InvalidateViewsOfType(kViewFamilyNet, 0);
        return true;
    }
    Model3D* mesh = PeekStellationModel3D();
    // A mesh may have nets made and still hold no net types, so both are tested.
    if (!Model3D::HasNets(mesh) || !mesh->mNetTypes)
        return false;
    mesh->StepCurrentNet(forward);
    GetShell().InvalidateViewsOfType(kViewFamilyNet, 0);
    return true;
}

void CPolyView::SetPrintNetPage(const NetPage* page, const double region[4], bool unshaded)
{
    // Only the pointer is kept: the page must outlive the printing, or be cleared by a call with
    // null. On null the region is not read.
    mPrintNetPage = page;
    for (int i = 0; i < 4; ++i)
        mPrintRegion[i] = page ? region[i] : 0.0;
    mPrintUnshaded = unshaded;
}

void CPolyView::PrintFaceletNumbers(PaperOutput& out, const PageRect& rect, int n, int kind) const
{
    if (!(GetDiagnosticLabelFlags() & kDiagnosticFaceletGroup))
        return;
    Stellation* stellation = GetStellationUpTo(kStellationBuilt);
    // The caller counts faces from 1, the stellation from 0.
    const FaceType* type = stellation ? stellation->GetFaceType(n - 1) : nullptr;
    // A coplanar copy shows its source's diagram.
    if (type && type->mCoplanarSource)
        type = type->mCoplanarSource;
    // Each step yields null if the one before did, so the single test of mesh below also covers
    // the stellation, type and element.
    const FaceVert* element = type ? type->mFirstFace : nullptr;
    Model3D* mesh = element ? GetStellationMesh(*stellation, false) : nullptr;
    if (!mesh)
        return;
    const PageMapping map = SetUpPageMapping(kind, type, rect);
    out.Device().SelectFont(kPaperFontText);
    mesh->DrawFaceNumbersOnPage(element, element->GetWorldToLocal(false), map.m, out);
}

void CPolyView::DrawUnfoldedNet()
{
    // Both conditions are needed: a screen repaint while a page is set still draws the current
    // net. The printing path leaves the info line alone.
    if (mPrintNetPage && IsPrinting())
    {
        LoadPageProjection(mPrintRegion[0], mPrintRegion[1], mPrintRegion[2], mPrintRegion[3]);
        const bool kit = IsGeomagNetView();
        for (const PageItem* item = mPrintNetPage->mFirst; item; item = item->mNext)
            item->DrawGL(mPrintUnshaded, kit);
        return;
    }
    Model3D* mesh = GetStellationModel3D(true);
    // Refreshed before the test for nets, so the line also follows a mesh that has none.
    mNetInfoLine = NetInfoLine(mesh);
    if (Model3D::HasNets(mesh) && mesh->mCurrentNet)
        mesh->mCurrentNet->DrawUnfolded();
}

const std::string& CPolyView::GetNetInfoLine() const
{
    // The reference returned is to the pane's own string, which the next call or screen drawing
    // overwrites.
    mNetInfoLine = NetInfoLine(GetStellationModel3D(true));
    return mNetInfoLine;
}

void CPolyView::DrawFoldingNet()
{
    Model3D* mesh = GetStellationModel3D(true);
    if (!Model3D::HasNets(mesh))
        return;
    const Poly* poly = GetCurrentPoly();
    // A big net's facelets and tabs, placed and lit, take a second a frame: while the fold and the
    // nets stay as they are, a turned camera or a repaint replays them.
    if (poly && CanKeepModelDrawing(*poly))
    {
        // The key holds doubles, so a pointer enters it as its address, to be compared and not
        // followed.
        const auto pointer = [](const void* p) { return double(reinterpret_cast<std::uintptr_t>(p)); };
        KeptModelOfEye().Draw(
            *this,
            [this, mesh, &pointer](std::vector<double>& key) {
                MakeKeptModelKey(key);
                const NetTabSettings& tabs = GetNetTabSettings();
                // Whatever DrawFoldedNets depends on has to be in this key or in the part made
                // above; a setting left out would let an outdated drawing be replayed.
                key.insert(key.end(), {pointer(mesh), pointer(mesh->mNetTypes), pointer(mesh->mCurrentNet),
                                       pointer(mesh->mSelectedFace), pointer(mesh->mSelectedEdge),
                                       GetSceneParameters().foldRatio, double(GetNetsShownInFoldingView()),
                                       double(tabs.show3DTabs), double(tabs.tabType), tabs.tabSize,
                                       double(GetUnitSettings().mNetEdgeData), double(GetDiagnosticLabelFlags())});
            },
            [mesh] { mesh->DrawFoldedNets(); });
    }
    else
        mesh->DrawFoldedNets();
    // Drawn after the folded nets and outside the kept drawing, and skipped while picking.
    if (!IsPicking())
        mesh->DrawSelectedFacelets();
}

bool CPolyView::IsGeomagNetView() const
{
    if (mViewType != kViewTypeNet2D || !IsKitStyle())
        return false;
    Model3D* mesh = PeekStellationModel3D();
    const Poly* poly = GetCurrentPoly();
    if (!mesh || !poly || !Model3D::IsKitBuildable(mesh))
        return false;
    // The dual's faces are held as the vertices of the base model, so the shown side decides which
    // list is asked.
    const ElemList& shown = poly->mShowDual ? static_cast<const ElemList&>(poly->mVerts) : poly->mFaces;
    return shown.HasOtherImage(nullptr);
}

void CPolyView::BindNetCommands()
{
    // StepNet's result is dropped: with no net to step to, the command does nothing.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { StepNet(true); }, kCmdNextNet);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { StepNet(false); }, kCmdPreviousNet);
}

// The Display and Selection menu commands of the document that show and hide parts of the model
// and step the selected face type.

#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "document/ShowHide.h"
#include "document/UndoList.h"
#include "kernel/TransitionSettings.h"
#include "kernel/Messages.h"
#include "kernel/Shell.h"
#include "kernel/UserServices.h"
#include "kernel/Mat3.h"
#include "kernel/UndoKinds.h"
#include "model/CreatePoly.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyElement.h"
#include "model/PolyTemplate.h"
#include "model/TemplateMatching.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "operations/PolyConversion.h"
#include "platform/CommandIds.h"
#include "polytope4d/Polytope4D.h"
#include "render/NewView.h"

#include <wx/event.h>

#include <vector>

namespace
{
// Carries out the commands that show and hide elements, step the selected type, and swap a model
// for its mirror image or for its other vertex matching. The show and hide handlers open an undo
// step, let a helper report whether anything changed, and then either redraw or drop the step. The
// 3D tests below are used both by GoToVariation and by the handlers that enable and label menu
// items, so a change to one of them alters what the menu offers as well as what the command does.
void ElementsShownOrHidden(Poly& poly)
{
    Shell& shell = GetShell();
    shell.InvalidateModelDisplay(&poly, poly.mShowDual, false);
    shell.MarkDiagramColorsChanged();
}

bool Is3D(const Poly* poly)
{
    // No model counts as not 3D, so callers may pass GetCurrentPoly() unchecked and may
    // dereference the pointer once this returns true.
    return poly && !(poly->mFlags & Poly::kIs4D);
}

// A selected element, when there is one, must be a face of the model as shown.
bool SelectionIsShownFaceOrNone(Poly& poly)
{
    PolyElement* selected = poly.mSelectedElement;
    return !selected || PolyElement::IsFaceInView(selected, poly.mShowDual);
}
// A 3D model whose full group has no reflections.
bool IsChiral(const Poly* poly)
{
    const SymGroup* group = Is3D(poly) ? poly->GetSymGroup() : nullptr;
    // Filled in by the call below but not used: only whether a reflection exists matters here.
    Mat3 reflection;
    return group && !group->GetReflectionMatrix(reflection);
}
// A model matched from a short vertex configuration that has another solution, or is already it.
bool HasPseudoVersion(const Poly* poly)
{
    // The template must be tested before its valence is read; a model without one has no vertex
    // configuration to match again.
    if (!Is3D(poly) || !poly->mTemplate || poly->mTemplate->mValence > 5)
        return false;
    // mVariation keeps the command available on the second solution, where it leads back to the
    // first.
    return poly->mVariation || poly->mMatchingStatus == Poly::kMatchingOpenBranches;
}
}  // namespace

// The mirror image takes precedence: the other matching is tried only when the model is not
// chiral. Returns false when neither applies or the new model cannot be made.
bool CPolyDoc::GoToVariation()
{
    Poly* poly = GetCurrentPoly();
    if (!IsChiral(poly))
    {
        // Both tests fail for a null model, so poly can be dereferenced from here on.
        if (!HasPseudoVersion(poly))
            return false;
        // The other branch of the vertex matching, or back to the first solution.
        const bool back = poly->mVariation;
        // Each model record owns its template: the new model parses the configuration into its own.
        const std::string configuration = poly->mTemplate->GetName();
        AddUndo(kUndoGoToVariation, false);
        const bool built = BuildNewModel(
            UndoKindTransitionPreset(kUndoGoToVariation),
            [&](Poly& next) {
                PolyTemplate* templ = GetCurrentTemplate();
                if (!templ->Parse(configuration.c_str(), false))
                    return false;
                if (back)
                    return next.PrepareFromTemplate(templ, 0);
                // Unlike the way back, this preparation has to leave a branch open for TakeBranch
                // to choose.
                if (!next.PrepareFromTemplate(templ, Poly::kOldStyleAxes | Poly::kDontReorderUniFaces))
                    return false;
                // The two flags serve the preparation only and must not stay on the finished
                // model.
                next.mFlags &= ~(Poly::kOldStyleAxes | Poly::kDontReorderUniFaces);
                // The branch has to be taken before the matching is solved; if there is none to
                // take, solving is not attempted and the build fails.
                if (!TakeBranch(next) || !next.SolveMatching())
                    return false;
                // Set only once the matching has succeeded. The next run of the command reads it
                // and goes back instead.
                next.mVariation = true;
                return true;
            },
            true);
        if (!built)
        {
            DiscardLastUndo();
            return false;
        }
        SetNewestStepLabel("Create Pseudo Version");
        RefreshDocument(1);
        GetShell().InfoNeedsUpdate(15);
        return true;
    }
    std::unique_ptr<SimplePoly> copy = CreateSimplePolyFromView(*poly, 0, nullptr, nullptr, nullptr);
    if (!copy)
        return false;
    // The copy is mirrored, not the current model, which stands unchanged until the copy replaces
    // it.
    copy->MirrorImage(poly->GetSymGroup());
    // The other hand of a chiral model is the same model: it keeps its library place and its file.
    const LibraryEntry* entry = poly->mLibraryEntry;
    // Both paths are read before the model is replaced and put back afterwards.
    const std::string path = GetPathName();
    const std::string ownPath = GetOwnFilePath();
    if (!SetModelFromSimplePoly(copy.get(), GetCurrentPoly(), kUndoGoToVariation, true, true))
        return false;
    SetNewestStepLabel("Create Mirror Image");
    // Fetched again, because poly was obtained before the model was replaced.
    if (Poly* mirrored = GetCurrentPoly())
        mirrored->mLibraryEntry = entry;
    SetPathName(path.c_str(), false);
    SetOwnFilePath(ownPath);
    RefreshDocument(1);
    return true;
}

// The group arrives as the integer value of a ShowHideGroup, as BindDisplayCommands passes it.
void CPolyDoc::ShowHide(int group)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    AddUndo(kUndoShowHide, false);
    if (ShowHideElements(*poly, ShowHideGroup(group)))
        ElementsShownOrHidden(*poly);
    else
        DiscardLastUndo();
}

// The question about coincident vertices comes before the undo step is opened, so Cancel leaves
// nothing to discard. A 4D model is not asked and goes on with includeCoincident false.
void CPolyDoc::ShowHideFacesAroundVertex()
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    bool includeCoincident = false;
    if (!poly->mPolytope)
    {
        FaceVert* vert = poly->GetStellationVert();
        if (!vert || !vert->mList)
            return;
        std::vector<int> others;
        // Bounds the walk round the coplanar ring in case it does not lead back to vert. With
        // mCount 12 the limit starts at 13 and is lowered before each test, so at most 12 others
        // are collected.
        int limit = vert->mList->mCount + 1;
        for (FaceVert* e = vert->mNextCoplanar; e && e != vert && --limit > 0; e = e->mNextCoplanar)
            others.push_back(FaceVert::GetNumber(e));
        if (!others.empty())
        {
            const std::string question = CoincidentVertexQuestion(FaceVert::GetNumber(vert), others);
            const int answer = ShowMessage(kMbYesNoCancel | kMbIconQuestion, "%s", question.c_str());
            if (answer == kIdCancel)
                return;
            // No still carries out the command, for the selected vertex alone.
            includeCoincident = answer == kIdYes;
        }
    }
    AddUndo(kUndoShowHide, false);
    if (ShowHideAroundVertex(*poly, includeCoincident))
        ElementsShownOrHidden(*poly);
    else
        DiscardLastUndo();
}

void CPolyDoc::SelectNextFaceType(int step, bool allTypes, bool vertices)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    // The last argument is the reverse of allTypes, so the menu commands, which pass false, hand
    // over true.
    if (StepSelectedType(*poly, step, vertices, !allTypes))
    {
        NewView::InvalidateAll(false, false);
        return;
    }
    // Vertices are tested first, so a 4D model reports "vertex" when vertices are stepped and
    // "cell" otherwise.
    const char* kind = vertices ? "vertex" : poly->mPolytope ? "cell" : "face";
    NewView::SetMessage(NewView::GetActiveView(), "There is only one type of %s", kind);
}

void CPolyDoc::BindDisplayCommands()
{
    const struct
    {
        int command;
        ShowHideGroup group;
    } kShowHideCommands[] = {
        {kCmdShowHideSelectedColor, ShowHideGroup::Color}, {kCmdShowHideSelectedType, ShowHideGroup::Type},
        {kCmdShowHideSelected, ShowHideGroup::Single},     {kCmdShowHideAll, ShowHideGroup::All},
        {kCmdToggleShownHidden, ShowHideGroup::Toggle},    {kCmdShowHideInPlane, ShowHideGroup::Plane},
        {kCmdShowHideCompoundPart, ShowHideGroup::CompoundPart},
    };
    for (const auto& c : kShowHideCommands)
    {
        // Copied so that the handler holds its own value: the table is local and is gone by the
        // time a menu item is chosen.
        const int group = int(c.group);
        Bind(wxEVT_MENU, [this, group](wxCommandEvent&) { ShowHide(group); }, c.command);
    }
    Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) {
            Poly* poly = GetCurrentPoly();
            // Is3D also guards the dereference, since it is false without a model.
            event.Enable(Is3D(poly) && SelectionIsShownFaceOrNone(*poly));
        },
        kCmdShowHideInPlane);
    Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) {
            Poly* poly = GetCurrentPoly();
            if (!poly)
                event.Enable(false);
            else if (poly->mPolytope)
            {
                const Selection4D& s = GetSelection4D();
                // In 4D the command is offered only while no face, edge or vertex is selected.
                event.Enable(!s.mFace && !s.mEdge && !s.mVert);
            }
            else
                event.Enable(SelectionIsShownFaceOrNone(*poly));
        },
        kCmdShowHideCompoundPart);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowHideFacesAroundVertex(); }, kCmdShowHideAroundVertex);
    Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) {
            Poly* poly = GetCurrentPoly();
            if (!poly)
                event.Enable(false);
            else if (poly->mPolytope)
                event.Enable(GetSelection4D().mVert != nullptr);
            else
                event.Enable(PolyElement::IsVertInView(poly->mSelectedElement, poly->mShowDual));
        },
        kCmdShowHideAroundVertex);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GoToVariation(); }, kCmdGoToVariation);
    Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) {
            const Poly* poly = GetCurrentPoly();
            const bool chiral = IsChiral(poly);
            // Tested in the same order as in GoToVariation, so the label names what the command
            // will do. When neither applies, the item shows the combined label and is disabled.
            const bool pseudo = !chiral && HasPseudoVersion(poly);
            event.SetText(chiral ? "Create Mirror &Image" : pseudo ? "Create &Pseudo Version" : "Mirror &Image/Pseudo Version");
            event.Enable(chiral || pseudo);
        },
        kCmdGoToVariation);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectNextFaceType(1, false, false); }, kCmdSelectNextFaceType);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectNextFaceType(-1, false, false); }, kCmdSelectPreviousFaceType);
}

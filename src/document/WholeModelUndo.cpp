#include "document/WholeModelUndo.h"

#include "document/ColorUndo.h"
#include "document/ImageUndo.h"
#include "document/ModelRecord.h"
#include "document/ModelViewState.h"
#include "document/PolyDoc.h"
#include "document/TextListUndo.h"
#include "kernel/SceneParameters.h"
#include "kernel/Shell.h"
#include "kernel/TransitionSettings.h"
#include "kernel/UndoKinds.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/Augmenter.h"
#include "operations/PolyConversion.h"
#include "render/NewView.h"
#include "render/OpenGLView.h"

namespace
{
// Orientation, centre, real size and both sides' colours travel with the copy.
constexpr uint32_t kKeepMarks = SimplePoly::kKeepOrientation | SimplePoly::kKeepCentre | SimplePoly::kKeepRealSize |
                                SimplePoly::kKeepBaseColors | SimplePoly::kKeepDualColors;
constexpr uint32_t kTemplateFlags = Poly::kOldStyleAxes | Poly::kDontReorderUniFaces;

// The base model, whichever side is shown: the side shown is a role, kept beside it.
std::unique_ptr<SimplePoly> CaptureBaseSide(Poly& poly)
{
    std::unique_ptr<SimplePoly> copy =
        CreateSimplePoly(poly, Poly::kConvertBase | Poly::kConvertKeepPolytope, nullptr, nullptr);
    if (copy)
        copy->mFlags |= kKeepMarks;
    return copy;
}

WholeModelUndo::CaptureFunction gCapture;
WholeModelUndo::RebuildFunction gRebuild;

std::unique_ptr<SimplePoly> CaptureModel(Poly& poly)
{
    return gCapture ? gCapture(poly) : CaptureBaseSide(poly);
}

template <class Visit>
void ForEachModelPane(Visit visit)
{
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
        if (auto* state = dynamic_cast<ModelViewState*>(v))
            visit(*state);
}

int SwappedSide(int code)
{
    return code == kViewTypePoly             ? kViewTypeDual
           : code == kViewTypeDual           ? kViewTypePoly
           : code == kViewTypeUniStellation  ? kViewTypeDualStellation
           : code == kViewTypeDualStellation ? kViewTypeUniStellation
                                             : code;
}

// The pane framed to an augmentation's preview: its copies stand out of the model, so that framing
// is none the model was seen at.
bool FramesAugmentationPreview(const Poly& poly, const ModelViewState& pane)
{
    const auto* augmenter = dynamic_cast<const Augmenter*>(poly.mAugmentation.get());
    return augmenter && augmenter->mPreviewView && augmenter->mPreviewView == dynamic_cast<const NewView*>(&pane);
}

std::unique_ptr<WholeModelUndo::Roles> CaptureRoles(const Poly& poly)
{
    if (gCapture)
        return nullptr;
    auto roles = std::make_unique<WholeModelUndo::Roles>();
    roles->showDual = poly.mShowDual;
    ForEachModelPane([&](ModelViewState& pane) {
        roles->paneTypes.push_back(pane.GetViewType());
        roles->rotations4D.push_back(pane.GetRotation4D());
        WholeModelUndo::Roles::Camera& camera = roles->cameras.emplace_back();
        if (const auto* gl = dynamic_cast<const OpenGLView*>(&pane);
            gl && !pane.FitPending() && !FramesAugmentationPreview(poly, pane))
        {
            camera.snapshot.Save(*gl);
            // The pane's own size: its scroll bars come and go with the model it shows.
            const wxSize size = gl->GetClientSize();
            camera.width = size.x;
            camera.height = size.y;
        }
    });
    const UnitSettings& units = GetUnitSettings();
    roles->maxFacesPerNet = units.mMaxFacesPerNet;
    roles->coincEdgeMethod = units.mCoincEdgeMethod;
    roles->colorPagesMode = units.mColorPagesMode;
    roles->sliceFrame = GetSceneParameters().sliceMatrix;
    roles->scale = GetUnitSettings().GetScale();
    roles->baseName = poly.mBaseName;
    roles->dualName = poly.mDualName;
    roles->comments = poly.mComments;
    roles->link = poly.mLink;
    // A model matched from a configuration is matched again: a plain copy would lose its kind, its
    // midradius and the reciprocation its dual was made by.
    if (poly.mTemplate && !poly.mPolytope && !poly.mVariation && !(poly.mFlags & Poly::kIs4D))
    {
        roles->configuration = PolyTemplate::GetName(poly.mTemplate);
        roles->templateFlags = poly.mFlags & kTemplateFlags;
        roles->colors.reset(ColorUndo::Capture(kUndoColorChange));
        roles->texts.reset(TextListUndo::Capture(0));
        roles->images.reset(ImageUndo::Capture(0));
    }
    return roles;
}

bool RebuildModel(const SimplePoly& stored, WholeModelUndo::Roles* roles, Poly& target)
{
    if (roles && !roles->configuration.empty())
    {
        PolyTemplate* templ = GetCurrentTemplate();
        if (templ && templ->Parse(roles->configuration.c_str(), false) &&
            target.PrepareFromTemplate(templ, roles->templateFlags))
        {
            target.mFlags = (target.mFlags & ~kTemplateFlags) | roles->templateFlags;
            return true;
        }
    }
    return gRebuild(stored, target);
}

// What a plain copy does not carry: names, scale, colours of a matched model, and the roles.
// everyPaneType: the step set the panes' types itself (a tour event shows its own), so each pane
// takes its type back.
void RestoreRoles(WholeModelUndo::Roles& roles, Poly& poly, bool everyPaneType)
{
    GetUnitSettings().SetScale(roles.scale, false);
    poly.SetBaseName(roles.baseName.c_str());
    poly.SetDualName(roles.dualName.c_str());
    poly.SetComments(roles.comments.c_str());
    poly.SetLink(roles.link.c_str());
    if (poly.mTemplate)
    {
        if (roles.colors)
            roles.colors->Apply(true);
        if (roles.texts)
            roles.texts->Apply(true);
        if (roles.images)
            roles.images->Apply(true);
    }
    roles.colors.reset();
    roles.texts.reset();
    roles.images.reset();

    // Panes that changed only between base and dual since take their side back (a model opened
    // as a dual from the chooser swaps them after its step).
    std::vector<ModelViewState*> panes;
    ForEachModelPane([&](ModelViewState& pane) { panes.push_back(&pane); });
    if (panes.size() == roles.paneTypes.size())
        for (size_t i = 0; i < panes.size(); ++i)
        {
            const int now = panes[i]->GetViewType();
            if (now != roles.paneTypes[i] && (everyPaneType || SwappedSide(now) == roles.paneTypes[i]))
                panes[i]->SetViewType(roles.paneTypes[i], false);
        }
    poly.SetShowDual(roles.showDual);

    // A polytope built again is seen along its automatic direction: the turns the user had come
    // back, in the panes and in the cross-section.
    if (panes.size() == roles.rotations4D.size())
        for (size_t i = 0; i < panes.size(); ++i)
            panes[i]->SetRotation4D(roles.rotations4D[i]);
    GetSceneParameters().sliceMatrix = roles.sliceFrame;
    poly.InvalidateCrossSection();
    GetShell().InvalidateCrossSectionViews(0);
}

// The model comes back as the user saw it, framed as then (a scene's own framing too), in each pane
// that still shows the same type at the same size; the others fit it afresh. So do the net panes
// when the nets, made again to the settings of now, are cut otherwise than then.
void RestoreCameras(const WholeModelUndo::Roles& roles)
{
    std::vector<ModelViewState*> panes;
    ForEachModelPane([&](ModelViewState& pane) { panes.push_back(&pane); });
    if (panes.size() != roles.cameras.size() || panes.size() != roles.paneTypes.size())
        return;
    const UnitSettings& units = GetUnitSettings();
    const bool netsAsThen = units.mMaxFacesPerNet == roles.maxFacesPerNet &&
                            units.mCoincEdgeMethod == roles.coincEdgeMethod && units.mColorPagesMode == roles.colorPagesMode;
    for (size_t i = 0; i < panes.size(); ++i)
    {
        const WholeModelUndo::Roles::Camera& camera = roles.cameras[i];
        auto* gl = dynamic_cast<OpenGLView*>(panes[i]);
        const int type = panes[i]->GetViewType();
        if (!gl || !camera.snapshot.valid || type != roles.paneTypes[i] ||
            (!netsAsThen && (type == kViewTypeNet2D || type == kViewTypeNet3D)) ||
            gl->GetClientSize() != wxSize(camera.width, camera.height))
            continue;
        camera.snapshot.Restore(*gl);
        panes[i]->CancelFit();
    }
}

int32_t TextSize(const std::string& text)
{
    return text.empty() ? 0 : int32_t(text.size() + 1);
}
}  // namespace

void WholeModelUndo::SetModelFunctions(CaptureFunction capture, RebuildFunction rebuild)
{
    gCapture = std::move(capture);
    gRebuild = std::move(rebuild);
}

WholeModelUndo* WholeModelUndo::Capture(int kind)
{
    Poly* poly = GetCurrentPoly();
    const CPolyDoc* doc = GetPolyDoc();
    // A step that could never be applied is not offered.
    if (!poly || !doc || !gRebuild)
        return nullptr;
    std::unique_ptr<SimplePoly> copy = CaptureModel(*poly);
    if (!copy)
        return nullptr;
    auto* item =
        new WholeModelUndo(kind, std::move(copy), poly->mLibraryEntry, doc->GetPathName(), doc->GetOwnFilePath());
    item->mRoles = CaptureRoles(*poly);
    return item;
}

WholeModelUndo::WholeModelUndo(int kind, std::unique_ptr<SimplePoly> model, const LibraryEntry* entry,
                               std::string pathName, std::string ownFilePath)
    : UndoItem(kind), mModel(std::move(model)), mEntry(entry), mPathName(std::move(pathName)),
      mOwnFilePath(std::move(ownFilePath))
{
}

WholeModelUndo::~WholeModelUndo() = default;

int32_t WholeModelUndo::GetSize() const
{
    int32_t size =
        int32_t(SimplePoly::GetMemorySize(mModel.get())) + TextSize(mPathName) + TextSize(mOwnFilePath) + 40;
    if (mRoles)
    {
        size += int32_t(sizeof(Roles) + mRoles->paneTypes.size() * sizeof(int) +
                        mRoles->cameras.size() * sizeof(Roles::Camera));
        for (const std::string* text : {&mRoles->baseName, &mRoles->dualName, &mRoles->comments, &mRoles->link,
                                        &mRoles->configuration})
            size += TextSize(*text);
        if (mRoles->colors)
            size += mRoles->colors->GetSize();
        if (mRoles->texts)
            size += mRoles->texts->GetSize();
        if (mRoles->images)
            size += mRoles->images->GetSize();
    }
    return size;
}

bool WholeModelUndo::Apply(bool undo)
{
    Poly* poly = GetCurrentPoly();
    CPolyDoc* doc = GetPolyDoc();
    if (!poly || !doc || !mModel || !gRebuild)
        return false;

    // The current state goes into the item, so that it then holds the other direction.
    std::unique_ptr<SimplePoly> current = CaptureModel(*poly);
    if (!current)
        return false;
    std::unique_ptr<Roles> currentRoles = CaptureRoles(*poly);
    std::unique_ptr<SimplePoly> stored = std::move(mModel);
    std::unique_ptr<Roles> storedRoles = std::move(mRoles);
    const LibraryEntry* storedEntry = mEntry;
    std::string storedPath = std::move(mPathName);
    std::string storedOwnPath = std::move(mOwnFilePath);
    mModel = std::move(current);
    mRoles = std::move(currentRoles);
    mEntry = poly->mLibraryEntry;
    mPathName = doc->GetPathName();
    mOwnFilePath = doc->GetOwnFilePath();

    bool built = false;
    {
        // Undoing a change made while transitions ran backwards plays it forwards, and the reverse.
        InverseTransitionScope inverse(undo != ((mFlags & kInverted) != 0));
        built = doc->BuildNewModel(UndoKindTransitionPreset(GetKind()),
                                   [&](Poly& target) { return RebuildModel(*stored, storedRoles.get(), target); },
                                   true);
    }
    if (built)
    {
        Poly* rebuilt = GetCurrentPoly();
        rebuilt->mLibraryEntry = storedEntry;
        SetLastLibraryEntry(storedEntry);
        if (storedRoles)
            RestoreRoles(*storedRoles, *rebuilt, GetKind() == kUndoOpenTourItem);
        doc->SetPathName(storedPath.c_str(), false);
        doc->SetOwnFilePath(storedOwnPath);
        // Everything derived from the model follows it as after a fresh open: panes fit again.
        doc->ModelChanged(true);
        if (storedRoles)
            RestoreCameras(*storedRoles);
    }
    else
    {
        // The model stayed: the item keeps what it held, for a later try.
        mModel = std::move(stored);
        mRoles = std::move(storedRoles);
        mEntry = storedEntry;
        mPathName = std::move(storedPath);
        mOwnFilePath = std::move(storedOwnPath);
    }
    GetShell().RefreshDocument(1);
    return built;
}

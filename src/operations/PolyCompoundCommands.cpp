// The Poly menu's constructions that work on the current model as it stands: compounds with its dual
// or its mirror image, one part of a compound, hull and core, the sphere projection and the centre
// the dual is reciprocated about.

#include "operations/PolyMenuCommands.h"

#include "kernel/Messages.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "kernel/TransitionSettings.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "model/ConvexHull.h"
#include "model/CreatePoly.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "operations/PolyConversion.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/PolyPolytope4D.h"
#include "polytope4d/Polytope4D.h"

#include <string>

namespace
{
// Longer names give way to a short one.
constexpr size_t kMaxCompoundNameLength = 128;

// Removal of coincident faces: pairs go, their elements marked Temp, the user asked first.
bool RemoveCoincidentFaces(SimplePoly& model)
{
    return model.RemoveAllCoincidentFaces(0, true, SimpleElem::kTemp);
}

bool Reflects(const SymGroup* group)
{
    Mat3 reflection;
    return group && group->GetReflectionMatrix(reflection) != nullptr;
}

bool Is4D(const Poly& poly)
{
    return (poly.mFlags & Poly::kIs4D) != 0;
}

const char* const kNoCellForDelete =
    "You must select a cell first\n(using Shift + Left mouse button).\nThen the part containing that\ncell can be "
    "removed.";
const char* const kNoFaceForDelete =
    "You must select a face first\n(using Shift + Left mouse button).\nThen the part containing that\nface can be "
    "removed.";
const char* const kNoCellForKeep = "You must select a cell first\n(using Shift + Left mouse button).\nThen the part "
                                   "containing that cell\ncan be kept (and the rest removed).";
const char* const kNoFaceForKeep = "You must select a face first\n(using Shift + Left mouse button).\nThen the part "
                                   "containing that face\ncan be kept (and the rest removed).";

bool RemoveCompoundPart4D(Poly& poly, bool keep)
{
    Polytope4D* shown = GetShownPolytope4D(poly);
    Cell4D* cell = GetSelectedCell4D(poly);
    bool ownCell = false;
    for (Cell4D* c = shown ? Lists4D::FirstCell(*shown) : nullptr; c && !ownCell; c = Lists4D::Next(c))
        ownCell = c == cell;
    if (!ownCell)
    {
        ErrorMessage("%s", keep ? kNoCellForKeep : kNoCellForDelete);
        return false;
    }
    // The copy finds the part from the polytope's own current cell.
    Cell4D* current = shown->mCurrentCell;
    shown->mCurrentCell = cell;
    std::unique_ptr<Polytope4D> copy = Polytope4D::Copy(
        shown, Polytope4D::kCopyFinish | (keep ? Polytope4D::kCopyOnlyPart : Polytope4D::kCopyWithoutPart));
    shown->mCurrentCell = current;
    if (!copy)
        return false;
    Shell& shell = GetShell();
    shell.AddUndo(keep ? kUndoKeepPart : kUndoDeletePart, false);
    // The cell belonged to the polytope being replaced.
    Cell4D::Select(nullptr);
    poly.SetPolytope4D(std::move(copy), Poly::kKeepColors | Poly::kKeepProjection);
    shell.RefreshDocument(2);
    return true;
}
}  // namespace

std::unique_ptr<SimplePoly> CreateBaseAndDualCompound(Poly& poly, unsigned options, void* view)
{
    uint32_t convert = Poly::kConvertPolytopeUnscaled;
    if (options & kCompoundQuiet)
        convert |= Poly::kConvertQuiet;
    if (options & kCompoundKeepPolytope)
        convert |= Poly::kConvertKeepPolytope;
    std::unique_ptr<SimplePoly> base =
        CreateSimplePolyFromView(poly, convert | Poly::kConvertBase, nullptr, nullptr, nullptr);
    if (!base)
        return nullptr;
    std::unique_ptr<SimplePoly> dual =
        CreateSimplePolyFromView(poly, convert | Poly::kConvertDual, nullptr, nullptr, nullptr);
    if (!dual)
        return nullptr;
    std::unique_ptr<SimplePoly> compound = dual->Combine(*base);
    if (!compound)
        return nullptr;

    std::string name;
    std::string dualName;
    if (!GetShell().IsCurrentModel(&poly) || !GetShell().ViewModelNames(view, name, dualName))
        name = poly.mBaseName.empty() ? "Unnamed" : poly.mBaseName;
    name = "Compound of " + name + " and dual";
    if (name.size() >= kMaxCompoundNameLength)
        name = "Compound of duals";
    compound->mName = name;
    compound->mDualName = name;

    if (!(options & kCompoundQuiet) && !RemoveCoincidentFaces(*compound))
        return nullptr;
    return compound;
}

bool AddBaseAndDualToCurrentModel(Poly* poly)
{
    if (!poly)
        return false;
    std::unique_ptr<SimplePoly> compound = CreateBaseAndDualCompound(*poly, kCompoundKeepPolytope);
    return SetModelFromSimplePoly(compound.get(), poly, kUndoAddToDual, true, true);
}

bool CanAddMirrorImage(const Poly* poly)
{
    return poly && !Is4D(*poly) && poly->GetSymGroup() && !Reflects(poly->GetSymGroup()) &&
           !Reflects(poly->mGroup.get());
}

bool AddMirrorImageToCurrentModel(Poly* poly)
{
    if (!CanAddMirrorImage(poly))
        return false;
    std::unique_ptr<SimplePoly> model = CreateSimplePolyFromView(*poly, 0, nullptr, nullptr, nullptr);
    std::unique_ptr<SimplePoly> mirror = SimplePoly::Clone(model.get());
    if (!mirror)
        return false;
    mirror->MirrorImage(poly->GetSymGroup());
    std::unique_ptr<SimplePoly> pair = model->Combine(*mirror);
    if (!pair || !RemoveCoincidentFaces(*pair))
        return false;
    pair->mFlags |= SimplePoly::kKeepOrientation;
    pair->mName = "Compound of enantiomorphic pair";
    pair->mDualName = pair->mName;
    return SetModelFromSimplePoly(pair.get(), poly, kUndoAddEnantiomorphs, true, true);
}

bool RemoveCompoundPart(Poly* poly, bool keep)
{
    if (!poly || !poly->IsCompound())
        return false;
    if (poly->mPolytope)
        return RemoveCompoundPart4D(*poly, keep);
    FaceVert* face = poly->mSelectedFace;
    CompoundPart* part = face ? poly->FindPartOf(face) : nullptr;
    if (!part)
    {
        ErrorMessage("%s", keep ? kNoFaceForKeep : kNoFaceForDelete);
        return false;
    }
    uint32_t flags = poly->mShowDual ? Poly::kConvertDual : Poly::kConvertBase;
    if (keep)
        flags |= Poly::kConvertKeepPart;
    std::unique_ptr<SimplePoly> result = CreateSimplePoly(*poly, flags, part, nullptr);
    if (!result)
        return false;
    result->mFlags |= SimplePoly::kKeepOrientation;
    // What is left is no longer the compound its name tells of.
    result->NameAsNewModel(result->mName.c_str(), "Part of ");
    // Every pane is fitted to what is left, its vertex figure and nets too; the file's name stays
    // while parts are only deleted.
    return AdoptModelDirectly(poly, result.get(), keep ? kUndoKeepPart : kUndoDeletePart, true, true, keep ? 0 : 2);
}

bool CreateConvexHullOfCurrentModel(Poly* poly)
{
    if (!poly || Is4D(*poly))
        return false;
    std::unique_ptr<SimplePoly> model = CreateSimplePolyFromView(
        *poly, Poly::kConvertNoHolesWarning | Poly::kConvertFolded, nullptr, nullptr, nullptr);
    if (!model)
        return false;
    std::unique_ptr<SimplePoly> hull = CreateConvexHullOfModel(*model);
    if (!hull)
    {
        ErrorMessage("The model's vertices span no solid, so it has no convex hull.");
        return false;
    }
    return SetModelFromSimplePoly(hull.get(), poly, kUndoConvexHull, false, false);
}

bool CreateConvexCoreOfCurrentModel(Poly* poly)
{
    if (!poly || Is4D(*poly))
        return false;
    Shell& shell = GetShell();
    const int viewType = shell.ViewTypeCode(shell.ActiveView());
    const uint32_t convert = Poly::kConvertAllowInfinite | Poly::kConvertNoHolesWarning;
    const double radius = poly->mMidRadius;
    // The core is bounded by the planes of the faces shown: the hull of their poles, reciprocated.
    std::unique_ptr<SimplePoly> poles;
    if (viewType == kViewTypePoly || viewType == kViewTypeUniStellation)
        poles = CreateSimplePolyFromView(*poly, convert | Poly::kConvertDual, nullptr, nullptr, nullptr);
    else if (viewType == kViewTypeDual || viewType == kViewTypeDualStellation)
        poles = CreateSimplePolyFromView(*poly, convert | Poly::kConvertBase, nullptr, nullptr, nullptr);
    else
    {
        std::unique_ptr<SimplePoly> shown = CreateSimplePolyFromView(*poly, convert, nullptr, nullptr, nullptr);
        poles = SimplePoly::CreateDual(shown.get(), radius);
    }
    if (!poles)
        return false;
    std::unique_ptr<SimplePoly> hull = CreateConvexHull(poles.get(), 0);
    std::unique_ptr<SimplePoly> core = SimplePoly::CreateDual(hull.get(), radius);
    if (!core)
    {
        ErrorMessage("The model's face planes enclose no solid, so it has no convex core.");
        return false;
    }
    core->mFlags |= SimplePoly::kKeepOrientation | SimplePoly::kKeepRealSize;
    core->NameAsNewModel("Convex core", nullptr, true);
    InverseTransitionScope inverted(true);
    return SetModelFromSimplePoly(core.get(), poly, kUndoConvexCore, true, false);
}

bool ProjectCurrentModelOntoSphere(Poly* poly)
{
    if (!poly || Is4D(*poly))
        return false;
    std::unique_ptr<SimplePoly> model = CreateSimplePolyFromView(*poly, 0, nullptr, nullptr, nullptr);
    if (!model || !model->ProjectOntoSphere())
        return false;
    return AdoptModelDirectly(poly, model.get(), kUndoProjectOntoSphere, true, true, 0);
}

bool SetCentre(Poly& poly, const Vec3D& point)
{
    GetShell().AddUndo(kUndoChangeCentre, false);
    std::unique_ptr<SimplePoly> model = CreateSimplePoly(poly, Poly::kConvertBase, nullptr, nullptr);
    if (!model)
    {
        GetShell().DiscardLastUndo();
        return false;
    }
    if (Vec3Length(point) > kTol)
        for (int i = 0; i < model->mNumVerts; ++i)
        {
            SimpleVert* v = model->GetVert(i);
            // A vertex at infinity is a direction, which a move leaves alone.
            if (!(v->mFlags & SimpleElem::kInf))
                Vec3SubFrom(v->mPos, point);
        }
    model->mFlags |= SimplePoly::kKeepOrientation | SimplePoly::kKeepCentre | SimplePoly::kKeepRealSize;
    if (!CreatePoly(model.get(), &poly, true, true))
    {
        GetShell().DiscardLastUndo();
        return false;
    }
    return true;
}

bool MoveCentreOfCurrentModel(Poly* poly, ReciprocationCentre which)
{
    if (!poly || Is4D(*poly))
        return false;
    Vec3D point;
    switch (which)
    {
    case ReciprocationCentre::VertexCentroid:
        point = poly->GetVertexCentroid();
        break;
    case ReciprocationCentre::EdgeMidpointCentroid:
        point = poly->GetWeightedVertexCentroid();
        break;
    case ReciprocationCentre::Circumcentre:
    {
        double radiusSq = 0.0;
        if (!poly->GetCircumcentre(point, radiusSq))
        {
            ErrorMessage("Model does not have a circumcentre.");
            return false;
        }
        break;
    }
    }
    if (!SetCentre(*poly, point))
        return false;
    GetShell().RefreshDocument(0);
    return true;
}

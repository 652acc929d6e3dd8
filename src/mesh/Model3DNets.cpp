// The net pipeline of a Model3D: from marking the edges that may not be joined to numbering the
// cut pairs and sorting the types by size.

#include "mesh/Model3D.h"

#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/StatusText.h"
#include "kernel/Shell.h"
#include "kernel/UnitSettings.h"
#include "kernel/WaitCursor.h"
#include "mesh/Edge3D.h"
#include "mesh/Edge3DType.h"
#include "mesh/Face3D.h"
#include "mesh/Net.h"
#include "model/Poly.h"
#include "model/SymGroup.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
template <class Visit>
void ForEachFace(Face3DType* types, Visit visit)
{
    for (Face3DType* type = types; type; type = type->mNext)
        for (int f = 0; f < type->mNumFaces; ++f)
            visit(type->mFaces[size_t(f)]);
}

// The channels are compared exactly, so colours that differ only by rounding count as different
// and keep facelets apart on single-colour pages.
bool SameColor(const ColorRGB& a, const ColorRGB& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
}  // namespace

int Model3D::GetNumNetTypes() const
{
    int n = 0;
    for (const NetType* t = mNetTypes; t; t = t->mNext)
        ++n;
    return n;
}

bool Model3D::HasSingleNet() const
{
    return mNetTypes && !mNetTypes->mNext && mNetTypes->mNumNets == 1;
}

// Without clearFacelets the facelets keep their old mNet and mNextInNet, which must not be
// followed once the nets are gone. Pass true whenever the mesh stays in use, as CreateNets does.
void Model3D::DeleteNets(bool clearFacelets)
{
    mFoldAmount = -1.0;
    DeleteTabs();
    while (mNetTypes)
    {
        NetType* next = mNetTypes->mNext;
        delete mNetTypes;
        mNetTypes = next;
    }
    mLastNetType = nullptr;
    mCurrentNet = nullptr;
    if (!clearFacelets)
        return;
    auto clear = [](Face3D& f) {
        f.mNet = nullptr;
        f.mNextInNet = nullptr;
        f.mCopyTurn = 0;
    };
    ForEachFace(mFaceTypes, clear);
    ForEachFace(mExtraFaceTypes, clear);
}

// The unsound mark outlasts this call: while it is set, CreateNets refuses before doing any work.
void Model3D::MarkUnsound()
{
    mFlags = (mFlags & ~(kModel3DNetsBuilding | kModel3DHasNets)) | kModel3DUnsound;
    SetStatusText("%s", "The nets of this model could not be made.");
    GetShell().InfoNeedsUpdate(2);
}

bool Model3D::RefuseNets()
{
    DeleteNets(true);
    MarkUnsound();
    return false;
}

// Rebuilds the nets from nothing and leaves the outcome in the flags: kModel3DHasNets on success,
// kModel3DNetsCancelled when a step returned false, and kModel3DUnsound when the mesh was refused
// at the start.
bool Model3D::CreateNets()
{
    ScopedWaitCursor wait;
    // Small nets take no time worth showing, and must not answer a cancel meant for their caller.
    const bool big = GetNumFaces() > kNetsMadeWhileDrawing;
    std::optional<ProgressScope> progress;
    if (big)
        progress.emplace();
    const NetProgressReports reports(big);
    DeleteNets(true);
    mFlags &= ~(kModel3DHasNets | kModel3DNetsCancelled);
    if (mFlags & kModel3DUnsound)
        return RefuseNets();
    mFlags |= kModel3DNetsBuilding;
    // Nets are made whenever a pane needs them, unasked: what the checks find goes to the trace,
    // and the nets made so far are kept, as for a ring too long to unfold whole.
    InternalErrorsToTrace quiet;
    // Panes painted while the progress window runs see no nets until they are whole.
    const auto made = [this] {
        if (!ReportNetProgress(0.0, "Making nets") || !BuildNets() || !ReportNetProgress(0.8, "Laying out nets"))
            return false;
        // The extra facelets get their nets only after BuildNets, so its combining and merging
        // never see them, but before the radii are set, because SortNetTypes compares the radii of
        // every type. Connections are numbered before the sort, so their ids follow the order of
        // building and not the order by size.
        AddExtraFaceNets();
        SetNetBBoxRadii();
        CopyNetLayouts();
        NumberConnections();
        CalcNetCentres();
        SortNetTypes();
        if (!ReportNetProgress(0.85, "Adding tabs") || !CreateTabs())
            return false;
        // Answers a Cancel held while the tabs were made.
        return ReportNetProgress(1.0, "Adding tabs");
    };
    // A step that gave up leaves nets half made, so they are all dropped and the facelets unlinked
    // from them.
    if (!made())
    {
        DeleteNets(true);
        mFlags = (mFlags & ~kModel3DNetsBuilding) | kModel3DNetsCancelled;
        GetShell().InfoNeedsUpdate(2);
        return false;
    }
    mCurrentNet = mNetTypes ? mNetTypes->GetFirstNet() : nullptr;
    mFlags = (mFlags & ~kModel3DNetsBuilding) | kModel3DHasNets;
    GetShell().InfoNeedsUpdate(2);
    return true;
}

// An edge's number is its place in a running count over types, facelets and sides. If the first
// type has two triangles, side 1 of the second triangle is number 4 and the next type starts at 6.
// The numbers hold only while the mesh keeps this order; they come out ascending, as
// SetUserCutEdges needs.
std::vector<int> Model3D::GetUserCutEdges() const
{
    std::vector<int> cuts;
    int number = 0;
    for (const Face3DType* type = mFaceTypes; type; type = type->mNext)
        for (int i = 0; i < type->mNumFaces; ++i)
            for (int k = 0; k < type->mNumSides; ++k, ++number)
                if (type->mFaces[size_t(i)].mEdges[size_t(k)].mFlags & kEdge3DUserCut)
                    cuts.push_back(number);
    return cuts;
}

// Sets the user cuts to exactly the given list, clearing the mark on other edges. The list is
// walked in step with the edge count, so it must ascend: in {7, 4} the 4 is passed over.
// Duplicates do no harm. Without nets only the marks change, and the next CreateNets reads them.
void Model3D::SetUserCutEdges(const std::vector<int>& cuts)
{
    const Face3D* anchor = mCurrentNet ? mCurrentNet->mFirstFace : nullptr;
    size_t next = 0;
    int number = 0;
    for (Face3DType* type = mFaceTypes; type; type = type->mNext)
        for (int i = 0; i < type->mNumFaces; ++i)
            for (int k = 0; k < type->mNumSides; ++k, ++number)
            {
                Edge3D& edge = type->mFaces[size_t(i)].mEdges[size_t(k)];
                while (next < cuts.size() && cuts[next] < number)
                    ++next;
                if (next < cuts.size() && cuts[next] == number)
                    edge.mFlags |= kEdge3DUserCut;
                else
                    edge.mFlags &= ~kEdge3DUserCut;
            }
    if (!HasNets(this))
        return;
    // The whole-class cut marks follow from the user's cuts when the nets are made.
    CreateNets();
    // The old net is deleted by now, but its first facelet is not, so the facelet leads to the net
    // that holds it today. After a failed build its mNet is null and no net is current.
    if (anchor && anchor->mNet)
        mCurrentNet = anchor->mNet;
}

bool Model3D::BuildNets()
{
    if (mNumVerts <= 0)
        return true;
    // Every facelet starts where a new mesh has it: a net grows from its root's place, and the last
    // build's layout would otherwise make the nets depend on how often they were made.
    ForEachFace(mFaceTypes, [](Face3D& f) {
        f.mNet = nullptr;
        f.mNextInNet = nullptr;
        f.mCopyTurn = 0;
        // The identity with no shift, except that a flipped facelet starts mirrored in x.
        const double identity[6] = {(f.mFlags & kFace3DFlipped) ? -1.0 : 1.0, 0, 0, 1, 0, 0};
        std::copy(identity, identity + 6, f.mNetPlacement);
        for (int k = 0; k < f.mType->mNumSides; ++k)
        {
            Edge3D& edge = f.mEdges[size_t(k)];
            // The user's cuts are read again further down, so these bits must not include
            // kEdge3DUserCut.
            edge.mFlags &= ~kEdge3DNetBuildBits;
            edge.mNetPos = edge.mFacePos;
        }
    });

    // Edges that may not be joined cut their whole class.
    const bool singleColor = GetUnitSettings().UseSingleColorPages();
    for (Face3DType* type = mFaceTypes; type; type = type->mNext)
    {
        Edge3DType cls;
        if (!cls.Init(type))
            continue;
        do
        {
            bool marked = false;
            Edge3D* rep = nullptr;
            // An edge without a partner, or with one of another colour on single-colour pages, may
            // not be joined at all and is marked itself. A user cut gets no such mark. Either
            // kind, on just one member, cuts the whole class through its first member.
            for (Edge3D* q = cls.NextMember(nullptr); q; q = cls.NextMember(q))
            {
                rep = rep ? rep : q;
                const Edge3D* partner = q->GetNeighInNet(true);
                if (!partner || (singleColor && !SameColor(q->mFace->GetColor(), partner->mFace->GetColor())))
                {
                    q->mFlags |= kEdge3DCannotJoin;
                    marked = true;
                }
                if (q->mFlags & kEdge3DUserCut)
                    marked = true;
            }
            if (marked && rep)
                rep->SetClassFlags(kEdge3DCut, true, true, false);
        } while (cls.NextClass());
    }

    GroupCoplanarFacelets();
    if (!GenerateNets(this) || !ReportNetProgress(0.5, "Combining nets"))
        return false;

    const SymGroup* group = mPoly ? mPoly->mGroup.get() : nullptr;
    // The order of the group's first axis set, or 1 without a usable one. An order of 5 gives 5,
    // but a dihedral group is held to 2.
    int n = group && group->mNumAxisSets > 0 && group->mAxisSets[0].mOrder > 0 ? group->mAxisSets[0].mOrder : 1;
    if (group && group->mKind == SymGroup::kDihedral)
        n = std::min(n, 2);
    for (NetType* type = mNetTypes; type; type = type->mNext)
        type->TryToCombineNets(n);
    if (!ReportNetProgress(0.6, "Merging nets") || !MergeNetTypes())
        return false;
    SplitUnalikeNetTypes();
    return JoinCongruentNetTypes();
}

// Each extra facelet type without a net gets a net type of its own. The list takes ownership, and
// DeleteNets frees it.
void Model3D::AddExtraFaceNets()
{
    for (Face3DType* type = mExtraFaceTypes; type; type = type->mNext)
    {
        if (type->mNumFaces <= 0 || type->mFaces[0].mNet)
            continue;
        NetType* netType = new NetType(1, 0);
        netType->Append(mNetTypes, mLastNetType);
        netType->CreateFromFaceType(type);
    }
}

void Model3D::SetNetBBoxRadii()
{
    for (NetType* type = mNetTypes; type; type = type->mNext)
        type->SetBBoxRadii();
}

// Only the first net of a type is laid out; the others take its positions. The facelet chains are
// walked in step, so facelets at the same place in each chain must correspond.
void Model3D::CopyNetLayouts()
{
    for (NetType* type = mNetTypes; type; type = type->mNext)
    {
        const Net* first = type->GetFirstNet();
        for (int k = 1; first && k < type->mNumNets; ++k)
        {
            const Face3D* from = first->mFirstFace;
            for (Face3D* to = type->mNets[size_t(k)].mFirstFace; from && to; from = from->mNextInNet, to = to->mNextInNet)
            {
                const int sides = std::min(from->mType->mNumSides, to->mType->mNumSides);
                for (int j = 0; j < sides; ++j)
                    to->CopyEdge(j).mNetPos = from->mEdges[size_t(j)].mNetPos;
                std::copy(from->mNetPlacement, from->mNetPlacement + 6, to->mNetPlacement);
            }
        }
    }
}

// Both edges of a cut pair get the same id, unique over the whole model. The first one met on an
// outline numbers both, and the second is passed over since its id is no longer -1. Old ids must
// be reset first, or their pairs would keep them. Types that start with a user facet are left out.
void Model3D::NumberConnections()
{
    ForEachFace(mFaceTypes, [](Face3D& f) {
        for (int k = 0; k < f.mType->mNumSides; ++k)
            f.mEdges[size_t(k)].mConnectionId = -1;
    });
    int counter = 0;
    for (NetType* type = mNetTypes; type; type = type->mNext)
    {
        const Net* first = type->GetFirstNet();
        if (!first || !first->mFirstFace || (first->mFirstFace->mType->mFlags & kFace3DTypeUserFacet))
            continue;
        for (int k = 0; k < type->mNumNets; ++k)
        {
            Net& net = type->mNets[size_t(k)];
            Net::EdgeCursor cursor;
            // A net can have several outlines, so each round starts from an edge not yet marked
            // and walks that outline. Without the scratch mark on each step this loop would not
            // end.
            while (Edge3D* start = net.FindFreeEdge(kEdge3DScratch, cursor))
            {
                Edge3D* e = start;
                for (int guard = 0; e && guard < 10000000; ++guard)
                {
                    e->mFlags |= kEdge3DScratch;
                    Edge3D* partner = e->GetNeighInNet(false);
                    if (e->mConnectionId == -1 && partner)
                    {
                        e->mConnectionId = partner->mConnectionId = counter++;
                    }
                    e = e->NextOutlineEdge(false);
                    if (e == start)
                        break;
                }
            }
            net.ClearEdgeFlags(kEdge3DScratch);
        }
    }
}

void Model3D::CalcNetCentres()
{
    for (NetType* type = mNetTypes; type; type = type->mNext)
        for (int k = 0; k < type->mNumNets; ++k)
            type->mNets[size_t(k)].CalcCentre();
}

// Largest first, by the product of the two radii: 2 by 3 comes before 1 by 4. The sort is stable,
// so types with no clear difference keep their order. The list is then emptied and linked anew.
void Model3D::SortNetTypes()
{
    std::vector<NetType*> types;
    for (NetType* t = mNetTypes; t; t = t->mNext)
        types.push_back(t);
    std::stable_sort(types.begin(), types.end(), [](const NetType* a, const NetType* b) {
        return NetClearlyLess(b->mRadiusX * b->mRadiusY, a->mRadiusX * a->mRadiusY);
    });
    mNetTypes = mLastNetType = nullptr;
    for (NetType* t : types)
        t->Append(mNetTypes, mLastNetType);
}

std::vector<uint32_t> Model3D::GetNetColors() const
{
    std::vector<uint32_t> colors;
    for (const NetType* t = mNetTypes; t; t = t->mNext)
        for (int k = 0; k < t->mNumNets; ++k)
        {
            const uint32_t c = ColorToRGB(t->mNets[size_t(k)].GetColor());
            if (std::find(colors.begin(), colors.end(), c) == colors.end())
                colors.push_back(c);
        }
    return colors;
}

// Takes a packed colour as GetNetColors lists it. Where nets share a colour, the first one in list
// order is returned.
Net* Model3D::FindNetByColor(uint32_t color) const
{
    for (const NetType* t = mNetTypes; t; t = t->mNext)
        for (int k = 0; k < t->mNumNets; ++k)
            if (ColorToRGB(t->mNets[size_t(k)].GetColor()) == color)
                return &t->mNets[size_t(k)];
    return nullptr;
}

// Steps by type, landing on the first net of the type, and wraps at both ends. With types A, B and
// C, forward from C gives A and back from A gives C. With no current net, forward gives A and back
// gives C.
void Model3D::StepCurrentNet(bool forward)
{
    if (!mNetTypes)
        return;
    const NetType* current = mCurrentNet ? mCurrentNet->mNetType : nullptr;
    const NetType* target = nullptr;
    if (forward)
    {
        target = current && current->mNext ? current->mNext : mNetTypes;
    }
    else
    {
        for (const NetType* t = mNetTypes; t; t = t->mNext)
            if (t->mNext == current)
                target = t;
        if (!target || current == mNetTypes)
            target = mLastNetType;
    }
    mCurrentNet = target ? target->GetFirstNet() : nullptr;
}

#include "model/FaceTypeAnalysis.h"

#include "kernel/DiagramOutline.h"
#include "kernel/DiagramPools.h"
#include "kernel/FaceDiagram.h"
#include "kernel/HugePages.h"
#include "kernel/Messages.h"
#include "kernel/Palette.h"
#include "kernel/Progress.h"
#include "kernel/RenderSettings.h"
#include "kernel/RingVert.h"
#include "kernel/Tolerance.h"
#include "model/CatalogueLookups.h"
#include "model/CompoundPart.h"
#include "model/CoplanarFaces.h"
#include "model/Face.h"
#include "model/FaceDiagramOwners.h"
#include "model/FaceType.h"
#include "model/FaceTypePreparation.h"
#include "model/FaceVertCorners.h"
#include "model/KitColors.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/StableKeySort.h"
#include "model/SymGroup.h"
#include "model/Vert.h"
#include "kernel/IntMath.h"
#include "kernel/LargeBlockAllocator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t kPrePassMark = FaceVert::kVisitMark;  // 0x100
constexpr double kOneOverFourPi = 0.07957747154594767;

template <class Fn>
void ForEachType(PolySide& side, Fn fn)
{
    for (FaceType* t = side.mFirstFaceType; t; t = t->mNextFaceType)
        fn(t);
}

// Snub forms: the faces of one id that come in two mirror-image classes get the mirror bit on the
// second class.
void SplitChiralClasses(Poly& poly)
{
    for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        if (f->mFlags & kPrePassMark)
            continue;
        f->mFlags |= kPrePassMark;
        if (f->mNumSides != 3 && f->mNumSides != 5)
            continue;
        const int32_t id = f->mIdFlags;
        int count = 1;
        for (FaceVert* g = f->mNext; g; g = g->mNext)
            if (g->mIdFlags == id)
            {
                g->mFlags |= kPrePassMark;
                ++count;
            }
        if (count == 24 || count == 40)
        {
            for (FaceVert* g = f; g; g = g->mNext)
            {
                if (g->mIdFlags != id)
                    continue;
                const FaceVert* v = g->mNeighbours[0];
                if (!v)
                    continue;
                const FaceVert* other = nullptr;
                for (int k = 0; k < v->mNumSides && !other; ++k)
                {
                    const FaceVert* h = v->mNeighbours[k];
                    if (h && h != g && (h->mIdFlags & ~FaceVert::kMirrorId) == id)
                        other = h;
                }
                if (!other)
                    continue;
                Vec3D cross;
                Vec3Cross(cross, g->mCentre, other->mCentre);
                if (Vec3Dot(cross, v->mPoint) < 0.0)
                    g->mIdFlags |= FaceVert::kMirrorId;
            }
        }
        else if (count == 120)
        {
            // The corners are compared in the turning sense of the face about its outer normal: a
            // face made as {3/2} lists them the other way round.
            const Face* first = static_cast<const Face*>(f);
            const int m0 = first->GetMatchIdAt(0);
            const int m1 = first->GetMatchIdAt(1);
            for (FaceVert* g = f->mNext; g; g = g->mNext)
            {
                if (g->mIdFlags != id)
                    continue;
                const Face* face = static_cast<const Face*>(g);
                int k = 0;
                while (k < 3 && face->GetMatchIdAt(k) != m0)
                    ++k;
                if (k == 3)
                {
                    InternalError("SetFaceTypes: Couldn't find match id");
                    k = 0;
                }
                k = face->mDensity == first->mDensity ? (k + 1) % 3 : (k + 2) % 3;
                if (face->GetMatchIdAt(k) != m1)
                    g->mIdFlags |= FaceVert::kMirrorId;
            }
        }
    }
    poly.ClearElementFlags(kPrePassMark);
}

// One new face type per run of equal ids, the runs taken in id order (ties by list order). groups,
// when given, gets the runs as they were made.
void CreateTypesById(Poly& poly, ElemList& list, bool dual, TypeGroups* groups = nullptr)
{
    PolySide& side = poly.GetSide(dual);
    // Ids sorted beside their elements: sorting the elements would fetch two scattered ones per
    // comparison. The ids are read and the elements linked into their types over a few threads;
    // only making the types, in id order, is left to this one.
    // Trivial, so that neither the list nor the sort's scratch list is cleared before every entry
    // is written.
    struct IdOf
    {
        int32_t first;
        FaceVert* second;
    };
    const std::vector<FaceVert*>& all = list.Elements();
    // From the blocks the analysis freed before, their pages present.
    UninitLargeVector<IdOf> elements;
    ReservePresent(elements, all.size());
    elements.resize(all.size());
    ElemList::RunInParts(all.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            elements[i] = {all[i]->mIdFlags, all[i]};
    });
    StableSortByKey(elements);
    std::vector<FaceType*> typeAt(elements.size());
    FaceType* type = nullptr;
    int index = 0;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const int32_t id = elements[i].first;
        if (!type || type->mTypeId != id)
        {
            type = side.NewFaceType(&poly, nullptr, id, index++);
            type->mFirstFace = elements[i].second;
            if (groups)
            {
                groups->types.push_back(type);
                groups->ids.push_back(id);
                groups->starts.push_back(uint32_t(i));
            }
        }
        type->mLastFace = elements[i].second;
        ++type->mCount;
        typeAt[i] = type;
    }
    if (groups)
    {
        groups->starts.push_back(uint32_t(elements.size()));
        ReservePresent(groups->elements, elements.size());
        groups->elements.resize(elements.size());
    }
    ElemList::RunInParts(elements.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            FaceVert* e = elements[i].second;
            e->mFaceType = typeAt[i];
            const bool more = i + 1 < elements.size() && typeAt[i + 1] == typeAt[i];
            e->mNextOfType = more ? elements[i + 1].second : nullptr;
            if (groups)
                groups->elements[i] = e;
        }
    });
}

void FindCoplanarMasters(PolySide& side, bool groupGiven)
{
    int index = 0;
    ForEachType(side, [&](FaceType* t) {
        if (!groupGiven)
            t->mFlags &= ~0x10000u;
        t->mCoplanarSource = nullptr;
        const FaceVert* first = t->mFirstFace;
        if (first && first->mNextCoplanar)
        {
            for (const FaceVert* e = first->mNextCoplanar; e && e != first; e = e->mNextCoplanar)
            {
                if (e->mFaceType && e->mFaceType->mIndex < t->mIndex)
                {
                    FaceType* master = e->mFaceType;
                    while (master->mCoplanarSource)
                        master = master->mCoplanarSource;
                    t->mCoplanarSource = master;
                    break;
                }
            }
        }
        t->mIndex = index++;
    });
    ForEachType(side, [](FaceType* t) { TakeCoplanarFirstFace(t); });
}

// The dual face types of a template model: vertices whose surroundings match share a type; each
// vertex's frame starts at the face the match puts first.
void CreateDualTypes(Poly& poly)
{
    PolySide& side = poly.GetSide(true);
    const PolyTemplate* templ = poly.mTemplate;
    int index = 0;
    for (FaceVert* e = poly.mVerts.mFirst; e; e = e->mNext)
    {
        Vert* v = static_cast<Vert*>(e);
        int k = -1;
        FaceType* type = nullptr;
        for (FaceType* t = side.mFirstFaceType; t && k < 0; t = t->mNextFaceType)
        {
            k = v->MatchDualType(t);
            if (k >= 0)
                type = t;
        }
        if (!type)
        {
            type = side.NewFaceType(&poly, nullptr, v->mIdFlags, index++);
            k = 0;
        }
        type->AddFace(v);

        const int n = v->mNumSides;
        if (n <= 0)
            continue;
        if (v->mNeighbours[k] && (v->mNeighbours[k]->mFlags & FaceVert::kHemi))
            k = (k + 1) % n;
        const Vec3D& c = v->mCentre;
        if (templ && templ->mHalfTurn && v->mNeighbours[k])
        {
            const int k2 = (k + n / 2) % n;
            if (v->mNeighbours[k2])
            {
                Vec3D a, b, cross;
                Vec3Sub(a, v->mNeighbours[k]->mPoint, c);
                Vec3Sub(b, v->mNeighbours[k2]->mPoint, c);
                Vec3Cross(cross, a, b);
                if (Vec3Dot(cross, v->mZAxis) < 0.0)
                    k = k2;
            }
        }
        if (!v->mNeighbours[k])
            continue;
        Vec3D x;
        Vec3Sub(x, v->mNeighbours[k]->mPoint, c);
        if (!Vec3IsZero(x, kTol))
            Vec3Normalize(x);
        Vec3SnapZero(x, kTol);
        v->mXAxis = x;
        Vec3Cross(v->mYAxis, v->mZAxis, x);
        Vec3SnapZero(v->mYAxis, kTol);
    }
}

// Which way a face's polygon of the given area winds about the centre as its corners are listed,
// its Reversed flag left aside: +1, -1, or 0 when its plane passes through the centre.
int ListedWinding(const FaceVert& f, double area)
{
    const double offset = Vec3Dot(f.mZAxis, f.mCentre);
    if (IsZeroTol(offset, kTol) || area == 0.0)
        return 0;
    return (area > 0.0) == (offset > 0.0) ? 1 : -1;
}

// The winding as the polygon runs, its Reversed flag turning it.
int TurnedWinding(const FaceVert& f, int listed)
{
    return (f.mFlags & FaceVert::kReversed) ? -listed : listed;
}

int WindingAboutCentre(const FaceVert& f)
{
    return TurnedWinding(f, ListedWinding(f, f.GetArea()));
}

// listed: every face's ListedWinding by index, when the measures of the faces found them; the
// windings are then read off it and the faces' flags, not from their corners again.
void CalcDensity(Poly& poly, const std::vector<int8_t>& listed)
{
    // Unless they are known, the windings read every face's corners: worked out over a few threads.
    // Each face's share of the sum, a type's solid angle taken or given back, is found on them too;
    // only the sum is left to this thread, in list order.
    const std::vector<FaceVert*>& faces = poly.mFaces.Elements();
    const bool known = listed.size() == faces.size() && faces.size() == size_t(poly.mFaces.mCount);
    std::vector<int8_t> windings(known ? 0 : size_t(poly.mFaces.mCount));
    if (!known)
        poly.mFaces.ParallelForEach(
            [&windings](FaceVert* f) { windings[size_t(f->mIndex)] = int8_t(WindingAboutCentre(*f)); });
    const auto windingOf = [&](const FaceVert* f) {
        return known ? TurnedWinding(*f, listed[size_t(f->mIndex)]) : windings[size_t(f->mIndex)];
    };
    std::vector<int8_t> shares(faces.size(), 0);
    std::vector<double> angles(faces.size(), 0.0);
    std::atomic<bool> oneSided{false}, againstType{false};
    ElemList::RunInParts(faces.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            if (i + 8 < end)
                __builtin_prefetch(&faces[i + 8]->mFaceType);
            const FaceVert* f = faces[i];
            if (f->mFlags & FaceVert::kOneSided)
            {
                oneSided.store(true, std::memory_order_relaxed);
                continue;
            }
            const FaceType* t = f->mFaceType;
            if (!t || !t->mFirstFace)
                continue;
            const bool same = (f->mFlags & FaceVert::kReversed) == (t->mFirstFace->mFlags & FaceVert::kReversed);
            if (!same)
                againstType.store(true, std::memory_order_relaxed);
            // The faces of a type subtend one solid angle, but a mirror can carry a face to one that
            // winds about the centre the other way while running with the surface the same way: its
            // share is then taken away, as its own solid angle would be.
            const FaceVert* lead = t->mFirstFace;
            const int first = lead->mList == &poly.mFaces ? windingOf(lead) : WindingAboutCentre(*lead);
            const int own = first == 0 ? 0 : windingOf(f);
            if (first != 0 ? own == first : same)
                shares[i] = 1;
            else if (first == 0 || own == -first)
                shares[i] = -1;
            angles[i] = t->mSolidAngle;
        }
    });
    if (oneSided)
        poly.mFlags |= Poly::kOneSided;
    if (againstType)
        poly.mFlags |= Poly::kAgainstType;
    double sum = 0.0;
    for (size_t i = 0; i < faces.size(); ++i)
    {
        if (shares[i] > 0)
            sum += angles[i];
        else if (shares[i] < 0)
            sum -= angles[i];
    }
    double density = sum * kOneOverFourPi;
    if (std::fabs(density) < kTol)
        density = 0.0;
    poly.mDensity = density;
}

Vec3D Reflected(const Vec3D& p, const Vec3D& m)
{
    Vec3D out;
    Vec3AddScaled(out, p, -2.0 * Vec3Dot(m, p), m);
    return out;
}
}  // namespace

int Vert::MatchDualType(const FaceType* type) const
{
    const FaceVert* first = type ? type->mFirstFace : nullptr;
    const int n = mNumSides;
    if (!first || first->mNumSides != n || n <= 0)
        return -1;
    const Vert* v1 = static_cast<const Vert*>(first);
    // The two vertices read their faces in opposite senses when their turns differ. A ring that
    // matches itself half-way round in the opposite orientation leaves the turn open or reads it
    // from either half, so there only the direction the ring was laid in tells.
    const bool halfTurn = mPoly && mPoly->mTemplate && mPoly->mTemplate->mHalfTurn;
    const bool opposite = halfTurn ? mDirection != v1->mDirection : (mTurn > 0) != (v1->mTurn > 0);
    for (int i = 0; i < n; ++i)
    {
        bool all = true;
        for (int j = 0; j < n && all; ++j)
        {
            const FaceVert* a = v1->mNeighbours[j];
            const FaceVert* b = mNeighbours[WrapIndex(opposite ? i - j : i + j, n)];
            all = a && b && a->mFaceType == b->mFaceType;
        }
        if (all)
            return i;
    }
    return -1;
}

bool SetSymGroup(Poly& poly)
{
    FaceType* best = nullptr;
    ForEachType(poly.GetSide(false), [&](FaceType* t) {
        if (t->mFirstFace && !(t->mFirstFace->mFlags & FaceVert::kHemi) &&
            (!best || t->mNumRotations > best->mNumRotations))
            best = t;
    });
    if (!best)
        return false;
    const int n = best->mNumRotations;
    poly.mGroup = SymGroup::CreateFromRotation(n, best->mCount);
    SymGroup* group = poly.mGroup.get();
    if (!group)
        return false;
    FaceVert* face = best->mFirstFace;
    const Vec3D a = face->mZAxis;
    const SymAxisSet* axes = group->FindAxisSetByOrder(n);
    if (!axes || axes->mNumAxes < 1)
        return false;
    const Vec3D u = axes->mAxes[0].mDir;
    Vec3D w, b;
    bool further = false;
    bool haveB = true;
    if (group->mKind == SymGroup::kDihedral)
    {
        w = group->mNumAxisSets > 1 ? group->mAxisSets[1].mAxes[0].mDir : Vec3D{1.0, 0.0, 0.0};
        Vert* e = static_cast<Vert*>(face->mNeighbours[0]);
        const int pe = FaceVert::FindNeighbour(e, face, -1);
        FaceVert* f2 = e->mNeighbours[(pe + 1) % e->mNumSides];
        const int c = FaceVert::FindNeighbour(f2, e, -1);
        const int m = f2->mNumSides;
        FaceVert* f = f2->mNeighbours[WrapIndex(c - 1, m)];
        if (face->HasNeighbour(f))
            f = f2->mNeighbours[WrapIndex(c + 1, m)];
        if (poly.GetSide(false).GetNumFaceTypes() > 2)
        {
            const int pf = FaceVert::FindNeighbour(f, f2, -1);
            FaceVert* f3 = f->mNeighbours[(pf + 1) % f->mNumSides];
            const int cf = FaceVert::FindNeighbour(f3, f, -1);
            e = static_cast<Vert*>(f);
            f = f3->mNeighbours[WrapIndex(cf - 1, f3->mNumSides)];
            further = true;
        }
        Vec3Midpoint(b, e->mPoint, f->mPoint);
    }
    else
    {
        w = axes->mNumAxes > 1 ? axes->mAxes[1].mDir : u;
        const double target = Vec3Dot(u, w);
        const FaceVert* second = nullptr;
        for (FaceVert* f = best->mFirstFace; f && !second; f = f->mNextOfType)
            if (std::fabs(Vec3Dot(f->mZAxis, a) - target) < 1e-5)
                second = f;
        if (second)
            b = second->mZAxis;
        else
        {
            InternalError("SetSymGroup: face == NULL");
            haveB = false;
        }
    }

    // The rotation that takes the model's frame (a, t, a x t) onto the group's (u, e, u x e).
    Vec3D t, at, e, ue;
    if (haveB)
        Vec3Cross(t, a, b);
    if (!haveB || !Vec3Normalize(t))
        Vec3Perpendicular(t, a);
    Vec3Normalize(t);
    Vec3Cross(at, a, t);
    Vec3Cross(e, u, w);
    if (!Vec3Normalize(e))
        Vec3Perpendicular(e, u);
    Vec3Normalize(e);
    Vec3Cross(ue, u, e);
    Mat3 to, fromT, rotation;
    to.SetColumns(u, e, ue);
    fromT.SetRows(a, t, at);
    Mat3Mul(rotation, to, fromT);
    for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        f->Rotate(rotation);
    for (FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        v->Rotate(rotation);

    if (group->mKind == SymGroup::kDihedral)
    {
        poly.mReflexible = true;
        std::vector<Vec3D> points;
        for (FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
            points.push_back(v->mPoint);
        group->ChooseDihedralReflection(face->mNeighbours[0]->mPoint, points);
        return further;
    }

    poly.mReflexible = false;
    const bool tetrahedral = group->mKind == SymGroup::kTetrahedral;
    const Vec3D m = tetrahedral ? Vec3D{0.7071067811865476, 0.7071067811865476, 0.0} : Vec3D{1.0, 0.0, 0.0};
    const FaceVert* v = poly.mVerts.mFirst;
    if (!v)
        return further;
    const Vec3D image = Reflected(v->mPoint, m);
    for (const FaceVert* w2 = poly.mVerts.mFirst; w2; w2 = w2->mNext)
    {
        if (!Vec3Equal(w2->mPoint, image, 1e-6))
            continue;
        bool all = true;
        for (int i = 0; i < v->mNumSides && all; ++i)
        {
            const FaceVert* f = v->mNeighbours[i];
            if (!f)
                continue;
            const Vec3D c = Reflected(f->mCentre, m);
            bool found = false;
            for (int j = 0; j < w2->mNumSides && !found; ++j)
                found = w2->mNeighbours[j] && Vec3Equal(w2->mNeighbours[j]->mCentre, c, 1e-6);
            all = found;
        }
        if (all)
        {
            poly.mReflexible = true;
            group->SetReflectionKind(tetrahedral ? SymGroup::kDiagonal : SymGroup::kHorizontal);
            break;
        }
    }
    return further;
}

int Poly::CountEdges(const TypeMembers* faceMembers)
{
    int sum = 0;
    const auto count = [&](const FaceType* t) {
        if (t->mFirstFace)
            sum += t->mCount * t->mFirstFace->mNumSides;
    };
    if (faceMembers)
        faceMembers->ForEachListed(GetSide(false).mFirstFaceType, count);
    else
        ForEachType(GetSide(false), count);
    mNumEdges = sum / 2;
    return mNumEdges;
}

void Poly::SortFaces()
{
    std::vector<FaceVert*> faces;
    for (FaceVert* f = mFaces.mFirst; f; f = f->mNext)
        faces.push_back(f);
    auto ratio = [](const FaceVert* f) { return double(f->mNumSides) / double(f->mDensity != 0 ? f->mDensity : 1); };
    std::stable_sort(faces.begin(), faces.end(), [&](const FaceVert* a, const FaceVert* b) {
        const double ra = ratio(a), rb = ratio(b);
        if (ra != rb)
            return ra < rb;
        if (a->mNumSides != b->mNumSides)
            return a->mNumSides < b->mNumSides;
        if (a->mFaceType == b->mFaceType)
            return a->mIndex < b->mIndex;
        const int ca = a->mFaceType ? a->mFaceType->mCount : 0;
        const int cb = b->mFaceType ? b->mFaceType->mCount : 0;
        if (ca != cb)
            return ca < cb;
        return FaceType::GetIndex(a->mFaceType) < FaceType::GetIndex(b->mFaceType);
    });
    FaceVert* prev = nullptr;
    for (FaceVert* f : faces)
    {
        f->mPrev = prev;
        f->mNext = nullptr;
        if (prev)
            prev->mNext = f;
        else
            mFaces.mFirst = f;
        prev = f;
    }
    mFaces.mLast = prev;
    mFaces.Renumber();
}

void Poly::SetFaceTypeRotSyms()
{
    for (PolySide& side : mSides)
        ForEachType(side, [&](FaceType* t) {
            if (!t->mCoplanarSource)
                SetRotSym(t, mGroup.get());
        });
}

namespace
{
// A type's diagram takes some tens of microseconds: fewer types than this to a thread are not
// worth starting it.
constexpr size_t kDiagramTypesPerThread = 128;
constexpr size_t kDiagramTypesPerRun = 32;
// A face alone in its plane is its own diagram when convex, in about a microsecond: so many of them
// weigh one type of the kind above. A hull's thousands of faces are all such, and a thread started
// for them cost more in fresh pools than it took off the others.
constexpr size_t kLoneFacesPerType = 32;

// The face takes the short way of BuildDrawLoops when convex.
bool MayBeOwnDiagram(const FaceVert* first)
{
    return (!first->mNextCoplanar || first->mNextCoplanar == first) && first->mNumSides >= 3 &&
           first->mNumSides <= DiagramOutline::kMaxConvexCorners;
}

// Whether a corner of the element's ring stands at infinity: its outline then asks the model's
// radius, which is worked out on first asking.
bool RingHasInfiniteCorner(const FaceVert* element, int guard)
{
    const FaceVert* e = element;
    do
    {
        for (int i = 0; i < e->mNumSides; ++i)
            if (IsInfinite(e->mNeighbours[i]))
                return true;
        e = e->mNextCoplanar;
    } while (e && e != element && --guard > 0);
    return false;
}

// Whether an element of the list stands at infinity: only such an element can be an infinite corner
// of the other side's elements. A pass over the list in its order costs less than reading the
// corners of every first face, scattered over memory on a big model, for one that is.
bool AnyAtInfinity(const ElemList& list)
{
    const std::vector<FaceVert*>& all = list.Elements();
    std::atomic<bool> any{false};
    ElemList::RunInParts(all.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end && !any.load(std::memory_order_relaxed); ++i)
        {
            if (IsInfinite(all[i]))
                any.store(true, std::memory_order_relaxed);
        }
    });
    return any.load();
}

// The diagrams of the side's types, shared out over a few threads when there are many. Each thread
// builds whole types in pools of its own, so the diagrams are the same whatever thread builds them;
// what the model holds in common (its flags and radius) is settled before they start, and their
// internal errors are reported after, in type order.
void CreateSideDiagrams(Poly& poly, PolySide& side, const TypeMembers& members)
{
    size_t parts =
        IsTraceSinkSet() ? 1 : ElemList::PartsFor(size_t(std::max(side.mNumFaceTypes, 0)), kDiagramTypesPerThread);
    if (parts <= 1)
    {
        side.CreateFaceDiagrams();
        return;
    }
    std::vector<FaceVert*> firsts;
    firsts.reserve(size_t(side.mNumFaceTypes));
    members.ForEachListed(side.mFirstFaceType, [&](const FaceType* type) {
        if (!type->mCoplanarSource && type->mFirstFace)
            firsts.push_back(type->mFirstFace);
    });
    // Built in the order of the list where it can be had: the types' order leads all over memory on
    // a model of a type per element. Errors still go out in the types' order.
    if (std::vector<FaceVert*> inList = members.FirstFacesInListOrder(side.mFirstFaceType, firsts.size(), false);
        !inList.empty())
        firsts.swap(inList);
    // What the first faces ask of the model, found over the threads: each is read from scattered
    // memory, with its corners where one may stand at infinity.
    std::atomic<bool> foreign{false}, builds{false}, radiusAsked{false};
    std::atomic<size_t> lone{0};
    const int guard = poly.mFaces.mCount + poly.mVerts.mCount + 1;
    const ElemList& corners =
        &side == &poly.GetSide(true) ? static_cast<const ElemList&>(poly.mFaces) : static_cast<const ElemList&>(poly.mVerts);
    // Whether the corners must be read for one at infinity: not where the radius is known.
    const bool seekInfinite = !poly.mPolytope && poly.mRadius < 0.0 && AnyAtInfinity(corners);
    ElemList::RunInParts(firsts.size(), [&](size_t begin, size_t end) {
        size_t loneHere = 0;
        for (size_t i = begin; i < end; ++i)
        {
            if (seekInfinite)
                FetchCornersAhead(i, end, [&](size_t j) { return firsts[j]; });
            else
            {
                if (i + 8 < end)
                    __builtin_prefetch(&firsts[i + 8]->mNumSides);
                if (i + 4 < end)
                    __builtin_prefetch(firsts[i + 4]->mFaceType);
            }
            const FaceVert* first = firsts[i];
            if (first->mPoly != &poly)
                foreign.store(true, std::memory_order_relaxed);
            if (!first->mFaceType || first->mFaceType->mCoplanarSource || (first->mFlags & FaceVert::kInf))
                continue;
            builds.store(true, std::memory_order_relaxed);
            loneHere += MayBeOwnDiagram(first) ? 1 : 0;
            if (seekInfinite && !radiusAsked.load(std::memory_order_relaxed) && RingHasInfiniteCorner(first, guard))
                radiusAsked.store(true, std::memory_order_relaxed);
        }
        lone.fetch_add(loneHere, std::memory_order_relaxed);
    });
    // A face of another model would have the threads write to that model; and faces that are
    // nearly all their own diagrams may not be worth a second thread.
    const size_t weight = firsts.size() - lone + lone / kLoneFacesPerType;
    if (foreign || ElemList::PartsFor(weight, kDiagramTypesPerThread) <= 1)
    {
        side.CreateFaceDiagrams();
        return;
    }
    parts = std::min(parts, ElemList::PartsFor(weight, kDiagramTypesPerThread));
    if (builds)
        poly.mFlags |= Poly::kRecolorFaceDiagrams;
    if (radiusAsked)
        poly.GetRadius();
    while (poly.mDiagramHelperPools.size() + 1 < parts)
        poly.mDiagramHelperPools.push_back(std::make_unique<Poly::DiagramHelperPools>());

    // The types go out in small runs, to whichever thread is free: the threads' speeds differ
    // (fresh memory is slower to come by on a new thread), so equal shares would wait for the
    // slowest.
    const size_t runs = (firsts.size() + kDiagramTypesPerRun - 1) / kDiagramTypesPerRun;
    // Each type's errors under its number.
    std::vector<std::vector<std::pair<int, std::vector<std::string>>>> errors(runs);
    std::atomic<size_t> nextRun{0};
    ElemList::RunInParts(parts, 1, [&](size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p)
        {
            const SharedDiagramPoolsLeftAlone leftAlone;
            InternalErrorsKept kept;
            FaceDiagram scratch;
            // The calling thread builds in the model's own pools, as when it does it all.
            Poly::DiagramHelperPools* helper = p > 0 ? poly.mDiagramHelperPools[p - 1].get() : nullptr;
            for (size_t run = nextRun++; run < runs; run = nextRun++)
            {
                const size_t to = std::min(firsts.size(), (run + 1) * kDiagramTypesPerRun);
                for (size_t i = run * kDiagramTypesPerRun; i < to; ++i)
                {
                    FetchCornersAhead(i, to, [&](size_t j) { return firsts[j]; });
                    firsts[i]->BuildDrawLoops(helper ? &helper->pools : nullptr, helper ? &helper->work : nullptr,
                                              &scratch);
                    if (std::vector<std::string> texts = kept.Take(); !texts.empty())
                        errors[run].emplace_back(firsts[i]->mFaceType->mIndex, std::move(texts));
                }
            }
        }
    });
    // As after the last diagram of one thread.
    if (MayResetSharedDiagramPools())
        GetSharedDiagramPools().ResetAll();
    std::vector<std::pair<int, std::vector<std::string>>> all;
    for (auto& run : errors)
        std::move(run.begin(), run.end(), std::back_inserter(all));
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [number, texts] : all)
        InternalErrorsKept::Report(texts);
}
}  // namespace

void Poly::CreateAllPolygonsForDrawing(const TypeMembers* faceMembers, const TypeMembers* vertMembers)
{
    for (const bool dual : {false, true})
    {
        PolySide& side = GetSide(dual);
        const TypeMembers* given = dual ? vertMembers : faceMembers;
        std::optional<TypeMembers> own;
        if (!given)
            own.emplace(dual ? static_cast<const ElemList&>(mVerts) : mFaces, side.mFirstFaceType);
        const TypeMembers& members = own ? *own : *given;
        const DiagramTypeMembersScope scope(members);
        CreateSideDiagrams(*this, side, members);
    }
}

void Poly::RecolourFaceDiagrams()
{
    mDiagramWorkPools[0].FreeAll();
    mDiagramWorkPools[1].FreeAll();
    for (const std::unique_ptr<DiagramHelperPools>& helper : mDiagramHelperPools)
        helper->work.FreeAll();
    for (PolySide& side : mSides)
        ForEachType(side, [](FaceType* t) {
            if (t->mFirstFace)
                GetPaletteColor(t->mIndex, t->mFirstFace->mColor, 0);
        });
    mFlags |= kRecolorFaceDiagrams;
}

bool Poly::SetFaceTypes(std::unique_ptr<SymGroup> group, bool colourFaces, bool colourVerts,
                        const EdgeOrbitTable* knownEdgeOrbits)
{
    TraceGuard guard("SetFaceTypes");
    const bool given = group != nullptr;
    PolySide& faceSide = GetSide(false);
    PolySide& vertSide = GetSide(true);

    // The search for coplanar faces below clears every element's Coplanar flag, and nothing reads
    // the flag before: a new model's elements are not visited for it here.
    ClearAnalysis(true);
    if (!given)
    {
        CatalogueRowFacts row;
        if (mTemplate && DescribeCatalogueRow(mTemplate->mLibraryEntry, row))
        {
            GetSide(false).mLibraryFlag = row.faceStellationMark;
            GetSide(true).mLibraryFlag = row.vertStellationMark;
        }
        if (mTemplate && mTemplate->mValence >= 6)
            SplitChiralClasses(*this);
    }

    // The vertices' types, their order and their coplanar rings. Where the group is given they
    // read and write only the vertices and their side: on a big model they are found on a thread
    // beside the faces'. Not where the face selected before is selected again, which tells the
    // shell, or where the trace would interleave.
    // Where the group is given, the tables of the types' members are made from the runs the types
    // were made of.
    TypeGroups faceGroups, vertGroups;
    const auto findVertTypes = [this, given, &vertSide, &vertGroups] {
        DebugTrace("Create dual faces\n");
        if (!given)
            CreateDualTypes(*this);
        else
            CreateTypesById(*this, mVerts, true, &vertGroups);
        DebugTrace("Dual SortFaceTypes by face\n");
        SortFaceTypes(vertSide.mFirstFaceType, vertSide.mLastFaceType, CompareFaceTypesByFirstFace);
        FindCoplanarFaces(mVerts, given ? vertSide.mFirstFaceType : nullptr);
        DebugTrace("Check for coplanar dual face types\n");
        FindCoplanarMasters(vertSide, given);
    };
    std::thread vertThread;
    if (given && !IsTraceSinkSet() && (mShowDual || !mSelectedFace) &&
        ElemList::PartsFor(size_t(std::max(mVerts.mCount, 0))) > 1)
    {
        try
        {
            vertThread = std::thread(findVertTypes);
        }
        catch (...)
        {
            // No thread to be had: the vertices' types are found after the faces'.
        }
    }

    // Each of the faces' steps takes a second or more on a model of 10^5 faces: the window answers
    // between them, its paints owed while the other thread links the vertices' types.
    std::optional<ModelWriteScope> vertsWritten;
    if (vertThread.joinable())
        vertsWritten.emplace();
    DebugTrace("Create base faces\n");
    CreateTypesById(*this, mFaces, false, given ? &faceGroups : nullptr);
    KeepProgressAnswering();
    DebugTrace("SortFaceTypes by face\n");
    SortFaceTypes(faceSide.mFirstFaceType, faceSide.mLastFaceType, CompareFaceTypesByFirstFace);
    FindCoplanarFaces(mFaces, given ? faceSide.mFirstFaceType : nullptr);
    KeepProgressAnswering();
    DebugTrace("Check for coplanar face types\n");
    FindCoplanarMasters(faceSide, given);
    KeepProgressAnswering();
    DebugTrace("SortFaceTypes\n");
    SortFaceTypes(faceSide.mFirstFaceType, faceSide.mLastFaceType, CompareFaceTypes);
    if (FaceType* firstType = faceSide.mFirstFaceType)
    {
        if (!mShowDual && mSelectedFace)
            SelectElement(firstType->mFirstFace, false);
        else
            faceSide.SetSelectedFace(firstType->mFirstFace);
    }

    if (vertThread.joinable())
        vertThread.join();
    else
        findVertTypes();
    vertsWritten.reset();
    KeepProgressAnswering();

    // The tables of the types' members, when the steps for a given group made them.
    std::optional<TypeMembers> faceTable, vertTable;

    // The parts' walk below asks the areas, which read the same corners as the centroids: worked
    // out in the same pass.
    const bool findParts = !mFirstPart;
    std::vector<double> faceAreas(findParts ? size_t(mFaces.mCount) : 0);
    std::vector<double> vertAreas(findParts ? size_t(mVerts.mCount) : 0);
    // So are the solid angles of the faces that head their types, which the density asks after the
    // walk; the walk may turn a face round, and that face's angle is then found again.
    KnownSolidAngles faceAngles;
    if (findParts)
    {
        faceAngles.angle = PresentVector<double>(size_t(mFaces.mCount));
        faceAngles.state = PresentVector<uint8_t>(size_t(mFaces.mCount), KnownSolidAngles::kNone);
    }
    // And the faces' windings about the centre, which the density asks: only their flags may change
    // meanwhile.
    std::vector<int8_t> faceWindings(findParts ? size_t(mFaces.mCount) : 0);
    const auto centroid = [findParts](std::vector<double>& areas, KnownSolidAngles* angles,
                                      std::vector<int8_t>* windings) {
        return [findParts, &areas, angles, windings](FaceVert* e) {
            e->CalcCentroid();
            if (!findParts)
                return;
            const size_t i = size_t(e->mIndex);
            areas[i] = e->GetArea();
            if (windings)
                (*windings)[i] = int8_t(ListedWinding(*e, areas[i]));
            if (angles && e->mFaceType && e->mFaceType->mFirstFace == e)
            {
                angles->angle[i] = e->GetSolidAngle();
                angles->state[i] = (e->mFlags & FaceVert::kReversed) ? KnownSolidAngles::kReversed
                                                                      : KnownSolidAngles::kForward;
            }
        };
    };
    // Set where the steps for a given group measured a side beside the other's steps.
    bool facesMeasured = false, vertsMeasured = false, vertDensities = false;
    if (!given)
    {
        for (PolySide* side : {&faceSide, &vertSide})
            ForEachType(*side, [](FaceType* t) {
                if (t->mCoplanarSource)
                    t->mNumRotations = t->mCoplanarSource->mNumRotations;
                else
                    t->SetRotOrderFromNeighbours();
            });
        if (mFlags & kOldStyleAxes)
            ReorientFaceAxes(mFaces, faceSide.mFirstFaceType);
        ForEachType(vertSide, [](FaceType* t) { TakeCoplanarFirstFace(t); });
        const bool further = SetSymGroup(*this);
        SymGroup* g = mGroup.get();
        for (PolySide* side : {&faceSide, &vertSide})
        {
            ForEachType(*side, [&](FaceType* t) {
                if (mFlags & kOldStyleAxes)
                {
                    if (g && t->mNumRotations == 4 && t->mCount == 6 && g->mKind == SymGroup::kOctahedral)
                        SetRotSymAndReorientAxes(t, g);
                    if (further && t->mNumRotations == 4)
                        SetRotSymAndReorientAxes(t, g);
                }
                else
                    ReorientAxes(t, g);
                t->CheckAxisClasses(g);
            });
            CheckReflectivityOfSide(side->mFirstFaceType);
        }
    }
    else
    {
        mGroup = std::move(group);
        mReflexible = mGroup->mReflection != SymGroup::kChiral;
        // Neither side's steps below relink the elements of a type or renumber the other side's
        // types; those of one side read of the other's elements only their places and sides.
        const GroupTurns turns(*mGroup);
        const auto faceFrames = [&] {
            DebugTrace("SetRotSymAndReorientAxes\n");
            const TypeMembers& members = faceTable.emplace(mFaces, faceSide.mFirstFaceType, std::move(faceGroups));
            SetRotSymAndReorientAxesOfSide(faceSide.mFirstFaceType, mGroup.get(), members, turns);
        };
        const auto vertFrames = [&] {
            DebugTrace("Dual SetRotSymAndReorientAxes\n");
            const TypeMembers& members = vertTable.emplace(mVerts, vertSide.mFirstFaceType, std::move(vertGroups));
            SetRotSymAndReorientAxesOfSide(vertSide.mFirstFaceType, mGroup.get(), members, turns);
            members.ForEachListed(vertSide.mFirstFaceType, [](FaceType* t) { TakeCoplanarFirstFace(t); });
            DebugTrace("Dual SortFaceTypes\n");
            SortFaceTypes(vertSide.mFirstFaceType, vertSide.mLastFaceType, CompareFaceTypes);
        };
        const auto faceMirrors = [&] {
            DebugTrace("CheckReflectivity\n");
            CheckReflectivityOfSide(faceSide.mFirstFaceType, &*faceTable);
        };
        const auto vertMirrors = [&] {
            DebugTrace("Dual CheckReflectivity\n");
            vertTable->Refile(vertSide.mFirstFaceType);
            CheckReflectivityOfSide(vertSide.mFirstFaceType, &*vertTable);
        };
        // On a big model the vertices' steps run on a thread beside the faces', their internal
        // errors kept to be told after the faces'. That thread then writes the vertices'
        // orientation bytes, measures the vertices and finds their densities, and this one
        // measures the faces: none of these steps changes an element's corners, and each reads of
        // the other side only its points. Nothing before the end reads a density.
        std::thread vertThread;
        std::vector<std::string> vertErrors;
        RetroFaceMarks retro;
        if (!IsTraceSinkSet() && ElemList::PartsFor(size_t(std::max(mVerts.mCount, 0))) > 1)
        {
            try
            {
                vertThread = std::thread([&] {
                    InternalErrorsKept kept;
                    vertFrames();
                    vertMirrors();
                    retro = MarkRetroFaces(*this);
                    ParallelForEachReadingCorners(mVerts, centroid(vertAreas, nullptr, nullptr));
                    mVerts.CalcDensities();
                    vertErrors = kept.Take();
                });
            }
            catch (...)
            {
                // No thread to be had: the steps take turns below.
            }
        }
        if (vertThread.joinable())
        {
            const ModelWriteScope written;
            faceFrames();
            KeepProgressAnswering();
            faceMirrors();
            KeepProgressAnswering();
            ParallelForEachReadingCorners(mFaces, centroid(faceAreas, &faceAngles, &faceWindings));
            KeepProgressAnswering();
            vertThread.join();
            facesMeasured = vertsMeasured = vertDensities = true;
            InternalErrorsKept::Report(vertErrors);
            DebugTrace("SetRetroFaces\n");
            SetRetroFaces(*this, &*faceTable, &retro);
        }
        else
        {
            faceFrames();
            vertFrames();
            faceMirrors();
            vertMirrors();
            DebugTrace("SetRetroFaces\n");
            SetRetroFaces(*this, &*faceTable);
        }
    }

    KeepProgressAnswering();
    DebugTrace("CalcCentroid\n");
    if (!facesMeasured)
        ParallelForEachReadingCorners(mFaces, centroid(faceAreas, &faceAngles, &faceWindings));
    if (!vertsMeasured)
        ParallelForEachReadingCorners(mVerts, centroid(vertAreas, nullptr, nullptr));
    DebugTrace("SortCoplanarFaces\n");
    SortCoplanarFaces(&mFaces, faceSide.mFirstFaceType);
    SortCoplanarFaces(&mVerts, vertSide.mFirstFaceType);

    KeepProgressAnswering();
    // The faces' chains and the types' order stay as they are from here on (the coplanar rings
    // sorted above are rings of their own): the measures, the diagrams and the edges share these
    // tables.
    if (!faceTable)
        faceTable.emplace(mFaces, faceSide.mFirstFaceType);
    if (!vertTable)
        vertTable.emplace(mVerts, vertSide.mFirstFaceType);
    const TypeMembers& faceMembers = *faceTable;
    const TypeMembers& vertMembers = *vertTable;

    // The edges read the corners, the slots and the faces' table, which nothing below changes, and
    // nothing below reads the edges: on a big model they are made on a thread beside the parts,
    // the measures, the diagrams and the colours. An orbit search reads the flags the parts' walk
    // writes, so it waits for the walk. Not where old edges must go first (telling the user), where
    // the trace would interleave, or for kit colours, which follow the edges.
    std::latch partsFound(1);
    std::thread edgeThread;
    if (given && mEdges.count == 0 && !IsTraceSinkSet() && !IsKitStyle() &&
        ElemList::PartsFor(size_t(std::max(mFaces.mCount, 0))) > 1)
    {
        // Both threads read the lists' tables: they are made now, not on first asking.
        mFaces.Elements();
        mVerts.Elements();
        try
        {
            edgeThread = std::thread([this, knownEdgeOrbits, &faceMembers, &partsFound] {
                CreateEdgesBeside(knownEdgeOrbits, &faceMembers, [&partsFound] { partsFound.wait(); });
            });
        }
        catch (...)
        {
            // No thread to be had: the edges are made below.
        }
    }
    // A paint the window lets through would draw the edges the other thread is writing: it is owed.
    std::optional<ModelWriteScope> edgesWritten;
    if (edgeThread.joinable())
        edgesWritten.emplace();
    const auto keepAnswering = [] { KeepProgressAnswering(); };
    if (!findParts)
        partsFound.count_down();
    if (findParts)
    {
        DebugTrace("FindCompoundParts\n");
        const bool mixed = FindCompoundPartsWithAreas(*this, faceAreas, vertAreas);
        partsFound.count_down();
        DebugTrace("Calculate Density\n");
        // The surface areas come with the walk of the types.
        faceSide.SetFaceTurnings(&mSurfaceArea, &faceMembers, &mFaces, &faceAngles);
        // Only the faces' solid angles make the density: the vertices' are left unmeasured.
        mDualSurfaceArea = vertSide.GetSurfaceArea(&vertMembers);
        CalcDensity(*this, faceWindings);
        const bool firstOneSided = mFirstPart && (mFirstPart->mFlags & CompoundPart::kOneSided);
        if (!mPolytope && !IsCompound() && mFirstPart && !firstOneSided && GetGenus() == 0 && !mixed &&
            mDensity >= 0.999 && mDensity <= 1.001 && !(mFlags & kConvex))
            mFlags |= kRadiallyConvex;
    }

    keepAnswering();
    DebugTrace("CreateAllPolygonsForDrawing\n");
    CreateAllPolygonsForDrawing(&faceMembers, &vertMembers);
    keepAnswering();

    DebugTrace("SetFaceColors\n");
    if (colourFaces)
        ColorFaces(&mFaces, &faceMembers);
    if (colourFaces || colourVerts)
        ColorFaces(&mVerts, &vertMembers);
    if (IsKitStyle())
        AssignKitColorsToPoly(this);

    if (!given && !(mFlags & kDontReorderUniFaces))
        SortFaces();
    keepAnswering();
    // Orbits under another group than the one given would name wrong types.
    if (edgeThread.joinable())
    {
        edgeThread.join();
        edgesWritten.reset();
        KeepProgressAnswering();
    }
    else
        CreateEdges(given ? knownEdgeOrbits : nullptr, &faceMembers);
    mFaces.CalcDensities();
    if (!vertDensities)
        mVerts.CalcDensities();
    UpdateCrossSectionDirection();
    return true;
}

// Which facelets form a net: symmetric starts (vertex rings, facelets on axes, single facelets),
// coplanar groups, and growth of all copies of a type together.

#include "mesh/Net.h"

#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "mesh/Edge3D.h"
#include "mesh/Edge3DType.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/NetOutlineIndex.h"
#include "mesh/Vert3D.h"
#include "model/Poly.h"
#include "model/SymGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
int64_t gProgressWork = 0;
bool gReportProgress = false;
// While nets grow: the way the model's faces through the centre face, summed, when that lies on a
// rotation axis (else zero). Such a face faces the way its file lists its corners, and the facings
// the symmetry keeps best are alike but numbered otherwise; the face types, and the facelets that
// start a type's nets, are taken in order along this axis rather than by numbering, so that alike
// facings give alike nets.
Vec3D gFacingAxis;
double gFacingTie = 0.0;

// Sets the axis (unit, or zero) and the height difference within which two facelets tie.
void FindFacingOfFacesThroughCentre(const Model3D* model)
{
    Vec3D sum;
    int summed = 0;
    double size = 0.0;
    for (const Face3DType* type = model->mFaceTypes; type; type = type->mNext)
        for (int f = 0; f < type->mNumFaces; ++f)
            size = std::max(size, Vec3Length(type->mFaces[size_t(f)].GetCentroid()));
    for (const Face3DType* type = model->mFaceTypes; type; type = type->mNext)
        for (int f = 0; f < type->mNumFaces; ++f)
        {
            const Face3D& face = type->mFaces[size_t(f)];
            if (!face.mElement)
                continue;
            const Vec3D normal = face.GetNormal();
            if (std::fabs(Vec3Dot(normal, face.GetCentroid())) > 1e-6 * size)
                continue;
            Vec3AddScaledTo(sum, (face.mFlags & kFace3DReversed) ? -1.0 : 1.0, normal);
            ++summed;
        }
    const double length = Vec3Length(sum);
    gFacingAxis = Vec3D{};
    gFacingTie = 1e-7 * size;
    // Facings that cancel out leave only the coordinates' rounding; facings that keep no rotation
    // axis are a file's own, and an order along them no better than its numbering.
    const SymGroup* group = model->mPoly ? model->mPoly->mGroup.get() : nullptr;
    if (!group || length <= 1e-4 * summed)
        return;
    Vec3D axis;
    Vec3Scale(axis, sum, 1.0 / length);
    for (int s = 0; s < group->mNumAxisSets; ++s)
        for (int i = 0; i < group->mAxisSets[s].mNumAxes; ++i)
            if (std::fabs(Vec3Dot(group->mAxisSets[s].mAxes[i].mDir, axis)) > 1.0 - 1e-6)
                gFacingAxis = axis;
}

struct ScopedFacingAxis
{
    explicit ScopedFacingAxis(const Model3D* model) { FindFacingOfFacesThroughCentre(model); }
    ~ScopedFacingAxis() { gFacingAxis = Vec3D{}; }
};

// The face types with a facelet in no net, in the order given. A facelet never leaves its net, so
// a type once found taken stays out and the search for a free facelet resumes where it stopped: a
// model of thousands of types, netted one type a turn, is not read whole every turn.
class FreeFaceTypes
{
public:
    explicit FreeFaceTypes(const std::vector<Face3DType*>& types)
    {
        for (Face3DType* type : types)
            mTypes.push_back({type, 0});
    }

    // Calls visit(type) for every type still free, in order, until visit answers false.
    template <class Visit>
    void ForEach(Visit visit)
    {
        size_t kept = 0, k = 0;
        bool going = true;
        for (; k < mTypes.size() && going; ++k)
        {
            Entry& entry = mTypes[k];
            while (entry.firstFree < entry.type->mNumFaces && entry.type->mFaces[size_t(entry.firstFree)].mNet)
                ++entry.firstFree;
            if (entry.firstFree >= entry.type->mNumFaces)
                continue;
            mTypes[kept++] = entry;
            going = visit(entry.type);
        }
        for (; k < mTypes.size(); ++k)
            mTypes[kept++] = mTypes[k];
        mTypes.resize(kept);
    }

private:
    struct Entry
    {
        Face3DType* type;
        int firstFree;
    };
    std::vector<Entry> mTypes;
};

// The model's face types by their facelets' heights along the facing, the highest first: the
// model's own order of them follows the file's listing.
std::vector<Face3DType*> TypesInGrowthOrder(const Model3D* model)
{
    std::vector<Face3DType*> types;
    for (Face3DType* type = model->mFaceTypes; type; type = type->mNext)
        types.push_back(type);
    if (Vec3Length(gFacingAxis) < 0.5)
        return types;
    std::unordered_map<const Face3DType*, std::vector<double>> heights;
    for (const Face3DType* type : types)
    {
        std::vector<double>& h = heights[type];
        for (int f = 0; f < type->mNumFaces; ++f)
            h.push_back(Vec3Dot(type->mFaces[size_t(f)].GetCentroid(), gFacingAxis));
        std::sort(h.begin(), h.end(), [](double a, double b) { return a > b; });
    }
    std::stable_sort(types.begin(), types.end(), [&](const Face3DType* a, const Face3DType* b) {
        const std::vector<double>& ha = heights[a];
        const std::vector<double>& hb = heights[b];
        for (size_t k = 0; k < ha.size() && k < hb.size(); ++k)
            if (std::fabs(ha[k] - hb[k]) > gFacingTie)
                return ha[k] > hb[k];
        return false;
    });
    return types;
}

constexpr double kConvexLimit = 3.141592753589793;
constexpr double kFlatLow = 3.1415925535897933;
// Rings larger than this around one vertex are a broken mesh.
constexpr int kMaxRing = 101;
// Starts this share nearer the centre than the farthest that can start a net stand in no tie with it
// (NetClearlyLess ties within a millionth of that).
constexpr double kNearFarthest = 1e-6;

int MaxFacesPerNet()
{
    return GetUnitSettings().mMaxFacesPerNet;
}

int RotationOrder(const Model3D* model)
{
    const SymGroup* group = model && model->mPoly ? model->mPoly->mGroup.get() : nullptr;
    return group && group->mOrder > 0 ? group->mOrder : 1;
}

int GroupKind(const Model3D* model)
{
    const SymGroup* group = model && model->mPoly ? model->mPoly->mGroup.get() : nullptr;
    return group ? group->mKind : SymGroup::kNoSymmetry;
}

int AxisOrder(const Model3D* model, const Vert3D* v)
{
    const SymGroup* group = model && model->mPoly ? model->mPoly->mGroup.get() : nullptr;
    if (!group || !(v->mFlags & kVert3DOnAxis))
        return 1;
    const int axisClass = v->GetAxisClass();
    if (axisClass < 0 || axisClass >= group->mNumAxisSets)
        return 1;
    return group->mAxisSets[axisClass].mOrder > 0 ? group->mAxisSets[axisClass].mOrder : 1;
}

// The member edges of the edge class on one facelet of its type.
template <class Visit>
void ForClassEdgesOn(const Edge3DType& cls, Face3D* face, Visit visit)
{
    for (int idx = cls.mEdge; idx < cls.mLoopEnd; idx += cls.mStep)
        visit(&face->mEdges[size_t(idx)]);
}

// Moves the facelet at the list position to the head.
void MoveToHead(Net& net, int position)
{
    if (position <= 0)
        return;
    Face3D* before = net.mFirstFace;
    for (int k = 1; before && k < position; ++k)
        before = before->mNextInNet;
    Face3D* moved = before ? before->mNextInNet : nullptr;
    if (!moved)
        return;
    before->mNextInNet = moved->mNextInNet;
    if (net.mLastFace == moved)
        net.mLastFace = before;
    moved->mNextInNet = net.mFirstFace;
    net.mFirstFace = moved;
}
}  // namespace

bool NetType::CreateFromFaceType(Face3DType* type)
{
    // A type may be taken in part already: the mirror images among its facelets form orbits of
    // their own under the rotations that grow nets. Only the free facelets start nets.
    struct Start
    {
        double height = 0.0;
        double turn = 0.0;
        double reach = 0.0;
        Face3D* face = nullptr;
    };
    std::vector<Start> free;
    for (int f = 0; f < type->mNumFaces; ++f)
    {
        Face3D* face = &type->mFaces[size_t(f)];
        if (!face->mNet)
            free.push_back({Vec3Dot(face->GetCentroid(), gFacingAxis), 0.0, 0.0, face});
    }
    // The first net leads the growth of all, and the nets grow in turn: they are taken by height
    // along the facing, then by their turn about it from the first, then by their distance from it.
    const auto higher = [](const Start& a, const Start& b) { return b.height < a.height - gFacingTie; };
    if (Vec3Length(gFacingAxis) > 0.5 && !free.empty())
    {
        std::stable_sort(free.begin(), free.end(), higher);
        auto across = [](const Face3D* face) {
            const Vec3D c = face->GetCentroid();
            Vec3D off;
            Vec3Scale(off, gFacingAxis, Vec3Dot(c, gFacingAxis));
            return Vec3Difference(c, off);
        };
        const Vec3D x = across(free[0].face);
        Vec3D y;
        Vec3Cross(y, gFacingAxis, x);
        for (Start& start : free)
        {
            const Vec3D r = across(start.face);
            start.reach = Vec3Length(r);
            double turn = std::atan2(Vec3Dot(r, y), Vec3Dot(r, x));
            if (turn < -1e-9)
                turn += 2.0 * kPi;
            start.turn = start.reach > gFacingTie ? turn : 0.0;
        }
        std::stable_sort(free.begin(), free.end(), [&](const Start& a, const Start& b) {
            if (higher(a, b) || higher(b, a))
                return higher(a, b);
            if (std::fabs(a.turn - b.turn) > 1e-9)
                return a.turn < b.turn;
            return a.reach < b.reach - gFacingTie;
        });
    }
    AllocateNets(int(free.size()));
    int made = 0;
    for (const Start& start : free)
        mNets[size_t(made++)].Init(this, start.face);
    return true;
}

bool NetType::CreateFromVert(Edge3D* start, Model3D* model)
{
    AllocateNets(RotationOrder(model) / (mSymOrder > 0 ? mSymOrder : 1));
    Edge3DType cls;
    if (!cls.Init(start))
        return false;
    int made = 0;
    for (Edge3D* q = cls.NextMember(nullptr); q; q = cls.NextMember(q))
    {
        if (q->mFace->mNet)
            continue;
        if (made >= mNumNets)
        {
            // The orbit holds more vertices than the type has room for: end the type here.
            InternalError("CreateFromVert() - Too many nets");
            return false;
        }
        Net& net = mNets[size_t(made++)];
        net.Init(this, q->mFace);
        const Edge3D* stop = q->GetPrev()->GetNeighInNet(false);
        Edge3D* e = q;
        int k = 1;
        for (int guard = 0; e && e != stop; ++guard)
        {
            Edge3D* n = e->GetNeighInNet(false);
            if (!n || guard > kMaxRing)
            {
                InternalError("CreateFromVert() - ring around %s is broken", Edge3D::GetName(q));
                return false;
            }
            if (n->mFace->mNet)
            {
                InternalError("CreateFromVert() - Face %d already done(2)\nNetType %d, Net %d", Face3D::GetIndex(n->mFace),
                              GetIndex(), Net::GetGlobalIndex(&net, model));
                return false;
            }
            if (made == 1)
                CalcUnfoldedFacePos2D(e, n, true, nullptr);
            net.AddFace(e, n);
            ++k;
            e = n->GetNext();
        }
        MoveToHead(net, (k - 1) / 2);
    }
    if (made < mNumNets)
    {
        InternalError("CreateFromVert() - Too few nets");
        mNumNets = made;
    }
    return true;
}

bool NetType::Spread()
{
    Net* first = GetFirstNet();
    if (!first)
        return true;
    const int maxFaces = MaxFacesPerNet();
    int facelets = Net::GetNumFaces(first);
    // Made at the first trial: most calls find nothing left to try, and making it reads the net.
    std::optional<ScopedNetOutlineIndex> scopedIndex;
    auto index = [&] {
        if (!scopedIndex)
            scopedIndex.emplace(first);
        return scopedIndex->Get();
    };
    for (Face3D* cur = first->mFirstFace; cur; cur = cur->mNextInNet)
    {
        if (mSymOrder + facelets > maxFaces)
            break;
        Edge3DType cls;
        if (!cls.Init(cur->mType))
            continue;
        do
        {
            Edge3D* rep = cls.NextMember(nullptr);
            if (!rep || (rep->mFlags & (kEdge3DCut | kEdge3DJoinBits | kEdge3DClassJoined)))
                continue;
            // Asked of the first net's own facelet, which leads the growth.
            Edge3D* own = nullptr;
            ForClassEdgesOn(cls, cur, [&](Edge3D* e) { own = own ? own : e; });
            const Edge3D* strict = (own ? own : rep)->GetNeighInNet(true);
            if (!strict || strict->mFace->mNet)
                continue;
            const int partnerRots = strict->mFace->mType->GetNumRots();
            if (partnerRots > 1 && partnerRots != mSymOrder)
                continue;

            // Trial: the class may not join two nets of this type, and every new facelet of the
            // first net must fit.
            bool failed = false;
            for (Edge3D* e = cls.NextMember(nullptr); e && !failed; e = cls.NextMember(e))
            {
                const Edge3D* n = e->GetNeighInNet(false);
                if (n && n->mFace->mNet && n->mFace->mNet->mNetType == this)
                    failed = true;
            }
            MeetingList list;
            std::vector<std::pair<Edge3D*, Edge3D*>> trial;
            for (Face3D* f = first->mFirstFace; f && !failed; f = f->mNextInNet)
            {
                if (f->mType != cur->mType)
                    continue;
                ForClassEdgesOn(cls, f, [&](Edge3D* e) {
                    if (failed)
                        return;
                    Edge3D* n = e->GetNeighInNet(false);
                    if (!n)
                        return;
                    if (n->mFace->mNet)
                    {
                        failed = n->mFace->mNet->mNetType == this;
                        return;
                    }
                    if (!CalcUnfoldedFacePos2D(e, n, true, &list, index()))
                    {
                        failed = true;
                        return;
                    }
                    e->mFlags |= kEdge3DJoined;
                    n->mFlags |= kEdge3DJoinedOtherSide;
                    // In the first net for the rest of the trial, off its list. The placement
                    // after a good trial is this one again: the index keeps it.
                    n->mFace->mNet = first;
                    index()->AddFace(n->mFace, false);
                    trial.push_back({e, n});
                });
            }
            for (auto& [e, n] : trial)
            {
                n->mFace->mNet = nullptr;
                e->mFlags &= ~kEdge3DJoined;
                n->mFlags &= ~kEdge3DJoinedOtherSide;
            }
            if (failed)
                continue;
            // Only the facelets the trial saw: the new ones are grown from when the walk reaches them.
            for (int s = 0; s < mNumNets; ++s)
            {
                Net& net = mNets[size_t(s)];
                Face3D* last = net.mLastFace;
                for (Face3D* f = net.mFirstFace, *next = nullptr; f; f = f == last ? nullptr : next)
                {
                    next = f->mNextInNet;
                    if (f->mType != cur->mType)
                        continue;
                    ForClassEdgesOn(cls, f, [&](Edge3D* member) {
                        Edge3D* partner = member->GetNeighInNet(false);
                        if (partner && !partner->mFace->mNet)
                        {
                            if (&net == first)
                                CalcUnfoldedFacePos2D(member, partner, false, nullptr);
                            net.AddFace(member, partner);
                            facelets += &net == first;
                            if (&net == first && scopedIndex)
                                scopedIndex->Get()->CountFace();
                        }
                    });
                }
            }
            MarkMeetingEdges(list, true);
        } while (cls.NextClass());
    }
    const int actual = Net::GetNumFaces(first);
    if (facelets != actual)
        InternalError("Spread() - Expected %d faces, but actually have %d", facelets, actual);
    return true;
}

bool KeepNetProgressAlive(int64_t work)
{
    // Each report may run the window's events: once in a few dozen plain turns is enough to answer
    // at once.
    constexpr int64_t kWorkPerReport = 32 * kNetTurnWork;
    if (!gReportProgress)
        return true;
    gProgressWork += std::max<int64_t>(work, 0);
    if (gProgressWork < kWorkPerReport)
        return true;
    gProgressWork = 0;
    return ShowProgress(kProgressKeepAlive);
}

bool ReportNetProgress(double fraction, const char* caption)
{
    return !gReportProgress || ShowProgress(fraction, "%s", caption);
}

bool NetProgressReported()
{
    return gReportProgress;
}

NetProgressReports::NetProgressReports(bool on) : mPrevious(gReportProgress)
{
    gReportProgress = on;
}

NetProgressReports::~NetProgressReports()
{
    gReportProgress = mPrevious;
}

Edge3D* BestStartAroundVertex(Model3D* /*model*/, Edge3D* edge)
{
    // The ring is cut at its shortest reflex edge when it has one, else at its shortest edge.
    Edge3D* q = nullptr;
    double best = 999999.9;
    bool reflexFound = false;
    Edge3D* e = edge;
    for (int guard = 0;; ++guard)
    {
        const bool reflex = e->mDihedral > kConvexLimit;
        const Edge3D* next = e->GetNext();
        const double dx = next->mFacePos.x - e->mFacePos.x, dy = next->mFacePos.y - e->mFacePos.y;
        const double length2 = dx * dx + dy * dy;
        if (reflex && !reflexFound)
        {
            reflexFound = true;
            best = length2;
            q = e;
        }
        else if (reflex == reflexFound && NetClearlyLess(length2, best))
        {
            best = length2;
            q = e;
        }
        Edge3D* n = e->GetNeighInNet(false);
        if (!n || guard > kMaxRing)
            return nullptr;
        e = n->GetNext();
        if (e == edge)
            break;
    }
    Edge3D* across = q ? q->GetNeighInNet(false) : nullptr;
    Edge3D* r = across ? across->GetNext() : nullptr;
    if (!r)
        return nullptr;
    if (r->mFace->mNet)
    {
        InternalError("BestStartAroundVertex() - Face already done");
        return nullptr;
    }
    MeetingList scratch;
    std::vector<std::pair<Edge3D*, Edge3D*>> path;
    bool reached = false;
    e = r;
    for (int guard = 0; e && guard <= kMaxRing; ++guard)
    {
        if (e == q)
        {
            reached = true;
            break;
        }
        Edge3D* n = e->GetNeighInNet(true);
        if (!n)
            break;
        if (n->mFace->mNet)
        {
            InternalError("BestStartAroundVertex() - Face %d already done\n", Face3D::GetIndex(n->mFace));
            break;
        }
        if (!CalcUnfoldedFacePos2D(e, n, true, &scratch))
            break;
        e->mFlags |= kEdge3DJoined;
        n->mFlags |= kEdge3DJoinedOtherSide;
        e->GetClassRep()->mFlags |= kEdge3DTrialRing;
        n->GetClassRep()->mFlags |= kEdge3DTrialRing;
        path.push_back({e, n});
        e = n->GetNext();
    }
    for (auto& [a, b] : path)
    {
        a->mFlags &= ~kEdge3DJoined;
        b->mFlags &= ~kEdge3DJoinedOtherSide;
        a->GetClassRep()->mFlags &= ~kEdge3DTrialRing;
        b->GetClassRep()->mFlags &= ~kEdge3DTrialRing;
    }
    return reached ? r : nullptr;
}

void Model3D::GroupCoplanarFacelets()
{
    for (Face3DType* type = mFaceTypes; type; type = type->mNext)
        for (int f = 0; f < type->mNumFaces; ++f)
            type->mFaces[size_t(f)].mFlags &= ~kFace3DNetRoot;
    const int order = RotationOrder(this);
    for (Face3DType* type = mFaceTypes; type; type = type->mNext)
    {
        Face3D* f0 = type->mNumFaces > 0 ? &type->mFaces[0] : nullptr;
        if (!f0 || f0->mNet)
            continue;
        f0->mFlags |= kFace3DNetRoot;
        std::vector<Edge3D*> queue;
        int counted = 0;
        for (size_t head = 0;; ++head)
        {
            Face3D* q = head == 0 ? f0 : nullptr;
            if (head > 0)
            {
                if (head > queue.size())
                    break;
                q = queue[head - 1]->mNeigh->mFace;
            }
            for (int k = 0; k < q->mType->mNumSides; ++k)
            {
                Edge3D* r = &q->mEdges[size_t(k)];
                Edge3D* s = r->mNeigh;
                if (!s)
                    continue;
                if (s->mFace->mFlags & kFace3DNetRoot)
                {
                    r->mFlags |= kEdge3DMeeting;
                    s->mFlags |= kEdge3DMeeting;
                    continue;
                }
                if (!(r->GetClassRep()->mFlags & kEdge3DCut) && !r->mCoincEdge && !s->mFace->mNet &&
                    r->mDihedral >= kFlatLow && r->mDihedral <= kConvexLimit)
                {
                    s->mFace->mFlags |= kFace3DNetRoot;
                    queue.push_back(r);
                    counted += s->mFace->mType == type;
                }
            }
        }
        f0->mFlags &= ~kFace3DNetRoot;
        if (queue.empty())
            continue;
        const int b = 1 + counted;
        const int nets = type->mNumFaces / b;
        NetType* netType = new NetType(nets > 0 ? order / nets : 1, nets);
        netType->Append(mNetTypes, mLastNetType);
        if (nets <= 0)
        {
            for (Edge3D* r : queue)
                r->mNeigh->mFace->mFlags &= ~kFace3DNetRoot;
            continue;
        }
        Net* first = netType->GetFirstNet();
        first->Init(netType, f0);
        for (Edge3D* r : queue)
        {
            Edge3D* s = r->mNeigh;
            s->mFace->mFlags &= ~kFace3DNetRoot;
            CalcUnfoldedFacePos2D(r, s, false, nullptr);
            first->AddFace(r, s);
        }
        netType->CopyFirstNet();
    }
}

bool NetClearlyLess(double a, double b)
{
    // Within this share of the larger size two values tie.
    constexpr double kTieShare = 1e-9;
    return a < b - kTieShare * std::max(std::fabs(a), std::fabs(b));
}

bool GenerateNets(Model3D* model)
{
    const int maxFaces = MaxFacesPerNet();
    bool faceSwitch = maxFaces != 1;
    bool vertSwitch = maxFaces != 1;
    bool fallbackSwitch = maxFaces != 1;
    const int kind = GroupKind(model);
    const ScopedFacingAxis facing(model);
    for (NetType* t = model->mNetTypes; t; t = t->mNext)
        if (t->mSymOrder > 1 && !t->Spread())
            return true;

    // Every turn looks at the vertex types: listed once, not found again among all the vertices.
    std::vector<Vert3D*> vertTypes;
    for (Vert3D* v = model->mNumVerts > 0 ? &model->mVerts[0] : nullptr; v; v = Vert3D::GetNextType(v, model))
        vertTypes.push_back(v);
    // The vertex types that may still start a ring, in list order, for a turn that reads them all.
    // A type whose edges are all walked or refused stays so (the marks are never taken back) and
    // leaves the list.
    std::vector<Vert3D*> starts = vertTypes;
    FreeFaceTypes freeTypes(TypesInGrowthOrder(model));
    // A vertex type's ring from its first free start: every turn that may start at a vertex looked
    // at every ring again, and walking a ring asks each facelet for its next side.
    struct RingStep
    {
        Edge3D* across;
        Edge3D* next;
    };
    struct RingRecord
    {
        std::vector<RingStep> steps;
        bool closed = false;
        int summedSteps = -1;
        double sum = 0.0;
    };
    std::unordered_map<Edge3D*, RingRecord> rings;

    // Walks the rings that may start at v, each free start in turn, and hands every closed ring
    // that may start a net to found(start, mean dihedral, convex, ring symmetry); a ring that is
    // not convex is measured only when skipNonConvex() says no. True when v can start no more.
    const auto walkVertex = [&](Vert3D* v, const auto& skipNonConvex, const auto& found) {
        const int l = AxisOrder(model, v);
        for (Edge3D* p = v->mFirstEdge; p; p = p->mNextAtVert)
        {
            if (p->mFlags & (kEdge3DWalked | kEdge3DNoStart | kEdge3DNonConvexRing))
                continue;
            if (p->mFace->mNet)
            {
                p->mFlags |= kEdge3DNoStart;
                continue;
            }
            Edge3D* e = p;
            int i = 0;
            bool convex = true;
            bool skip = false;
            // The ring as the last turn walked it: its steps are taken again from the record,
            // each checked as a walk would, while they lead where they led.
            RingRecord& record = rings[p];
            bool recorded = record.closed;
            record.closed = false;
            if (!recorded)
                record.steps.clear();
            do
            {
                if (e != p)
                {
                    if (e->mFlags & (kEdge3DNoStart | kEdge3DNonConvexRing))
                    {
                        p->mFlags |= e->mFlags & (kEdge3DNoStart | kEdge3DNonConvexRing);
                        skip = true;
                        break;
                    }
                    e->mFlags |= kEdge3DWalked;
                }
                if ((e->mFlags & kEdge3DCut) || e->mFace->mNet)
                {
                    p->mFlags |= kEdge3DNoStart;
                    skip = true;
                    break;
                }
                if (e->mDihedral > kConvexLimit)
                    convex = false;
                Edge3D* n = e->GetNeighInNet(true);
                if (!n)
                {
                    p->mFlags |= kEdge3DNoStart;
                    skip = true;
                    break;
                }
                if (recorded && (size_t(i) >= record.steps.size() || record.steps[size_t(i)].across != n))
                {
                    recorded = false;
                    record.steps.resize(size_t(i));
                }
                if (recorded)
                    e = record.steps[size_t(i)].next;
                else
                {
                    e = n->GetNext();
                    record.steps.push_back({n, e});
                }
                ++i;
                if (i > kMaxRing)
                {
                    InternalError("GenerateNets: Failed to find edge loop around vertex %d, starting at %s",
                                  Vert3D::GetIndex(v, model), Edge3D::GetName(p));
                    p->mFlags |= kEdge3DNoStart;
                    skip = true;
                    break;
                }
                if (i > maxFaces)
                {
                    p->mFlags |= kEdge3DNoStart;
                    skip = true;
                    break;
                }
            } while (e != p);
            if (skip)
                continue;
            record.closed = true;
            record.steps.resize(size_t(i));
            if (!convex && skipNonConvex())
                continue;
            int ringSym = 1;
            if (i % l == 0 && l > 1)
            {
                Edge3D* w = p;
                for (int k = 0; w && k < i / l; ++k)
                {
                    Edge3D* n = w->GetNeighInNet(false);
                    w = n ? n->GetNext() : nullptr;
                }
                ringSym = w && w != p && Edge3D::IsSameTypeEdge(w, p) ? l : 1;
            }
            // A facelet with another corner of this vertex type would be in two rings. The
            // corners and dihedrals of a ring's facelets do not change while nets grow.
            double sum = 0.0;
            if (record.summedSteps == i)
                sum = record.sum;
            else
            {
                e = p;
                for (int k = 0; k < i && !skip; ++k)
                {
                    const Face3D* face = e->mFace;
                    for (int j = 0; j < face->mType->mNumSides; ++j)
                    {
                        const Edge3D* other = &face->mEdges[size_t(j)];
                        if (other != e && Vert3D::IsSameType(other->mVert, v))
                        {
                            skip = true;
                            break;
                        }
                    }
                    sum += e->mDihedral;
                    const Edge3D* across = e->GetNeighInNet(false);
                    e = across ? across->GetNext() : nullptr;
                    if (!e)
                    {
                        skip = true;
                        break;
                    }
                }
                if (skip)
                {
                    p->mFlags |= kEdge3DNoStart;
                    continue;
                }
                record.summedSteps = i;
                record.sum = sum;
            }
            if (!convex && ringSym == 1)
            {
                p->mFlags |= kEdge3DNonConvexRing;
                continue;
            }
            found(p, sum / i, convex, ringSym);
        }
        bool dead = true;
        for (const Edge3D* p = v->mFirstEdge; p && dead; p = p->mNextAtVert)
            dead = (p->mFlags & (kEdge3DWalked | kEdge3DNoStart | kEdge3DNonConvexRing)) != 0;
        return dead;
    };
    // The starts again, farthest from the centre first, in runs of distances that stand within
    // kNearFarthest of the next, each run in list order: only the run of the farthest start that
    // can begin a net holds starts that can win.
    struct FarStart
    {
        Vert3D* v;
        size_t listed;
        double u;
        size_t run;
    };
    std::vector<FarStart> farthest;
    farthest.reserve(starts.size());
    for (size_t k = 0; k < starts.size(); ++k)
        if (!(starts[k]->mFlags & kVert3DCentre))
            farthest.push_back({starts[k], k, Vec3Dot(starts[k]->mPos, starts[k]->mPos), 0});
    std::stable_sort(farthest.begin(), farthest.end(), [](const FarStart& a, const FarStart& b) { return a.u > b.u; });
    for (size_t k = 1; k < farthest.size(); ++k)
        farthest[k].run = farthest[k - 1].run + (farthest[k].u < farthest[k - 1].u * (1.0 - kNearFarthest) ? 1 : 0);
    for (auto from = farthest.begin(); from != farthest.end();)
    {
        const auto to = std::find_if(from, farthest.end(), [&](const FarStart& f) { return f.run != from->run; });
        std::sort(from, to, [](const FarStart& a, const FarStart& b) { return a.listed < b.listed; });
        from = to;
    }

    enum Choice
    {
        kNone,
        kVertexStart,
        kFaceTypeStart
    };
    for (;;)
    {
        // A turn may look at every vertex for a start: on a big model that is the turn's work.
        if (!KeepNetProgressAlive(kNetTurnWork + std::max(model->mNumVerts, 0)))
            return false;
        Choice choice = kNone;
        int d = 1;
        Edge3D* startEdge = nullptr;
        Face3DType* startType = nullptr;

        if (vertSwitch)
        {
            vertSwitch = false;
            // The farthest start wins, the one of the least mean dihedral among equals, the first
            // in the list among those; once a convex ring wins, rings that are not convex are passed.
            double g = -999999.9, h = 999999.9;
            bool bestConvex = false;
            const auto consider = [&](Edge3D* p, double u, double mean, bool convex, int ringSym) {
                if (NetClearlyLess(g, u) || (!NetClearlyLess(u, g) && NetClearlyLess(mean, h)))
                {
                    choice = kVertexStart;
                    g = u;
                    h = mean;
                    d = ringSym;
                    bestConvex = convex;
                    startEdge = p;
                    vertSwitch = true;
                }
            };
            // The farthest starts first, through the run of the farthest that can start a net: a
            // ring that is not convex could win over nearer convex ones by coming first in the
            // list, and sends the turn through the whole list.
            struct Found
            {
                Edge3D* p;
                double u, mean;
                bool convex;
                int ringSym;
            };
            std::vector<Found> found;
            bool wholeList = false;
            size_t runFound = 0;
            size_t kept = 0, r = 0;
            for (; r < farthest.size() && !wholeList; ++r)
            {
                const FarStart start = farthest[r];
                if (!found.empty() && start.run != runFound)
                    break;
                const bool dead = walkVertex(
                    start.v,
                    [&] {
                        wholeList = true;
                        return true;
                    },
                    [&](Edge3D* p, double mean, bool convex, int ringSym) {
                        if (found.empty())
                            runFound = start.run;
                        found.push_back({p, start.u, mean, convex, ringSym});
                    });
                if (!dead)
                    farthest[kept++] = start;
            }
            farthest.erase(farthest.begin() + std::ptrdiff_t(kept), farthest.begin() + std::ptrdiff_t(r));
            if (!wholeList)
            {
                for (const Found& f : found)
                    if (!NetClearlyLess(f.u, g))
                        consider(f.p, f.u, f.mean, f.convex, f.ringSym);
            }
            else
            {
                size_t alive = 0;
                for (size_t vi = 0; vi < starts.size(); ++vi)
                {
                    Vert3D* v = starts[vi];
                    if (v->mFlags & kVert3DCentre)
                        continue;
                    starts[alive++] = v;
                    const double u = Vec3Dot(v->mPos, v->mPos);
                    if (NetClearlyLess(u, g))
                        continue;
                    if (walkVertex(
                            v, [&] { return bestConvex; },
                            [&](Edge3D* p, double mean, bool convex, int ringSym) {
                                consider(p, u, mean, convex, ringSym);
                            }))
                        --alive;
                }
                starts.resize(alive);
            }
            if (choice == kNone)
                for (NetType* t = model->mNetTypes; t; t = t->mNext)
                    if (!t->Spread())
                        return true;
        }

        if (choice == kNone && faceSwitch)
        {
            faceSwitch = false;
            freeTypes.ForEach([&](Face3DType* type) {
                const int r = type->GetNumRots();
                if (r > d && !(kind == SymGroup::kDihedral && r > 2))
                {
                    choice = kFaceTypeStart;
                    d = r;
                    startType = type;
                    faceSwitch = true;
                }
                return true;
            });
        }

        if (choice == kNone && fallbackSwitch)
        {
            fallbackSwitch = false;
            for (size_t k = 0; k < vertTypes.size() && choice == kNone; ++k)
            {
                Vert3D* v = vertTypes[k];
                if (v->mFlags & kVert3DCentre)
                    continue;
                for (Edge3D* p = v->mFirstEdge; p && choice == kNone; p = p->mNextAtVert)
                {
                    if (p->mFlags & (kEdge3DWalked | kEdge3DNoStart))
                        continue;
                    if (p->mFace->mNet)
                    {
                        p->mFlags |= kEdge3DNoStart;
                        continue;
                    }
                    Edge3D* e = p;
                    bool closed = false;
                    for (int guard = 0; guard <= kMaxRing; ++guard)
                    {
                        Edge3D* n = e->GetNeighInNet(true);
                        if (!n || e->mFace->mNet)
                            break;
                        e = n->GetNext();
                        if (e == p)
                        {
                            closed = true;
                            break;
                        }
                    }
                    if (!closed)
                    {
                        p->mFlags |= kEdge3DNoStart;
                        continue;
                    }
                    choice = kVertexStart;
                    startEdge = p;
                    fallbackSwitch = true;
                }
            }
        }

        if (choice == kNone)
        {
            freeTypes.ForEach([&](Face3DType* type) {
                startType = type;
                return false;
            });
            if (!startType)
                return true;
            choice = kFaceTypeStart;
        }

        if (choice == kVertexStart)
        {
            Edge3D* best = BestStartAroundVertex(model, startEdge);
            if (!best)
            {
                startEdge->mFlags |= kEdge3DNoStart;
                continue;
            }
            startEdge = best;
        }

        NetType* type = new NetType(d, 0);
        type->Append(model->mNetTypes, model->mLastNetType);
        if (choice == kFaceTypeStart)
        {
            if (!type->CreateFromFaceType(startType) || !type->Spread())
                return true;
        }
        else
        {
            if (!type->CreateFromVert(startEdge, model))
                return true;
            if (!vertSwitch && !type->Spread())
                return true;
        }
    }
}

#include "model/Reflections.h"

#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "kernel/WorkThreads.h"
#include "model/AxisTurn.h"
#include "model/CellChains.h"
#include "model/ElementLookup.h"
#include "model/SimpleAdjacency.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "model/SymmetryDetection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

namespace
{
using E = SimpleElem;

constexpr double kHalfRoot2 = 0.7071067811865475;
constexpr double kThirdRoot3 = 0.5773502691896258;

SimpleFace* NextCoincident(SimpleFace* f)
{
    return f->mNextCoincident ? f->mNextCoincident : f;
}

SimpleFace* NextOfType(SimpleFace* f)
{
    return static_cast<SimpleFace*>(f->mNextOfType);
}

// Takes f out of the type ring it is in, leaving it a ring of its own. The walk for f's
// predecessor starts at start (f itself will do); false when it comes back without meeting f.
bool UnlinkFromTypeRing(SimpleFace* start, SimpleFace* f)
{
    SimpleElem* e = start;
    while (e->mNextOfType != f)
    {
        e = e->mNextOfType;
        if (e == start || !e)
            return false;
    }
    e->mNextOfType = f->mNextOfType;
    f->mNextOfType = f;
    return true;
}

// For each face of p's stack in ring order, the face of r's stack (none of them done) that one
// rotation of the group carries it onto, corners running the same way round; empty when no
// rotation carries the whole stack. Layers alike in colour are told apart so, and each layer's
// type becomes an orbit.
std::vector<SimpleFace*> LayerImages(SimpleFace* p, SimpleFace* r, const SymGroup& group)
{
    std::vector<SimpleFace*> layers, stack;
    SimpleFace* q = p;
    do
    {
        layers.push_back(q);
        q = NextCoincident(q);
    } while (q != p);
    q = r;
    do
    {
        if (!(q->mFlags & E::kDone))
            stack.push_back(q);
        q = NextCoincident(q);
    } while (q != r);
    std::vector<SimpleFace*> images;
    if (stack.size() < layers.size() || p->mNum <= 0 || !p->GetVert(0))
        return images;
    const Vec3D from = p->GetCentroid();
    const Vec3D to = r->GetCentroid();
    std::vector<bool> taken(stack.size());
    SymOpIterator it;
    Mat3 m;
    while (group.NextOperation(it, true, &m))
    {
        Vec3D image;
        m.Transform(image, from);
        if (!Vec3Equal(image, to, kTol))
            continue;
        images.clear();
        std::fill(taken.begin(), taken.end(), false);
        bool all = true;
        for (size_t l = 0; l < layers.size() && all; ++l)
        {
            const SimpleFace* layer = layers[l];
            all = false;
            if (layer->mNum <= 0 || !layer->GetVert(0))
                break;
            Vec3D normal, first;
            m.Transform(normal, layer->mNormal);
            m.Transform(first, layer->GetVert(0)->mPos);
            // Of faces alike in place, the one of the layer's colour.
            for (const bool sameColour : {true, false})
            {
                for (size_t i = 0; i < stack.size() && !all; ++i)
                {
                    bool reversed = false;
                    if (!taken[i] && (!sameColour || stack[i]->mColor == layer->mColor) &&
                        layer->MatchesUnder(*stack[i], normal, first, m, &reversed) && !reversed)
                    {
                        taken[i] = true;
                        images.push_back(stack[i]);
                        all = true;
                    }
                }
            }
        }
        if (all)
            return images;
    }
    images.clear();
    return images;
}

// The angle that turns unit v onto unit k about g, accurate near 0 and pi.
double AngleAbout(const Vec3D& v, const Vec3D& k, const Vec3D& g)
{
    Vec3D d, c;
    double angle;
    if (Vec3Dot(v, k) >= 0.0)
    {
        Vec3Sub(d, k, v);
        angle = 2.0 * std::asin(std::min(Vec3Length(d) / 2.0, 1.0));
    }
    else
    {
        Vec3Add(d, v, k);
        angle = kPi - 2.0 * std::asin(std::min(Vec3Length(d) / 2.0, 1.0));
    }
    Vec3Cross(c, v, k);
    return Vec3Dot(c, g) < 0.0 ? -angle : angle;
}

void TurnModel(SimplePoly& model, SimplePoly& hull, const Mat3& m)
{
    model.Rotate(m);
    if (&hull != &model)
        hull.Rotate(m);
}

// Finds whether candidate reflections map the model onto itself. One vertex of each type is
// tested; images are found through cells of the position tolerance.
class ReflectionTester
{
public:
    ReflectionTester(SimplePoly& model, SymGroup& group, ProgressCancelCheck* cancel, bool idsFollowRings)
        : mModel(model), mGroup(group), mLookup(model), mCancel(cancel), mIdsFollowRings(idsFollowRings)
    {
        mSorted.reserve(size_t(std::max(model.mNumVerts, 0)));
        for (int i = 0; i < model.mNumVerts; ++i)
        {
            if (!(model.mVerts[i].mFlags & E::kTemp))
                mSorted.push_back(&model.mVerts[i]);
        }
    }

    bool Test(int kind, const Vec3D& vector)
    {
        Mat3 m;
        if ((mCancel && (*mCancel)()) || !mGroup.GetReflectionMatrix(m, kind, &vector))
            return false;
        // Candidates close to a mirror of a nearly symmetric model map most vertices and fail at the same
        // few: the one that refuted the last candidate is asked first.
        if (mRefuter && !Maps(*mRefuter, m))
            return false;
        std::vector<int32_t> ids;
        std::vector<uint8_t> skipped;
        if (GatherIds(ids, skipped))
        {
            // One vertex of each ring, the first of its id in the order of the records: which one
            // is asked changes nothing but the refuter, and no sort of the positions is needed.
            std::vector<uint8_t> idDone(ids.size(), 0);
            for (size_t i = 0; i < ids.size(); ++i)
            {
                if ((i & kVertsPerAnswer) == kVertsPerAnswer && Cancelled())
                    return false;
                if (skipped[i] || idDone[size_t(ids[i])])
                    continue;
                SimpleVert* r = &mModel.mVerts[int(i)];
                if (!Maps(*r, m))
                {
                    mRefuter = r;
                    return false;
                }
                idDone[size_t(ids[i])] = 1;
            }
            mGroup.SetReflectionKind(kind);
            return true;
        }
        SortByPosition();
        bool ok = true;
        size_t walked = 0;
        for (SimpleVert* r : mSorted)
        {
            if ((++walked & kVertsPerAnswer) == kVertsPerAnswer && Cancelled())
            {
                ok = false;
                break;
            }
            if (r->mFlags & (E::kDone | E::kTemp))
                continue;
            if (!Maps(*r, m))
            {
                mRefuter = r;
                ok = false;
                break;
            }
            SimpleElem* t = r;
            do
            {
                SimpleVert* c = static_cast<SimpleVert*>(t);
                do
                {
                    if (!(c->mFlags & E::kDone))
                    {
                        c->mFlags |= E::kDone;
                        mMarked.push_back(c);
                    }
                    c = c->mNextCoincident;
                } while (c && c != t);
                t = t->mNextOfType;
            } while (t && t != r);
        }
        // Only what this test marked: a candidate that fails at once costs next to nothing.
        for (SimpleVert* v : mMarked)
            v->mFlags &= ~E::kDone;
        mMarked.clear();
        if (ok)
            mGroup.SetReflectionKind(kind);
        return ok;
    }

    // Points that every mirror passing Test leaves in place, to the test's tolerance: a vertex no
    // other shares its count of faces or its distance from the centre with, and the centroid of a
    // face no other face of as many corners shares its distance with (each image is looked for
    // among the vertices or faces at that distance). A model in general position has a few, and
    // they rule out nearly every candidate plane without a look-up.
    void FindFixedPoints(const SimplePoly& model)
    {
        const double apart = 2.0 * kTol;  // more than the sqrt(3) kTol a match may be off by
        // Only a vertex alone in its rings, and not yet marked done, is certain to be tested itself.
        auto tested = [](const SimpleVert& v) {
            return !(v.mFlags & (E::kTemp | E::kDone)) && (!v.mNextOfType || v.mNextOfType == &v) &&
                   (!v.mNextCoincident || v.mNextCoincident == &v);
        };
        std::vector<int> countTally;
        std::vector<const SimpleVert*> lastOfCount;
        std::vector<ClassedValue> byDistance;
        byDistance.reserve(mSorted.size());
        for (size_t i = 0; i < mSorted.size(); ++i)
        {
            const SimpleVert* v = mSorted[i];
            const size_t count = size_t(std::max(0, RingFaces(v)));
            if (count >= countTally.size())
            {
                countTally.resize(count + 1, 0);
                lastOfCount.resize(count + 1, nullptr);
            }
            ++countTally[count];
            lastOfCount[count] = v;
            byDistance.push_back({0, Vec3Length(v->mPos), int(i)});
        }
        // The same centroids as the lookup's, read on a few threads: the corners lie scattered over
        // a big model.
        const size_t numFaces = size_t(std::max(model.mNumFaces, 0));
        std::vector<ClassedValue> byFaceDistance(numFaces);
        std::vector<Vec3D> centroids(numFaces);
        RunInEqualRuns(numFaces, 4096, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
            {
                // The corners a few faces ahead, then their records.
                if (i + 8 < end)
                    __builtin_prefetch(model.mFaces[i + 8].mList.get());
                if (i + 4 < end)
                {
                    const SimpleFace& ahead = model.mFaces[i + 4];
                    for (int k = 0; k < ahead.mNum; ++k)
                        __builtin_prefetch(&static_cast<const SimpleVert*>(ahead.mList[k])->mPos);
                }
                const SimpleFace& f = model.mFaces[i];
                centroids[i] = f.mNum > 0 ? f.GetCentroid() : Vec3D{};
                byFaceDistance[i] = {f.mNum, Vec3Length(centroids[i]), int(i)};
            }
        });
        std::erase_if(byFaceDistance, [](const ClassedValue& p) { return p.cls < 1; });
        // The farthest points settle a model in general position; only where they do not are all
        // sorted.
        constexpr size_t kFarthestFew = 512;
        for (const size_t most : {kFarthestFew, size_t(0)})
        {
            mFixed.clear();
            for (size_t count = 0; count < countTally.size(); ++count)
            {
                if (countTally[count] == 1 && tested(*lastOfCount[count]))
                    mFixed.push_back(lastOfCount[count]->mPos);
            }
            for (const int i : AloneInClass(byDistance, apart, most))
            {
                if (tested(*mSorted[size_t(i)]))
                    mFixed.push_back(mSorted[size_t(i)]->mPos);
            }
            // A face counts when a corner that is tested lists it: its image is then sought.
            for (const int i : AloneInClass(byFaceDistance, apart, most))
            {
                const SimpleFace& f = model.mFaces[i];
                for (int k = 0; k < f.mNum; ++k)
                {
                    const SimpleVert* v = f.GetVert(k);
                    if (v && tested(*v) && v->mList.get() &&
                        std::find(v->mList.get(), v->mList.get() + v->mNum, &f) != v->mList.get() + v->mNum)
                    {
                        mFixed.push_back(centroids[size_t(i)]);
                        break;
                    }
                }
            }
            // The farthest from the centre hold a plane most tightly; a few are enough.
            constexpr size_t kMostFixed = 16;
            std::sort(mFixed.begin(), mFixed.end(),
                      [](const Vec3D& a, const Vec3D& b) { return Vec3LengthSq(a) > Vec3LengthSq(b); });
            if (mFixed.size() > kMostFixed)
                mFixed.resize(kMostFixed);
            if (RulesOutEveryPlane())
                return;
        }
    }

    // False when a fixed point off the centre rules out the central inversion, which would carry it
    // to its opposite.
    bool MayBeInverted() const
    {
        for (const Vec3D& p : mFixed)
        {
            if (std::fabs(p.x) > kTol || std::fabs(p.y) > kTol || std::fabs(p.z) > kTol)
                return false;
        }
        return true;
    }

    // Whether the fixed points leave no plane through the centre that MayPass lets by: three of them
    // so far from lying in one plane that every unit normal n has |n.p| > kTol for one of them. As
    // |n.p| reaches |P n| / sqrt(3) for one row p of their matrix P, and |P n| >= |det P| / |P|^2
    // (Frobenius), that holds with room to spare for rounding when |det P| is well above
    // sqrt(3) kTol |P|^2.
    bool RulesOutEveryPlane() const
    {
        constexpr double kMargin = 10.0;
        const size_t n = mFixed.size();
        for (size_t a = 0; a < n; ++a)
            for (size_t b = a + 1; b < n; ++b)
                for (size_t c = b + 1; c < n; ++c)
                {
                    const Vec3D& p = mFixed[a];
                    const Vec3D& q = mFixed[b];
                    const Vec3D& r = mFixed[c];
                    Vec3D cross;
                    Vec3Cross(cross, q, r);
                    const double det = std::fabs(Vec3Dot(p, cross));
                    const double frobenius = Vec3LengthSq(p) + Vec3LengthSq(q) + Vec3LengthSq(r);
                    if (det > kMargin * std::sqrt(3.0) * kTol * frobenius)
                        return true;
                }
        return false;
    }

    // Lets the progress window answer between tests.
    void AnswerCancel()
    {
        if (mCancel)
            (*mCancel)();
    }

    // The check answers the window one call in many: within a test that walks a big model's
    // vertices (seconds at 10^5) it is asked every few hundred of them.
    static constexpr size_t kVertsPerAnswer = 255;
    bool Cancelled() { return mCancel && (*mCancel)(); }

    // False when the mirror of unit normal n would move a fixed point by more than a match allows
    // (each coordinate within kTol, so at most sqrt(3)/2 kTol along n): Test would fail too.
    bool MayPass(const Vec3D& n) const
    {
        for (const Vec3D& p : mFixed)
        {
            if (std::fabs(Vec3Dot(n, p)) > kTol)
                return false;
        }
        return true;
    }

private:
    // The vertices in order of position, for the walk of the rings: only once a test walks them, as
    // a model in general position may need none.
    void SortByPosition()
    {
        if (mPositionSorted)
            return;
        mPositionSorted = true;
        // The positions are sorted beside their indices rather than read through the vertices: a
        // big model's vertices would miss the cache at nearly every comparison.
        struct Placed
        {
            Vec3D pos;
            int index;
        };
        std::vector<Placed> placed;
        placed.reserve(mSorted.size());
        for (const SimpleVert* v : mSorted)
            placed.push_back({v->mPos, int(v - mModel.mVerts.get())});
        // A tolerant order need not be transitive; a merge sort never leaves the array for it.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            const int c = ComparePosition(a.pos, b.pos);
            return c != 0 ? c < 0 : a.index < b.index;
        });
        for (size_t i = 0; i < placed.size(); ++i)
            mSorted[i] = &mModel.mVerts[placed[i].index];
    }

    // Where the type ids stand for the rings and no vertices share a place, a vertex's ring is
    // known by its id: the ids, and the vertices Test passes over, by index, read in the order of
    // the records. False, nothing gathered, where the rings must be walked.
    bool GatherIds(std::vector<int32_t>& ids, std::vector<uint8_t>& skipped) const
    {
        if (!mIdsFollowRings)
            return false;
        const size_t n = size_t(std::max(mModel.mNumVerts, 0));
        ids.resize(n);
        skipped.resize(n);
        std::atomic<bool> usable{true};
        RunInEqualRuns(n, 16384, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end && usable.load(std::memory_order_relaxed); ++i)
            {
                const SimpleVert& v = mModel.mVerts[int(i)];
                skipped[i] = (v.mFlags & (E::kDone | E::kTemp)) != 0;
                ids[i] = v.mId;
                if ((v.mNextCoincident && v.mNextCoincident != &v) || v.mId < 0 || size_t(v.mId) >= n)
                    usable.store(false, std::memory_order_relaxed);
            }
        });
        return usable.load();
    }

    // The nearest vertex within the tolerance of p. Not by a search in the order of position: that
    // order is not transitive where distinct coordinates lie within the tolerance of each other
    // (a zonohedron of many zones has dozens), and a search through it misses vertices that are there.
    SimpleVert* Find(const Vec3D& p)
    {
        constexpr double kCell = 2.0 * kTol;
        const auto cell = [](double v) { return int64_t(std::floor(v / kCell)); };
        if (!mFiled)
        {
            mFiled = true;
            mCells.Reserve(mSorted.size());
            for (const SimpleVert* v : mSorted)
                mCells.Add(CellKey(cell(v->mPos.x), cell(v->mPos.y), cell(v->mPos.z)), int(v - mModel.mVerts.get()));
        }
        const int64_t cx = cell(p.x), cy = cell(p.y), cz = cell(p.z);
        SimpleVert* best = nullptr;
        double bestSq = 0.0;
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz)
                    for (int i = mCells.First(CellKey(cx + dx, cy + dy, cz + dz)); i >= 0; i = mCells.Next(i))
                    {
                        SimpleVert* v = &mModel.mVerts[i];
                        const double sq = Vec3LengthSq(Vec3Difference(v->mPos, p));
                        if (ComparePosition(p, v->mPos) == 0 && (!best || sq < bestSq))
                            best = v, bestSq = sq;
                    }
        return best;
    }

    static int RingFaces(const SimpleVert* v)
    {
        int n = 0;
        const SimpleVert* c = v;
        do
        {
            n += c->mNum;
            c = c->mNextCoincident;
        } while (c && c != v);
        return n;
    }

    // Whether m carries every face around r (and the vertices in its place) onto a face around the
    // vertex at r's image.
    bool Maps(const SimpleVert& r, const Mat3& m)
    {
        Vec3D image;
        m.Transform(image, r.mPos);
        const SimpleVert* f = Find(image);
        if (!f || RingFaces(&r) != RingFaces(f))
            return false;
        const SimpleVert* v = &r;
        do
        {
            for (int i = 0; i < v->mNum; ++i)
            {
                const SimpleFace* d = v->GetFace(i);
                if (d && !HasImage(*d, *v, *f, m))
                    return false;
            }
            v = v->mNextCoincident;
        } while (v && v != &r);
        return true;
    }

    bool HasImage(const SimpleFace& d, const SimpleVert& v, const SimpleVert& f, const Mat3& m)
    {
        const int at = mLookup.CornerIndex(d, &v);
        if (at < 0)
            return false;
        const int n = d.mNum;
        Vec3D centroid, after, before;
        m.Transform(centroid, mLookup.Centroid(d));
        m.Transform(after, d.GetVert((at + 1) % n)->mPos);
        m.Transform(before, d.GetVert((at + n - 1) % n)->mPos);
        const SimpleVert* c = &f;
        do
        {
            bool found = false;
            mLookup.ForFacesNear(*c, ElementLookup::kCentroid, centroid, false, [&](int i) {
                const SimpleFace* e = c->GetFace(i);
                if (!e || e->mNum != n || !Vec3Equal(mLookup.Centroid(*e), centroid, kTol))
                    return false;
                for (int o = mLookup.CornerIndex(*e, c); o >= 0 && !found; o = mLookup.CornerIndex(*e, c, o))
                {
                    const Vec3D& a = e->GetVert((o + 1) % n)->mPos;
                    const Vec3D& b = e->GetVert((o + n - 1) % n)->mPos;
                    found = (Vec3Equal(after, a, kTol) || Vec3Equal(after, b, kTol)) &&
                            (Vec3Equal(before, a, kTol) || Vec3Equal(before, b, kTol));
                }
                return found;
            });
            if (found)
                return true;
            c = c->mNextCoincident;
        } while (c && c != &f);
        return false;
    }

    SimplePoly& mModel;
    SymGroup& mGroup;
    ElementLookup mLookup;
    ProgressCancelCheck* mCancel;
    std::vector<SimpleVert*> mSorted;  // by position once a test walks the rings
    bool mPositionSorted = false;
    CellChains mCells;  // the vertices by cells of the tolerance, once Find needs them
    bool mFiled = false;
    std::vector<SimpleVert*> mMarked;
    std::vector<Vec3D> mFixed;
    SimpleVert* mRefuter = nullptr;
    bool mIdsFollowRings;
};

// A unit normal from v; false when v has no direction.
bool UnitOf(const Vec3D& v, Vec3D& out)
{
    if (Vec3IsZero(v, kTol))
        return false;
    out = v;
    return Vec3Normalize(out);
}

bool FindDihedralReflection(SimplePoly& model, SymGroup& group, SimplePoly& hull, ReflectionTester& tester)
{
    const int n = group.mAxisSets[0].mOrder;
    const Vec3D a0 = group.mAxisSets[0].mAxes[0].mDir;
    const Vec3D a1 = group.mAxisSets[1].mAxes[0].mDir;
    const Vec3D a2 = group.mAxisSets[2].mAxes[0].mDir;
    if (tester.Test(SymGroup::kHorizontal, a0))
        return true;
    Vec3D v = a1;
    if (n % 2 == 0)
    {
        Vec3Add(v, a1, a2);
        Vec3Normalize(v);
    }
    if (tester.Test(SymGroup::kVertical, v))
        return true;
    if (n != 2)
        return false;

    // D2 with mirrors bisecting two of its axes: the third axis, lying in the mirrors, is the
    // fourfold rotation-reflection axis and becomes the main axis by a third of a turn.
    Vec3D g;
    Vec3Add(g, a0, a1);
    Vec3AddTo(g, a2);
    Vec3Scale(g, g, kThirdRoot3);
    Vec3Normalize(g);
    int sense = 0;
    Vec3D candidate;
    Vec3Add(candidate, a0, a2);
    Vec3Scale(candidate, candidate, kHalfRoot2);
    if (tester.Test(SymGroup::kVertical, candidate))
        sense = 1;  // the model's a1 goes onto a0
    else
    {
        Vec3Add(candidate, a0, a1);
        Vec3Scale(candidate, candidate, kHalfRoot2);
        if (tester.Test(SymGroup::kVertical, candidate))
            sense = -1;  // the model's a2 goes onto a0
    }
    if (sense == 0)
        return false;
    Mat3 turn;
    if (model.mFlags & SimplePoly::kKeepOrientation)
    {
        SetAxisTurnExact(turn, g, sense, 3);
        group.Rotate(turn);
    }
    else
    {
        SetAxisTurnExact(turn, g, -sense, 3);
        TurnModel(model, hull, turn);
    }
    return true;
}

bool FindPyramidalReflection(SimplePoly& model, SymGroup& group, SimplePoly& hull, ReflectionTester& tester)
{
    Vec3D g = group.mAxisSets[0].mAxes[0].mDir;
    Vec3Normalize(g);
    {
        TraceGuard trace("Test Horiz & Rot-Refl");
        if (tester.Test(SymGroup::kHorizontal, g) || tester.Test(SymGroup::kRotationReflection, g))
            return true;
    }
    // A turn of the group carries a mirror onto a mirror and a candidate onto a candidate that stands
    // or falls with it: each place of a candidate round the axis, up to those turns and the mirror's
    // two sides, is tested once. Without this a model with many faces round a high-order axis tests
    // every face.
    const int n = std::max(group.mAxisSets[0].mOrder, 1);
    const double period = (n % 2 ? kPi : 2.0 * kPi) / n;
    Vec3D across, across2;
    Vec3Perpendicular(across, g);
    Vec3Normalize(across);
    Vec3Cross(across2, g, across);
    std::vector<double> tried;
    auto untried = [&](const Vec3D& normal) {
        double at = std::fmod(std::atan2(Vec3Dot(normal, across2), Vec3Dot(normal, across)), period);
        if (at < 0.0)
            at += period;
        for (const double t : tried)
        {
            const double d = std::fabs(at - t);
            if (std::min(d, period - d) <= kSymTol)
                return false;
        }
        tried.push_back(at);
        return true;
    };
    Vec3D v;
    bool found = false;
    {
        TraceGuard trace("Test using faces");
        for (int i = 0; i < hull.mNumFaces && !found; ++i)
        {
            const SimpleFace& f = hull.mFaces[i];
            if (f.mFlags & E::kTemp)
                continue;
            Vec3D c;
            Vec3Cross(c, g, f.mNormal);
            found = UnitOf(c, v) && untried(v) && tester.Test(SymGroup::kVertical, v);
        }
    }
    if (!found)
    {
        TraceGuard trace("Test using verts");
        for (int i = 0; i < hull.mNumVerts && !found; ++i)
        {
            const SimpleVert& p = hull.mVerts[i];
            if (p.mFlags & E::kTemp)
                continue;
            Vec3D c;
            Vec3Cross(c, g, p.mPos);
            found = UnitOf(c, v) && untried(v) && tester.Test(SymGroup::kVertical, v);
        }
    }
    if (!found)
        return false;

    TraceGuard trace("Align to symmetry");
    if (group.mMirrors.count <= 0)
        return true;
    const double angle = AngleAbout(v, group.mMirrors[0].mDir, g);
    Mat3 turn;
    if (model.mFlags & SimplePoly::kKeepOrientation)
    {
        SetAxisTurn(turn, g, -angle);
        group.Rotate(turn);
    }
    else
    {
        SetAxisTurn(turn, g, angle);
        TurnModel(model, hull, turn);
    }
    return true;
}

// Mirror planes tried already, by their rounded unit normals; open addressing, one block.
class PlaneKeys
{
public:
    using Key = std::array<int64_t, 3>;

    // False when the key was there already.
    bool Insert(const Key& key)
    {
        if (2 * (mCount + 1) > mSlots.size())
            Grow();
        const size_t mask = mSlots.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            Slot& slot = mSlots[i];
            if (!slot.used)
            {
                slot = {key, true};
                ++mCount;
                return true;
            }
            if (slot.key == key)
                return false;
        }
    }

private:
    struct Slot
    {
        Key key{};
        bool used = false;
    };

    static size_t Hash(const Key& key)
    {
        uint64_t h = 1469598103934665603ull;
        for (const int64_t k : key)
            h = (h ^ uint64_t(k)) * 1099511628211ull;
        return size_t(h ^ (h >> 29));
    }

    void Grow()
    {
        std::vector<Slot> old(std::max<size_t>(64, 2 * mSlots.size()));
        old.swap(mSlots);
        mCount = 0;
        for (const Slot& slot : old)
            if (slot.used)
                Insert(slot.key);
    }

    std::vector<Slot> mSlots;
    size_t mCount = 0;
};

// A candidate plane of one hull vertex, in the order the search takes them: its unit normal and
// whether it may pass at all. A vertex whose neighbours cannot be read ends its list with a break.
struct LoneCandidate
{
    int vert;
    bool broken;
    bool mayPass;
    Vec3D unit;
};

// The candidates of hull vertex ii, as the search names them (see FindLoneReflection); those that
// cannot pass are left out unless `all`, when each goes through the repeat check. Reads only.
void GatherLoneCandidates(const SimplePoly& hull, const ReflectionTester& tester, int ii, bool all,
                          std::vector<SimpleVert*>& adjacent, std::vector<bool>& asked,
                          std::vector<LoneCandidate>& out)
{
    SimpleVert* v = &hull.mVerts[ii];
    const int c = v->mNum;
    const int h = (c + 1) / 2;
    adjacent.assign(size_t(std::max(c, 1)), nullptr);
    asked.assign(size_t(std::max(c, 1)), false);
    // Each neighbour is asked for once: both loops below go round them.
    auto adjacentAt = [&](int i) {
        if (!asked[size_t(i)])
        {
            adjacent[size_t(i)] = GetAdjVert(v, i);
            asked[size_t(i)] = true;
        }
        return adjacent[size_t(i)];
    };
    auto add = [&](const Vec3D& normal) {
        Vec3D unit;
        if (!UnitOf(normal, unit))
            return;
        const int most = Vec3MaxAxis(unit);
        if (unit[most] < 0.0)
            Vec3Negate(unit);
        const bool mayPass = tester.MayPass(unit);
        if (mayPass || all)
            out.push_back({ii, false, mayPass, unit});
    };
    SimpleVert* j = adjacentAt(0);
    for (int i = 0; i < h && j; ++i)
    {
        Vec3D normal;
        if (j->GetIndex() > ii)
        {
            Vec3Cross(normal, v->mPos, j->mPos);
            add(normal);
        }
        if (i == h - 1 && c % 2 == 1)
            break;
        SimpleVert* next = adjacentAt((i + 1) % c);
        if (!next)
        {
            out.push_back({ii, true, false, Vec3D{}});
            return;
        }
        Vec3D mid;
        Vec3Midpoint(mid, j->mPos, next->mPos);
        Vec3Cross(normal, v->mPos, mid);
        add(normal);
        j = next;
    }
    for (int k = 0; k < c; ++k)
    {
        const SimpleVert* w = adjacentAt(k);
        if (!w || w->GetIndex() < ii)
            continue;
        Vec3D mid, d;
        Vec3Midpoint(mid, v->mPos, w->mPos);
        Vec3Sub(d, w->mPos, v->mPos);
        if (IsZeroTol(Vec3Dot(mid, d), kTol))
            add(d);
    }
}

// Without rotation axes the candidate mirrors pass through the centre and a hull vertex: through
// one of its neighbours or the midpoint of two, or bisecting it and a neighbour.
bool FindLoneReflection(SimplePoly& model, SimplePoly& hull, ReflectionTester& tester, Vec3D& last, bool& broken)
{
    tester.FindFixedPoints(model);
    {
        TraceGuard trace("Test inversion");
        if (tester.MayBeInverted() && tester.Test(SymGroup::kCentralInversion, Vec3D()))
            return true;
    }
    CopyVertTypesToHull(model, hull);
    // A model in general position: no candidate could pass, and naming them all (a walk round every
    // vertex of the hull) would cost more than the rest of the search.
    if (tester.RulesOutEveryPlane())
        return false;
    TraceGuard trace("For loop");
    // The candidates are named on a few threads, reading the hull only, each run of vertices into a
    // list of its own; they are then taken here in the vertices' order, as one walk would take them.
    const size_t numVerts = size_t(std::max(hull.mNumVerts, 0));
    constexpr size_t kVertsPerRun = 2048;
    const size_t runs = (numVerts + kVertsPerRun - 1) / kVertsPerRun;
    std::vector<std::vector<LoneCandidate>> named(runs);
    RunInBatches(runs, 1, WorkThreadsFor(numVerts, kVertsPerRun), [&](size_t begin, size_t end) {
        std::vector<SimpleVert*> adjacent;
        std::vector<bool> asked;
        for (size_t run = begin; run < end; ++run)
        {
            const int to = int(std::min(numVerts, (run + 1) * kVertsPerRun));
            for (int ii = int(run * kVertsPerRun); ii < to; ++ii)
            {
                // Round a vertex of many neighbours (the apex of a flat cone) the candidates name few
                // planes again and again: those are tested once, so all of them are kept in order.
                if (!(hull.mVerts[ii].mFlags & E::kTemp))
                    GatherLoneCandidates(hull, tester, ii, hull.mVerts[ii].mNum > 12, adjacent, asked, named[run]);
            }
        }
    });

    bool found = false;
    // Not the vertices' own marks: the hull may be the model itself, whose marks the tester reads.
    std::vector<char> taken(numVerts, 0);
    // Elsewhere repeats are rare and remembering every candidate cost more than it saved.
    PlaneKeys tried;
    size_t run = 0, at = 0;
    for (int ii = 0; ii < hull.mNumVerts && !found; ++ii)
    {
        // This vertex's candidates, and past them where it was skipped.
        size_t from = at, to = at;
        while (run < runs && at >= named[run].size())
        {
            ++run;
            from = to = at = 0;
        }
        if (run < runs)
        {
            while (to < named[run].size() && named[run][to].vert == ii)
                ++to;
            at = to;
        }
        SimpleVert* v = &hull.mVerts[ii];
        if (taken[size_t(ii)] || (v->mFlags & E::kTemp))
            continue;
        tester.AnswerCancel();
        const bool remember = v->mNum > 12;
        for (size_t k = from; k < to && !found; ++k)
        {
            const LoneCandidate& candidate = named[run][k];
            if (candidate.broken)
            {
                DebugTrace("v %d ->GetAdjVert() returned NULL\n", ii);
                DebugTrace("FindReflections failed\n");
                broken = true;
                return false;
            }
            if (remember)
            {
                std::array<int64_t, 3> key;
                for (int i = 0; i < 3; ++i)
                    key[size_t(i)] = std::llround(candidate.unit[i] / kSymTol);
                if (!tried.Insert(key))
                    continue;
            }
            last = candidate.unit;
            found = candidate.mayPass && tester.Test(SymGroup::kHorizontal, candidate.unit);
        }
        const SimpleElem* t = v;
        do
        {
            taken[size_t(static_cast<const SimpleVert*>(t) - hull.mVerts.get())] = 1;
            t = t->mNextOfType;
        } while (t && t != v);
    }
    return found;
}
}  // namespace

int ComparePosition(const Vec3D& a, const Vec3D& b)
{
    return Vec3Compare(a, b, kTol);
}

void SeparateCoincidentFaces(SimplePoly& model, SymGroup& group)
{
    if (group.mKind == SymGroup::kNoSymmetry)
        return;
    int first = 0;
    while (first < model.mNumFaces && NextCoincident(&model.mFaces[first]) == &model.mFaces[first])
        ++first;
    if (first == model.mNumFaces)
        return;

    // Halves of stacks through the centre.
    for (int i = first; i < model.mNumFaces; ++i)
    {
        SimpleFace* p = &model.mFaces[i];
        // A face of no area has no plane to be halved across, whatever its flag says.
        if (NextCoincident(p) == p || (p->mFlags & (E::kDone | E::kTemp)) || !(p->mFlags & E::kPlaneThroughCentre) ||
            Vec3IsZero(p->mNormal, kTol))
            continue;
        const Vec3D centroid = p->GetCentroid();
        if (!group.FindPerpendicularAxis(p->mNormal, &centroid))
            continue;
        const int f = p->CountCoincident();
        SimpleFace* r = p;
        for (int s = 0; s < f / 2; ++s)
            r = NextCoincident(r);
        std::swap(p->mNextCoincident, r->mNextCoincident);
        for (SimpleFace* q = NextCoincident(p); q != p; q = NextCoincident(q))
        {
            q->mFlags |= E::kDone;
            if (Vec3Dot(q->mNormal, p->mNormal) <= 0.0)
                Vec3Negate(q->mNormal);
        }
        SimpleFace* q = r;
        do
        {
            q->mFlags |= E::kDone;
            if (Vec3Dot(q->mNormal, p->mNormal) > 0.0)
                Vec3Negate(q->mNormal);
            q = NextCoincident(q);
        } while (q != r);
    }
    model.ClearFaceFlags(E::kDone);

    // Each layer of a stack: one type with its images in the image stacks.
    bool countReported = false;
    for (int i = first; i < model.mNumFaces; ++i)
    {
        SimpleFace* p = &model.mFaces[i];
        if (NextCoincident(p) == p || (p->mFlags & (E::kDone | E::kTemp)))
            continue;
        const int f = p->CountCoincident();
        SimpleFace* q = p;
        do
        {
            q->mFlags |= E::kDone;
            q->mId = q->GetIndex();
            if (q != p && !UnlinkFromTypeRing(p, q))
                InternalError("SeparateCoincidentFaces: bad loop:\nf %d, cf %d\n", p->GetIndex(), q->GetIndex());
            q = NextCoincident(q);
        } while (q != p);

        SimpleFace* previous = p;
        SimpleFace* r = NextOfType(p);
        while (r != p)
        {
            if (r->mFlags & (E::kDone | E::kTemp))
            {
                previous = r;
                r = NextOfType(r);
                continue;
            }
            // Faces of no area stack by their corners alone, with no plane to carry: the images of
            // such a stack need not gather as many.
            if (r->CountCoincident() != f && !countReported && !Vec3IsZero(p->mNormal, kTol) &&
                !Vec3IsZero(r->mNormal, kTol))
            {
                InternalError("SeparateCoincidentFaces: Coinc count wrong");
                countReported = true;
            }
            bool rLeft = false;
            const std::vector<SimpleFace*> images = LayerImages(p, r, group);
            size_t layer = 0;
            SimpleFace* from = r;  // where the next search of r's stack starts
            SimpleFace* p2 = p;
            do
            {
                SimpleFace* s = layer < images.size() ? images[layer++] : nullptr;
                if (!s)
                {
                    // No rotation carries the stack: by colour, or the first free face.
                    SimpleFace* anyFree = nullptr;
                    SimpleFace* c = from;
                    do
                    {
                        if (!(c->mFlags & E::kDone))
                        {
                            if (!anyFree)
                                anyFree = c;
                            if (c->mColor == p2->mColor)
                            {
                                s = c;
                                break;
                            }
                        }
                        c = NextCoincident(c);
                    } while (c != from);
                    if (!s)
                        s = anyFree;
                }
                if (s)
                {
                    s->mFlags |= E::kDone;
                    from = NextCoincident(s);
                    if (p2 == p)
                        s->mId = p->mId;
                    else
                    {
                        if (s == r)
                            rLeft = true;
                        UnlinkFromTypeRing(s, s);
                        MergeTypes(p2, s);
                    }
                }
                p2 = NextCoincident(p2);
            } while (p2 != p);
            if (rLeft)
                r = NextOfType(previous);
            else
            {
                previous = r;
                r = NextOfType(r);
            }
        }
    }
    model.ClearFaceFlags(E::kDone);
}

void CopyVertTypesToHull(SimplePoly& model, SimplePoly& hull)
{
    if (&hull == &model)
        return;
    std::vector<SimpleVert*> ring;
    for (int i = 0; i < model.mNumVerts; ++i)
    {
        SimpleVert& p = model.mVerts[i];
        if (p.mFlags & (E::kDone | E::kTemp))
            continue;
        ring.clear();
        SimpleElem* t = &p;
        do
        {
            SimpleVert* c = static_cast<SimpleVert*>(t);
            do
            {
                c->mFlags |= E::kDone;
                const int index = c->GetIndex();
                if (index < hull.mNumVerts && !(hull.mVerts[index].mFlags & E::kTemp))
                    ring.push_back(&hull.mVerts[index]);
                c = c->mNextCoincident;
            } while (c && c != t);
            t = t->mNextOfType;
        } while (t && t != &p);
        for (size_t k = 0; k < ring.size(); ++k)
        {
            ring[k]->mId = p.mId;
            ring[k]->mNextOfType = ring[(k + 1) % ring.size()];
        }
    }
    model.ClearVertFlags(E::kDone);
}

Vec3D ReferenceAcross(const SimplePoly& model, const Vec3D& m)
{
    Vec3D r, e;
    e[Vec3MinAxis(m)] = 1.0;
    Vec3Cross(r, m, e);
    int most = 0;
    for (int i = 0; i < model.mNumFaces; ++i)
    {
        const SimpleFace& f = model.mFaces[i];
        if ((f.mFlags & E::kTemp) || f.mNum <= most)
            continue;
        const Vec3D c = f.GetVertexSum();
        if (Vec3Parallel(c, m, kTol))
            continue;
        most = f.mNum;
        r = c;
    }
    Vec3D a2;
    Vec3AddScaled(a2, r, -Vec3Dot(r, m), m);
    Vec3Normalize(a2);
    return a2;
}

void AlignModelWithNoSymmetry(SimplePoly& model, SimplePoly& hull, SymGroup& group, bool found, const Vec3D& mirror)
{
    Vec3D p;
    if (found && group.mReflection != SymGroup::kCentralInversion)
        p = mirror;
    else
    {
        // The first face farthest out by the sum of its corners. The sums are made on a few threads:
        // the corners lie scattered over a big hull.
        constexpr size_t kFacesPerRun = 4096;
        const size_t numFaces = size_t(std::max(hull.mNumFaces, 0));
        std::vector<double> lengths(numFaces);
        RunInEqualRuns(numFaces, kFacesPerRun, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
            {
                if (i + 8 < end)
                    __builtin_prefetch(hull.mFaces[i + 8].mList.get());
                if (i + 4 < end)
                {
                    const SimpleFace& ahead = hull.mFaces[i + 4];
                    for (int k = 0; k < ahead.mNum; ++k)
                        __builtin_prefetch(&static_cast<const SimpleVert*>(ahead.mList[k])->mPos);
                }
                const SimpleFace& f = hull.mFaces[i];
                lengths[i] = (f.mFlags & E::kTemp) ? -1.0 : Vec3LengthSq(f.GetVertexSum());
            }
        });
        double best = -1.0;
        for (size_t i = 0; i < numFaces; ++i)
        {
            if (lengths[i] > best)
            {
                best = lengths[i];
                Vec3Neg(p, hull.mFaces[i].mNormal);
            }
        }
    }
    if (!Vec3Normalize(p))
        return;
    const Vec3D l = ReferenceAcross(model, p);
    Vec3D w;
    Vec3Cross(w, p, l);
    Vec3Normalize(w);
    Mat3 m;
    m.SetRows(w, p, l);
    if (model.mFlags & SimplePoly::kKeepOrientation)
    {
        Mat3 back;
        back.SetTranspose(m);
        group.Rotate(back);
    }
    else
        TurnModel(model, hull, m);
}

bool FindReflections(SimplePoly& model, SymGroup& group, SimplePoly* hull, ProgressCancelCheck* cancel,
                     bool idsFollowRings)
{
    ReflectionTester tester(model, group, cancel, idsFollowRings);
    auto axisDir = [&](int set, int axis) { return group.mAxisSets[set].mAxes[axis].mDir; };
    // Only the polyhedral kinds can do without the hull: the others turn it with the model.
    const bool polyhedral = group.mKind == SymGroup::kIcosahedral || group.mKind == SymGroup::kOctahedral ||
                            group.mKind == SymGroup::kTetrahedral;
    if (!hull && !polyhedral)
        return false;
    switch (group.mKind)
    {
    case SymGroup::kIcosahedral:
        return tester.Test(SymGroup::kHorizontal, axisDir(2, 1));
    case SymGroup::kOctahedral:
        return tester.Test(SymGroup::kHorizontal, axisDir(0, 1));
    case SymGroup::kTetrahedral:
        return tester.Test(SymGroup::kHorizontal, axisDir(2, 1)) ||
               tester.Test(SymGroup::kDiagonal, group.mAxisSets[0].mAxes[1].mRef);
    case SymGroup::kDihedral:
    {
        TraceGuard trace("SYM_PRISM");
        return FindDihedralReflection(model, group, *hull, tester);
    }
    case SymGroup::kPyramidal:
    {
        TraceGuard trace("SYM_PYRAMID");
        return FindPyramidalReflection(model, group, *hull, tester);
    }
    case SymGroup::kNoSymmetry:
    {
        TraceGuard trace("SYM_NONE");
        Vec3D last;
        bool broken = false;
        const bool found = FindLoneReflection(model, *hull, tester, last, broken);
        if (broken)
            return false;
        TraceGuard align("AlignModelWithNoSymmetry");
        AlignModelWithNoSymmetry(model, *hull, group, found, last);
        return found;
    }
    default:
        return false;
    }
}

#include "model/SymmetryDetection.h"

#include "kernel/HugePages.h"
#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Quaternion.h"
#include "kernel/Tolerance.h"
#include "kernel/WaitCursor.h"
#include "kernel/WorkThreads.h"
#include "model/ConvexHull.h"
#include "model/ElementLookup.h"
#include "model/OwnConvexHull.h"
#include "model/Reflections.h"
#include "model/RotationAxisTester.h"
#include "model/SimpleAdjacency.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "model/TypeMergeTable.h"
#include "model/VertexFans.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <thread>

namespace
{
using E = SimpleElem;

constexpr uint32_t kOriented = E::kNormalOriented;
// From this many vertices a turn test's walk fills its tables at once, and the second of two turns
// is tested on a thread of its own.
constexpr int kVertsWorthAThread = 20000;

// Whether TakeKnownGroup goes on to test the group's turns.
bool MayTakeKnownGroup(const SymGroup* group)
{
    return group && (group->mKind == SymGroup::kIcosahedral || group->mKind == SymGroup::kOctahedral) &&
           group->mNumAxisSets >= 1 && group->mAxisSets[0].mNumAxes >= 2;
}

// A sum of many normals or corners, cut to unit length: the parallel test's tolerance is absolute, and
// the rounding of a thousand terms would otherwise hide the axis of a vertex or face with a thousand.
Vec3D AtMostUnit(const Vec3D& v)
{
    const double length = Vec3Length(v);
    Vec3D out = v;
    if (length > 1.0)
        Vec3Scale(out, v, 1.0 / length);
    return out;
}

// The narrower end of the model along m (between equal ends the one farther from the centre)
// becomes the positive end.
void OrientMainAxis(const SimplePoly& model, Vec3D& m)
{
    double bottom = 999999.9, top = -999999.9, bottomSpread = 0.0, topSpread = 0.0;
    for (int i = 0; i < model.mNumVerts; ++i)
    {
        const SimpleVert& v = model.mVerts[i];
        if (v.mFlags & E::kTemp)
            continue;
        const double h = Vec3Dot(m, v.mPos);
        const double w = Vec3LengthSq(v.mPos) - h * h;
        if (h < bottom + kTol)
        {
            if (h < bottom - kTol)
                bottomSpread = 0.0;
            bottom = h;
            bottomSpread = std::max(bottomSpread, w);
        }
        if (h > top - kTol)
        {
            if (h > top + kTol)
                topSpread = 0.0;
            top = h;
            topSpread = std::max(topSpread, w);
        }
    }
    if (topSpread > bottomSpread + kTol || (topSpread > bottomSpread - kTol && top < -bottom))
        Vec3Negate(m);
}

// Whether the turn m is one of the group's own rotations (then nothing needs turning).
bool IsGroupRotation(SymGroup& group, const Mat3& m)
{
    const Quaternion q = Quaternion::FromMat3(m);
    const double w = std::clamp(q.w, -1.0, 1.0);
    const double s = std::sqrt(std::max(0.0, 1.0 - w * w));
    Vec3D axis{q.x, q.y, q.z};
    if (std::fabs(s) > kTol)
        Vec3Div(axis, axis, s);
    const double angle = 2.0 * std::acos(w);
    const SymAxisSet* set = group.FindAxisByAbsDir(axis);
    if (!set)
        return false;
    double t = set->mOrder * angle / (2.0 * kPi);
    if (group.mKind == SymGroup::kTetrahedral && set->mOrder == 2)
        t *= 2.0;
    return WithinTol(t, std::round(t), kTol);
}

// Whether the unit direction is one of the group's axes (either end) to rounding.
bool OnGroupAxis(const SymGroup& group, const Vec3D& dir)
{
    constexpr double kRounding = 1e-10;
    for (int s = 0; s < group.mNumAxisSets; ++s)
        for (int i = 0; i < group.mAxisSets[s].mNumAxes; ++i)
        {
            const Vec3D& axis = group.mAxisSets[s].mAxes[i].mDir;
            if (Vec3Equal(axis, dir, kRounding) || Vec3EqualNeg(axis, dir, kRounding))
                return true;
        }
    return false;
}

int MaxHullWidth(const SimplePoly& hull)
{
    int width = 3;
    for (int i = 0; i < hull.mNumFaces; ++i)
    {
        if (!(hull.mFaces[i].mFlags & E::kTemp))
            width = std::max(width, int(hull.mFaces[i].mNum));
    }
    for (int i = 0; i < hull.mNumVerts; ++i)
    {
        if (!(hull.mVerts[i].mFlags & E::kTemp))
            width = std::max(width, int(hull.mVerts[i].mNum));
    }
    return width;
}

// Whether no two faces round any vertex can match one image under a turn (a match takes normals
// within kTol of each other, or of each other's opposite), and no vertices share a place: the test
// of a turn then finds the faces round each turned vertex all images of the faces round the first.
bool FaceImagesUnique(const SimplePoly& model)
{
    auto apart = [](const Vec3D& a, const Vec3D& b) {
        return !Vec3Equal(a, b, 2.0 * kTol) && !Vec3EqualNeg(a, b, 2.0 * kTol);
    };
    // The faces' normals lie scattered over a big model: read on a few threads.
    std::atomic<bool> unique{true};
    RunInEqualRuns(size_t(std::max(model.mNumVerts, 0)), 4096, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end && unique.load(std::memory_order_relaxed); ++i)
        {
            // The list a few vertices ahead, then its faces' normals.
            if (i + 8 < end)
                __builtin_prefetch(model.mVerts[i + 8].mList.get());
            if (i + 4 < end)
            {
                const SimpleVert& ahead = model.mVerts[i + 4];
                for (int a = 0; a < ahead.mNum; ++a)
                    __builtin_prefetch(&static_cast<const SimpleFace*>(ahead.mList[a])->mNormal);
            }
            const SimpleVert& v = model.mVerts[i];
            if (v.mFlags & E::kTemp)
                continue;
            bool ok = !v.mNextCoincident || v.mNextCoincident == &v;
            for (int a = 0; a < v.mNum && ok; ++a)
            {
                const SimpleFace* f = v.GetFace(a);
                for (int b = a + 1; b < v.mNum && f && ok; ++b)
                {
                    const SimpleFace* g = v.GetFace(b);
                    ok = !g || apart(f->mNormal, g->mNormal);
                }
            }
            if (!ok)
                unique.store(false, std::memory_order_relaxed);
        }
    });
    return unique.load();
}

// The steps of a search take seconds on a model of a million faces: the progress window, when one
// is open, is answered between them. False after a cancel there, which ends the search.
bool AnswerProgressWindow()
{
    return !InProgress() || ShowProgress(kProgressKeepAlive);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Found axes

bool FoundAxisList::Listed(const Vec3D& dir) const
{
    for (const FoundAxis* a = mFirst; a; a = a->next)
    {
        if (Vec3Equal(a->mDir, dir, kTol) || Vec3EqualNeg(a->mDir, dir, kTol))
            return true;
    }
    return false;
}

void FoundAxisList::Add(int order, const Vec3D& dir)
{
    auto* axis = new (std::nothrow) FoundAxis;
    if (!axis)
        return;
    axis->mOrder = order;
    axis->mDir = dir;
    FoundAxis* before = mFirst;
    while (before && before->mOrder > order)
        before = before->next;
    ListInsertBefore(before, axis, mFirst, mLast);
}

int FoundAxisList::Count() const
{
    int n = 0;
    for (const FoundAxis* a = mFirst; a; a = a->next)
        ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// The group and the turn onto it

std::unique_ptr<SymGroup> AlignSymmetries(SimplePoly& model, SimplePoly* hull, const FoundAxisList& found)
{
    if (!found.mFirst)
    {
        model.ResetTypeIds();
        return SymGroup::Create(SymGroup::kNoSymmetry);
    }
    const FoundAxis* first = found.mFirst;
    const int n = first->mOrder;
    int a = 0;
    const FoundAxis* lower = first;
    while (lower && lower->mOrder == n)
    {
        ++a;
        lower = lower->next;
    }

    std::unique_ptr<SymGroup> group;
    const FoundAxis* second = nullptr;
    if (n < 3 || a < 2)
    {
        if (lower || a == 3)
        {
            group = SymGroup::Create(SymGroup::kDihedral, n);
            second = first->next;
        }
        else
            group = SymGroup::Create(SymGroup::kPyramidal, n);
    }
    else
    {
        switch (n)
        {
        case 5:
            group = SymGroup::Create(SymGroup::kIcosahedral);
            break;
        case 4:
            group = SymGroup::Create(SymGroup::kOctahedral);
            break;
        case 3:
            group = SymGroup::Create(SymGroup::kTetrahedral);
            break;
        default:
            InternalError("Symmetry group has %d axes with %d rots", a, n);
            return nullptr;
        }
        second = lower;
    }
    if (!group)
        return nullptr;

    // The found axes must add up to the group's classes.
    const FoundAxis* node = found.mFirst;
    for (int s = 0; s < group->mNumAxisSets;)
    {
        const SymAxisSet& set = group->mAxisSets[s];
        if (set.mSkip)
        {
            ++s;
            continue;
        }
        int total = set.mNumAxes;
        int t = s + 1;
        while (t < group->mNumAxisSets && group->mAxisSets[t].mOrder == set.mOrder && !group->mAxisSets[t].mSkip)
            total += group->mAxisSets[t++].mNumAxes;
        while (node && node->mOrder == set.mOrder)
        {
            --total;
            node = node->next;
        }
        if (total != 0)
        {
            InternalError("Failed to find symmetry group.\nResorting to no symmetry.");
            model.ResetTypeIds();
            return SymGroup::Create(SymGroup::kNoSymmetry);
        }
        s = t;
    }

    const Vec3D g1 = group->mAxisSets[0].mAxes[0].mDir;
    Vec3D m = first->mDir;
    Vec3D g2, a2;
    bool matched = false;
    if (second)
    {
        const double c = Vec3Dot(m, second->mDir);
        for (int s = 0; s < group->mNumAxisSets && !matched; ++s)
        {
            const SymAxisSet& set = group->mAxisSets[s];
            if (set.mOrder != second->mOrder)
                continue;
            for (int i = 0; i < set.mNumAxes && !matched; ++i)
            {
                const Vec3D& dir = set.mAxes[i].mDir;
                const double d = Vec3Dot(g1, dir);
                if (WithinTol(c, d, kTol))
                {
                    g2 = dir;
                    matched = true;
                }
                else if (WithinTol(c, -d, kTol))
                {
                    Vec3Neg(g2, dir);
                    matched = true;
                }
            }
        }
        if (matched)
            a2 = second->mDir;
        else
            InternalError("Couldn't find matching axes");
    }
    if (!matched)
    {
        g2 = {0, 0, 1};
        OrientMainAxis(model, m);
        a2 = ReferenceAcross(model, m);
    }

    // The turn carrying m onto g1 and a2's part across m onto g2's part across g1.
    Vec3D u, w, v, x;
    Vec3Cross(u, g1, g2);
    Vec3Normalize(u);
    Vec3Cross(w, g1, u);
    Vec3Cross(v, m, a2);
    Vec3Normalize(v);
    Vec3Cross(x, m, v);
    Mat3 turn;
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
            turn.At(row, col) = g1[row] * m[col] + u[row] * v[col] + w[row] * x[col];
    }
    // A turn that is one of the group's leaves the model as it is, but only when the found axes lie
    // on the group's own to rounding: a model of read coordinates can lie a few 1e-7 off them, as
    // far as the analysis tolerates, and must be turned onto them.
    if (IsGroupRotation(*group, turn) && OnGroupAxis(*group, m) && (!matched || OnGroupAxis(*group, a2)))
        return group;
    if (model.mFlags & SimplePoly::kKeepOrientation)
    {
        Mat3 back;
        back.SetTranspose(turn);
        group->Rotate(back);
    }
    else
    {
        model.Rotate(turn);
        if (hull && hull != &model)
            hull->Rotate(turn);
    }
    return group;
}

// ---------------------------------------------------------------------------------------------
// Detection

SymmetryDetection::SymmetryDetection(SimplePoly& model) : mModel(model)
{
}

SymmetryDetection::~SymmetryDetection()
{
    if (mTablesThread.joinable())
        mTablesThread.join();
    RestoreVertFaceLists(mModel, mModelLists);
}

bool SymmetryDetection::Prepare()
{
    PrepareModel();
    return BuildHull();
}

void SymmetryDetection::PrepareModel()
{
    if (!(mModel.mFlags & SimplePoly::kSortedFaceLists))
    {
        {
            TraceGuard trace("CreateVertexFaceLists");
            mModel.CreateVertexFaceLists(false);
        }
        TraceGuard trace("MergeCoincidentVerts");
        // Corners apart as records but in one place leave sides of no length once merged, and
        // faces of no area: no fan can be walked through them.
        if (MergeCoincidentVerts(mModel))
            mModel.DropCollapsedSides();
    }
    else
    {
        TraceGuard trace("LinkCoincidentVerts");
        LinkCoincidentVerts(mModel);
    }

    if (!(mModel.mFlags & SimplePoly::kKeepCentre))
        mModel.Centralise();
    const double r = mModel.GetRadius();
    if (r > kTol && !(mModel.mFlags & SimplePoly::kKeepRadius))
    {
        mModel.Scale(1.0 / r);
        if ((mModel.mFlags & SimplePoly::kKeepRealSize) && !(kRatioLow <= r && r <= kRatioHigh))
            mModel.mScale *= r;
    }
    {
        TraceGuard trace("SetNormals");
        mModel.SetNormalsAndResetTypeIds();
    }
    mTypesFresh = true;
}

bool SymmetryDetection::BuildHull()
{
    {
        TraceGuard trace("OwnConvexHull");
        mHullCopy = OwnConvexHull(mModel, &mModelLists, &mKnownFans);
    }
    if (!mModelLists.empty() || mHullCopy)
        mModel.mFlags |= SimplePoly::kCheckedOwnHull;
    if (!mModelLists.empty())
        mHull = &mModel;
    else
    {
        if (!mHullCopy)
        {
            TraceGuard trace("CreateConvexHull");
            mHullCopy = CreateConvexHull(&mModel, kHullMarkingMode);
        }
        if (!mHullCopy)
            return false;
        TraceGuard trace("SimpleSortVertFaces");
        if (!SimpleSortVertFaces(*mHullCopy))
        {
            InternalError("Couldn't sort faces around vertices for convex hull");
            mHullCopy.reset();
            return false;
        }
        mHull = mHullCopy.get();
    }
    mTester = std::make_unique<RotationAxisTester>(mModel, MaxHullWidth(*mHull));
    return true;
}

bool SymmetryDetection::FindTurnSeed(const Vec3D& axis, int k, TurnSeed& seed) const
{
    // A vertex on the axis is its own image under the turn, and the test grows from it.
    for (int i = 0; i < mModel.mNumVerts; ++i)
    {
        const SimpleVert& v = mModel.mVerts[i];
        Vec3D dir = v.mPos;
        if ((v.mFlags & E::kTemp) || v.mNum < 1 || Vec3Dot(dir, axis) <= kTol || !Vec3Parallel(dir, axis, kTol) ||
            !Vec3Normalize(dir))
            continue;
        seed = {nullptr, &v, dir, k};
        return true;
    }
    // Otherwise a face about the axis, its corners turning onto each other; the test takes the turn
    // in the sense in which they run.
    for (int i = 0; i < mModel.mNumFaces; ++i)
    {
        const SimpleFace& f = mModel.mFaces[i];
        if ((f.mFlags & E::kTemp) || f.mNum < k || f.mNum % k != 0)
            continue;
        const Vec3D sum = f.GetVertexSum();
        if (Vec3Dot(sum, axis) <= kTol || !Vec3Parallel(sum, axis, kTol))
            continue;
        Vec3D centre, a, b, turn;
        Vec3Scale(centre, sum, 1.0 / f.mNum);
        Vec3Sub(a, f.GetVert(0)->mPos, centre);
        Vec3Sub(b, f.GetVert(f.mNum / k)->mPos, centre);
        Vec3Cross(turn, a, b);
        Vec3D dir = axis;
        if (Vec3Dot(turn, axis) < 0.0)
            Vec3Negate(dir);
        seed = {&f, nullptr, dir, f.mNum};
        return true;
    }
    return false;
}

void SymmetryDetection::TakeTurn(const TurnSeed& seed, int k)
{
    mRotations.AddTurn(seed.dir, k);
    mFound.Add(k, seed.dir);
}

bool SymmetryDetection::ConfirmTurn(const Vec3D& axis, int k)
{
    TurnSeed seed;
    if (!FindTurnSeed(axis, k, seed) ||
        !mTester->TestAxisAndCombineSameTypes(seed.face, seed.vert, -1, seed.dir, seed.sides, k))
        return false;
    TakeTurn(seed, k);
    return true;
}

bool SymmetryDetection::ConfirmTwoTurns(const Vec3D& first, const Vec3D& second, int k)
{
    // Each test walks the whole model: on a big one the second runs beside the first, on a tester
    // of its own, and its merges follow the first's as if it had run after them. The second test
    // reads nothing the first's merges change only where those merge types alone: images unique,
    // no empty faces.
    TurnSeed seeds[2];
    const bool big = mModel.mNumVerts >= kVertsWorthAThread;
    if (mTablesThread.joinable())
        mTablesThread.join();
    if (big)
        mTester->FillCentroidSums(std::move(mTablesAhead));
    mTablesAhead.reset();
    const bool beside = big && !(mModel.mFlags & SimplePoly::kHasEmptyFaces) && FindTurnSeed(first, k, seeds[0]) &&
                        FindTurnSeed(second, k, seeds[1]) && mTester->ImagesUnique();
    if (!beside)
        return ConfirmTurn(first, k) && !mCancel() && ConfirmTurn(second, k);

    RotationAxisTester other(mModel, k);
    other.ShareCentroidSums(*mTester);
    other.HoldMessages();
    bool otherPassed = false;
    const auto testOther = [&] {
        otherPassed = other.TestAxis(seeds[1].face, seeds[1].vert, -1, seeds[1].dir, seeds[1].sides, k);
    };
    std::thread worker;
    try
    {
        worker = std::thread(testOther);
    }
    catch (...)
    {
        // No thread to spare: the second test waits for the first.
    }
    const bool passed = mTester->TestAxis(seeds[0].face, seeds[0].vert, -1, seeds[0].dir, seeds[0].sides, k);
    // While every element is still a type of its own, both tests' merges go into a table, and
    // onto the records once.
    std::optional<TypeMergeTable> table;
    bool inTable = false;
    if (passed)
    {
        if (mTypesFresh)
            table.emplace(mModel);
        inTable = table && mTester->CombineSameTypes(*table);
        if (!inTable)
            mTester->CombineSameTypes(true);
    }
    mTypesFresh = false;
    mTester->ClearMarks();
    if (worker.joinable())
        worker.join();
    else if (passed)
        testOther();
    const auto writeBack = [&] {
        if (inTable)
            table->WriteBack();
        inTable = false;
    };
    if (!passed)
        return false;
    TakeTurn(seeds[0], k);
    if (mCancel())
    {
        writeBack();
        return false;
    }
    other.GiveHeldMessages();
    if (!otherPassed)
    {
        writeBack();
        return false;
    }
    if (!inTable || !other.CombineSameTypes(*table))
    {
        writeBack();
        other.CombineSameTypes(true);
    }
    writeBack();
    other.ClearMarks();
    TakeTurn(seeds[1], k);
    return true;
}

void SymmetryDetection::MakeTablesAhead()
{
    if (mTablesThread.joinable() || !MayTakeKnownGroup(mModel.mSymGroup.get()) ||
        mModel.mNumVerts < kVertsWorthAThread)
        return;
    const int numFaces = mModel.mNumFaces, numVerts = mModel.mNumVerts;
    try
    {
        mTablesThread = std::thread([this, numFaces, numVerts] {
            mTablesAhead = RotationAxisTester::MakeTables(numFaces, numVerts);
        });
    }
    catch (...)
    {
        // No thread to be had: the tables are made when filled.
    }
}

bool SymmetryDetection::TakeKnownGroup(const SymGroup& group)
{
    if (!MayTakeKnownGroup(&group))
        return false;
    TraceGuard trace("TakeKnownGroup");
    const SymAxisSet& main = group.mAxisSets[0];
    if (!mTester)
        mTester = std::make_unique<RotationAxisTester>(mModel, main.mOrder);
    // Two axes of the highest order make the whole group: a cyclic or dihedral group has only one.
    Vec3D first = main.mAxes[0].mDir;
    Vec3D second = main.mAxes[1].mDir;
    if (mCancel() || !Vec3Normalize(first))
        return false;
    if (!Vec3Normalize(second))
    {
        if (ConfirmTurn(first, main.mOrder))
            mCancel();
        return false;
    }
    if (!ConfirmTwoTurns(first, second, main.mOrder))
        return false;
    for (int s = 0; s < group.mNumAxisSets; ++s)
    {
        const SymAxisSet& set = group.mAxisSets[s];
        if (set.mSkip)
            continue;
        for (int i = 0; i < set.mNumAxes; ++i)
        {
            if (!mFound.Listed(set.mAxes[i].mDir))
                mFound.Add(set.mOrder, set.mAxes[i].mDir);
        }
    }
    mKnownGroupTaken = true;
    return true;
}

int SymmetryDetection::FindOrder(const SimpleFace* face, const SimpleVert* vert, int edge, const Vec3D& axis,
                                 int sides)
{
    // The highest order first; no lower one once an order holds.
    for (int k = sides; k >= 2; --k)
    {
        if (sides % k != 0)
            continue;
        // A turn made of confirmed ones would pass and merge only types already merged.
        if (mRotations.HoldsTurn(axis, k))
            return k;
        if (mTester->TestAxisAndCombineSameTypes(face, vert, edge, axis, sides, k))
        {
            mRotations.AddTurn(axis, k);
            return k;
        }
    }
    return 0;
}

bool SymmetryDetection::NoTurnCanHold() const
{
    // A turn that passes the test carries every vertex to within 2 sqrt(3) kTol of a vertex with as
    // many faces (each image lies within kTol, each coordinate, of the turned first vertex of its
    // group), so to the same distance from the centre within that: a vertex alone in its count, or
    // farther than 4 kTol in distance from every other, moves at most 2 sqrt(3) kTol. Turned by at
    // least 2 pi / kMost, a point p moved that little lies within eps / |p| (a sine) of the axis,
    // eps = sqrt(3) kTol / sin(pi / kMost); two such points whose lines through the centre are
    // farther apart than both allowances together leave no axis.
    if (!mHull)
        return false;
    // The orders tried divide the corners of a hull face, the faces round a hull vertex, or the
    // faces round a vertex of the model and those in its place.
    int kMost = MaxHullWidth(*mHull);
    for (int i = 0; i < mModel.mNumVerts; ++i)
    {
        const SimpleVert* m = &mModel.mVerts[i];
        if (m->mFlags & E::kTemp)
            continue;
        int count = 0;
        const SimpleVert* c = m;
        do
        {
            count += std::max(0, int(c->mNum));
            c = c->mNextCoincident;
        } while (c && c != m);
        kMost = std::max(kMost, count);
    }
    const double eps = std::sqrt(3.0) * kTol / std::sin(kPi / kMost);
    // Every vertex is compared, the test's own (not temporary) alone kept: an image the test found
    // elsewhere would only make a vertex less alone.
    const size_t numVerts = size_t(std::max(mModel.mNumVerts, 0));
    std::vector<int> countTally;
    std::vector<int> lastOfCount;
    std::vector<ClassedValue> byDistance;
    ReservePresent(byDistance, numVerts);
    for (int i = 0; i < mModel.mNumVerts; ++i)
    {
        const SimpleVert& v = mModel.mVerts[i];
        const size_t count = size_t(std::max(0, int(v.mNum)));
        if (count >= countTally.size())
        {
            countTally.resize(count + 1, 0);
            lastOfCount.resize(count + 1, -1);
        }
        ++countTally[count];
        lastOfCount[count] = i;
        byDistance.push_back({0, Vec3Length(v.mPos), i});
    }
    const double apart = 4.0 * kTol;
    // Faces too, by the mean of their corners, where the test matches every face: with the images
    // round each vertex unique, the faces round a turned vertex are all images of the faces round
    // the first of its group, and each face is carried within 2 sqrt(3) kTol (every corner) of a
    // face of as many corners. Every face of three corners or more is compared; those a vertex of
    // the test lists are kept, as the test reaches them.
    std::vector<ClassedValue> byFaceDistance;
    std::vector<Vec3D> means;
    std::vector<char> reached;
    if (FaceImagesUnique(mModel))
    {
        const size_t numFaces = size_t(std::max(mModel.mNumFaces, 0));
        byFaceDistance = PresentVector<ClassedValue>(numFaces);
        means = PresentVector<Vec3D>(numFaces);
        reached = PresentVector<char>(numFaces, 0);
        // The corners lie scattered over a big model: read on a few threads.
        RunInEqualRuns(numFaces, 4096, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
            {
                // The corners a few faces ahead, then their records.
                if (i + 8 < end)
                    __builtin_prefetch(mModel.mFaces[i + 8].mList.get());
                if (i + 4 < end)
                {
                    const SimpleFace& ahead = mModel.mFaces[i + 4];
                    for (int k = 0; k < ahead.mNum; ++k)
                    {
                        const SimpleVert* corner = static_cast<const SimpleVert*>(ahead.mList[k]);
                        __builtin_prefetch(corner);
                        __builtin_prefetch(&corner->mPos);
                    }
                }
                const SimpleFace& f = mModel.mFaces[i];
                if (f.mNum < 3)
                {
                    byFaceDistance[i].cls = 0;
                    continue;
                }
                const SimpleVert* corner = f.GetVert(0);
                reached[i] = !(f.mFlags & E::kTemp) && corner && !(corner->mFlags & E::kTemp) && corner->mList.get() &&
                             std::find(corner->mList.get(), corner->mList.get() + corner->mNum, &f) !=
                                 corner->mList.get() + corner->mNum;
                Vec3D mean = f.GetVertexSum();
                Vec3Div(mean, mean, double(f.mNum));
                means[i] = mean;
                byFaceDistance[i] = {f.mNum, Vec3Length(mean), int(i)};
            }
        });
        std::erase_if(byFaceDistance, [](const ClassedValue& p) { return p.cls == 0; });
    }
    const auto proves = [&](size_t most) {
        std::vector<Vec3D> fixed;
        auto keep = [&](int i) {
            if (!(mModel.mVerts[i].mFlags & E::kTemp))
                fixed.push_back(mModel.mVerts[i].mPos);
        };
        for (size_t count = 0; count < countTally.size(); ++count)
        {
            if (countTally[count] == 1)
                keep(lastOfCount[count]);
        }
        for (const int i : AloneInClass(byDistance, apart, most))
            keep(i);
        for (const int i : AloneInClass(byFaceDistance, apart, most))
        {
            if (reached[size_t(i)])
                fixed.push_back(means[size_t(i)]);
        }
        // Room for rounding, and for the arcsine of an allowance above its sine.
        constexpr double kMargin = 10.0;
        std::vector<std::pair<Vec3D, double>> usable;  // unit direction, allowance
        for (const Vec3D& p : fixed)
        {
            const double length = Vec3Length(p);
            if (length > 0.0 && kMargin * eps / length < 0.1)
                usable.emplace_back(Vec3D{p.x / length, p.y / length, p.z / length}, eps / length);
        }
        // The farthest first: they hold an axis most tightly; a few are enough.
        std::sort(usable.begin(), usable.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        constexpr size_t kMostTried = 16;
        if (usable.size() > kMostTried)
            usable.resize(kMostTried);
        for (size_t a = 0; a < usable.size(); ++a)
            for (size_t b = a + 1; b < usable.size(); ++b)
            {
                Vec3D cross;
                Vec3Cross(cross, usable[a].first, usable[b].first);
                if (Vec3Length(cross) > kMargin * (usable[a].second + usable[b].second))
                    return true;
            }
        return false;
    };
    // The farthest points settle a model in general position; only where they do not are all sorted.
    constexpr size_t kFarthestFew = 512;
    return proves(kFarthestFew) || proves(0);
}

std::vector<int> AloneInClass(std::vector<ClassedValue> entries, double apart, size_t most)
{
    // An entry above floor + apart has every neighbour within apart among those kept.
    double floor = -std::numeric_limits<double>::infinity();
    if (most > 0 && entries.size() > most)
    {
        std::nth_element(entries.begin(), entries.begin() + std::ptrdiff_t(most - 1), entries.end(),
                         [](const ClassedValue& a, const ClassedValue& b) { return a.value > b.value; });
        floor = entries[most - 1].value;
        entries.resize(most);
    }
    std::sort(entries.begin(), entries.end(), [](const ClassedValue& a, const ClassedValue& b) {
        return a.cls != b.cls ? a.cls < b.cls : a.value != b.value ? a.value < b.value : a.index < b.index;
    });
    auto near = [&](size_t a, size_t b) {
        return entries[a].cls == entries[b].cls && entries[b].value - entries[a].value <= apart;
    };
    std::vector<int> alone;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].value - apart > floor && (i == 0 || !near(i - 1, i)) &&
            (i + 1 == entries.size() || !near(i, i + 1)))
            alone.push_back(entries[i].index);
    }
    return alone;
}

int SymmetryDetection::FindHighOrderAxes()
{
    TraceGuard trace("Find high order axes");
    if (!mHull)
        return 0;
    struct Candidate
    {
        const SimpleFace* face;
        const SimpleVert* vert;
        Vec3D axis;
        int sides;
    };
    std::vector<Candidate> candidates;
    std::vector<const SimpleVert*> corners;
    for (int i = 0; i < mHull->mNumFaces; ++i)
    {
        const SimpleFace& f = mHull->mFaces[i];
        if ((f.mFlags & E::kTemp) || f.mNum <= ElementLookup::kFewEntries)
            continue;
        // Points the hull kept on the face's edges are no sides of it, and no axis runs through
        // the sum with them.
        TurningCorners(f, corners);
        Vec3D sum;
        for (const SimpleVert* v : corners)
            Vec3AddTo(sum, v->mPos);
        if (int(corners.size()) <= ElementLookup::kFewEntries || !Vec3Parallel(AtMostUnit(sum), f.mNormal, kTol))
            continue;
        candidates.push_back({&f, nullptr, f.mNormal, int(corners.size())});
    }
    for (int i = 0; i < mHull->mNumVerts; ++i)
    {
        const SimpleVert& v = mHull->mVerts[i];
        Vec3D axis = v.mPos;
        if ((v.mFlags & E::kTemp) || !Vec3Normalize(axis))
            continue;
        if (v.mNum > ElementLookup::kFewEntries)
        {
            Vec3D sum;
            for (int k = 0; k < v.mNum; ++k)
                Vec3AddTo(sum, v.GetFace(k)->mNormal);
            if (Vec3Parallel(AtMostUnit(sum), v.mPos, kTol))
                candidates.push_back({nullptr, &v, axis, v.mNum});
        }
        // A turn about the axis carries the faces round the model's vertex there onto each other, none
        // onto itself, so its order divides their number, whatever the hull kept of them. Their corners
        // show the axis: the normals of a fan of slivers carry too much rounding.
        if (i >= mModel.mNumVerts || (mModel.mVerts[i].mFlags & E::kTemp))
            continue;
        const SimpleVert* m = &mModel.mVerts[i];
        int count = 0;
        const SimpleVert* c = m;
        do
        {
            for (int k = 0; k < c->mNum; ++k)
                count += c->GetFace(k) ? 1 : 0;
            c = c->mNextCoincident;
        } while (c && c != m);
        if (count <= ElementLookup::kFewEntries || count == v.mNum)
            continue;
        Vec3D sum;
        c = m;
        do
        {
            for (int k = 0; k < c->mNum; ++k)
                if (const SimpleFace* f = c->GetFace(k))
                    Vec3AddTo(sum, f->GetVertexSum());
            c = c->mNextCoincident;
        } while (c && c != m);
        if (Vec3Parallel(AtMostUnit(sum), m->mPos, kTol))
            candidates.push_back({nullptr, &v, axis, count});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.sides > b.sides; });
    int added = 0;
    for (const Candidate& c : candidates)
    {
        if (mCancel() || mFound.Listed(c.axis))
            continue;
        if (const int k = FindOrder(c.face, c.vert, -1, c.axis, c.sides))
        {
            mFound.Add(k, c.axis);
            ++added;
        }
    }
    return added;
}

int SymmetryDetection::FindFaceAxes()
{
    TraceGuard trace("Find face axes");
    int added = 0;
    std::vector<const SimpleVert*> corners;
    for (int i = 0; mHull && i < mHull->mNumFaces && !mCancel(); ++i)
    {
        const SimpleFace& f = mHull->mFaces[i];
        if ((f.mFlags & E::kTemp) || f.mNum < 3)
            continue;
        const Vec3D& n = f.mNormal;
        TurningCorners(f, corners);
        Vec3D sum;
        for (const SimpleVert* v : corners)
            Vec3AddTo(sum, v->mPos);
        // A long thin face's normal carries the rounding of its corners times its length over its
        // width (4e-7 off on a sliver of a far-reaching stellation): the axis runs through the
        // corners' centre, and the face need only lie across it to the tolerance of axes.
        Vec3D axis = n;
        if (Vec3Length(sum) > kTol)
        {
            Vec3Scale(axis, sum, Vec3Dot(sum, n) < 0.0 ? -1.0 : 1.0);
            Vec3Normalize(axis);
        }
        if (corners.size() < 3 || !Vec3Parallel(AtMostUnit(sum), n, kSymTol) || mFound.Listed(axis))
            continue;
        if (const int k = FindOrder(&f, nullptr, -1, axis, int(corners.size())))
        {
            mFound.Add(k, axis);
            ++added;
        }
    }
    return added;
}

int SymmetryDetection::FindVertexAxes()
{
    TraceGuard trace("Find vertex axes");
    int added = 0;
    for (int i = 0; mHull && i < mHull->mNumVerts && !mCancel(); ++i)
    {
        const SimpleVert& v = mHull->mVerts[i];
        if ((v.mFlags & E::kTemp) || v.mNum < 2)
            continue;
        Vec3D sum;
        for (int k = 0; k < v.mNum; ++k)
            Vec3AddTo(sum, v.GetFace(k)->mNormal);
        if (!Vec3Parallel(AtMostUnit(sum), v.mPos, kTol))
            continue;
        Vec3D axis = v.mPos;
        if (!Vec3Normalize(axis) || mFound.Listed(axis))
            continue;
        if (const int k = FindOrder(nullptr, &v, -1, axis, v.mNum))
        {
            mFound.Add(k, axis);
            ++added;
        }
    }
    return added;
}

int SymmetryDetection::FindEdgeAxes()
{
    TraceGuard trace("Find edge axes");
    if (!mHull)
        return 0;
    // The edges whose midpoint lies on the axis between their faces' normals are few, and finding
    // them reads every face's neighbours, scattered over a big hull: they are gathered on a few
    // threads, each run of faces its own list, and tested here in the order of the faces. The
    // tests change the model's types, never the hull.
    struct Candidate
    {
        int face, edge;
        Vec3D axis;
    };
    const SimplePoly& hull = *mHull;
    const size_t numFaces = size_t(std::max(hull.mNumFaces, 0));
    constexpr size_t kFacesPerThread = 4096;
    const size_t runs = std::max<size_t>(1, (numFaces + kFacesPerThread - 1) / kFacesPerThread);
    std::vector<std::vector<Candidate>> found(runs);
    RunInBatches(runs, 1, WorkThreadsFor(numFaces, kFacesPerThread), [&](size_t begin, size_t end) {
        for (size_t run = begin; run < end; ++run)
        {
            const int to = int(std::min(numFaces, (run + 1) * kFacesPerThread));
            for (int i = int(run * kFacesPerThread); i < to; ++i)
            {
                const SimpleFace& f = hull.mFaces[i];
                if ((f.mFlags & E::kTemp) || f.mNum < 3)
                    continue;
                for (int e = 0; e < f.mNum; ++e)
                {
                    const SimpleFace* g = GetAdjFace(&f, e);
                    if (!g || g->GetIndex() < i)
                        continue;
                    Vec3D mid, a;
                    Vec3Midpoint(mid, f.GetVert(e)->mPos, f.GetVert((e + 1) % f.mNum)->mPos);
                    Vec3Midpoint(a, f.mNormal, g->mNormal);
                    if (Vec3Parallel(mid, a, kTol))
                        found[run].push_back({i, e, a});
                }
            }
        }
    });
    int added = 0;
    for (const std::vector<Candidate>& list : found)
    {
        for (const Candidate& c : list)
        {
            if (mCancel())
                return added;
            const SimpleFace& f = hull.mFaces[c.face];
            Vec3D axis = c.axis;
            if (!Vec3Normalize(axis) || mFound.Listed(axis))
                continue;
            if (FindOrder(&f, f.GetVert(c.edge), c.edge, axis, 2) == 2)
            {
                mFound.Add(2, axis);
                ++added;
            }
        }
    }
    return added;
}

void SymmetryDetection::CompleteFoundAxes()
{
    // Products of confirmed turns are symmetries too: an axis the search missed by rounding in an
    // unevenly kept hull is listed from them, so the axes add up to their group.
    for (const FoundRotations::Axis& axis : mRotations.Axes())
        if (!mFound.Listed(axis.dir))
            mFound.Add(axis.order, axis.dir);
    Vec3D main, side;
    int n = 0;
    if (!mRotations.DihedralGroup(main, n, side))
        return;
    if (!mFound.Listed(main))
        mFound.Add(n, main);
    // The two-fold axes lie pi/n apart round the main axis, at step j from the side axis.
    Vec3D across;
    Vec3Cross(across, main, side);
    std::vector<bool> listed(size_t(n), false);
    for (const FoundAxis* a = mFound.mFirst; a; a = a->next)
    {
        if (a->mOrder != 2 || std::fabs(Vec3Dot(a->mDir, main)) > kSymTol)
            continue;
        const double steps = std::atan2(Vec3Dot(a->mDir, across), Vec3Dot(a->mDir, side)) * n / kPi;
        const long j = std::lround(steps);
        if (std::fabs(steps - double(j)) * kPi / n <= kSymTol)
            listed[size_t(((j % n) + n) % n)] = true;
    }
    for (int j = 0; j < n; ++j)
    {
        if (listed[size_t(j)])
            continue;
        const double angle = kPi * j / n;
        Vec3D axis;
        Vec3Scale(axis, side, std::cos(angle));
        Vec3AddScaled(axis, axis, std::sin(angle), across);
        Vec3Normalize(axis);
        mFound.Add(2, axis);
    }
}

std::unique_ptr<SymGroup> SymmetryDetection::Finish(bool& reflectionFound)
{
    reflectionFound = false;
    if ((!mHull && !mKnownGroupTaken) || mCancel.Seen())
        return nullptr;
    CompleteFoundAxes();
    std::unique_ptr<SymGroup> group;
    {
        TraceGuard trace("AlignSymmetries");
        group = AlignSymmetries(mModel, mHull, mFound);
    }
    if (!group || !AnswerProgressWindow())
        return nullptr;
    SeparateCoincidentFaces(mModel, *group);
    {
        TraceGuard trace("FindReflections");
        // The known group's types were merged from fresh ones: each ring has an id of its own.
        reflectionFound = FindReflections(mModel, *group, mHull, &mCancel, mKnownGroupTaken);
    }
    if (mCancel.Seen() || !AnswerProgressWindow())
        return nullptr;
    mTester.reset();
    mHull = nullptr;
    mHullCopy.reset();
    RestoreVertFaceLists(mModel, mModelLists);
    {
        TraceGuard trace("SortVertFaces");
        if (!SortVertFaces(mModel, *group, true, &mKnownFans))
            return nullptr;
        mKnownFans = KnownFans();
    }
    if (!AnswerProgressWindow())
        return nullptr;
    TraceGuard trace("Fix hemi faces");
    if (!FixHemiFaces(mModel))
        return nullptr;
    return group;
}

bool FixHemiFaces(SimplePoly& model)
{
    for (;;)
    {
        int resolved = 0, unresolved = 0;
        for (int i = 0; i < model.mNumFaces; ++i)
        {
            SimpleFace* o = &model.mFaces[i];
            if (!(o->mFlags & E::kPlaneThroughCentre) || o->mNextOfType == o || (o->mFlags & (E::kTemp | kOriented)) ||
                o->mNum < 1)
                continue;
            const SimpleFace* adj = GetAdjFace(o, 0);
            if (!adj)
                return false;
            int reference = adj->mId;
            bool decided = false;
            for (int j = 0; j < o->mNum && !decided; ++j)
            {
                const SimpleFace* p = GetAdjFace(o, j);
                if (p && std::fabs(Vec3Dot(p->mNormal, o->mNormal)) > kTol &&
                    (!(p->mFlags & E::kPlaneThroughCentre) || (p->mFlags & kOriented)))
                {
                    reference = p->mId;
                    decided = true;
                }
            }
            if (!decided)
            {
                ++unresolved;
                continue;
            }
            ++resolved;
            SimpleElem* e = o;
            do
            {
                SimpleFace* q = static_cast<SimpleFace*>(e);
                q->mFlags |= kOriented;
                for (int j = 0; j < q->mNum; ++j)
                {
                    const SimpleFace* r = GetAdjFace(q, j);
                    if (r && r->mId == reference)
                    {
                        if (Vec3Dot(r->mNormal, q->mNormal) > 0.0)
                            Vec3Negate(q->mNormal);
                        break;
                    }
                }
                e = e->mNextOfType;
            } while (e && e != o);
        }
        if (unresolved == 0 || resolved == 0)
            return true;
    }
}

std::unique_ptr<SymGroup> SimplePoly::FindSymmetries(bool& reflectionFound)
{
    ScopedWaitCursor wait;
    reflectionFound = false;
    mEdgeOrbits.reset();
    mFlags &= ~kCheckedOwnHull;
    SymmetryDetection detection(*this);
    detection.MakeTablesAhead();
    detection.PrepareModel();
    if (!AnswerProgressWindow())
        return nullptr;
    if (!mSymGroup || !detection.TakeKnownGroup(*mSymGroup))
    {
        if (!detection.BuildHull() || !AnswerProgressWindow())
            return nullptr;
        if (!detection.NoTurnCanHold())
        {
            detection.FindHighOrderAxes();
            if (!AnswerProgressWindow())
                return nullptr;
            detection.FindFaceAxes();
            detection.FindVertexAxes();
            detection.FindEdgeAxes();
            if (!AnswerProgressWindow())
                return nullptr;
        }
    }
    return detection.Finish(reflectionFound);
}

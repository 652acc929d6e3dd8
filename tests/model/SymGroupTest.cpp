/*
 * Builds polyhedral, dihedral, pyramidal and trivial symmetry groups, lists their operations as
 * 3x3 matrices and checks them against group theory, known counts and small models. A test gets
 * its group from SymGroup::Create, or from MakeGroup when it needs a reflection, and hands it to
 * Rotations or AllOperations, which drain an iterator into a vector. IndexOf and ExpectGroup then
 * work on that plain list, independent of how the group stores its axes. Expected values sit in
 * case tables inside the tests, and ImproperGroups feeds two of them. The option word and the
 * installed shell are global, so the tests that change them restore them through a fixture and a
 * scoped object.
 */
#include "kernel/Mat3.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "model/StellationOptions.h"
#include "model/SymGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sym_group_test
{
namespace
{
using G = SymGroup;

// Absolute tolerance for matrix entries and vector components. Different operations lie far
// further apart: one step of a 12-fold axis, 30 degrees, already changes an entry by 0.5.
constexpr double kEps = 1e-6;

// Compares entry by entry with an absolute tolerance. Passing tol = 0.0 turns it into an exact
// comparison, which the copy and "left untouched" checks rely on.
bool SameMatrix(const Mat3& a, const Mat3& b, double tol = kEps)
{
    for (int i = 0; i < 9; ++i)
    {
        if (std::fabs(a.m[i] - b.m[i]) > tol)
            return false;
    }
    return true;
}

// Linear search that returns the first match within kEps, or -1. Callers use the sign to test
// membership, and the index itself to tell the rotations from the improper half.
int IndexOf(const std::vector<Mat3>& list, const Mat3& m)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (SameMatrix(list[i], m))
            return int(i);
    }
    return -1;
}

// Works on a copy because Mat3Scale changes its argument in place. Applied to the identity it
// gives the central inversion.
Mat3 Negated(const Mat3& m)
{
    Mat3 n = m;
    Mat3Scale(n, -1.0);
    return n;
}

// Sum of the diagonal entries. It depends on the turn angle but not on the direction of the axis,
// so operations can be classified without finding their axes.
double Trace(const Mat3& m)
{
    return m.m[0] + m.m[4] + m.m[8];
}

// Tests M times its transpose against Mat3(), which these tests take to be the identity.
// Reflections pass too, since their determinant of -1 does not show here, so handedness has to be
// checked separately.
bool IsOrthogonal(const Mat3& m)
{
    Mat3 t, product;
    t.SetTranspose(m);
    Mat3Mul(product, m, t);
    return SameMatrix(product, Mat3(), 1e-12);
}

// Lists the rotations in the order the iterator yields them. The cap of 1000 turns an iterator
// that fails to stop into a wrong count instead of a hang; the largest list expected in these
// tests is 120.
std::vector<Mat3> Rotations(const SymGroup& g, bool includeIdentity = true)
{
    std::vector<Mat3> list;
    SymOpIterator it;
    Mat3 m;
    while (g.NextOperation(it, includeIdentity, &m) && list.size() < 1000)
        list.push_back(m);
    return list;
}

// Lists rotations and, where the group has a reflection, the improper operations after them. With
// withReflections false, the improper half depends on the global stellation options instead.
std::vector<Mat3> AllOperations(const SymGroup& g, bool includeIdentity = true, bool withReflections = true)
{
    std::vector<Mat3> list;
    SymOpIterator it;
    Mat3 m;
    while (g.NextOperationWithReflections(it, includeIdentity, &m, withReflections) && list.size() < 1000)
        list.push_back(m);
    return list;
}

// Distinct, orthogonal, closed under products: the list is a group of its size.
void ExpectGroup(const std::vector<Mat3>& ops)
{
    // Each unordered pair is compared once, j below i. A duplicate has to be caught here because
    // the closure count below would not notice it.
    for (size_t i = 0; i < ops.size(); ++i)
    {
        EXPECT_TRUE(IsOrthogonal(ops[i])) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(SameMatrix(ops[i], ops[j])) << "operations " << j << " and " << i << " are equal";
    }
    // Closure is enough to prove a group: the powers of an invertible matrix within a finite
    // closed set must come back to the identity, so identity and inverses are in the list as well.
    // Misses are counted so that a broken group of 120, with 14400 products, reports one number
    // rather than thousands of failures.
    int missing = 0;
    for (const Mat3& a : ops)
    {
        for (const Mat3& b : ops)
        {
            Mat3 ab;
            Mat3Mul(ab, a, b);
            if (IndexOf(ops, ab) < 0)
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0) << "products outside the list";
}

// Create gives a chiral group, so the reflection has to be set as a second step. The result is
// dereferenced without a check, so kind must be one that Create can build.
std::unique_ptr<SymGroup> MakeGroup(int kind, int n, int reflection)
{
    std::unique_ptr<SymGroup> g = SymGroup::Create(kind, n);
    g->SetReflectionKind(reflection);
    return g;
}

// Compares with 0 rather than 1 because the remainder of a negative odd number is -1 in C++.
bool IsOdd(int n)
{
    return n % 2 != 0;
}

// A point group with its reflection, named in Schoenflies notation.
struct PointGroup
{
    std::string name;
    int kind;
    // Fold of the main axis for dihedral and pyramidal groups. The polyhedral and trivial entries
    // pass 1.
    int n;
    int reflection;
};

// Seven fixed groups plus five families for n from 1 to 7, 42 in all. The small folds are kept on
// purpose in the range: at n = 1 and 2 different axes and planes can coincide, which is where
// duplicates would appear.
std::vector<PointGroup> ImproperGroups()
{
    std::vector<PointGroup> groups = {
        {"Ih", G::kIcosahedral, 1, G::kHorizontal}, {"Oh", G::kOctahedral, 1, G::kHorizontal},
        {"Th", G::kTetrahedral, 1, G::kHorizontal}, {"Td", G::kTetrahedral, 1, G::kDiagonal},
        {"Ci", G::kNoSymmetry, 1, G::kCentralInversion}, {"Cs", G::kNoSymmetry, 1, G::kHorizontal},
        {"Cs diagonal", G::kNoSymmetry, 1, G::kDiagonal},
    };
    for (int n = 1; n <= 7; ++n)
    {
        const std::string k = std::to_string(n);
        groups.push_back({"D" + k + "h", G::kDihedral, n, G::kHorizontal});
        groups.push_back({"D" + k + "d", G::kDihedral, n, G::kVertical});
        groups.push_back({"C" + k + "h", G::kPyramidal, n, G::kHorizontal});
        groups.push_back({"C" + k + "v", G::kPyramidal, n, G::kVertical});
        // The n rotations of the pyramidal group are joined by n rotation-reflections, so the name
        // carries 2n: n = 2 is S4 and n = 1 is S2.
        groups.push_back({"S" + std::to_string(2 * n), G::kPyramidal, n, G::kRotationReflection});
    }
    return groups;
}

// Restores the global stellation option word.
class SymGroupOptionsTest : public ::testing::Test
{
protected:
    // The word is global, so a value left behind would change what later tests enumerate.
    void SetUp() override { mSaved = GetStellationOptions(); }
    // GoogleTest runs TearDown after a failed ASSERT too, so the word is restored even when the
    // test body ends early.
    void TearDown() override { StoreStellationOptions(mSaved); }

private:
    int mSaved = 0;
};

class RecordingShell : public Shell
{
public:
    void InvalidateAllViews(bool updateNow, int flag) override
    {
        ++invalidations;
        lastUpdateNow = updateNow;
        lastFlag = flag;
    }
    void UpdatePivotOfLastActiveView() override { ++pivotUpdates; }

    int invalidations = 0;
    int pivotUpdates = 0;
    // Starts as the opposite of the value the test expects, as lastFlag does with -1, so the
    // checks cannot pass when no call was made.
    bool lastUpdateNow = true;
    int lastFlag = -1;
};

// Installs a shell for the length of a scope and puts the previous one back. It owns neither, so
// the shell passed in must be declared before this object in order to outlive it.
class ScopedShell
{
public:
    // SetShell returns the shell that was installed before, so swapping and remembering are a
    // single step.
    explicit ScopedShell(Shell* shell) : mPrevious(SetShell(shell)) {}
    ~ScopedShell() { SetShell(mPrevious); }

private:
    Shell* mPrevious;
};
}  // namespace

TEST(SymGroup, RotationGroupsAreClosedAndHaveTheirOrder)
{
    struct Case
    {
        std::string name;
        // The order is the number of rotations: n for a pyramidal group, and 2n for a dihedral
        // one, whose n half turns about horizontal axes come on top.
        int kind, n, order;
    };
    std::vector<Case> cases = {
        {"icosahedral", G::kIcosahedral, 1, 60},
        {"octahedral", G::kOctahedral, 1, 24},
        {"tetrahedral", G::kTetrahedral, 1, 12},
        {"no symmetry", G::kNoSymmetry, 1, 1},
    };
    for (int n : {1, 2, 3, 4, 5, 6, 7, 12})
    {
        cases.push_back({"D" + std::to_string(n), G::kDihedral, n, 2 * n});
        cases.push_back({"C" + std::to_string(n), G::kPyramidal, n, n});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto g = SymGroup::Create(c.kind, c.n);
        ASSERT_TRUE(g);
        // mOrder is compared with the table here and the enumerated list below, so the stored
        // count and the iterator are checked separately.
        EXPECT_EQ(g->mOrder, c.order);
        EXPECT_EQ(g->mReflection, G::kChiral);

        const std::vector<Mat3> rotations = Rotations(*g);
        // Fatal on a mismatch, because rotations[0] below would be out of range for an empty list.
        ASSERT_EQ(int(rotations.size()), c.order);
        EXPECT_TRUE(SameMatrix(rotations[0], Mat3()));
        // ExpectGroup accepts reflections as orthogonal matrices; the determinant of +1 is what
        // makes these proper rotations.
        for (const Mat3& r : rotations)
            EXPECT_NEAR(r.Determinant(), 1.0, 1e-12);
        ExpectGroup(rotations);

        // Leaving out the identity must drop exactly that one entry: the list is one shorter, does
        // not hold the identity, and contains nothing foreign to the full list.
        const std::vector<Mat3> withoutIdentity = Rotations(*g, false);
        EXPECT_EQ(int(withoutIdentity.size()), c.order - 1);
        EXPECT_LT(IndexOf(withoutIdentity, Mat3()), 0);
        for (const Mat3& r : withoutIdentity)
            EXPECT_GE(IndexOf(rotations, r), 0);
    }
}

TEST(SymGroup, PolyhedralRotationsHaveTheirPublishedAngles)
{
    // The number of rotations by each angle: the trace of a turn by a is 1 + 2 cos a.
    struct Case
    {
        const char* name;
        int kind;
        // Maps a whole angle in degrees to the number of rotations by it, and the counts add up to
        // the order: 1 + 12 + 12 + 20 + 15 = 60 for the icosahedral group.
        std::map<int, int> countByDegrees;
    };
    const Case cases[] = {
        {"icosahedral", G::kIcosahedral, {{0, 1}, {72, 12}, {144, 12}, {120, 20}, {180, 15}}},
        {"octahedral", G::kOctahedral, {{0, 1}, {90, 6}, {120, 8}, {180, 9}}},
        {"tetrahedral", G::kTetrahedral, {{0, 1}, {120, 8}, {180, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::map<int, int> counts;
        // The temporary group is destroyed as soon as the list is built. That is fine because
        // Rotations returns matrices by value, with nothing pointing into the group.
        for (const Mat3& r : Rotations(*SymGroup::Create(c.kind)))
        {
            // Rounding can push the trace just past 3 or below -1, and acos of a value outside
            // [-1, 1] is NaN. Hence the clamp.
            const double cosine = std::fmax(-1.0, std::fmin(1.0, (Trace(r) - 1.0) / 2.0));
            // A trace of 0 gives a cosine of -0.5 and so 120 degrees. acos returns 0 to 180, so a
            // turn and its inverse fall into the same bin; lround keeps 119.9999 from becoming
            // 119.
            ++counts[int(std::lround(std::acos(cosine) * 180.0 / kPi))];
        }
        EXPECT_EQ(counts, c.countByDegrees);
    }
}

TEST(SymGroup, FullGroupsAreClosedWithImproperHalf)
{
    struct Case
    {
        PointGroup group;
        int order;  // rotations and improper operations
    };
    // The chiral icosahedral group stands for the case without an improper half: its full list
    // stays at 60.
    std::vector<Case> cases = {{{"I", G::kIcosahedral, 1, G::kChiral}, 60}};
    // A reflection doubles the group, since multiplying each rotation by one improper operation
    // gives as many improper ones.
    for (const PointGroup& pg : ImproperGroups())
        cases.push_back({pg, 2 * SymGroup::Create(pg.kind, pg.n)->mOrder});
    for (const Case& c : cases)
    {
        const PointGroup& pg = c.group;
        SCOPED_TRACE(pg.name);
        const auto g = MakeGroup(pg.kind, pg.n, pg.reflection);
        const std::vector<Mat3> ops = AllOperations(*g);
        ASSERT_EQ(int(ops.size()), c.order);
        const int rotations = g->mOrder;
        // Position matters as well as count: the first mOrder entries must be proper and all later
        // ones improper. The search for the improper half below depends on this layout.
        for (int i = 0; i < c.order; ++i)
            EXPECT_NEAR(ops[i].Determinant(), i < rotations ? 1.0 : -1.0, 1e-12) << i;
        ExpectGroup(ops);

        EXPECT_EQ(int(AllOperations(*g, false).size()), c.order - 1);

        // The improper operations alone are the second half.
        std::vector<Mat3> improper;
        // The iterator and r live outside the loop so that both carry over from one call to the
        // next.
        SymOpIterator it;
        Mat3 r, m;
        while (g->NextImproperOperation(it, r, &m) && improper.size() < 1000)
            improper.push_back(m);
        EXPECT_EQ(int(improper.size()), c.order - rotations);
        for (const Mat3& op : improper)
        {
            // One comparison covers two faults: an operation that is not in the list gives -1, and
            // one from the proper half gives an index below rotations.
            const int i = IndexOf(ops, op);
            EXPECT_GE(i, rotations);
        }
    }
    // The published orders of the full polyhedral groups.
    EXPECT_EQ(AllOperations(*MakeGroup(G::kIcosahedral, 1, G::kHorizontal)).size(), 120u);
    // These sizes are literals because the loop above derives its expected order from mOrder, that
    // is, from the class under test.
    EXPECT_EQ(AllOperations(*MakeGroup(G::kOctahedral, 1, G::kHorizontal)).size(), 48u);
    EXPECT_EQ(AllOperations(*MakeGroup(G::kTetrahedral, 1, G::kDiagonal)).size(), 24u);
}

// Each call here passes withReflections as false, so the option word alone decides whether the
// improper operations appear.
TEST_F(SymGroupOptionsTest, MaintainedReflexibilityAddsTheImproperHalf)
{
    const auto oh = MakeGroup(G::kOctahedral, 1, G::kHorizontal);
    const auto o = SymGroup::Create(G::kOctahedral);

    StoreStellationOptions(0);
    EXPECT_EQ(AllOperations(*oh, true, false).size(), 24u);
    StoreStellationOptions(kCriteriaReflexible);
    EXPECT_EQ(AllOperations(*oh, true, false).size(), 48u);
    EXPECT_EQ(AllOperations(*o, true, false).size(), 24u);  // nothing to add without a reflection
    // Storing replaces the whole word, so the reflexible criterion is gone again. The other
    // criteria do not bring in the improper half by themselves.
    StoreStellationOptions(kCriteriaAllFaceTypes | kCriteriaFullSupNeedsCore);
    EXPECT_EQ(AllOperations(*oh, true, false).size(), 24u);
}

TEST(SymGroup, NextOperationStopsAndRestarts)
{
    const auto g = SymGroup::Create(G::kDihedral, 3);
    SymOpIterator it;
    int count = 0;
    // The output matrix may be null when the caller just wants to count or step.
    while (g->NextOperation(it, true, nullptr))
        ++count;
    EXPECT_EQ(count, 6);
    // After the last operation the iterator is back at -1 in all three fields, and that state
    // begins a new run, as the next call shows.
    EXPECT_EQ(it.mSetIndex, -1);
    EXPECT_EQ(it.mAxisIndex, -1);
    EXPECT_EQ(it.mStep, -1);
    // The same iterator runs again from the start.
    Mat3 m;
    ASSERT_TRUE(g->NextOperation(it, true, &m));
    EXPECT_TRUE(SameMatrix(m, Mat3()));

    // The trivial group: the identity when asked for, else nothing.
    const auto none = SymGroup::Create(G::kNoSymmetry);
    // The three calls share one iterator, so their order matters. The first run ends at once, the
    // second call starts afresh and yields the identity, and the third ends that run.
    SymOpIterator it2;
    EXPECT_FALSE(none->NextOperation(it2, false, &m));
    EXPECT_TRUE(none->NextOperation(it2, true, &m));
    EXPECT_FALSE(none->NextOperation(it2, true, &m));
}

TEST(SymGroup, AxisClassesMatchTheGroup)
{
    struct SetCase
    {
        // The fold of the class, the number of axes it lists, and the number of directions those
        // axes reach under the rotations. A class whose two ends are equivalent has twice as many
        // ends as axes.
        int order, axes, ends;
        // Set for a class that just holds the far ends of axes listed in another class.
        bool skip;
    };
    struct Case
    {
        std::string name;
        int kind, n;
        std::vector<SetCase> sets;
    };
    std::vector<Case> cases = {
        {"icosahedral", G::kIcosahedral, 1, {{5, 6, 12, false}, {3, 10, 20, false}, {2, 15, 30, false}}},
        {"octahedral", G::kOctahedral, 1, {{4, 3, 6, false}, {3, 4, 8, false}, {2, 6, 12, false}}},
        {"tetrahedral", G::kTetrahedral, 1, {{3, 4, 4, false}, {3, 4, 4, true}, {2, 3, 6, false}}},
        {"no symmetry", G::kNoSymmetry, 1, {}},
    };
    for (int n : {2, 3, 4, 5, 6, 9})
    {
        // For odd n the two ends of a 2-fold axis are not equivalent: D5 lists 5 axes and then
        // their 5 far ends as a skipped class. For even n there are two separate classes of n / 2
        // axes: D4 has 2 and 2, each with 4 ends.
        const int c = IsOdd(n) ? n : n / 2;
        const std::vector<SetCase> dihedral = {{n, 1, 2, false}, {2, c, n, false}, {2, c, n, IsOdd(n)}};
        cases.push_back({"D" + std::to_string(n), G::kDihedral, n, dihedral});
        // No rotation of a pyramidal group swaps the ends of its main axis, so each end is a class
        // of its own and the second is skipped.
        cases.push_back({"C" + std::to_string(n), G::kPyramidal, n, {{n, 1, 1, false}, {n, 1, 1, true}}});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto g = SymGroup::Create(c.kind, c.n);
        // Fatal, because the loop below indexes c.sets by the group's own number of classes.
        ASSERT_EQ(g->mNumAxisSets, int(c.sets.size()));
        const std::vector<Mat3> rotations = Rotations(*g);
        for (int s = 0; s < g->mNumAxisSets; ++s)
        {
            SCOPED_TRACE(s);
            const SymAxisSet& set = g->mAxisSets[s];
            EXPECT_EQ(set.mOrder, c.sets[s].order);
            EXPECT_EQ(set.mNumAxes, c.sets[s].axes);
            EXPECT_EQ(set.mNumEnds, c.sets[s].ends);
            EXPECT_EQ(set.mSkip, c.sets[s].skip);
            // Equal counts mean that each axis is reached at one end alone, which is what
            // one-sided stands for.
            EXPECT_EQ(set.mOneSided, set.mNumAxes == set.mNumEnds);
            for (int i = 0; i < set.mNumAxes; ++i)
            {
                SCOPED_TRACE(i);
                const SymAxis& a = set.mAxes[i];
                EXPECT_NEAR(Vec3Length(a.mDir), 1.0, 1e-12);
                EXPECT_NEAR(Vec3Length(a.mRef), 1.0, 1e-12);
                EXPECT_NEAR(Vec3Dot(a.mDir, a.mRef), 0.0, 1e-12);
                EXPECT_EQ(a.mFlags, 0);

                // A turn by one step about the axis belongs to the group.
                Mat3 step;
                // The smallest turn of the class is enough to test, because its powers are the
                // other turns and ExpectGroup covers closure elsewhere.
                step.SetRotation(a.mDir, 2 * kPi / set.mOrder);
                EXPECT_GE(IndexOf(rotations, step), 0);

                // The ends of the class are the images of the axis under the group.
                std::vector<Vec3D> images;
                // Collects the distinct directions reached from this axis. For a 5-fold
                // icosahedral axis the 60 rotations give 60 / 5 = 12 of them, since 5 rotations
                // leave the axis where it is.
                for (const Mat3& r : rotations)
                {
                    Vec3D p;
                    r.Transform(p, a.mDir);
                    bool seen = false;
                    for (const Vec3D& q : images)
                        seen = seen || Vec3Equal(p, q, kEps);
                    if (!seen)
                        images.push_back(p);
                }
                EXPECT_EQ(int(images.size()), set.mNumEnds);
            }
        }
        // Apart from the far ends held by a skipped class, no axis appears twice.
        std::vector<const SymAxis*> seen;
        for (int s = 0; s < g->mNumAxisSets; ++s)
            for (int i = 0; i < g->mAxisSets[s].mNumAxes; ++i)
            {
                const Vec3D& dir = g->mAxisSets[s].mAxes[i].mDir;
                // The test for mSkip looks at the current class alone. That suffices because a
                // skipped class comes after the class whose ends it repeats.
                for (const SymAxis* earlier : seen)
                    EXPECT_TRUE(g->mAxisSets[s].mSkip || !Vec3Parallel(dir, earlier->mDir, kEps)) << s << "." << i;
                seen.push_back(&g->mAxisSets[s].mAxes[i]);
            }
    }
}

TEST(SymGroup, TetrahedralSkippedClassHoldsTheOppositeEnds)
{
    const auto g = SymGroup::Create(G::kTetrahedral);
    for (int i = 0; i < 4; ++i)
    {
        Vec3D opposite;
        // The match is exact and index by index: axis i of the skipped class is the negation of
        // axis i of class 0, not just some opposite axis.
        Vec3Neg(opposite, g->mAxisSets[0].mAxes[i].mDir);
        EXPECT_TRUE(Vec3Equal(g->mAxisSets[1].mAxes[i].mDir, opposite, 0.0)) << i;
    }
}

TEST(SymGroup, MirrorsAreThePlanesOfTheGroup)
{
    struct Case
    {
        PointGroup group;
        // The number of mirror planes, which is not the number of improper operations: Th has 12
        // improper operations but 3 planes.
        int mirrors;
    };
    std::vector<Case> cases = {
        {{"Ih", G::kIcosahedral, 1, G::kHorizontal}, 15}, {{"Oh", G::kOctahedral, 1, G::kHorizontal}, 9},
        {{"Td", G::kTetrahedral, 1, G::kDiagonal}, 6},    {{"Th", G::kTetrahedral, 1, G::kHorizontal}, 3},
        {{"Ci", G::kNoSymmetry, 1, G::kCentralInversion}, 0}, {{"Cs", G::kNoSymmetry, 1, G::kHorizontal}, 1},
        {{"I", G::kIcosahedral, 1, G::kChiral}, 0},
    };
    for (int n : {1, 2, 3, 4, 5, 6})
    {
        const std::string k = std::to_string(n);
        // n planes through the main axis and the horizontal one make n + 1 for Dnh. Dnd and Cnv
        // have just the n through the axis.
        cases.push_back({{"D" + k + "h", G::kDihedral, n, G::kHorizontal}, n + 1});
        cases.push_back({{"D" + k + "d", G::kDihedral, n, G::kVertical}, n});
        cases.push_back({{"C" + k + "v", G::kPyramidal, n, G::kVertical}, n});
        cases.push_back({{"C" + k + "h", G::kPyramidal, n, G::kHorizontal}, 1});
        // Rotation-reflections turn as well as reflect, so these groups are expected to list no
        // plane at all, even at n = 1 where the operation is the inversion.
        cases.push_back({{"S" + std::to_string(2 * n), G::kPyramidal, n, G::kRotationReflection}, 0});
    }
    for (const Case& c : cases)
    {
        const PointGroup& pg = c.group;
        SCOPED_TRACE(pg.name);
        const auto g = MakeGroup(pg.kind, pg.n, pg.reflection);
        ASSERT_EQ(g->mMirrors.count, c.mirrors);
        const std::vector<Mat3> ops = AllOperations(*g);

        // Every plane reflection of the group is listed, and only those: reflections are the
        // improper operations with trace 1.
        int reflections = 0;
        // An improper operation is a turn by a combined with a reflection, with trace 2 cos a - 1.
        // That is 1 when a is 0, a plain reflection, and -3 for the central inversion. Each
        // comparison adds 0 or 1.
        for (const Mat3& op : ops)
            reflections += op.Determinant() < 0 && std::fabs(Trace(op) - 1.0) < kEps;
        EXPECT_EQ(reflections, c.mirrors);

        for (int i = 0; i < g->mMirrors.count; ++i)
        {
            SCOPED_TRACE(i);
            const Vec3D& normal = g->mMirrors[i].mDir;
            EXPECT_NEAR(Vec3Length(normal), 1.0, 1e-12);
            Mat3 reflection;
            // With a normal given, the matrix reflects in that plane rather than in the group's
            // own, so each listed plane can be tested against the operations.
            ASSERT_TRUE(g->GetReflectionMatrix(reflection, G::kHorizontal, &normal));
            EXPECT_GE(IndexOf(ops, reflection), 0);
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(Vec3Parallel(normal, g->mMirrors[j].mDir, kEps)) << "same plane as " << j;

            // The plane maps every axis onto an axis of the same order.
            for (int s = 0; s < g->mNumAxisSets; ++s)
                for (int a = 0; a < g->mAxisSets[s].mNumAxes; ++a)
                {
                    Vec3D image;
                    g->ReflectInMirror(image, g->mAxisSets[s].mAxes[a].mDir, i);
                    // The image may point along the far end of a listed axis, hence the lookup
                    // that ignores the sign. Just the order is compared because a mirror may swap
                    // classes: those of D4d exchange the two sets of 2-fold axes.
                    const SymAxisSet* found = g->FindAxisByAbsDir(image);
                    ASSERT_TRUE(found) << s << "." << a;
                    EXPECT_EQ(found->mOrder, g->mAxisSets[s].mOrder);
                }
        }
    }
}

TEST(SymGroup, VerticalPlanesContainOrBisectTheTwoFoldAxes)
{
    // Dnh: every 2-fold axis lies in a vertical plane; Dnd: the planes pass between them.
    for (int n : {2, 3, 4, 5, 6})
    {
        SCOPED_TRACE(n);
        const auto dnh = MakeGroup(G::kDihedral, n, G::kHorizontal);
        const auto dnd = MakeGroup(G::kDihedral, n, G::kVertical);
        EXPECT_TRUE(Vec3Equal(dnh->mMirrors[n].mDir, {0, 1, 0}, 0.0));  // the horizontal plane comes last
        // Class 0 is the main axis; classes 1 and 2 hold the 2-fold axes.
        for (int s = 1; s < 3; ++s)
            for (int i = 0; i < dnh->mAxisSets[s].mNumAxes; ++i)
            {
                const Vec3D& axis = dnh->mAxisSets[s].mAxes[i].mDir;
                int inDnh = 0, inDnd = 0;
                // Runs to n and not to the mirror count, because Dnh has the horizontal plane at
                // index n and it contains every 2-fold axis, which would spoil the count.
                for (int m = 0; m < n; ++m)
                {
                    // A normal without a y component means that the plane contains the main axis
                    // y. The check is exact.
                    EXPECT_EQ(dnh->mMirrors[m].mDir.y, 0.0);
                    EXPECT_EQ(dnd->mMirrors[m].mDir.y, 0.0);
                    // A plane through the origin contains a direction when its normal is
                    // perpendicular to it, so a zero dot product counts one containing plane.
                    inDnh += std::fabs(Vec3Dot(dnh->mMirrors[m].mDir, axis)) < kEps;
                    inDnd += std::fabs(Vec3Dot(dnd->mMirrors[m].mDir, axis)) < kEps;
                }
                EXPECT_EQ(inDnh, 1) << s << "." << i;
                EXPECT_EQ(inDnd, 0) << s << "." << i;
            }
    }
}

TEST(SymGroup, CentralInversion)
{
    struct Case
    {
        PointGroup group;
        bool inversion;
    };
    std::vector<Case> cases = {
        {{"Ih", G::kIcosahedral, 1, G::kHorizontal}, true}, {{"Oh", G::kOctahedral, 1, G::kHorizontal}, true},
        {{"Th", G::kTetrahedral, 1, G::kHorizontal}, true}, {{"Td", G::kTetrahedral, 1, G::kDiagonal}, false},
        {{"I", G::kIcosahedral, 1, G::kChiral}, false},     {{"Ci", G::kNoSymmetry, 1, G::kCentralInversion}, true},
        {{"Cs", G::kNoSymmetry, 1, G::kHorizontal}, false}, {{"C1", G::kNoSymmetry, 1, G::kChiral}, false},
    };
    for (int n : {1, 2, 3, 4, 5, 6})
    {
        const std::string k = std::to_string(n);
        // The inversion is a half turn about the main axis followed by the horizontal reflection,
        // so Dnh and Cnh have it when n is even and the half turn belongs to the group.
        cases.push_back({{"D" + k + "h", G::kDihedral, n, G::kHorizontal}, !IsOdd(n)});
        cases.push_back({{"D" + k + "d", G::kDihedral, n, G::kVertical}, IsOdd(n)});
        cases.push_back({{"C" + k + "h", G::kPyramidal, n, G::kHorizontal}, !IsOdd(n)});
        cases.push_back({{"C" + k + "v", G::kPyramidal, n, G::kVertical}, false});
        // The generator turns by 180 / n degrees and reflects. Its n-th power is a half turn with
        // n reflections, which is the inversion when n is odd: for S6, three turns of 60 degrees
        // and three reflections.
        cases.push_back({{"S" + std::to_string(2 * n), G::kPyramidal, n, G::kRotationReflection}, IsOdd(n)});
        cases.push_back({{"D" + k, G::kDihedral, n, G::kChiral}, false});
    }
    const Mat3 minusIdentity = Negated(Mat3());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.group.name);
        const auto g = MakeGroup(c.group.kind, c.group.n, c.group.reflection);
        // The answer of the method and the search for -I in the enumerated list are checked
        // against the same table, so they must agree with each other too.
        EXPECT_EQ(g->HasCentralInversion(), c.inversion);
        EXPECT_EQ(IndexOf(AllOperations(*g), minusIdentity) >= 0, c.inversion);
    }
}

TEST(SymGroup, ReflectionMatrices)
{
    const auto g = MakeGroup(G::kPyramidal, 2, G::kRotationReflection);
    Mat3 out;
    // Filled with values no reflection would produce, so that any write by the chiral call shows
    // up in the comparison with before.
    out.SetColumns({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    const Mat3 before = out;
    EXPECT_EQ(g->GetReflectionMatrix(out, G::kChiral), nullptr);
    EXPECT_TRUE(SameMatrix(out, before, 0.0));

    // On success the return value is the address of the matrix passed in; null means that there is
    // no reflection to give.
    ASSERT_EQ(g->GetReflectionMatrix(out, G::kCentralInversion), &out);
    EXPECT_TRUE(SameMatrix(out, Negated(Mat3()), 0.0));

    // S4 about y: a quarter turn and the reflection across y = 0.
    ASSERT_TRUE(g->GetReflectionMatrix(out));
    Vec3D p;
    // Reflecting in y = 0 takes (1, 2, 0) to (1, -2, 0), and the quarter turn about y then takes x
    // to -z, giving (0, -2, -1).
    out.Transform(p, {1, 2, 0});
    EXPECT_TRUE(Vec3Equal(p, {0, -2, -1}, 1e-12));
    Vec3D q;
    // This group lists no mirrors, so index 0 names no plane; Reflect has to apply the group's own
    // rotation-reflection and match the matrix.
    g->Reflect(q, {1, 2, 0}, 0);
    EXPECT_TRUE(Vec3Equal(q, p, 1e-12));

    // Any other kind reflects in the plane normal to the vector given.
    const Vec3D n = {0.6, 0, 0.8};
    ASSERT_TRUE(g->GetReflectionMatrix(out, G::kHorizontal, &n));
    out.Transform(p, {3, 1, 4});  // 3*0.6 + 4*0.8 = 5
    // The image is v - 2 (v.n) n. Twice 5 times the unit normal is (6, 0, 8), which is taken from
    // (3, 1, 4).
    EXPECT_TRUE(Vec3Equal(p, {3 - 6, 1, 4 - 8}, 1e-12));

    const auto ci = MakeGroup(G::kNoSymmetry, 1, G::kCentralInversion);
    // A group with the central inversion negates all three components, while the horizontal
    // reflection below changes just the sign of y.
    ci->Reflect(q, {1, -2, 3}, 0);
    EXPECT_TRUE(Vec3Equal(q, {-1, 2, -3}, 0.0));

    const auto cs = MakeGroup(G::kNoSymmetry, 1, G::kHorizontal);
    cs->Reflect(q, {1, -2, 3}, 0);
    EXPECT_TRUE(Vec3Equal(q, {1, 2, 3}, 0.0));
}

TEST(SymGroup, RotateTurnsEveryPartTogether)
{
    Mat3 m;
    // An oblique axis, so that a part left unturned or turned the wrong way cannot match through
    // the symmetry of the group.
    m.SetRotation({0.3, -1.2, 0.7}, 0.9);
    for (const PointGroup& pg : ImproperGroups())
    {
        SCOPED_TRACE(pg.name);
        const auto g = MakeGroup(pg.kind, pg.n, pg.reflection);
        const std::vector<Mat3> before = AllOperations(*g);
        // The copy is turned and g stays as it was, because its mirrors serve as the reference
        // further down.
        const auto turned = SymGroup::Copy(g.get());
        turned->Rotate(m);
        EXPECT_TRUE(SameMatrix(turned->mOrientation, m, 0.0));

        // Each operation A becomes M A M^T.
        const std::vector<Mat3> after = AllOperations(*turned);
        ASSERT_EQ(after.size(), before.size());
        Mat3 mt;
        mt.SetTranspose(m);
        // Operations are compared at equal indices, so the turn must keep the enumeration order as
        // well as the set. M A M^T turns a point back, applies A and turns the result forward
        // again.
        for (size_t i = 0; i < before.size(); ++i)
        {
            Mat3 tmp, expected;
            Mat3Mul(tmp, m, before[i]);
            Mat3Mul(expected, tmp, mt);
            EXPECT_TRUE(SameMatrix(after[i], expected)) << i;
        }
        for (int i = 0; i < g->mMirrors.count; ++i)
        {
            Vec3D expected;
            m.Transform(expected, g->mMirrors[i].mDir);
            EXPECT_TRUE(Vec3Equal(turned->mMirrors[i].mDir, expected, kEps)) << i;
        }
        EXPECT_EQ(turned->HasCentralInversion(), g->HasCentralInversion());

        // Mirrors built after the turn follow the orientation.
        const auto rebuilt = SymGroup::Create(pg.kind, pg.n);
        // MakeGroup does not fit here: it would set the reflection before the turn, and this
        // checks the opposite order of calls.
        rebuilt->Rotate(m);
        rebuilt->SetReflectionKind(pg.reflection);
        ASSERT_EQ(rebuilt->mMirrors.count, turned->mMirrors.count);
        for (int i = 0; i < rebuilt->mMirrors.count; ++i)
            EXPECT_TRUE(Vec3Equal(rebuilt->mMirrors[i].mDir, turned->mMirrors[i].mDir, kEps)) << i;
    }

    // Turns accumulate, the later one applied last.
    const auto g = SymGroup::Create(G::kOctahedral);
    Mat3 m2, both;
    m2.SetAxisRotationExact(0, 1, 8);
    g->Rotate(m);
    g->Rotate(m2);
    // The right-hand factor acts first on a vector, so the earlier turn m stands on the right.
    Mat3Mul(both, m2, m);
    EXPECT_TRUE(SameMatrix(g->mOrientation, both, 1e-15));
}

TEST(SymGroup, RotateSnapsTinyComponentsAndIgnoresIdentity)
{
    const auto g = MakeGroup(G::kIcosahedral, 1, G::kHorizontal);
    const auto copy = SymGroup::Copy(g.get());
    Mat3 nearIdentity;
    // An off-diagonal entry of 5e-7 is below kEps. Rotate is expected to treat such a matrix as
    // the identity and leave every value bit for bit unchanged.
    nearIdentity.m[1] = 5e-7;
    g->Rotate(nearIdentity);
    // The static form accepts a null group and does nothing.
    SymGroup::Rotate(nullptr, nearIdentity);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(g->mOrientation.m[i], Mat3().m[i]);
    for (int s = 0; s < g->mNumAxisSets; ++s)
        for (int i = 0; i < g->mAxisSets[s].mNumAxes; ++i)
            EXPECT_TRUE(Vec3Equal(g->mAxisSets[s].mAxes[i].mDir, copy->mAxisSets[s].mAxes[i].mDir, 0.0));

    // A quarter turn about z from the table sine turns x into y with exact zeros.
    Mat3 quarter;
    quarter.SetAxisRotation(2, kPi / 2);  // cos is 6e-17, not 0
    const auto oct = SymGroup::Create(G::kOctahedral);
    oct->Rotate(quarter);
    // Class 0, axis 0 is the x axis before the turn. Being a reference, it shows the turned
    // direction.
    const Vec3D& x = oct->mAxisSets[0].mAxes[0].mDir;
    // EXPECT_EQ compares doubles exactly, so a remainder of 6e-17 would fail here. The small
    // component has to be set to 0.
    EXPECT_EQ(x.x, 0.0);
    EXPECT_EQ(x.y, 1.0);
    EXPECT_EQ(x.z, 0.0);
}

TEST(SymGroup, CopyIsDeepAndComplete)
{
    EXPECT_EQ(SymGroup::Copy(nullptr), nullptr);
    // The fold, the reflection, the orientation and one flag are all moved off their defaults, so
    // a field the copy forgets shows as a difference.
    const auto g = MakeGroup(G::kDihedral, 5, G::kVertical);
    Mat3 m;
    m.SetRotation({1, 2, 3}, 0.4);
    g->Rotate(m);
    // Flags are 0 in a new group, so without this value a copy that drops them would still compare
    // equal.
    g->mAxisSets[1].mAxes[2].mFlags = 0x5;
    const auto copy = SymGroup::Copy(g.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->mKind, g->mKind);
    EXPECT_EQ(copy->mReflection, g->mReflection);
    EXPECT_EQ(copy->mOrder, g->mOrder);
    EXPECT_TRUE(SameMatrix(copy->mOrientation, g->mOrientation, 0.0));
    ASSERT_EQ(copy->mNumAxisSets, g->mNumAxisSets);
    for (int s = 0; s < g->mNumAxisSets; ++s)
    {
        const SymAxisSet &a = g->mAxisSets[s], &b = copy->mAxisSets[s];
        EXPECT_EQ(b.mOrder, a.mOrder);
        EXPECT_EQ(b.mNumEnds, a.mNumEnds);
        EXPECT_EQ(b.mSkip, a.mSkip);
        EXPECT_EQ(b.mOneSided, a.mOneSided);
        ASSERT_EQ(b.mNumAxes, a.mNumAxes);
        // Different addresses prove that the copy has its own axis array and does not share the
        // source's.
        EXPECT_NE(b.mAxes.get(), a.mAxes.get());
        for (int i = 0; i < a.mNumAxes; ++i)
        {
            EXPECT_EQ(b.mAxes[i].mFlags, a.mAxes[i].mFlags);
            EXPECT_TRUE(Vec3Equal(b.mAxes[i].mDir, a.mAxes[i].mDir, 0.0));
            EXPECT_TRUE(Vec3Equal(b.mAxes[i].mRef, a.mAxes[i].mRef, 0.0));
        }
    }
    ASSERT_EQ(copy->mMirrors.count, g->mMirrors.count);
    for (int i = 0; i < g->mMirrors.count; ++i)
        EXPECT_TRUE(Vec3Equal(copy->mMirrors[i].mDir, g->mMirrors[i].mDir, 0.0));
    // The copy enumerates the same operations.
    const std::vector<Mat3> a = AllOperations(*g), b = AllOperations(*copy);
    ASSERT_EQ(a.size(), b.size());
    // No tolerance: equal stored values run through the same steps must give identical matrices in
    // the same order.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(SameMatrix(a[i], b[i], 0.0));
}

TEST(SymGroup, ByteSizeCountsEveryRecord)
{
    EXPECT_EQ(SymGroup::GetByteSize(nullptr), 0u);
    const auto ih = MakeGroup(G::kIcosahedral, 1, G::kHorizontal);
    // 31 is 6 + 10 + 15 axes in the three icosahedral classes, and 15 is the number of mirrors,
    // each taking one SymAxis record.
    EXPECT_EQ(SymGroup::GetByteSize(ih.get()), sizeof(SymGroup) + 3 * sizeof(SymAxisSet) + (31 + 15) * sizeof(SymAxis));
    const auto c1 = SymGroup::Create(G::kNoSymmetry);
    // No classes and no mirrors, so just the object itself counts.
    EXPECT_EQ(SymGroup::GetByteSize(c1.get()), sizeof(SymGroup));
}

TEST(SymGroup, CreateFromRotationChoosesTheGroup)
{
    struct Case
    {
        // The fold of a face, the number of such faces, and the group expected for them. Counts of
        // 12, 20, 8, 6 and 4 match the ends of 5-, 3- and 4-fold axes in the polyhedral groups; 24
        // and 40 are twice the icosahedral counts and still choose that group. Pairs that fit no
        // polyhedral group fall to a dihedral one: 5 and 2 give D5 with order 10.
        int n, count, kind, order;
    };
    const Case cases[] = {
        {5, 12, G::kIcosahedral, 60}, {5, 24, G::kIcosahedral, 60}, {5, 2, G::kDihedral, 10},
        {4, 6, G::kOctahedral, 24},   {4, 2, G::kDihedral, 8},      {3, 20, G::kIcosahedral, 60},
        {3, 40, G::kIcosahedral, 60}, {3, 8, G::kOctahedral, 24},   {3, 4, G::kTetrahedral, 12},
        {3, 2, G::kDihedral, 6},      {6, 2, G::kDihedral, 12},     {2, 6, G::kDihedral, 4},
        {1, 1, G::kDihedral, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.n) + "-fold, " + std::to_string(c.count) + " faces");
        const auto g = SymGroup::CreateFromRotation(c.n, c.count);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->mKind, c.kind);
        // Counts the enumerated rotations instead of reading mOrder, so the axes must really have
        // been built.
        EXPECT_EQ(int(Rotations(*g).size()), c.order);
    }
}

TEST(SymGroup, DegenerateFoldMakesAOneFoldGroup)
{
    // Zero and a negative fold are both treated as 1. The order would otherwise be used as a
    // divisor for the turn angle.
    for (int n : {0, -3})
    {
        SCOPED_TRACE(n);
        const auto d = SymGroup::Create(G::kDihedral, n);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->MainOrder(), 1);
        ExpectGroup(Rotations(*d));
        // The identity and one half turn make up D1; the pyramidal group below has the identity
        // alone.
        EXPECT_EQ(Rotations(*d).size(), 2u);
        const auto c = SymGroup::Create(G::kPyramidal, n);
        EXPECT_EQ(Rotations(*c).size(), 1u);
    }
}

TEST(SymGroup, OneFoldMainAxisGivesNoIdentityWhenNotAskedFor)
{
    const auto c1 = SymGroup::Create(G::kPyramidal, 1);
    // The one step of a 1-fold axis is a full turn, which equals the identity. It must not slip
    // into the list as if it were another rotation.
    EXPECT_TRUE(Rotations(*c1, false).empty());
    const auto d1 = SymGroup::Create(G::kDihedral, 1);
    const std::vector<Mat3> ops = Rotations(*d1, false);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_NEAR(Trace(ops[0]), -1.0, 1e-12);  // the half turn
}

TEST(SymGroup, ChooseDihedralReflectionFromTheModel)
{
    // A triangular prism and antiprism placed so that the D3 group's 2-fold axes are theirs.
    auto ring = [](double degrees, double y) {
        // Three points of a regular triangle on the unit circle at height y, starting at the given
        // angle and 120 degrees apart.
        std::vector<Vec3D> points;
        for (int i = 0; i < 3; ++i)
        {
            const double a = (degrees + 120.0 * i) * kPi / 180.0;
            points.push_back({std::cos(a), y, std::sin(a)});
        }
        return points;
    };
    struct Case
    {
        const char* name;
        double top, bottom;
        int reflection;
    };
    // A half turn about x takes angle a at height y to angle -a at height -y. The prism has 0 over
    // 0 and the antiprism 30 over -30, so x is a 2-fold axis of both. The antiprism's triangles
    // are thus 60 degrees apart.
    const Case cases[] = {
        {"prism", 0.0, 0.0, G::kHorizontal},
        {"antiprism", 30.0, -30.0, G::kVertical},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Vec3D> verts = ring(c.top, 0.8);
        for (const Vec3D& v : ring(c.bottom, -0.8))
            verts.push_back(v);
        const auto g = SymGroup::Create(G::kDihedral, 3);
        // The group is still chiral here. The choice is made from one vertex and the full vertex
        // list, so the model must already be aligned with the group's axes.
        g->ChooseDihedralReflection(verts[0], verts);
        // The wrong choice would show below as well: a horizontal reflection takes the antiprism
        // vertex at 30 degrees to the bottom ring, which has no vertex at that angle.
        EXPECT_EQ(g->mReflection, c.reflection);

        // Every operation of the chosen group maps the model onto itself.
        for (const Mat3& op : AllOperations(*g))
            for (const Vec3D& v : verts)
            {
                Vec3D image;
                op.Transform(image, v);
                bool found = false;
                for (const Vec3D& w : verts)
                    found = found || Vec3Equal(image, w, kEps);
                EXPECT_TRUE(found);
            }
    }
}

TEST(SymGroup, FindersLocateAxes)
{
    // Components of the unit vectors along (1, 1, 1) and (1, 1, 0), the 3-fold and 2-fold
    // directions of the cube.
    const double s3 = std::sqrt(1.0 / 3.0), s2 = std::sqrt(0.5);
    const auto tet = SymGroup::Create(G::kTetrahedral);
    // One-sided class 0 does not answer for the far end; the skipped class holds it.
    EXPECT_EQ(tet->FindAxisByDir({s3, s3, s3}), &tet->mAxisSets[0]);
    EXPECT_EQ(tet->FindAxisByDir({-s3, -s3, -s3}), &tet->mAxisSets[1]);
    // Class 2 is two-sided, so it answers for either end of its axes, unlike class 0.
    EXPECT_EQ(tet->FindAxisByDir({-1, 0, 0}), &tet->mAxisSets[2]);
    EXPECT_EQ(tet->FindAxis({0, -1, 0}), &tet->mAxisSets[2].mAxes[1]);
    EXPECT_EQ(tet->FindAxisByDir({s2, s2, 0}), nullptr);

    const auto oct = SymGroup::Create(G::kOctahedral);
    EXPECT_EQ(oct->FindAxis({-s2, 0, s2}), &oct->mAxisSets[2].mAxes[3]);  // two-sided
    // This lookup takes vectors of any length and either sign, as the following cases show, so
    // callers need not normalize.
    EXPECT_EQ(oct->FindAxisByAbsDir({-2, -2, 2}), &oct->mAxisSets[1]);
    EXPECT_EQ(oct->FindAxisByAbsDir({0, 0, -3}), &oct->mAxisSets[0]);
    EXPECT_EQ(oct->FindAxisByAbsDir({5, 5, 0}), &oct->mAxisSets[2]);
    EXPECT_EQ(oct->FindAxisByAbsDir({1, 2, 3}), nullptr);
    // A zero vector yields the first class and not null, so a caller cannot use null to detect a
    // missing direction.
    EXPECT_EQ(oct->FindAxisByAbsDir({0, 0, 0}), &oct->mAxisSets[0]);

    EXPECT_EQ(oct->FindAxisSetByOrder(3), &oct->mAxisSets[1]);
    EXPECT_EQ(oct->FindAxisSetIndexByOrder(2), 2);
    EXPECT_EQ(oct->FindAxisSetByOrder(5), nullptr);
    EXPECT_EQ(oct->FindAxisSetIndexByOrder(5), -1);
    EXPECT_EQ(oct->GetAxisSetIndex(&oct->mAxisSets[2]), 2);
    EXPECT_EQ(oct->GetAxisSetIndex(nullptr), -1);
    // Class pointers are looked up within this group, so a class of another group is not found.
    EXPECT_EQ(oct->GetAxisSetIndex(&tet->mAxisSets[0]), -1);

    // GetAxis counts through the classes; FindAxisSetOf gives each axis back its class.
    int count = 0;
    for (int s = 0; s < oct->mNumAxisSets; ++s)
        for (int i = 0; i < oct->mAxisSets[s].mNumAxes; ++i, ++count)
        {
            EXPECT_EQ(oct->GetAxis(count), &oct->mAxisSets[s].mAxes[i]);
            EXPECT_EQ(oct->FindAxisSetOf(oct->GetAxis(count)), &oct->mAxisSets[s]);
        }
    // 3 + 4 + 6 axes, which makes 12 the last valid index and 13 the first one out of range.
    EXPECT_EQ(count, 13);
    EXPECT_EQ(oct->GetAxis(13), nullptr);
    EXPECT_EQ(oct->GetAxis(-1), nullptr);
    EXPECT_EQ(oct->FindAxisSetOf(&tet->mAxisSets[0].mAxes[0]), nullptr);
    EXPECT_EQ(tet->GetAxis(4), &tet->mAxisSets[1].mAxes[0]);  // skipped classes count
}

TEST(SymGroup, PerpendicularAxesOfEvenOrder)
{
    // Even-order axes perpendicular to a given axis: published counts.
    struct Case
    {
        const char* name;
        int kind, n;
        // The direction to search around. It is left empty for the icosahedral case, which takes
        // it from the group's first 5-fold axis below.
        Vec3D d;
        // Axes found, not lines: D5 gives 10 because its skipped class of 5 far ends is searched
        // too, while D6 gives its 6. The octahedral 4 are two 4-fold and two 2-fold axes.
        int count;
    };
    const double s3 = std::sqrt(1.0 / 3.0);
    const Case cases[] = {
        {"icosahedral about a 5-fold axis", G::kIcosahedral, 1, {}, 5},
        {"octahedral about a 4-fold axis", G::kOctahedral, 1, {1, 0, 0}, 4},
        {"octahedral about a 3-fold axis", G::kOctahedral, 1, {s3, s3, s3}, 3},
        {"D6 about its main axis", G::kDihedral, 6, {0, 1, 0}, 6},
        {"D5 about its main axis, far ends included", G::kDihedral, 5, {0, 1, 0}, 10},
        {"C4 about its main axis", G::kPyramidal, 4, {0, 1, 0}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto g = SymGroup::Create(c.kind, c.n);
        const Vec3D d = c.kind == G::kIcosahedral ? g->mAxisSets[0].mAxes[0].mDir : c.d;
        int count = 0;
        SymAxis* first = g->FindPerpendicularAxis(d);
        // The search is resumed from the axis found last and ends at null. The limit of 100 stops
        // a search that goes round in circles.
        for (SymAxis* a = first; a && count < 100; a = g->FindNextPerpendicularAxis(d, a), ++count)
        {
            EXPECT_NEAR(Vec3Dot(a->mDir, d), 0.0, kEps);
            EXPECT_EQ(g->FindAxisSetOf(a)->mOrder % 2, 0);
        }
        EXPECT_EQ(count, c.count);
        // From an axis that is not the group's, the search starts over.
        SymAxis stranger;
        EXPECT_EQ(g->FindNextPerpendicularAxis(d, &stranger), first);
    }

    // With w: the perpendicular axis parallel to w.
    const auto oct = SymGroup::Create(G::kOctahedral);
    // Only the direction of w counts, not its length.
    const Vec3D w = {0, -3, 3};
    EXPECT_EQ(oct->FindPerpendicularAxis({1, 0, 0}, &w), &oct->mAxisSets[2].mAxes[5]);
    // A zero w does not narrow the search: the result is axis 1 of class 0, the earliest
    // candidate, since axis 0 is x itself.
    const Vec3D zero = {0, 0, 0};
    EXPECT_EQ(oct->FindPerpendicularAxis({1, 0, 0}, &zero), &oct->mAxisSets[0].mAxes[1]);
    // (1, 2, 3) runs along no axis of the group, so nothing can match.
    const Vec3D skew = {1, 2, 3};
    EXPECT_EQ(oct->FindPerpendicularAxis({1, 0, 0}, &skew), nullptr);
}

TEST(SymGroup, FindMirrorContainingADirection)
{
    const auto oh = MakeGroup(G::kOctahedral, 1, G::kHorizontal);
    Vec3D normal;
    ASSERT_TRUE(oh->FindMirrorContaining(normal, {1, 0, 0}));
    // Several planes of Oh contain x, among them y = 0 and z = 0, so the test asks that the normal
    // be perpendicular and does not fix which plane is returned.
    EXPECT_NEAR(Vec3Dot(normal, {1, 0, 0}), 0.0, kEps);
    const auto td = MakeGroup(G::kTetrahedral, 1, G::kDiagonal);
    // No plane of Td contains the direction (1, 2, 4).
    EXPECT_FALSE(td->FindMirrorContaining(normal, {1, 2, 4}));
    // The planes of Td are those where two coordinates are equal or opposite. (1, 1, 4) lies in x
    // = y, while (1, 2, 4) has no such pair.
    EXPECT_TRUE(td->FindMirrorContaining(normal, {1, 1, 4}));
    EXPECT_NEAR(Vec3Dot(normal, {1, 1, 4}), 0.0, kEps);
}

TEST(SymGroup, SetAndCopyAxisReferenceAndClearMarks)
{
    const auto g = SymGroup::Create(G::kOctahedral);
    EXPECT_TRUE(g->SetAxisReference(0, 1, 1, 0, 0));
    EXPECT_TRUE(Vec3Equal(g->mAxisSets[0].mAxes[1].mRef, {1, 0, 0}, 0.0));
    // The arguments are the target class and axis, then the source class and axis. The reference
    // is taken from the direction of the source, not from its reference.
    EXPECT_TRUE(g->CopyAxisReference(1, 0, 2, 1));
    EXPECT_TRUE(Vec3Equal(g->mAxisSets[1].mAxes[0].mRef, g->mAxisSets[2].mAxes[1].mDir, 0.0));
    // Class 3 does not exist in a group with three classes, and on the next line axis 3 is one
    // past the three 4-fold axes. Both report false.
    EXPECT_FALSE(g->SetAxisReference(3, 0, 1, 0, 0));
    EXPECT_FALSE(g->CopyAxisReference(0, 0, 0, 3));

    // All six low bits are set so that the result shows which ones are marks: clearing removes the
    // lowest four, 0x0F, and keeps 0x30.
    g->mAxisSets[0].mAxes[0].mFlags = 0x3F;
    g->mAxisSets[2].mAxes[5].mFlags = 0x1;
    g->ClearAxisMarks();
    EXPECT_EQ(g->mAxisSets[0].mAxes[0].mFlags, 0x30);
    EXPECT_EQ(g->mAxisSets[2].mAxes[5].mFlags, 0);
}

TEST(SymGroup, ValidReflectionCombinations)
{
    struct Case
    {
        int kind, reflection;
        // The trivial group with a diagonal reflection is expected to be refused here, although
        // ImproperGroups builds and enumerates it. The check is a separate query on kind and
        // reflection and does not stop SetReflectionKind.
        bool valid;
    };
    const Case cases[] = {
        {G::kIcosahedral, G::kVertical, false},      {G::kIcosahedral, G::kDiagonal, false},
        {G::kOctahedral, G::kCentralInversion, false}, {G::kTetrahedral, G::kVertical, false},
        {G::kDihedral, G::kRotationReflection, false}, {G::kPyramidal, G::kDiagonal, false},
        {G::kNoSymmetry, G::kVertical, false},       {G::kUncreated, G::kHorizontal, false},
        {G::kNoSymmetry, G::kDiagonal, false},       {G::kIcosahedral, G::kChiral, true},
        {G::kNoSymmetry, G::kChiral, true},          {G::kOctahedral, G::kHorizontal, true},
        {G::kTetrahedral, G::kDiagonal, true},       {G::kDihedral, G::kVertical, true},
        {G::kPyramidal, G::kVertical, true},         {G::kPyramidal, G::kRotationReflection, true},
        {G::kNoSymmetry, G::kCentralInversion, true}, {G::kDihedral, G::kHorizontal, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SymGroup::IsValidReflection(c.kind, c.reflection), c.valid) << c.kind << " " << c.reflection;
}

TEST(SymGroup, SelectAxisShowsAndRemembersTheAxis)
{
    ScopedScriptedServices scope;
    RecordingShell shell;
    // Declared after shell so that it is destroyed first, which puts the previous shell back while
    // the recording one still exists.
    ScopedShell installed(&shell);
    const auto g = SymGroup::Create(G::kOctahedral);

    // The index counts through the classes: 0 to 2 are the 4-fold axes, so 4 is axis 1 of class 1.
    g->SelectAxis(4);  // the second 3-fold axis
    EXPECT_EQ(SymGroup::SelectedAxis(), &g->mAxisSets[1].mAxes[1]);
    EXPECT_EQ(scope.services.statusText, "Selected 3-fold rotational symmetry axis");
    EXPECT_EQ(shell.invalidations, 1);
    EXPECT_FALSE(shell.lastUpdateNow);
    EXPECT_EQ(shell.lastFlag, 0);
    EXPECT_EQ(shell.pivotUpdates, 1);

    // The same axis again: only the status text.
    scope.services.statusText.clear();
    g->SelectAxis(4);
    EXPECT_EQ(scope.services.statusText, "Selected 3-fold rotational symmetry axis");
    EXPECT_EQ(shell.invalidations, 1);
    EXPECT_EQ(shell.pivotUpdates, 1);

    g->SelectAxis(0);
    EXPECT_EQ(scope.services.statusText, "Selected 4-fold rotational symmetry axis");
    EXPECT_EQ(SymGroup::SelectedAxis(), &g->mAxisSets[0].mAxes[0]);

    // None: redraw, no pivot.
    g->SelectAxis(-1);
    EXPECT_EQ(SymGroup::SelectedAxis(), nullptr);
    // The selections of 4, 0 and -1 each caused a redraw; the repeated 4 did not. The pivot moved
    // just for the two real axes.
    EXPECT_EQ(shell.invalidations, 3);
    EXPECT_EQ(shell.pivotUpdates, 2);

    // Out of range selects nothing.
    g->SelectAxis(12);
    // 12 is selected first so that there is something for the invalid 13 to clear.
    g->SelectAxis(13);
    EXPECT_EQ(SymGroup::SelectedAxis(), nullptr);
    // Selects an axis again, since the last check would pass trivially with an empty selection.
    g->SelectAxis(12);
    EXPECT_EQ(SymGroup::SelectedAxis(), &g->mAxisSets[2].mAxes[5]);

    // Destroying any group drops the selection.
    SymGroup::Create(G::kTetrahedral).reset();
    // The selection is shared by all groups. It is dropped although the selected axis belongs to
    // g, which is still alive, and not to the group destroyed.
    EXPECT_EQ(SymGroup::SelectedAxis(), nullptr);
}
}  // namespace sym_group_test

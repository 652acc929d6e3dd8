// Cell changes of the stellations as undo steps, the stellations kept around a whole-model step, the
// named stellations of the Wenninger numbers opened through the document, and the surface the
// stellation drawing hands to the view.

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/PolyDoc.h"
#include "document/ReflexibilityUndo.h"
#include "document/StellationUndo.h"
#include "document/UndoItem.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UndoKinds.h"
#include "kernel/UserServices.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "mesh/Vert3D.h"
#include "model/CreatePoly.h"
#include "model/FaceVert.h"
#include "model/SimplePoly.h"
#include "model/StellationOptions.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationSurface.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

namespace stellation_undo_test
{
namespace
{
// About 1.618. Its inverse, about 0.618, is the edge of an icosidodecahedron of unit radius.
const double kGoldenRatio = (1.0 + std::sqrt(5.0)) / 2.0;

std::vector<int> IncludedCells(const Stellation* stellation)
{
    std::vector<int> cells;
    // Stops before mLastCell, which is not examined. The indices come out in list order, and the
    // set operations below need that order to be ascending.
    for (const StellationCell* c = stellation->mFirstCell; c && c != stellation->mLastCell; c = c->next)
        if (c->IsIncluded())
            cells.push_back(c->mIndex);
    return cells;
}

std::vector<Vec3D> MeshCorners(Stellation* stellation)
{
    std::vector<Vec3D> corners;
    // Without a mesh the result is empty, which the size checks of the callers then catch.
    if (Model3D* mesh = GetStellationMesh(*stellation, false))
        for (int i = 0; i < mesh->GetNumVerts(); ++i)
            corners.push_back(mesh->GetVert(i)->mPos);
    return corners;
}

double MaxRadius(const std::vector<Vec3D>& points)
{
    // An empty list gives 0, a value that SameUpToScale refuses before it divides.
    double r = 0.0;
    for (const Vec3D& p : points)
        r = std::max(r, Vec3Length(p));
    return r;
}

// Every point of a, scaled to unit outer radius, has a point of b so scaled within the tolerance,
// and the other way round.
bool SameUpToScale(const std::vector<Vec3D>& a, const std::vector<Vec3D>& b, double tol)
{
    const double ra = MaxRadius(a), rb = MaxRadius(b);
    // Unequal counts can't match, and a zero radius would be divided by below.
    if (a.size() != b.size() || ra <= 0.0 || rb <= 0.0)
        return false;
    // Checks one direction only: several points of the first set may find the same partner and
    // leave points of the second unmatched. That is why it is called both ways. Only size is
    // evened out, so both sets must be centred on the origin and turned the same way.
    const auto covered = [tol](const std::vector<Vec3D>& from, double rf, const std::vector<Vec3D>& to, double rt) {
        for (const Vec3D& p : from)
        {
            bool found = false;
            for (const Vec3D& q : to)
            {
                Vec3D ps, qs;
                Vec3Scale(ps, p, 1.0 / rf);
                Vec3Scale(qs, q, 1.0 / rt);
                found = found || Vec3Distance(ps, qs) < tol;
            }
            if (!found)
                return false;
        }
        return true;
    };
    return covered(a, ra, b, rb) && covered(b, rb, a, ra);
}

class StellationUndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mSaved = GetDocumentSettings();
        mSavedOptions = GetStellationOptions();
        // With all options off, reflexibility is not maintained, so a cell can change without its
        // mirror partner. Tests that need the option set it themselves.
        StoreStellationOptions(0);
        GetDocumentSettings().enableTransitions = false;
        ClearUndoList();
        InstallModelUndoByCopy();
        mDoc = std::make_unique<CPolyDoc>();
        ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false)));
        ClearUndoList();
    }
    void TearDown() override
    {
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        mDoc.reset();
        GetDocumentSettings() = mSaved;
        StoreStellationOptions(mSavedOptions);
    }

    Poly& Current() const { return mDoc->GetCurrentRecord()->mPoly; }

    Stellation* Built(bool dual)
    {
        // The dual side is the stellation of the vertices, the other that of the faces. Both
        // belong to the current model, so a test must fetch the pointer again once another model
        // has taken its place.
        Stellation* s = dual ? GetVertStellation(Current()) : GetFaceStellation(Current());
        CreateStellation(Current(), s, kStellationBuilt);
        return s->IsBuilt() ? s : nullptr;
    }

    // A Wenninger stellation opened by name, the question about the stellation pane answered Yes.
    Stellation* OpenWenninger(const char* name)
    {
        // The answer is queued first, because the question comes up while the model is being
        // opened.
        mServices.services.PushAnswer(kIdYes);
        mDoc->OpenModelByName(name);
        return Built(false);
    }

    ScopedScriptedServices mServices;
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    DocumentSettings mSaved;
    int mSavedOptions = 0;
    std::unique_ptr<CPolyDoc> mDoc;
};

TEST_F(StellationUndoTest, ACellCommandIsOneStepOfItsSideThatUndoesAndRedoes)
{
    struct Case
    {
        const char* name;
        bool dual;
        int axis;  // -1: the unsupportable cells
        const char* undoText;
    };
    // The third case needs no other model: the dodecahedron is the dual of the icosahedron, so its
    // cells are on the vertex side of the same Poly.
    const Case kCases[] = {
        {"unsupportable cells of the icosahedron", false, -1, "&Undo Stellation Change"},
        {"cells above the 5-fold axes of the icosahedron", false, 0, "&Undo Stellation Change"},
        {"cells above the 3-fold axes of the dodecahedron", true, 1, "&Undo Dual Stellation Change"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ClearUndoList();
        Stellation* s = Built(c.dual);
        ASSERT_NE(s, nullptr);
        // Gives each case the original polyhedron as its starting point, which the IsOriginal
        // check after the undo relies on.
        s->ResetToOriginal();
        const std::vector<int> before = IncludedCells(s);
        if (c.axis < 0)
            s->SelectUnsupportableCells();
        else
            s->SelectCellsAboveAxis(c.axis);
        const std::vector<int> after = IncludedCells(s);
        ASSERT_NE(after, before);
        EXPECT_EQ(GetUndoStepCount(), 1);
        EXPECT_EQ(UndoMenuText(false), c.undoText);
        const auto* item = dynamic_cast<const UndoOneStel*>(GetNewestUndoItem());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->IsDual(), c.dual);
        // The item holds the symmetric difference of the two states, ascending.
        std::vector<int> changed;
        // If cells 0 and 1 were included before and 0 and 3 after, the difference is 1 and 3.
        // Toggling those two leads from either state to the other, so one list serves undo and
        // redo. Both inputs must be sorted.
        std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                      std::back_inserter(changed));
        EXPECT_EQ(item->GetCells(), changed);

        UndoList::Undo();
        EXPECT_EQ(IncludedCells(s), before);
        EXPECT_TRUE(s->IsOriginal());
        UndoList::Redo();
        EXPECT_EQ(IncludedCells(s), after);
        UndoList::Undo();
        EXPECT_EQ(IncludedCells(s), before);
    }
}

TEST_F(StellationUndoTest, AnItemWhoseCellsWereAllToggledBackIsNotKept)
{
    Stellation* s = Built(false);
    ASSERT_NE(s, nullptr);
    StellationCell* cell = s->FindCell(1);
    ASSERT_NE(cell, nullptr);
    const bool was = cell->IsIncluded();
    AddStelUndo(s);
    // The cell leaves its state and returns to it within one open step, so nothing is left to undo
    // when CloseUndo ends it.
    StellationCell::SetIncluded(cell, !was);
    StellationCell::SetIncluded(cell, was);
    CloseUndo();
    EXPECT_TRUE(IsUndoListEmpty());
    EXPECT_EQ(GetUndoStepCount(), 0);
    // The mark must not outlast the dropped item, since the next step has to record the same cell
    // afresh.
    EXPECT_FALSE(cell->mFlags & kCellUndoRecorded);

    // One cell left changed keeps the item, with that cell alone.
    AddStelUndo(s);
    StellationCell::SetIncluded(cell, !was);
    // The new value is read from the cell each time, so the first call flips cell 2 and the second
    // flips it back. It drops out of the item, while cell 1 stays.
    StellationCell::SetIncluded(s->FindCell(2), !s->FindCell(2)->IsIncluded());
    StellationCell::SetIncluded(s->FindCell(2), !s->FindCell(2)->IsIncluded());
    CloseUndo();
    const auto* item = dynamic_cast<const UndoOneStel*>(GetNewestUndoItem());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetCells(), std::vector<int>{1});
}

TEST_F(StellationUndoTest, UndoTogglesOnlyTheRecordedCellsEvenWhenReflexibilityIsMaintained)
{
    // The compound of five tetrahedra leaves chiral cells without their partners.
    Stellation* s = OpenWenninger("W24");
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->mNumUnmatchedChiralCells, 0);
    ClearUndoList();
    const std::vector<int> chiral = IncludedCells(s);
    // Switched on only after the chiral cells are in place, so that the undo meets a state the
    // option itself would not produce.
    StoreStellationOptions(kCriteriaReflexible);
    AddStelUndo(s);
    s->ResetToOriginal();
    CloseUndo();
    ASSERT_FALSE(IsUndoListEmpty());
    // If the undo followed the option, it would include the mirror partners too. The cell list
    // would then be longer, and no unmatched cells would remain.
    UndoList::Undo();
    EXPECT_EQ(IncludedCells(s), chiral);
    EXPECT_GT(s->mNumUnmatchedChiralCells, 0);
    EXPECT_TRUE(IsReflexibilityMaintained());
}

TEST_F(StellationUndoTest, AWholeModelStepGivesTheStellationBackWhenUndone)
{
    Stellation* w26 = OpenWenninger("W26");
    ASSERT_NE(w26, nullptr);
    // Kept as indices, because the stellation belongs to the model that the cube is about to
    // replace.
    const std::vector<int> cells = IncludedCells(w26);
    ASSERT_FALSE(w26->IsOriginal());
    ClearUndoList();

    ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Open Built-in Model");
    const auto* side = dynamic_cast<const ReflexibilityUndo*>(GetOldestUndoItem());
    ASSERT_NE(side, nullptr);
    // The cube comes with its own stellation on redo, so the icosahedron's cells must be applied
    // only when undoing.
    EXPECT_TRUE(side->mFlags & UndoItem::kSkipOnRedo);
    EXPECT_FALSE(side->GetCells(false).empty());
    // The item has a list for each side. Only the face side was stellated, so the dual list stays
    // empty.
    EXPECT_TRUE(side->GetCells(true).empty());

    UndoList::Undo();
    EXPECT_EQ(Current().mFaces.mCount, 20);
    Stellation* back = GetFaceStellation(Current());
    // Built() is not called here: the undo alone must leave the stellation ready and its cells
    // included.
    ASSERT_TRUE(back->IsBuilt());
    EXPECT_EQ(IncludedCells(back), cells);
    UndoList::Redo();
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_TRUE(GetFaceStellation(Current())->IsOriginal());
}

TEST_F(StellationUndoTest, WenningerStellationsMatchTheirPublishedShapes)
{
    // The stella octangula: the octahedron's only stellation, every cell in it.
    Stellation* w19 = OpenWenninger("W19");
    ASSERT_NE(w19, nullptr);
    EXPECT_EQ(Current().mFaces.mCount, 8);
    // The 14 are the eight tips, which form a cube, and the octahedron's own six corners, where
    // the edges of the two tetrahedra cross.
    EXPECT_EQ(MarkAllUsedSegVerts(w19), 14);
    EXPECT_EQ(w19->GetNumIncludedCells(), w19->GetNumCellRecords());

    // The echidnahedron: every cell of the icosahedron, 92 corners.
    Stellation* w42 = OpenWenninger("W42");
    ASSERT_NE(w42, nullptr);
    EXPECT_EQ(MarkAllUsedSegVerts(w42), 92);
    EXPECT_EQ(w42->GetNumIncludedCells(), w42->GetNumCellRecords());

    // The compound of five octahedra: its outermost corners are an icosidodecahedron's 30, each
    // with four nearest neighbours at 1/phi of the radius.
    Stellation* w23 = OpenWenninger("W23");
    ASSERT_NE(w23, nullptr);
    MarkAllUsedSegVerts(w23);
    const std::vector<Vec3D> corners = MeshCorners(w23);
    const double r = MaxRadius(corners);
    std::vector<Vec3D> outer;
    // The margin is relative to the radius, so rounding doesn't drop an outermost corner, while
    // corners further in are left out.
    for (const Vec3D& p : corners)
        if (Vec3Length(p) > r * (1.0 - 1e-7))
            outer.push_back(p);
    ASSERT_EQ(outer.size(), 30u);
    for (const Vec3D& p : outer)
    {
        int near = 0;
        // Each comparison adds 0 or 1. The point itself is also in the list, but its distance of 0
        // is far from 0.618 r and adds nothing.
        for (const Vec3D& q : outer)
            near += std::fabs(Vec3Distance(p, q) - r / kGoldenRatio) < 1e-7 * r;
        EXPECT_EQ(near, 4);
    }

    // The compound of five tetrahedra leaves chiral cells alone; that of ten adds their partners.
    Stellation* w24 = OpenWenninger("W24");
    ASSERT_NE(w24, nullptr);
    EXPECT_GT(w24->mNumUnmatchedChiralCells, 0);
    // Collected before W25 is opened, while W24 is still the current model. The set absorbs
    // repeats, such as a cell and its mirror both being included. Both are stellations of the
    // icosahedron, so their indices can be compared.
    std::set<int> withMirrors;
    for (const int index : IncludedCells(w24))
    {
        withMirrors.insert(index);
        withMirrors.insert(w24->FindCell(index)->GetMirror()->mIndex);
    }
    Stellation* w25 = OpenWenninger("W25");
    ASSERT_NE(w25, nullptr);
    EXPECT_EQ(w25->mNumUnmatchedChiralCells, 0);
    const std::vector<int> w25Cells = IncludedCells(w25);
    EXPECT_EQ(std::set<int>(w25Cells.begin(), w25Cells.end()), withMirrors);
}

TEST_F(StellationUndoTest, TheSmallTriambicIcosahedronIsTheDualOfTheSmallDitrigonalIcosidodecahedron)
{
    Stellation* w26 = OpenWenninger("W26");
    ASSERT_NE(w26, nullptr);
    EXPECT_EQ(MarkAllUsedSegVerts(w26), 32);
    const std::vector<Vec3D> corners = MeshCorners(w26);
    ASSERT_EQ(corners.size(), 32u);

    ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("Small Ditrigonal Icosidodecahedron", nullptr, false)));
    std::vector<Vec3D> dualVerts;
    // The point stored with a face serves as the dual's vertex for it. Twenty triangles and twelve
    // pentagrams give the 32 expected corners.
    for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
        dualVerts.push_back(f->mPoint);
    ASSERT_EQ(dualVerts.size(), 32u);
    EXPECT_TRUE(SameUpToScale(corners, dualVerts, 1e-6));
}

// The area of the triangles a drawing hands to the view, at the model's own scale.
template <typename Draw>
double DrawnArea(const Poly& poly, Draw draw)
{
    RecordingSceneDrawer drawer;
    {
        ScopedSceneDrawer scope(&drawer);
        draw();
    }
    double area = 0.0;
    // Adds up triangles without regard to overlap, so a part drawn twice counts twice. Half the
    // length of the cross product is the area whichever way round the corners run.
    for (const RecordingSceneDrawer::Call& call : drawer.calls)
        if (call.name == "AddTriangle")
        {
            const std::vector<double>& v = call.values;
            const Vec3D a{v[0], v[1], v[2]}, b{v[3], v[4], v[5]}, c{v[6], v[7], v[8]};
            Vec3D ab, ac, n;
            Vec3Sub(ab, b, a);
            Vec3Sub(ac, c, a);
            Vec3Cross(n, ab, ac);
            area += 0.5 * Vec3Length(n);
        }
    // Areas grow with the square of the scale: at a display scale of 2 the drawn sum is four times
    // the model's.
    return area / (poly.mDisplayScale * poly.mDisplayScale);
}

TEST_F(StellationUndoTest, TheStellationDrawingCoversTheSurfaceOnce)
{
    // The unit icosahedron at its original polyhedron: twenty faces of edge 4 / sqrt(10 + 2 sqrt 5).
    const double edge = 4.0 / std::sqrt(10.0 + 2.0 * std::sqrt(5.0));
    EXPECT_NEAR(DrawnArea(Current(), [&] { DrawStellationView(Current(), false, 1.0, 1.0); }),
                5.0 * std::sqrt(3.0) * edge * edge, 1e-9);
    EXPECT_EQ(DrawCompoundView(Current(), 1.0, 1.0), 0);

    // The stella octangula of the unit octahedron: 24 equilateral triangles of edge sqrt 2.
    ASSERT_NE(OpenWenninger("W19"), nullptr);
    // Each small triangle has area sqrt(3) / 2, so 24 make 12 sqrt(3), about 20.78. Drawing the
    // tetrahedra's faces whole would add the eight hidden middle triangles and give 16 sqrt(3),
    // about 27.71.
    EXPECT_NEAR(DrawnArea(Current(), [&] { DrawStellationView(Current(), false, 1.0, 1.0); }), 12.0 * std::sqrt(3.0),
                1e-9);
    EXPECT_EQ(DrawCompoundView(Current(), 1.0, 1.0), 8);
}
}  // namespace
}  // namespace stellation_undo_test

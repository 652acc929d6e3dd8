/*
 * Exercises the element lists of a 4D polytope on small hand-built figures, chiefly five-cell
 * simplices: creation, deletion, indexing, copying, compounding, colours and the link between base
 * and dual. The tests change the polytope through its own calls or by writing its fields, then
 * read counts, pointers and flags back, so a broken link shows as a wrong count or a stale
 * pointer. The selection, the display options, the cell hiding mode and the query for the side
 * shown live outside the polytope and are shared by all code in the process. Where status text or
 * a message box is checked, a ScopedScriptedServices has to be alive before the call that produces
 * it.
 */
#include "Polytope4DFixtures.h"

#include "kernel/ColorRGB.h"
#include "kernel/ScriptedServices.h"
#include "model/ElementDisplayOptions.h"
#include "polytope4d/Polytope4D.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace polytope_4d_test
{
namespace
{
using Polytope4DTest = Polytope4DTestBase;
}  // namespace

TEST_F(Polytope4DTest, EmptyPolytope)
{
    Polytope4D p;
    EXPECT_EQ(p.mFlags, 0x1Eu);
    EXPECT_EQ(p.GetCell(0), nullptr);
    EXPECT_EQ(p.GetVert(-1), nullptr);
    EXPECT_EQ(p.GetDual(), nullptr);
    EXPECT_EQ(p.GetCurrentCell(true), nullptr);
    EXPECT_EQ(p.GetNumParts(), 0);
    // Having no parts gives genus 1, not 0. A single simplex part gives 0, as SimplexStructure
    // checks.
    EXPECT_EQ(p.GetGenus(), 1);
    EXPECT_DOUBLE_EQ(p.mScale, 1.0);
    // A null polytope is accepted here and gets the neutral radius 1.
    EXPECT_DOUBLE_EQ(Polytope4D::GetRadius(nullptr), 1.0);
}

TEST_F(Polytope4DTest, NewVertexSnapsTinyComponents)
{
    Polytope4D p;
    // The components of size 1e-8 and 3e-8 must come out as exactly 0, hence the exact comparisons
    // below, while 0.5 and 1 are kept unchanged.
    const Vec4D pos{1e-8, 0.5, -3e-8, 1};
    Vert4D* v = p.NewVert(&pos);
    EXPECT_EQ(v->mPos.x, 0.0);
    EXPECT_EQ(v->mPos.y, 0.5);
    EXPECT_EQ(v->mPos.z, 0.0);
    EXPECT_EQ(v->mPos.w, 1.0);
    // A null position is allowed. It leaves w at 0, since w is a real fourth coordinate here and
    // not a homogeneous 1.
    Vert4D* origin = p.NewVert(nullptr);
    EXPECT_EQ(origin->mPos.w, 0.0);
    EXPECT_EQ(Vert4D::GetIndex(origin), 1);
    EXPECT_EQ(p.GetVert(1), origin);
    EXPECT_EQ(p.mNumVerts, 2);
}

TEST_F(Polytope4DTest, SimplexStructure)
{
    Polytope4D p;
    AddSimplex(p, 0.0, 0x0000FF);
    EXPECT_EQ(p.mNumVerts, 5);
    // Any three of the five vertices span a face and any four span a cell, which gives 10 faces
    // and 5 cells.
    EXPECT_EQ(p.mNumFaces, 10);
    EXPECT_EQ(p.mNumCells, 5);
    // Five cells with four faces each make 20 uses of a face, shared out as two for each of the 10
    // faces.
    for (int f = 0; f < 10; ++f)
        EXPECT_EQ(p.GetFace(f)->mNumCells, 2) << "face " << f;
    // Every two cells of the simplex meet in a face.
    for (int c = 0; c < 5; ++c)
    {
        // A set merges duplicates, so a size of 4 proves the neighbours distinct. With the cell
        // itself and null ruled out below, they are the other four cells.
        std::set<Cell4D*> neighbours;
        for (int i = 0; i < 4; ++i)
            neighbours.insert(p.GetCell(c)->GetNeighbour(i));
        EXPECT_EQ(neighbours.size(), 4u);
        EXPECT_FALSE(neighbours.count(p.GetCell(c)));
        EXPECT_FALSE(neighbours.count(nullptr));
    }
    // Replacing a face keeps both faces' cell counts right.
    Cell4D* cell = p.GetCell(0);
    Face4D* old = cell->mFaces[0];
    // Setting a null face detaches the cell from the old one, so that face drops from two cells to
    // one until it is put back.
    cell->SetFace(0, nullptr);
    EXPECT_EQ(old->mNumCells, 1);
    cell->SetFace(0, old);
    EXPECT_EQ(old->mNumCells, 2);

    // Genus from the parts: the simplex's boundary is a 3-sphere, genus 0.
    AddPart(p, p.GetCell(0), true);
    // Vertices minus edges plus faces minus cells: 5 - 10 + 10 - 5 = 0.
    EXPECT_EQ(p.GetPart(0)->GetEulerCharacteristic(), 0);
    EXPECT_EQ(p.GetPart(0)->GetGenus(), 0);
    EXPECT_EQ(p.GetGenus(), 0);
    EXPECT_EQ(p.GetPart(1), nullptr);
}

TEST_F(Polytope4DTest, ScaleMovesPositionsCentresAndOffsets)
{
    Polytope4D p;
    AddSimplex(p, 0.0, 0x0000FF);
    Cell4D* cell = p.GetCell(0);
    // Centre, radius and plane are given known values by hand, so that each result after scaling
    // can be told exactly: 1 becomes 3, 2 becomes 6 and -0.5 becomes -1.5.
    cell->mCentre = {1, 1, 1, 1};
    cell->mRadius = 2.0;
    cell->mPlane.n = {0, 0, 0, 1};
    cell->mPlane.d = -0.5;
    // A factor this close to 1 must leave the position at exactly 1.0, although the plain product
    // would differ from 1.0 in a double.
    p.Scale(1.00000001);
    EXPECT_EQ(p.GetVert(0)->mPos.x, 1.0);
    p.Scale(3.0);
    EXPECT_EQ(p.GetVert(0)->mPos.x, 3.0);
    EXPECT_EQ(p.GetVert(4)->mPos.w, 6.0);
    EXPECT_EQ(cell->mCentre.y, 3.0);
    EXPECT_EQ(cell->mRadius, 6.0);
    EXPECT_EQ(cell->mPlane.d, -1.5);
    // Uniform scaling moves a plane along its normal without turning it, so only the offset
    // changes and the normal keeps unit length.
    EXPECT_EQ(cell->mPlane.n.w, 1.0);
}

TEST_F(Polytope4DTest, RadiusIsTheSizeHintUnlessIncomplete)
{
    Polytope4D p;
    p.mMidRadius = 2.5;
    EXPECT_DOUBLE_EQ(Polytope4D::GetRadius(&p), 2.5);
    // Any one of these flags is enough to replace the size hint by 1. Each is taken off again at
    // the end of its round, so that the next is tested alone.
    for (uint32_t flag : {Polytope4D::kNoCellsFormed, Polytope4D::kNotClosed, Polytope4D::kNoFiniteDual})
    {
        p.mFlags |= flag;
        EXPECT_DOUBLE_EQ(Polytope4D::GetRadius(&p), 1.0);
        p.mFlags &= ~flag;
    }
}

TEST_F(Polytope4DTest, SelectingACellShowsItAndClearsTheRest)
{
    ScopedScriptedServices scope;
    Polytope4D p;
    AddSimplex(p, 0.0, 0x0000FF);
    Selection4D& sel = GetSelection4D();
    // A vertex is selected first, so that the test can see it dropped when a cell is selected.
    sel.mVert = p.GetVert(0);
    Cell4D::Select(p.GetCell(2));
    EXPECT_EQ(sel.mCell, p.GetCell(2));
    EXPECT_EQ(sel.mVert, nullptr);
    EXPECT_EQ(p.mCurrentCell, p.GetCell(2));
    // The text counts cells from 1, so the cell at index 2 is reported as 3 and the one at index
    // 4, further down, as 5.
    EXPECT_EQ(scope.services.statusText, "Selected base cell 3 (type 0, 4-hedron)");
    EXPECT_EQ(p.GetCurrentCell(true), p.GetCell(2));

    p.mFlags |= Polytope4D::kIsDual;
    Cell4D::Select(p.GetCell(4));
    EXPECT_EQ(scope.services.statusText, "Selected dual cell 5 (type 0, 4-hedron)");
    p.mFlags &= ~Polytope4D::kIsDual;

    // Selecting null empties the selection only. The current cell is kept separately in the
    // polytope and outlives it.
    Cell4D::Select(nullptr);
    EXPECT_EQ(sel.mCell, nullptr);
    EXPECT_EQ(p.GetCurrentCell(true), p.GetCell(4));  // the current cell stays
}

TEST_F(Polytope4DTest, DeletingElementsDropsSelectionAndCurrent)
{
    auto p = std::make_unique<Polytope4D>();
    AddSimplex(*p, 0.0, 0x0000FF);
    Cell4D::Select(p->GetCell(1));
    // The current vertex is set directly and the cell through Select, so both the polytope's own
    // pointers and the shared selection are covered.
    p->mCurrentVert = p->GetVert(3);
    p->Clear();
    // The selection lies outside the polytope, so deletion has to reset it, or it would go on
    // pointing at a freed cell.
    EXPECT_EQ(GetSelection4D().mCell, nullptr);
    EXPECT_EQ(p->mCurrentVert, nullptr);
    EXPECT_EQ(p->mNumCells, 0);
    // These are the flags of a newly made polytope, so clearing returns them to their starting
    // state.
    EXPECT_EQ(p->mFlags, 0x1Eu);
}

// Walks read the elements from an array kept beside the list: after any mix of additions, deletions
// and clearing it must hold exactly the list, in its order.
TEST_F(Polytope4DTest, ElementArrayFollowsTheListThroughChanges)
{
    Polytope4D p;
    // Walks the linked list for the expected order, then compares it with the array, the cell
    // count and the lookup by index. The text names the step in a failure message.
    auto expectArrayIsList = [&p](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<Element4D*>& cells = p.ElementsOf(Element4D::kCellKind);
        std::vector<Element4D*> listed;
        for (Element4D* e = p.mFirstCell; e; e = e->next)
            listed.push_back(e);
        EXPECT_EQ(cells, listed);
        EXPECT_EQ(int(listed.size()), p.mNumCells);
        for (int i = 0; i < p.mNumCells; ++i)
            EXPECT_EQ(p.GetCell(i), listed[size_t(i)]);
    };
    // These cells exist before the array is first asked for, so the first check covers filling it
    // from a ready list. The next cell is added to an array that has already been read.
    for (int i = 0; i < 3; ++i)
        p.NewCell(0);
    expectArrayIsList("made before the array was read");
    Cell4D* added = p.NewCell(0);
    expectArrayIsList("made after the array was read");
    p.DeleteCell(p.GetCell(1));
    expectArrayIsList("one in the middle deleted");
    // The number of cells runs 3, 4, 3, then 2 and 3 again here, 0 after clearing and 2 at the
    // end. Deleting the tail and adding at once checks that the new cell takes the last place.
    p.DeleteCell(added);
    Cell4D* last = p.NewCell(0);
    expectArrayIsList("the last deleted and another made");
    EXPECT_EQ(p.ElementsOf(Element4D::kCellKind).back(), last);
    p.Clear();
    expectArrayIsList("cleared");
    p.NewCell(0);
    p.NewCell(0);
    expectArrayIsList("made after clearing");
}

TEST_F(Polytope4DTest, ElementColours)
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mDefaultEdgeColor = {0.0f, 1.0f, 0.0f};
    // Packed colours hold the first component in the low byte, so {1, 0, 0} corresponds to
    // 0x0000FF. The edge colour {0, 1, 0} reads the same in either byte order.
    options.mDefaultVertColor = {1.0f, 0.0f, 0.0f};
    EXPECT_EQ(Edge4D::GetColor(nullptr), 0x00FF00u);
    Polytope4D p;
    Vert4D* v = p.NewVert(nullptr);
    Edge4D* e = p.NewEdge(v, p.NewVert(nullptr));
    // A new edge follows the default from the options until a colour of its own is stored.
    EXPECT_EQ(Edge4D::GetColor(e), 0x00FF00u);
    e->mColor = 0x123456;
    EXPECT_EQ(Edge4D::GetColor(e), 0x123456u);

    v->mColor = 0xABCDEF;
    // A vertex's stored colour counts only while this option is on. With it off the vertex shows
    // 0x0000FF, which is also the answer for a null vertex under either setting.
    options.mColorVertsSameAsDualFace = false;
    EXPECT_EQ(Vert4D::GetColor(v), 0x0000FFu);
    options.mColorVertsSameAsDualFace = true;
    EXPECT_EQ(Vert4D::GetColor(v), 0xABCDEFu);
    EXPECT_EQ(Vert4D::GetColor(nullptr), 0x0000FFu);
    EXPECT_EQ(p.NewCell(2)->mColor, 0x0000FFu);
}

TEST_F(Polytope4DTest, CopyKeepsPositionsColoursAndCurrentElements)
{
    Polytope4D p;
    AddSimplex(p, 0.0, 0x00AA00);
    p.GetCell(3)->mFlags |= Element4D::kHidden;
    p.GetCell(2)->mOpacity = 0.5f;
    // The current elements sit at different indices, 2 and 4, so mixing them up or falling back to
    // the first would show.
    p.mCurrentCell = p.GetCell(2);
    p.mCurrentVert = p.GetVert(4);
    p.mScale = 4.0;
    p.mFlags |= Polytope4D::kNoCellsFormed;

    std::unique_ptr<Polytope4D> copy = Polytope4D::Copy(&p, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mNumVerts, 5);
    EXPECT_EQ(copy->mNumFaces, 10);
    EXPECT_EQ(copy->mNumCells, 5);
    EXPECT_EQ(copy->mScale, 4.0);
    EXPECT_TRUE(copy->mFlags & Polytope4D::kNoCellsFormed);
    EXPECT_TRUE(copy->mFlags & Polytope4D::kDualColored);
    // The current pointers have to be translated to the copy's own elements of equal index. Copied
    // as they stand they would still refer to the source.
    EXPECT_EQ(copy->mCurrentCell, copy->GetCell(2));
    EXPECT_EQ(copy->mCurrentVert, copy->GetVert(4));
    EXPECT_TRUE(copy->GetCell(3)->mFlags & Element4D::kHidden);
    EXPECT_EQ(copy->GetCell(2)->mOpacity, 0.5f);
    for (int f = 0; f < 10; ++f)
    {
        for (int k = 0; k < 3; ++k)
        {
            // The corner must belong to the copy and have the index of its counterpart in the
            // source, otherwise the copied face would depend on the source staying alive.
            const Vert4D* corner = copy->GetFace(f)->mVerts[k];
            ASSERT_EQ(corner->mOwner, copy.get());
            EXPECT_EQ(Vert4D::GetIndex(corner), Vert4D::GetIndex(p.GetFace(f)->mVerts[k]));
        }
        EXPECT_EQ(copy->GetFace(f)->mNumCells, 2);
    }
    EXPECT_EQ(copy->GetCell(0)->mColor, 0x00AA00u);
    EXPECT_EQ(Polytope4D::Copy(nullptr, 0), nullptr);
}

TEST_F(Polytope4DTest, KeepingOrDeletingOnePartOfACompound)
{
    Polytope4D p;
    AddSimplex(p, 0.0, 0x0000FF);
    AddSimplex(p, 10.0, 0x00FF00);
    AddPart(p, p.GetCell(0), true);
    AddPart(p, p.GetCell(5), true);
    // Cells 0 to 4 form the first part and 5 to 9 the second, so this current cell picks the
    // second part for both copies below.
    p.mCurrentCell = p.GetCell(7);

    std::unique_ptr<Polytope4D> kept = Polytope4D::Copy(&p, Polytope4D::kCopyOnlyPart);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->mNumCells, 5);
    EXPECT_EQ(kept->mNumVerts, 5);
    EXPECT_EQ(kept->mNumFaces, 10);
    EXPECT_EQ(kept->GetCell(0)->mColor, 0x00FF00u);
    EXPECT_EQ(kept->GetVert(0)->mPos.w, 10.0);
    // Cell 7 of the source is the third cell of its part, 7 - 5 = 2, and keeps that place in the
    // copy.
    EXPECT_EQ(kept->mCurrentCell, kept->GetCell(2));

    std::unique_ptr<Polytope4D> rest = Polytope4D::Copy(&p, Polytope4D::kCopyWithoutPart);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->mNumCells, 5);
    EXPECT_EQ(rest->GetCell(4)->mColor, 0x0000FFu);
    EXPECT_EQ(rest->GetVert(4)->mPos.w, 2.0);
    // The current cell went with the part left out, so the copy has none, not a substitute.
    EXPECT_EQ(rest->mCurrentCell, nullptr);

    // The source keeps no marks and numbers its elements afresh.
    for (int c = 0; c < 10; ++c)
        EXPECT_FALSE(p.GetCell(c)->mFlags & Element4D::kMark);
    EXPECT_EQ(Vert4D::GetIndex(p.GetVert(7)), 7);

    ScopedScriptedServices scope;
    Polytope4D single;
    AddSimplex(single, 0.0, 0x0000FF);
    AddPart(single, single.GetCell(0), true);
    single.mCurrentCell = single.GetCell(0);
    // With a single part there is nothing to separate, so the copy is refused with a message and a
    // null result.
    EXPECT_EQ(Polytope4D::Copy(&single, Polytope4D::kCopyOnlyPart), nullptr);
    // This has to be an ASSERT, because the next line reads through the last recorded call.
    ASSERT_EQ(scope.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(scope.services.LastCall()->text, "Polytope only has one part");
}

TEST_F(Polytope4DTest, CompoundHoldsBothAtTheirSizes)
{
    Polytope4D a;
    AddSimplex(a, 0.0, 0x0000FF);
    a.mScale = 2.0;
    Polytope4D b;
    AddSimplex(b, 0.0, 0x00FF00);
    b.mScale = 3.0;
    std::unique_ptr<Polytope4D> both = Polytope4D::MakeCompound(&a, &b, false);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->mNumVerts, 10);
    EXPECT_EQ(both->mNumFaces, 20);
    EXPECT_EQ(both->mNumCells, 10);
    EXPECT_EQ(both->mScale, 1.0);
    // Each figure's scale is worked into its positions and the compound itself has scale 1. The
    // last simplex vertex has w = 2, which gives 2 * 2 = 4 from the first figure and 2 * 3 = 6
    // from the second.
    EXPECT_EQ(both->GetVert(4)->mPos.w, 4.0);
    EXPECT_EQ(both->GetVert(9)->mPos.w, 6.0);
    // Face 10 is the first of the second figure. Its vertex references are shifted by the five
    // vertices that come before them.
    EXPECT_EQ(Vert4D::GetIndex(both->GetFace(10)->mVerts[0]), 5);
    EXPECT_EQ(both->GetCell(9)->mColor, 0x00FF00u);
    for (int f = 0; f < 20; ++f)
        EXPECT_EQ(both->GetFace(f)->mNumCells, 2);

    // A null second figure is allowed and leaves just the first.
    std::unique_ptr<Polytope4D> one = Polytope4D::MakeCompound(&a, nullptr, false);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->mNumCells, 5);
}

TEST_F(Polytope4DTest, CurrentElementsFollowTheSideShown)
{
    Polytope4D base;
    AddSimplex(base, 0.0, 0x0000FF);
    // Allocated with new and never deleted here, because the base takes ownership through mDual.
    // The dual's pointer back to the base does not own it.
    auto* dual = new Polytope4D;
    AddSimplex(*dual, 0.0, 0x00FF00);
    base.mDual = dual;
    dual->mDual = &base;
    dual->mFlags |= Polytope4D::kIsDual;
    base.mCurrentCell = base.GetCell(1);
    dual->mCurrentCell = dual->GetCell(3);
    base.mCurrentVert = base.GetVert(2);
    base.mCurrentFace = base.GetFace(4);
    dual->mCurrentFace = dual->GetFace(7);

    EXPECT_EQ(base.GetCurrentCell(false), base.GetCell(1));
    EXPECT_EQ(base.GetCurrentFace(false), base.GetFace(4));
    EXPECT_EQ(base.GetDualIfBuilt(), dual);
    // The dual's mDual is set, yet this call answers null on the dual's side, while GetDual
    // further down does lead back to the base.
    EXPECT_EQ(dual->GetDualIfBuilt(), nullptr);
    // From here on the dual counts as the side shown. Calls with false then answer with the dual's
    // elements, and calls with true stay with the polytope they are made on.
    Polytope4D::SetShowsDualQuery([] { return true; });
    EXPECT_EQ(base.GetCurrentCell(false), dual->GetCell(3));
    EXPECT_EQ(base.GetCurrentFace(false), dual->GetFace(7));
    EXPECT_EQ(base.GetCurrentFace(true), base.GetFace(4));
    GetSelection4D().mFace = base.GetFace(9);
    EXPECT_EQ(base.GetCurrentFace(false), base.GetFace(9));  // the selection wins
    GetSelection4D().mFace = nullptr;
    EXPECT_EQ(base.GetCurrentCell(true), base.GetCell(1));
    EXPECT_EQ(base.GetCurrentVert(false), nullptr);  // the dual has no current vertex yet
    // The query is static and would outlast this test, so it is taken out again.
    Polytope4D::SetShowsDualQuery(nullptr);

    // The dual's cells carry the colours back to the base's vertices of equal index.
    dual->GetCell(2)->mColor = 0x112233;
    dual->GetCell(2)->mOpacity = 0.25f;
    base.CopyColorsFromDual();
    EXPECT_EQ(base.GetVert(2)->mColor, 0x112233u);
    EXPECT_EQ(base.GetVert(2)->mOpacity, 0.25f);

    // The flag hides the dual without deleting it: the same pointer is back as soon as the flag is
    // cleared.
    base.mFlags |= Polytope4D::kNoFiniteDual;
    EXPECT_EQ(base.GetDual(), nullptr);
    base.mFlags &= ~Polytope4D::kNoFiniteDual;
    EXPECT_EQ(base.GetDual(), dual);
    EXPECT_EQ(dual->GetDual(), &base);
    // Clearing the base deletes its dual (checked by the sanitizer build).
}

TEST_F(Polytope4DTest, EdgeEndsFollowCreationOrderWhateverTheAddresses)
{
    // Deleting and creating again lets later vertices reuse earlier addresses, so that creation and
    // address order part.
    Polytope4D p;
    std::vector<Vert4D*> created;
    for (int i = 0; i < 40; ++i)
    {
        const Vec4D pos{double(i), 0, 0, 0};
        created.push_back(p.NewVert(&pos));
        if (i % 3 == 2)
        {
            // Removes the vertex before the newest on every third round, at i = 2, 5 and so on up
            // to 38. That takes out 13 of the 40 vertices, and created keeps the other 27 in
            // creation order.
            p.DeleteVert(created[created.size() - 2]);
            created.erase(created.end() - 2);
        }
    }
    for (size_t i = 0; i < created.size(); ++i)
        for (size_t j = i + 1; j < created.size(); ++j)
        {
            Vert4D* earlier = created[i];
            Vert4D* later = created[j];
            // Both argument orders are tried for each pair, since the first end must not depend on
            // how the edge was asked for.
            EXPECT_EQ(p.NewEdge(later, earlier)->mVerts[0], earlier);
            EXPECT_EQ(p.NewEdge(earlier, later)->mVerts[0], earlier);
        }
    // The edge vector then points from the earlier vertex to the later one in every run.
    Vec4D v;
    // The last pair joins the vertices at x = 38 and x = 39, so a vector from the earlier to the
    // later has a positive x.
    static_cast<Edge4D*>(p.mLastEdge)->GetVector(v);
    EXPECT_GT(v.x, 0.0);
}

TEST_F(Polytope4DTest, DeletionKeepsIndicesOnlyAtTheTail)
{
    struct DeleteCase
    {
        const char* name;
        uint32_t kind;
        int which;  // index of the element deleted
    };
    const DeleteCase kCases[] = {
        {"last vertex", Element4D::kVertKind, 4},  {"first vertex", Element4D::kVertKind, 0},
        {"middle vertex", Element4D::kVertKind, 2}, {"last face", Element4D::kFaceKind, 9},
        {"middle face", Element4D::kFaceKind, 3},   {"last cell", Element4D::kCellKind, 4},
        {"first cell", Element4D::kCellKind, 0},
    };
    // Indexed by element kind, so the order must be vertex, edge, face, cell, as in the arrays of
    // counts and list heads below.
    const uint32_t kValid[4] = {Polytope4D::kVertIndicesValid, Polytope4D::kEdgeIndicesValid,
                                Polytope4D::kFaceIndicesValid, Polytope4D::kCellIndicesValid};
    for (const DeleteCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Polytope4D p;
        AddSimplex(p, 0.0, 0x0000FF);
        const int before[4] = {p.mNumVerts, 0, p.mNumFaces, p.mNumCells};
        // The casts give the three branches a common type, which the conditional operator needs.
        Element4D* doomed = c.kind == Element4D::kVertKind   ? static_cast<Element4D*>(p.GetVert(c.which))
                            : c.kind == Element4D::kFaceKind ? static_cast<Element4D*>(p.GetFace(c.which))
                                                             : static_cast<Element4D*>(p.GetCell(c.which));
        // Has to be read before the deletion, as doomed is a dangling pointer afterwards.
        const bool wasLast = doomed->next == nullptr;
        if (c.kind == Element4D::kVertKind)
            p.DeleteVert(static_cast<Vert4D*>(doomed));
        else if (c.kind == Element4D::kFaceKind)
            p.DeleteFace(static_cast<Face4D*>(doomed));
        else
            p.DeleteCell(static_cast<Cell4D*>(doomed));
        const int after[4] = {p.mNumVerts, 0, p.mNumFaces, p.mNumCells};
        EXPECT_EQ(after[c.kind], before[c.kind] - 1);
        // Removing the tail leaves 0, 1, 2, 3 in order, so the indices stay valid. Removing vertex
        // 2 leaves 0, 1, 3, 4, so they do not. The flag is checked before the lookups below, which
        // renumber on demand.
        EXPECT_EQ((p.mFlags & kValid[c.kind]) != 0, wasLast);
        // Whatever was deleted, the elements are numbered 0, 1, 2 ... along the list again, and
        // looked up by those numbers.
        Element4D* heads[4] = {p.mFirstVert, p.mFirstEdge, p.mFirstFace, p.mFirstCell};
        int i = 0;
        for (Element4D* e = heads[c.kind]; e; e = e->next, ++i)
        {
            if (c.kind == Element4D::kVertKind)
            {
                EXPECT_EQ(Vert4D::GetIndex(static_cast<Vert4D*>(e)), i);
                EXPECT_EQ(p.GetVert(i), e);
            }
            else if (c.kind == Element4D::kFaceKind)
            {
                EXPECT_EQ(Face4D::GetIndex(static_cast<Face4D*>(e)), i);
                EXPECT_EQ(p.GetFace(i), e);
            }
            else
            {
                // Cell numbers start at 1, unlike the vertex and face indices, which start at 0.
                EXPECT_EQ(Cell4D::GetNumber(static_cast<Cell4D*>(e)), i + 1);
                EXPECT_EQ(p.GetCell(i), e);
            }
        }
        EXPECT_EQ(i, after[c.kind]);
        // The lookups have restored the flag, whichever element was deleted.
        EXPECT_TRUE(p.mFlags & kValid[c.kind]);
    }
}

TEST_F(Polytope4DTest, DeletingTheCurrentElementMakesTheFirstCurrent)
{
    Polytope4D p;
    AddSimplex(p, 0.0, 0x0000FF);
    p.mCurrentVert = p.GetVert(0);
    p.mCurrentFace = p.GetFace(6);
    p.mCurrentCell = p.GetCell(3);
    Cell4D::Select(p.GetCell(3));

    p.DeleteVert(p.GetVert(0));
    // GetVert(0) now gives the vertex that used to be second, and the current vertex must have
    // moved to it.
    EXPECT_EQ(p.mCurrentVert, p.GetVert(0));
    EXPECT_EQ(p.mCurrentVert->mPos.y, 1.0);  // the old second vertex
    p.DeleteFace(p.GetFace(6));
    EXPECT_EQ(p.mCurrentFace, p.GetFace(0));
    p.DeleteCell(p.GetCell(3));
    EXPECT_EQ(p.mCurrentCell, p.GetCell(0));
    // The current cell passes to the first cell, but the selection is emptied and not passed on.
    EXPECT_EQ(GetSelection4D().mCell, nullptr);

    // Deleting another element leaves the current one alone.
    Vert4D* current = p.mCurrentVert;
    p.DeleteVert(p.GetVert(2));
    EXPECT_EQ(p.mCurrentVert, current);
    // The last vertex gone, none is current.
    while (p.mFirstVert)
        p.DeleteVert(static_cast<Vert4D*>(p.mFirstVert));
    EXPECT_EQ(p.mCurrentVert, nullptr);
    EXPECT_EQ(p.mNumVerts, 0);
    EXPECT_EQ(p.GetVert(0), nullptr);
}

TEST_F(Polytope4DTest, OpacitySnapsAndCountsTranslucentCells)
{
    Polytope4D p;
    AddSimplex(p, 0.0, 0x0000FF);
    Cell4D* cell = p.GetCell(1);
    // Opacities very near either end become exactly 1 or 0. A cell rounded up to 1 is opaque and
    // must not enter the translucent count.
    cell->SetOpacity(0.996f);
    EXPECT_EQ(cell->mOpacity, 1.0f);
    EXPECT_EQ(p.mNumTranslucentCells, 0);
    cell->SetOpacity(0.004f);
    EXPECT_EQ(cell->mOpacity, 0.0f);
    // Fully transparent counts as translucent too: whatever is below 1 is included.
    EXPECT_EQ(p.mNumTranslucentCells, 1);
    cell->SetOpacity(0.5f);  // still translucent: counted once
    EXPECT_EQ(p.mNumTranslucentCells, 1);
    p.GetCell(2)->SetOpacity(0.3f);
    EXPECT_EQ(p.mNumTranslucentCells, 2);
    cell->SetOpacity(1.0f);
    EXPECT_EQ(p.mNumTranslucentCells, 1);
    // Cell 2 was still at 0.3, so its deletion has to lower the count as well, from 1 to 0.
    p.DeleteCell(p.GetCell(2));
    EXPECT_EQ(p.mNumTranslucentCells, 0);
}

TEST_F(Polytope4DTest, EmptyCellTakesFacesInOrder)
{
    Polytope4D p;
    std::vector<Face4D*> faces;
    for (int i = 0; i < 9; ++i)
        faces.push_back(p.NewFace(4));
    Cell4D* cell = p.NewEmptyCell();
    EXPECT_EQ(cell->mNumFaces, 0);
    for (Face4D* face : faces)
        cell->AddFace(face);
    ASSERT_EQ(cell->mNumFaces, 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(cell->mFaces[i], faces[size_t(i)]);
    // AddFace fills only the cell's side of the link. SetFace, by contrast, also enters the cell
    // in the face.
    EXPECT_EQ(faces[0]->mNumCells, 0);  // the completion gives faces their cells
    EXPECT_TRUE(cell->HasFace(faces[8]));
}

TEST_F(Polytope4DTest, FaceCellsGrowPastTwoAndCloseGaps)
{
    // A broken input: three cells name one face. Nothing may be written past the face's slots.
    Polytope4D p;
    Face4D* shared = p.NewFace(3);
    EXPECT_EQ(shared->GetNumCellSlots(), 2);
    Cell4D* cells[3];
    for (Cell4D*& cell : cells)
    {
        // Each cell has a single face slot, so slot 0 is the only link between it and the shared
        // face.
        cell = p.NewCell(1);
        cell->SetFace(0, shared);
    }
    ASSERT_EQ(shared->mNumCells, 3);
    EXPECT_GE(shared->GetNumCellSlots(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shared->mCells[i], cells[i]);
    EXPECT_EQ(cells[0]->GetNeighbour(0), nullptr);  // three cells: no single neighbour
    // Takes out the middle of three cells. The later one must move down from slot 1's successor
    // into slot 1, and with two cells left each has a definite neighbour again.
    cells[1]->SetFace(0, nullptr);
    ASSERT_EQ(shared->mNumCells, 2);
    EXPECT_EQ(shared->mCells[0], cells[0]);
    EXPECT_EQ(shared->mCells[1], cells[2]);
    EXPECT_EQ(cells[0]->GetNeighbour(0), cells[2]);
    EXPECT_EQ(cells[2]->GetNeighbour(0), cells[0]);
    shared->ResetCells(5);
    EXPECT_EQ(shared->mNumCells, 0);
    EXPECT_EQ(shared->GetNumCellSlots(), 5);
    // Two slots are the minimum, so asking for none gives two empty ones.
    shared->ResetCells(0);
    EXPECT_EQ(shared->GetNumCellSlots(), 2);
    EXPECT_EQ(shared->mCells[1], nullptr);
}

TEST_F(Polytope4DTest, KindTestsAndListPositions)
{
    Polytope4D p;
    AddSimplex(p, 0.0, 0x0000FF);
    AddSimplexLinks(p);
    // Listed in the order of the kinds, so that the loop's number is also the kind expected of the
    // element.
    Element4D* elems[4] = {p.GetVert(3), p.GetEdge(7), p.GetFace(5), p.GetCell(2)};
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        Element4D* e = elems[kind];
        EXPECT_EQ(Element4D::IsVert(e), kind == 0);
        EXPECT_EQ(Element4D::IsEdge(e), kind == 1);
        EXPECT_EQ(Element4D::IsFace(e), kind == 2);
        EXPECT_EQ(Element4D::IsCell(e), kind == 3);
        EXPECT_EQ(Element4D::AsVert(e) != nullptr, kind == 0);
        EXPECT_EQ(Element4D::AsEdge(e) != nullptr, kind == 1);
        EXPECT_EQ(Element4D::AsFace(e) != nullptr, kind == 2);
        EXPECT_EQ(Element4D::AsCell(e) != nullptr, kind == 3);
    }
    EXPECT_FALSE(Element4D::IsCell(nullptr));
    EXPECT_EQ(Element4D::AsFace(nullptr), nullptr);
    // Counted along the list, whatever mIndex says.
    p.GetFace(5)->mIndex = 99;
    EXPECT_EQ(p.GetFace(5)->CountPosition(), 5);
    EXPECT_EQ(p.GetEdge(0)->CountPosition(), 0);
}

TEST_F(Polytope4DTest, CellHidingModeStartsWithFrontCellsAndRefusesOthers)
{
    EXPECT_EQ(GetCellHidingMode4D(), kCellHidingFront);
    SetCellHidingMode4D(kCellHidingBack);
    EXPECT_EQ(GetCellHidingMode4D(), kCellHidingBack);
    // Values outside the known modes, above or below, must leave the mode set before them in
    // force.
    SetCellHidingMode4D(3);
    SetCellHidingMode4D(-1);
    EXPECT_EQ(GetCellHidingMode4D(), kCellHidingBack);
}

TEST_F(Polytope4DTest, IndicesAreNumberedByKindAndAFlagIsNoKind)
{
    ScopedScriptedServices scope;
    Polytope4D p;
    AddSimplex(p, 0.0, 0x0000FF);
    for (uint32_t kind = Element4D::kVertKind; kind <= Element4D::kCellKind; ++kind)
    {
        SCOPED_TRACE(kind);
        // With the flags still set the indices would count as valid. Clearing them and planting -7
        // makes sure that the numbers found afterwards were written by EnsureIndices.
        p.mFlags &= ~(Polytope4D::kVertIndicesValid | Polytope4D::kEdgeIndicesValid | Polytope4D::kFaceIndicesValid |
                      Polytope4D::kCellIndicesValid);
        Element4D* heads[4] = {p.mFirstVert, p.mFirstEdge, p.mFirstFace, p.mFirstCell};
        for (Element4D* e = heads[kind]; e; e = e->next)
            e->mIndex = -7;
        p.EnsureIndices(kind);
        int i = 0;
        for (Element4D* e = heads[kind]; e; e = e->next)
            EXPECT_EQ(e->mIndex, i++);
    }
    // A validity flag where a kind belongs is refused, not used to index the kinds' tables.
    p.EnsureIndices(Polytope4D::kCellIndicesValid);
    // Exactly one message also shows that the four proper kinds in the loop raised none.
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 1);
}
}  // namespace polytope_4d_test

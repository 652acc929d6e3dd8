// Opening models by a typed name, stepping through the Waterman polyhedra and through search
// results, and the colours a new model keeps in single-colour mode.

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelViewState.h"
#include "document/PolyDoc.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "library/LibrarySearchResult.h"
#include "model/ColorSchemes.h"
#include "model/CreatePoly.h"
#include "model/FaceVert.h"
#include "model/SimplePoly.h"
#include "operations/WatermanPoly.h"
#include "render/OpenGLView.h"
#include "support/ModelUndoByCopy.h"
#include "support/QhullReference.h"
#include "support/RecordingShell.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

namespace open_model_test
{
namespace
{
// A pane that keeps a view type, as the model panes do.
class SidePane : public OpenGLView, public ModelViewState
{
public:
    // The parent window owns the pane, so destroying the frame deletes it too.
    SidePane(wxWindow* parent, int type) : OpenGLView(parent), mType(type) {}

    // This and GetViewType both answer from mType, so the pane cannot report two different types.
    // The tests also set mType directly to put the pane into a state without going through the
    // document.
    int ViewTypeCode() const override { return mType; }
    int GetViewType() const override { return mType; }
    void SetViewType(int code, bool /*keep*/) override { mType = code; }
    // The explosion and the 4D state are fixed and their setters do nothing, as these tests look
    // at the view type alone.
    double GetExplosion() const override { return 1.0; }
    void SetExplosion(double) override {}
    int GetProjection4D() const override { return 2; }
    void SetProjection4D(int) override {}
    const Mat4& GetRotation4D() const override { return mRotation; }
    void SetRotation4D(const Mat4&) override {}

    int mType;
    // A member because GetRotation4D returns a reference, which must outlive the call.
    Mat4 mRotation;
};

// The hull of every lattice point of the ball, by Qhull: the truth the Waterman models are held to.
// Centre 0 keeps the points of even coordinate sum within squared radius 2 root, centre 1 those of
// odd sum, centre 2 every integer point within squared radius root.
QhullCounts WatermanTruth(int centre, int root)
{
    // The squared radius. Root 3 gives 3 about centre 2, but 6 about centres 0 and 1.
    const int r2 = centre == 2 ? root : 2 * root;
    std::vector<Vec3D> points;
    // The bounds are wider than needed: a coordinate cannot exceed the square root of r2, which is
    // at most r2 for whole numbers. This avoids taking a root, and the distance test drops the
    // surplus.
    for (int x = -r2; x <= r2; ++x)
        for (int y = -r2; y <= r2; ++y)
            for (int z = -r2; z <= r2; ++z)
            {
                if (x * x + y * y + z * z > r2)
                    continue;
                // The bit test also works for negative sums, where a remainder would be -1 for odd
                // ones. For centre 0 and root 1, 19 points lie within squared radius 2, and the
                // even ones among them are the origin and 12 others.
                const bool even = ((x + y + z) & 1) == 0;
                if ((centre == 0 && !even) || (centre == 1 && even))
                    continue;
                points.push_back(Vec3D{double(x), double(y), double(z)});
            }
    // Points inside the ball are handed over as well, since they do not change the hull.
    return QhullHullCounts(points);
}

// Exact comparison of floats is right here, because a kept colour is copied and not computed.
bool SameColor(const ColorRGB& a, const ColorRGB& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Settings, colour scheme, unit scale, undo list and search results are global. The fixture saves
// or clears them and gives the document one pane to switch and to write messages to.
class OpenModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mSaved = GetDocumentSettings();
        mSavedScheme = FaceColorScheme();
        mSavedScale = GetUnitSettings().GetScale();
        GetDocumentSettings().enableTransitions = false;
        ClearUndoList();
        // Results left from another test could decide where StepModel goes, so the list starts
        // empty.
        ClearSearchResults();
        InstallModelUndoByCopy();
        mFrame = new wxFrame(nullptr, wxID_ANY, "open model test");
        wxTheApp->SetTopWindow(mFrame);
        mPane = new SidePane(mFrame, kViewTypePoly);
        mDoc = std::make_unique<CPolyDoc>();
    }
    void TearDown() override
    {
        ClearUndoList();
        ClearSearchResults();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        mDoc.reset();
        if (mFrame)
        {
            mFrame->Destroy();
            // The condition never becomes true, so the pumping runs to its limit. This gives wx
            // the chance to carry out the deletion that Destroy has only scheduled.
            PumpEventsUntil([] { return false; }, 5);
        }
        GetDocumentSettings() = mSaved;
        FaceColorScheme() = mSavedScheme;
        GetUnitSettings().SetScale(mSavedScale, false);
    }

    // Not const in its result, because the colour test paints the current model's faces and
    // vertices through it.
    Poly& Current() const { return mDoc->GetCurrentRecord()->mPoly; }
    // Empty for a model that has no library entry.
    std::string EntryName() const { return Current().mLibraryEntry ? Current().mLibraryEntry->mName : ""; }
    std::string Message() const { return mPane->GetMessage(); }

    // Compares counts and not coordinates. Faces that lie in one plane have to be merged for the
    // face and edge counts to agree with the hull.
    void ExpectCounts(const QhullCounts& truth)
    {
        EXPECT_EQ(Current().mVerts.mCount, truth.vertices);
        EXPECT_EQ(Current().mFaces.mCount, truth.faces);
        EXPECT_EQ(Current().mNumEdges, truth.edges);
    }

    // The views draw between two commands: the messages shown before may then go.
    void Painted() { NewView::ClearRedrawFlags(mPane); }

    ScopedScriptedServices mServices;
    // Model code reaches the undo list and the transitions through the program's shell.
    AppShell mShell;
    // Declared after the shell it points to, so it is destroyed first.
    ScopedShell mShellScope{&mShell};
    DocumentSettings mSaved;
    uint32_t mSavedScheme = 0;
    double mSavedScale = 1.0;
    wxFrame* mFrame = nullptr;
    SidePane* mPane = nullptr;
    std::unique_ptr<CPolyDoc> mDoc;
};

// The numbers after the model are centre and root. The name shows both: centre 0 adds nothing,
// centre 1 adds "type 2" and centre 2 adds "cubic". A step must change the root by one and leave
// the centre as it is.
TEST_F(OpenModelTest, NextAndPreviousStepTheWatermanRootAboutTheSameCentre)
{
    ASSERT_TRUE(CreateWatermanPoly(GetCurrentPoly(), 2, 3));
    EXPECT_EQ(Current().mBaseName, "Waterman R3, cubic");
    EXPECT_EQ(Current().mDualName, "Waterman dual R3, cubic");
    ExpectCounts(WatermanTruth(2, 3));
    ClearUndoList();

    mDoc->StepModel(1);
    EXPECT_EQ(Current().mBaseName, "Waterman R4, cubic");
    EXPECT_EQ(Current().mDualName, "Waterman dual R4, cubic");
    // Root 3 gives a cube with the 8 corners (±1, ±1, ±1). Root 4 adds the six points like (2, 0,
    // 0), which turns the hull into a rhombic dodecahedron with 14 vertices and 12 faces, so a
    // step that kept the old model would fail here.
    ExpectCounts(WatermanTruth(2, 4));
    EXPECT_EQ(UndoMenuText(false), "&Undo Create Waterman polyhedron");
    UndoList::Undo();
    EXPECT_EQ(Current().mBaseName, "Waterman R3, cubic");
    ExpectCounts(WatermanTruth(2, 3));

    // The other two centres keep theirs, forwards and backwards.
    struct Case
    {
        int centre;
        const char* start;
        int step;
        const char* end;
        int endRoot;
    };
    // The last row steps down to root 1, the lowest one that stepping reaches.
    const Case kCases[] = {
        {0, "Waterman R2", 1, "Waterman R3", 3},
        {1, "Waterman R2, type 2", 1, "Waterman R3, type 2", 3},
        {1, "Waterman R3, type 2", -1, "Waterman R2, type 2", 2},
        {0, "Waterman R2", -1, "Waterman R1", 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.start);
        // The starting root is worked out from the end: 3 - 1 = 2 for a step forwards, and 2 -
        // (-1) = 3 for one backwards. The name is checked next, so a wrong row stops the test
        // before the step.
        ASSERT_TRUE(CreateWatermanPoly(GetCurrentPoly(), c.centre, c.endRoot - c.step));
        ASSERT_EQ(Current().mBaseName, c.start);
        mDoc->StepModel(c.step);
        EXPECT_EQ(Current().mBaseName, c.end);
        ExpectCounts(WatermanTruth(c.centre, c.endRoot));
    }
}

TEST_F(OpenModelTest, PreviousFromRootOneSaysThereIsNoMore)
{
    ASSERT_TRUE(CreateWatermanPoly(GetCurrentPoly(), 0, 1));
    // Root 1 about a lattice point: the twelve nearest neighbours, a cuboctahedron.
    EXPECT_EQ(Current().mVerts.mCount, 12);
    // The 14 faces are 8 triangles and 6 squares.
    EXPECT_EQ(Current().mFaces.mCount, 14);
    // Creating the model is undoable, so its step is removed first. CanUndo is then false only if
    // the refused step added nothing.
    ClearUndoList();
    mDoc->StepModel(-1);
    EXPECT_EQ(Message(), "There are no more Waterman polyhedra in this direction");
    EXPECT_EQ(Current().mBaseName, "Waterman R1");
    EXPECT_FALSE(CanUndo());
}

TEST_F(OpenModelTest, ARootOutOfRangeChangesNothing)
{
    ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    // A value set just for this test, so that a refused call that reset the scale on its way would
    // be noticed.
    GetUnitSettings().SetScale(2.5, false);
    ClearUndoList();
    // One root from below and one from above, both refused before the cube, the scale or the undo
    // list is touched.
    for (int root : {0, 11})
    {
        SCOPED_TRACE(root);
        EXPECT_FALSE(CreateWatermanPoly(GetCurrentPoly(), 0, root));
        EXPECT_EQ(EntryName(), "Cube");
        EXPECT_EQ(GetUnitSettings().GetScale(), 2.5);
        EXPECT_FALSE(CanUndo());
    }
}

TEST_F(OpenModelTest, ATypedNameOpensItsRow)
{
    ASSERT_TRUE(mDoc->OpenModelByName("Cube"));
    EXPECT_EQ(EntryName(), "Cube");
    EXPECT_EQ(Current().mFaces.mCount, 6);
    // The menu text tells a library row from a model built out of a configuration, which is undone
    // as "Create New Model".
    EXPECT_EQ(UndoMenuText(false), "&Undo Open Built-in Model");
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
}

TEST_F(OpenModelTest, AConfigurationNotInTheLibraryIsMatchedAsANewModel)
{
    ASSERT_TRUE(mDoc->OpenModelByName("Cube"));
    ClearUndoList();
    // The library writes the cuboctahedron 4.3.4.3.
    ASSERT_EQ(FindLibraryEntry("3.4.3.4", nullptr, false), nullptr);
    // Each of the 12 vertices has two triangles and two squares. That makes 12 * 2 / 3 = 8
    // triangles and 12 * 2 / 4 = 6 squares, 14 faces in all, and 12 * 4 / 2 = 24 edges.
    ASSERT_TRUE(mDoc->OpenModelByName("3.4.3.4"));
    EXPECT_EQ(Current().mVerts.mCount, 12);
    EXPECT_EQ(Current().mFaces.mCount, 14);
    EXPECT_EQ(Current().mNumEdges, 24);
    // However many stages the matching takes, the user undoes it in one step.
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Create New Model");

    UndoList::Undo();
    EXPECT_EQ(EntryName(), "Cube");
    EXPECT_EQ(Current().mVerts.mCount, 8);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    UndoList::Redo();
    EXPECT_EQ(Current().mVerts.mCount, 12);
    EXPECT_EQ(Current().mFaces.mCount, 14);
}

TEST_F(OpenModelTest, TextsThatNameNothingAreReportedAndChangeNothing)
{
    ASSERT_TRUE(mDoc->OpenModelByName("Cube"));
    ClearUndoList();
    mServices.services.Clear();
    struct Case
    {
        const char* text;
        const char* message;  // null: the configuration's own message, whatever it is
    };
    // "cube*" shows that a typed name is taken literally: with wildcards it would have found the
    // cube. In the last row six triangles of 60 degrees fill the whole 360 around a vertex,
    // leaving no angle to fold up.
    const Case kCases[] = {
        {"cube*", "Couldn't find any model with name or symbol\n\"cube*\""},
        {"qqqq", "Couldn't find any model with name or symbol\n\"qqqq\""},
        // A configuration whose polygons lie flat around a vertex cannot close up.
        {"3.3.3.3.3.3", nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        mServices.services.Clear();
        EXPECT_FALSE(mDoc->OpenModelByName(c.text));
        // Stops the test when no box was shown, since the result of LastCall is dereferenced
        // below. More than one is allowed, because the configuration's own messages are not fixed
        // here.
        ASSERT_GE(mServices.services.CountCalls("MessageBox"), 1);
        if (c.message)
        {
            EXPECT_EQ(mServices.services.LastCall("MessageBox")->text, c.message);
            EXPECT_EQ(mServices.services.LastCall("MessageBox")->caption, "Error");
        }
        EXPECT_EQ(EntryName(), "Cube");
        EXPECT_EQ(Current().mFaces.mCount, 6);
        EXPECT_FALSE(CanUndo());
    }
}

TEST_F(OpenModelTest, SteppingToADualResultSwitchesThePanesToTheDual)
{
    LibraryEntry* cuboctahedron = FindLibraryEntry("Cuboctahedron", nullptr, false);
    ASSERT_NE(cuboctahedron, nullptr);
    // The result added below is marked as a match on the dual, which needs an entry that names
    // one.
    ASSERT_NE(cuboctahedron->mDualNames, nullptr);
    LibraryEntry* cube = FindLibraryEntry("Cube", nullptr, false);
    AppendSearchResult(cube);
    InsertSearchResult(cuboctahedron, -1, true);  // the rhombic dodecahedron
    ASSERT_TRUE(mDoc->OpenLibraryModel(cube, false, true));
    // The step has to start from the first result, so that the second is reached without a wrap
    // and the message tells of the switch alone.
    ASSERT_EQ(GetCurrentSearchResult(), GetFirstSearchResult());

    mDoc->StepModel(1);
    EXPECT_EQ(EntryName(), "Cuboctahedron");
    EXPECT_EQ(mPane->mType, kViewTypeDual);
    EXPECT_TRUE(Current().mShowDual);
    EXPECT_EQ(Message(), "Switched from base to dual view");
    Painted();

    // A pane that already shows the matched side is left alone, and nothing is said.
    mPane->mType = kViewTypeUniStellation;
    NewView::ClearMessage(mPane);
    Painted();
    mDoc->StepModel(-1);
    EXPECT_EQ(EntryName(), "Cube");
    EXPECT_EQ(mPane->mType, kViewTypeUniStellation);
    EXPECT_EQ(Message(), "");
}

// The switch and the wrap share one message, the switch first and a blank line between them. The
// second half shows the wrap on its own.
TEST_F(OpenModelTest, AWrapIsToldAfterTheSwitch)
{
    LibraryEntry* cuboctahedron = FindLibraryEntry("Cuboctahedron", nullptr, false);
    LibraryEntry* cube = FindLibraryEntry("Cube", nullptr, false);
    AppendSearchResult(cube);
    InsertSearchResult(cuboctahedron, -1, true);
    // At the last result, the dual shown.
    SetCurrentSearchResult(GetLastSearchResult());
    ASSERT_TRUE(mDoc->OpenLibraryModel(cuboctahedron, false, true));
    // Which side is shown is kept in two places, the model's flag and the pane's type. Both are
    // set here so that the step starts from a consistent dual view.
    Current().SetShowDual(true);
    mPane->mType = kViewTypeDual;
    Painted();
    // Makes sure that the text checked below comes from the step and not from opening the model.
    ASSERT_EQ(Message(), "");

    mDoc->StepModel(1);
    EXPECT_EQ(EntryName(), "Cube");
    EXPECT_EQ(mPane->mType, kViewTypePoly);
    EXPECT_FALSE(Current().mShowDual);
    EXPECT_EQ(Message(), "Switched from dual to base view\n\nWrapped from last to first search result");

    // Backwards from the first result: the wrap alone when no pane has to change.
    mPane->mType = kViewTypeCompound;
    NewView::ClearMessage(mPane);
    Painted();
    mDoc->StepModel(-1);
    EXPECT_EQ(EntryName(), "Cuboctahedron");
    EXPECT_EQ(Message(), "Wrapped from first to last search result");
}

TEST_F(OpenModelTest, ASearchOfOneResultOnlySaysSo)
{
    LibraryEntry* cube = FindLibraryEntry("Cube", nullptr, false);
    AppendSearchResult(cube);
    ASSERT_TRUE(mDoc->OpenLibraryModel(cube, false, true));
    // Opening the cube left an undo step; without it, CanUndo tells whether the step to nowhere
    // recorded one.
    ClearUndoList();
    mDoc->StepModel(1);
    EXPECT_EQ(Message(), "Your search only found one polyhedron");
    EXPECT_EQ(EntryName(), "Cube");
    EXPECT_FALSE(CanUndo());
}

// The icosahedron is painted with three colours that differ from one another, then the cube
// replaces it under the same scheme. The colours found on the cube show what the scheme carries
// over to a new model.
TEST_F(OpenModelTest, SingleColourModeKeepsTheUsersColoursOnTheNextModel)
{
    const ColorRGB front{0.2f, 0.4f, 0.6f};
    const ColorRGB back{0.8f, 0.1f, 0.1f};
    const ColorRGB vertex{0.1f, 0.9f, 0.3f};
    struct Case
    {
        const char* name;
        uint32_t scheme;
        bool kept;
        bool backAsFront;
    };
    // The flag for front and back alike changes only the back colour, which then follows the
    // front. The extra flag in the last row is enough to stop the keeping, although the scheme is
    // still a single colour.
    const Case kCases[] = {
        {"single colour", kFaceColorSingle, true, false},
        {"single colour, front and back alike", kFaceColorSingle | kFaceColorFrontBackAlike, true, true},
        {"by face type", kFaceColorByType, false, false},
        {"single colour with the cubic arrangement", kFaceColorSingle | 0x80000, false, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Set before the first opening, so that both models are opened under the scheme of this
        // case.
        FaceColorScheme() = c.scheme;
        ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false)));
        for (FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
        {
            f->mColor = front;
            f->mBackColor = back;
        }
        for (FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
            v->mColor = v->mBackColor = vertex;

        ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
        int keptFaces = 0;
        int keptVerts = 0;
        for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
        {
            const ColorRGB& wantBack = c.backAsFront ? front : back;
            // A comparison adds 1 or 0. A face counts only when both its front and its back have
            // the wanted colour.
            keptFaces += SameColor(f->mColor, front) && SameColor(f->mBackColor, wantBack);
        }
        for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
            keptVerts += SameColor(v->mColor, vertex);
        // The cube has 6 faces and 8 vertices. The counts must be full or zero, so a scheme that
        // coloured just part of the model fails in either case.
        EXPECT_EQ(keptFaces, c.kept ? 6 : 0);
        EXPECT_EQ(keptVerts, c.kept ? 8 : 0);
    }
}
}  // namespace
}  // namespace open_model_test

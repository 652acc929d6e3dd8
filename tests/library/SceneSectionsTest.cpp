// Model files with what needs the built model: the stellation shown with its cells and counts, the
// faceting counts, the cut edges and tabs of the nets, 4D polytopes with their colours and hidden
// cells, and vertex-figure files that open as polychora.

#include "RegularPolytopes4D.h"
#include "SceneTestSupport.h"

#include "SolidModels.h"

#include "kernel/ColorRGB.h"
#include "kernel/FaceImage.h"
#include "kernel/Mat4.h"
#include "kernel/NetTabSettings.h"
#include "kernel/Polygon3D.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/UnitSettings.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "library/SceneReader.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/NetTab.h"
#include "mesh/StellationMesh.h"
#include "model/CreatePoly.h"
#include "model/ElemList.h"
#include "model/ElementDisplayOptions.h"
#include "model/FacetingSettings.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "model/StellationOptions.h"
#include "model/StellationSettings.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Polytope4DOptions.h"
#include "polytope4d/VertexFigurePolychoron.h"
#include "stellation/Faceting.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace scene_sections_test
{
using namespace Lists4D;

namespace
{
// The ways a scene is carried in the round-trip tests. Ascii and Binary go through a file in the
// test folder and Memory through a MemBlock. A further form has to be added to kForms, FormName
// and RoundTrip together, since RoundTrip writes whatever is neither Memory nor Ascii as binary.
enum class Form
{
    Ascii,
    Binary,
    Memory
};
constexpr Form kForms[] = {Form::Ascii, Form::Binary, Form::Memory};

// The text goes into SCOPED_TRACE, so that a failure inside a loop over kForms says which form it
// came from.
const char* FormName(Form form)
{
    return form == Form::Ascii ? "ASCII" : form == Form::Binary ? "BINARY" : "memory";
}

// One pane, whose message and the document's path the test reads.
class NoteShell : public Shell
{
public:
    // Walks a list of one view: null asks for the first and gets the address of mView, and any
    // other pointer ends the walk. A caller that loops until null therefore visits exactly one
    // pane. The char behind the address holds no data; only its address matters.
    void* NextView(void* view) override { return view ? nullptr : &mView; }
    // Just the latest text is kept. A test that reads it after several reads has to clear or
    // preset it before each one, or a note from an earlier pass would satisfy the check.
    void SetViewMessage(void* /*view*/, const std::string& text) override { message = text; }
    void SetDocumentPath(const std::string& path, bool /*addToRecentFiles*/) override { documentPath = path; }

    std::string message;
    std::string documentPath;

private:
    char mView = 0;
};

// Installs a shell for the life of the object and puts the previous one back at the end. The shell
// is not owned, so it must outlive this object. Copying is deleted because a second destructor
// would restore the previous shell again.
class ScopedShell
{
public:
    explicit ScopedShell(Shell* shell) : mPrevious(SetShell(shell)) {}
    ~ScopedShell() { SetShell(mPrevious); }
    ScopedShell(const ScopedShell&) = delete;
    ScopedShell& operator=(const ScopedShell&) = delete;

private:
    Shell* mPrevious;
};

// The buffer bounds the text a count can have here. The longest count these tests store has 30
// digits, well within 64 characters.
std::string Text(const BigUInt& value)
{
    char buffer[64];
    return value.ToText(buffer, int(sizeof buffer));
}

// Compares the stored bytes and not the values: 0.0 and -0.0 count as different, and a NaN equals
// another with the same bits. The 4D test uses it to show that vertex positions survive each form
// without any rounding.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Base of the tests here: a folder of its own for files, recorded message boxes, a recording scene
// host and a shell that keeps its notes. Many settings that reading and writing touch are
// process-wide, so they are captured when the fixture is constructed and written back in TearDown.
class SceneSectionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string folder;
        ASSERT_TRUE(GetTempFolder(folder));
        mFolder = folder + "/sections";
        // Clears what a run that stopped before its TearDown may have left, so a stale file cannot
        // stand in for one the test failed to write.
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        KeepLayoutWhenOpening() = false;
    }
    // GoogleTest runs this also after a fatal assertion has ended the test body, so the settings
    // go back on that path too. A test that changes another process-wide setting needs it captured
    // in the members below and restored here.
    void TearDown() override
    {
        GetUnitSettings() = mUnits;
        GetNetTabSettings() = mTabs;
        GetFacetingSettings() = mFaceting;
        GetElementDisplayOptions() = mDisplay;
        GetStellationSettings() = mStellationSettings;
        StoreStellationCriterion(mCriterion);
        StoreStellationOptions(mOptions);
        SetCellHidingMode4D(mCellHiding);
        SetAutoGeneratePolychora(mAutoGenerate);
        std::filesystem::remove_all(mFolder);
    }

    std::string Path(const char* name) const { return mFolder + "/" + name; }

    // Returns void because the ASSERT macros need it. They leave only this helper when they fail,
    // not the calling test, which then goes on with the model as it is. The template is filled
    // along with the model, and callers keep it beside the Poly.
    static void BuildLibraryModel(Poly& poly, PolyTemplate& templ, const char* symbol)
    {
        const LibraryEntry* entry = FindLibraryEntry(symbol, nullptr, false);
        ASSERT_NE(entry, nullptr) << symbol;
        ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, entry, false)) << symbol;
    }

    // The regular tetrahedron from its corners, written as "Poly".
    static void BuildTetrahedron(Poly& poly)
    {
        // These are the four corners of the cube from -1 to 1 whose coordinates multiply to +1.
        // Any two differ by 2 in exactly two coordinates, so all six edges have the length sqrt(8)
        // and the solid is regular.
        const FacedSolid solid = ConvexSolid({{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}});
        std::unique_ptr<SimplePoly> simple = MakeModel(solid);
        ASSERT_TRUE(CreatePoly(simple.get(), &poly, false, false));
    }

    // The tesseract as the polychoron of square faces on the tetrahedron.
    static void BuildTesseract(Poly& poly)
    {
        Poly figure;
        BuildTetrahedron(figure);
        // The "(4)" is the same hint that a vertex-figure file carries in its name, and the flag
        // asks for it to be used. It selects square faces; on the same tetrahedron, "(3)" gives
        // the 5-cell in the vertex-figure test below.
        std::unique_ptr<Polytope4D> p = CreatePolychoronFromVertexFigure(&figure, "(4)", kPolychoronUseNameHint);
        ASSERT_NE(p, nullptr);
        // The polytope is moved into the model, so from here on it is reached through
        // poly.mPolytope and lives as long as the model does.
        poly.SetPolytope4D(std::move(p), 0);
        ASSERT_NE(poly.mPolytope, nullptr);
    }

    // Writes the scene in the form, calls between (to change what the reading must set), and reads
    // it back into the fresh model.
    bool RoundTrip(Poly& poly, Form form, Poly& read, PolyTemplate& templ,
                   const std::function<void()>& between = [] {})
    {
        // The memory form passes no path to either call, and the block takes its place. The hook
        // runs after the writing and before the reading in both branches, so what it changes can
        // reach only the reader.
        if (form == Form::Memory)
        {
            MemBlock block;
            EXPECT_TRUE(WriteSceneToBuffer(nullptr, &poly, 0, block));
            between();
            return ReadSceneFile(nullptr, &read, &templ, 0, nullptr, &block, nullptr);
        }
        const std::string path = Path("round.orva");
        // A failed write is recorded but does not stop the helper. The result returned is that of
        // the reading alone, which callers check with ASSERT_TRUE. Each pass writes over the file
        // of the pass before.
        EXPECT_TRUE(WriteSceneFile(path.c_str(), form == Form::Ascii ? kIoAscii : kIoBinary, &poly, 0));
        between();
        return ReadSceneFile(path.c_str(), &read, &templ, 0, nullptr, nullptr, nullptr);
    }

    std::vector<std::string> SaveAsciiLines(Poly& poly)
    {
        const std::string path = Path("scene.orva");
        EXPECT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &poly, 0));
        return SplitLines(ReadFileBytes(path));
    }

    // Binary mode keeps each "\n" as one byte on every platform, so text read back with
    // ReadFileBytes and extended by hand is written unchanged. The stream closes when the function
    // returns, before a caller can open the path.
    std::string WriteText(const char* name, const std::string& text) const
    {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary);
        out << text;
        return path;
    }

    // The count grows over the whole test. A test that expects a message in one step and silence
    // in the next must compare with an earlier count or clear the services in between.
    int Messages() const { return mScripted.services.CountCalls("MessageBox"); }
    std::string LastMessage() const
    {
        const ScriptedServices::Call* call = mScripted.services.LastCall("MessageBox");
        return call ? call->text : std::string();
    }

    // The order of these members matters. Each scope is declared after the object it installs, so
    // it is destroyed first and the previous host or shell is back before mHost and mShell go
    // away.
    ScopedScriptedServices mScripted;
    RecordingSceneHost mHost;
    ScopedSceneHost mHostScope{&mHost};
    NoteShell mShell;
    ScopedShell mShellScope{&mShell};
    std::string mFolder;

private:
    // These initialisers run while the fixture is constructed, ahead of SetUp and the test body,
    // so they hold the settings as they were before the test changed anything.
    UnitSettings mUnits = GetUnitSettings();
    NetTabSettings mTabs = GetNetTabSettings();
    FacetingSettings mFaceting = GetFacetingSettings();
    ElementDisplayOptions mDisplay = GetElementDisplayOptions();
    StellationSettings mStellationSettings = GetStellationSettings();
    int mCriterion = GetStellationCriterion();
    int mOptions = GetStellationOptions();
    int mCellHiding = GetCellHidingMode4D();
    bool mAutoGenerate = GetAutoGeneratePolychora();
};

// ---- Stellations and facetings ----

TEST_F(SceneSectionsTest, AStellationComesBackWithItsCellsCriterionAndCounts)
{
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "3.3.3.3.3");
    Stellation* side = GetFaceStellation(poly);
    CreateStellation(poly, side, 2);
    ASSERT_TRUE(side->IsBuilt());
    // The core and the second cell record, beside the icosahedron's own cells.
    ASSERT_GE(side->GetNumCellRecords(), 4);
    // Including cells 1 and 3 takes the side away from its original polyhedron, which the check
    // below confirms. For an unstellated model no cell runs are written at all, as the next test
    // shows, so there would be nothing to compare.
    StellationCell::SetIncluded(side->FindCell(1), true);
    StellationCell::SetIncluded(side->FindCell(3), true);
    ASSERT_FALSE(side->IsOriginal());
    // The enumerated flag goes on records 0 and 2, not on the two just included. If the file mixed
    // up the two flag sets, the comparison of the lists would fail.
    side->FindCell(0)->mFlags |= kCellEnumerated;
    side->FindCell(2)->mFlags |= kCellEnumerated;
    // The results are set by hand and no enumeration is run. The values differ from field to
    // field, as do the four times below, so a value read into the wrong field is noticed.
    side->mNumStellations.FromText("59");
    side->mNumChirals.FromText("32");
    side->mNumMillerExceptions.FromText("3");
    side->mMaxCellSoFar = side->FindCell(2);
    side->mMaxNumCells = 7;
    side->mTimeTaken = Duration(1, 2345);
    side->mStartSubTime = Duration(0, 10);
    side->mEndSubTime = Duration(0, 20);
    side->mEndTime = Duration(2, 30);
    StoreStellationCriterion(kCriterionMiller);
    StoreStellationOptions(kCriteriaReflexible | kCriteriaFullSupNeedsCore);
    GetStellationSettings().showCellLines = true;

    // One entry for each cell in list order. Comparing whole vectors later checks the flags, the
    // order and the number of cells at once.
    std::vector<uint32_t> included, enumerated;
    for (const StellationCell* c = side->mFirstCell; c; c = c->next)
    {
        included.push_back(c->mFlags & kCellIncluded);
        enumerated.push_back(c->mFlags & kCellEnumerated);
    }

    for (Form form : kForms)
    {
        SCOPED_TRACE(FormName(form));
        PolyTemplate readTemplate;
        Poly read;
        // Reading must set what it finds, not keep what is there.
        ASSERT_TRUE(RoundTrip(poly, form, read, readTemplate, [] {
            // Each setting is moved to a value other than the saved one. Without this a reader
            // that ignored the criterion, the options or the cell lines would still pass.
            StoreStellationCriterion(kCriterionMainline);
            StoreStellationOptions(0);
            GetStellationSettings().showCellLines = false;
        }));
        EXPECT_EQ(GetStellationCriterion(), kCriterionMiller);
        EXPECT_EQ(GetStellationOptions(), kCriteriaReflexible | kCriteriaFullSupNeedsCore);
        EXPECT_TRUE(GetStellationSettings().showCellLines);
        Stellation* back = GetFaceStellation(read);
        ASSERT_TRUE(back->IsBuilt());
        std::vector<uint32_t> includedBack, enumeratedBack;
        for (const StellationCell* c = back->mFirstCell; c; c = c->next)
        {
            includedBack.push_back(c->mFlags & kCellIncluded);
            enumeratedBack.push_back(c->mFlags & kCellEnumerated);
        }
        EXPECT_EQ(includedBack, included);
        EXPECT_EQ(enumeratedBack, enumerated);
        EXPECT_EQ(Text(back->mNumStellations), "59");
        EXPECT_EQ(Text(back->mNumChirals), "32");
        EXPECT_EQ(Text(back->mNumMillerExceptions), "3");
        // Compared by index because the cells of the read model are different objects, so the
        // pointers could not match.
        EXPECT_EQ(StellationCell::GetIndex(back->mMaxCellSoFar), 2);
        EXPECT_EQ(back->mMaxNumCells, 7);
        EXPECT_EQ(back->mTimeTaken, Duration(1, 2345));
        EXPECT_EQ(back->mStartSubTime, Duration(0, 10));
        EXPECT_EQ(back->mEndSubTime, Duration(0, 20));
        EXPECT_EQ(back->mEndTime, Duration(2, 30));
        // The dual side was left at its polyhedron: nothing is built for it.
        EXPECT_FALSE(GetVertStellation(read)->IsBuilt());
        EXPECT_EQ(Messages(), 0);
    }
}

TEST_F(SceneSectionsTest, AnUnstellatedModelWritesNoCellsAndACriterionWithItsFlags)
{
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    StoreStellationCriterion(kCriterionFullySupported);
    StoreStellationOptions(kCriteriaAllFaceTypes);
    const std::vector<std::string> lines = SaveAsciiLines(poly);
    EXPECT_FALSE(HasToken(lines, "UsedCellRanges"));
    EXPECT_FALSE(HasToken(lines, "NumStellations"));
    EXPECT_FALSE(HasToken(lines, "FacetingTotalNum"));
    EXPECT_FALSE(HasToken(lines, "ShowCellLines"));
    EXPECT_FALSE(HasToken(lines, "BaseModel3D"));
    EXPECT_FALSE(HasToken(lines, "DualModel3D"));
    // The criterion belongs to the settings and not to a built stellation, so it is written once
    // even when there are no cells to describe. It goes by name, while the options are bare
    // tokens: the one flag that is set appears and the two that are clear do not.
    ASSERT_EQ(LinesOf(lines, "Criteria").size(), 1u);
    EXPECT_EQ(SplitWords(LinesOf(lines, "Criteria")[0])[1], "FullySupported");
    EXPECT_TRUE(HasToken(lines, "CriteriaAllFaceTypes"));
    EXPECT_FALSE(HasToken(lines, "CriteriaReflexible"));
    EXPECT_FALSE(HasToken(lines, "CriteriaFullSupNeedsCore"));
}

TEST_F(SceneSectionsTest, CellRunsOfAStellationThatCannotBeBuiltAreNotApplied)
{
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "3.3.3.3.3");
    Stellation* side = GetFaceStellation(poly);
    CreateStellation(poly, side, 2);
    ASSERT_TRUE(side->IsBuilt());
    StellationCell::SetIncluded(side->FindCell(1), true);
    const std::string path = Path("stellated.orva");
    ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &poly, 0));
    // Makes sure that the file really carries cell runs. Otherwise the checks on the unbuilt
    // stellation below would pass without testing anything.
    ASSERT_TRUE(HasToken(SplitLines(ReadFileBytes(path)), "UsedCellRanges"));

    // While another build's complexity question is open, no stellation is built.
    SetComplexityWarningOpen(true);
    PolyTemplate readTemplate;
    Poly read;
    const bool ok = ReadSceneFile(path.c_str(), &read, &readTemplate, 0, nullptr, nullptr, nullptr);
    // The flag is process-wide and TearDown does not reset it, so it is cleared before any check.
    // That is why the result of the reading waits in a variable.
    SetComplexityWarningOpen(false);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(GetFaceStellation(read)->IsBuilt());
    EXPECT_EQ(GetFaceStellation(read)->mFirstCell, nullptr);
    EXPECT_EQ(Messages(), 0);
}

TEST_F(SceneSectionsTest, FacetingCountsComeBackEqual)
{
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    Faceting& faceting = GetVertStellation(poly)->mFaceting;
    // Thirty digits are far more than 64 bits can hold, whose largest value has twenty, so this
    // count would be damaged by any path through a plain integer.
    faceting.mTotalCount.FromText("123456789012345678901234567890");
    faceting.mChiralCount.FromText("17");
    faceting.mCompoundCount.FromText("4");
    faceting.mTime = Duration(3, 4321);
    const std::vector<std::string> lines = SaveAsciiLines(poly);
    ASSERT_EQ(LinesOf(lines, "FacetingTotalNum").size(), 1u);
    // A large count is written as quoted decimal text, while the time on the next line is two
    // plain numbers.
    EXPECT_EQ(SplitWords(LinesOf(lines, "FacetingTotalNum")[0])[1], "\"123456789012345678901234567890\"");
    EXPECT_EQ(SplitWords(LinesOf(lines, "FacetingTime")[0]), (std::vector<std::string>{"FacetingTime", "3", "4321"}));

    for (Form form : kForms)
    {
        SCOPED_TRACE(FormName(form));
        PolyTemplate readTemplate;
        Poly read;
        ASSERT_TRUE(RoundTrip(poly, form, read, readTemplate));
        const Faceting& back = GetVertStellation(read)->mFaceting;
        EXPECT_EQ(Text(back.mTotalCount), "123456789012345678901234567890");
        EXPECT_EQ(Text(back.mChiralCount), "17");
        EXPECT_EQ(Text(back.mCompoundCount), "4");
        EXPECT_EQ(back.mTime, Duration(3, 4321));
        // The counts were put on the vertex side only. The face side has to stay at zero, which
        // shows that the items return to the side they came from.
        EXPECT_TRUE(GetFaceStellation(read)->mFaceting.mTotalCount.IsZero());
    }
}

// A clock late enough at every call for the progress window to show and pump.
class ScopedLateClock
{
public:
    ScopedLateClock() : mPrevious(SetProgressClock(&Now)) {}
    ~ScopedLateClock() { SetProgressClock(mPrevious); }
    ScopedLateClock(const ScopedLateClock&) = delete;
    ScopedLateClock& operator=(const ScopedLateClock&) = delete;

private:
    // Each call is 10000 later than the last. The value is static, so it keeps rising from one
    // ScopedLateClock to the next and time never seems to run backwards.
    static int64_t Now()
    {
        static int64_t now = 0;
        return now += 10000;
    }
    ProgressClock mPrevious;
};

// An enumeration cancelled between facetings leaves an open faceting drawn. Its file opens as it was
// saved, without a search (one may run for hours on a big model), and the next step searches on.
TEST_F(SceneSectionsTest, AnOpenFacetingOfACancelledEnumerationOpensAsSavedAndSearchesOnAtTheNextStep)
{
    // This test has scripted services of its own. The pump counter and the cancel point below are
    // set on them, not on the mScripted of the fixture.
    ScopedScriptedServices scripted;
    ScopedLateClock clock;
    GetFacetingSettings().criterion = kFacetingTidy;
    GetFacetingSettings().stepMode = kFacetingStepFacetings;
    // Facetings of six or more types: the search runs long between them and is cancelled inside one.
    GetFacetingSettings().minFacets = 6;
    StoreStellationOptions(GetStellationOptions() & ~kCriteriaReflexible);
    PolyTemplate templ;
    Poly poly;
    ASSERT_TRUE(templ.Parse("3.5.3.5", false) && poly.PrepareFromTemplate(&templ, 0));
    Faceting* faceting = &GetVertStellation(poly)->mFaceting;
    ASSERT_NE(faceting, nullptr);
    // The pump count starts at zero just before the run, so that the cancel point is counted from
    // here. The late clock makes the progress window pump, and the cancel at pump 300 is what
    // makes RunFacetingEnumeration return false.
    scripted.services.progressPumps = 0;
    scripted.services.cancelAtPump = 300;
    ASSERT_FALSE(RunFacetingEnumeration(faceting));
    // Open edges show that the cancel fell inside a faceting and not between two. The test rests
    // on this state, so a change in the search that moves the cancel point has to stop it here.
    ASSERT_GT(faceting->mNumOpenEdges, 0);
    // The drawn list holds one record more than there are facets, which the next line checks. The
    // same subtraction is used for the model that is read back.
    const int drawn = ListCount(poly.mFirstDrawnPolygon) - 1;
    ASSERT_EQ(drawn, faceting->mNumFacets);
    ASSERT_FALSE(faceting->mTotalCount.IsZero());
    const std::string counted = Text(faceting->mTotalCount);

    for (Form form : kForms)
    {
        SCOPED_TRACE(FormName(form));
        PolyTemplate readTemplate;
        Poly read;
        // Switches the cancel off. Otherwise it could strike during the reading or in StepNext,
        // which has to finish its search.
        scripted.services.cancelAtPump = -1;
        ASSERT_TRUE(RoundTrip(poly, form, read, readTemplate));
        Faceting* back = &GetVertStellation(read)->mFaceting;
        ASSERT_EQ(ListCount(read.mFirstDrawnPolygon) - 1, drawn);
        EXPECT_EQ(back->mNumFacets, drawn);
        EXPECT_GT(back->mNumOpenEdges, 0);
        EXPECT_EQ(Text(back->mTotalCount), counted);

        // The step must go on from the open faceting that was read: it ends with no open edges and
        // with at least as many facets as were drawn.
        ASSERT_TRUE(back->StepNext());
        EXPECT_EQ(back->mNumOpenEdges, 0);
        EXPECT_GE(back->mNumFacets, drawn);
    }
}

// ---- Cut nets ----

// The edges of the mesh by running number, with their cut and tab-kind bits (which side carries a
// single tab is the nets' own choice, made again with every build).
std::vector<uint32_t> NetEdgeBits(const Model3D& model)
{
    // kEdge3DTabSide is left out on purpose, for the reason given above. Only the user's cut and
    // the kind of tab have to survive a rebuild of the nets.
    constexpr uint32_t kBits = kEdge3DUserCut | kEdge3DTabNone | kEdge3DTabSingle | kEdge3DTabDouble;
    std::vector<uint32_t> bits;
    // GetEdge returns null past the last slot, and that ends the loop. Position i in the result is
    // therefore the running number that the file uses for the edge.
    for (int i = 0; const Edge3D* e = model.GetEdge(i); ++i)
        bits.push_back(e->mFlags & kBits);
    return bits;
}

TEST_F(SceneSectionsTest, CutsAndTabsOfTheNetsComeBackOnTheSameEdges)
{
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    Model3D* mesh = GetStellationMesh(*GetFaceStellation(poly), true);
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(Model3D::HasNets(mesh));
    // Each face has its own edge slots, so every edge of the cube counts twice: six squares with
    // four edges give 24, numbered 0 to 23.
    ASSERT_EQ(mesh->GetNumEdgeSlots(), 24);
    Edge3D* cut = mesh->GetEdge(0);
    // Toggling the cut on one edge marks its partner on the neighbouring face as well, so two
    // edges carry the bit afterwards. The partner's number is found below and not assumed.
    cut->ToggleCut(false);
    mesh->GetEdge(5)->mFlags |= kEdge3DTabDouble;
    mesh->GetEdge(9)->mFlags |= kEdge3DTabSingle | kEdge3DTabSide;
    // Edge 9 was given the side bit and this one has it cleared. That is the whole difference
    // between the tokens EdgeTabSingleWith and EdgeTabSingleWithout checked below.
    mesh->GetEdge(13)->mFlags = (mesh->GetEdge(13)->mFlags & ~kEdge3DTabSide) | kEdge3DTabSingle;
    mesh->GetEdge(17)->mFlags |= kEdge3DTabNone;
    const std::vector<uint32_t> bits = NetEdgeBits(*mesh);
    // The search starts at 1 because edge 0 is itself cut. Subtracting begin(), and not begin() +
    // 1, turns the hit back into a running number.
    const int cutPartner = int(std::find_if(bits.begin() + 1, bits.end(),
                                            [](uint32_t b) { return (b & kEdge3DUserCut) != 0; }) -
                               bits.begin());

    const std::vector<std::string> lines = SaveAsciiLines(poly);
    EXPECT_TRUE(HasToken(lines, "BaseModel3D"));
    // A mesh was made for the face side only, so the block of the dual side is absent.
    EXPECT_FALSE(HasToken(lines, "DualModel3D"));
    ASSERT_EQ(LinesOf(lines, "EdgeTabDouble").size(), 1u);
    EXPECT_EQ(SplitWords(LinesOf(lines, "EdgeTabDouble")[0])[1], "5");
    EXPECT_EQ(SplitWords(LinesOf(lines, "EdgeTabSingleWith")[0])[1], "9");
    EXPECT_EQ(SplitWords(LinesOf(lines, "EdgeTabSingleWithout")[0])[1], "13");
    EXPECT_EQ(SplitWords(LinesOf(lines, "EdgeTabNone")[0])[1], "17");
    // The cut edge and its partner across the cut.
    const std::vector<std::string> cuts = LinesOf(lines, "EdgeCut");
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(SplitWords(cuts[0])[1], "0");
    EXPECT_EQ(SplitWords(cuts[1])[1], std::to_string(cutPartner));

    for (Form form : kForms)
    {
        SCOPED_TRACE(FormName(form));
        // Cleared in each pass so that the note checked below comes from this reading.
        mShell.message.clear();
        PolyTemplate readTemplate;
        Poly read;
        ASSERT_TRUE(RoundTrip(poly, form, read, readTemplate));
        const Model3D* back = GetFaceStellation(read)->PeekModel3D();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(NetEdgeBits(*back), bits);
        // NetEdgeBits compares the user's cut alone. This checks that the reading also sets
        // kEdge3DCut on the edge.
        EXPECT_TRUE(back->GetEdge(0)->mFlags & kEdge3DCut);
        EXPECT_EQ(mShell.message,
                  "Note: Some edges have been cut\nTo see them use "
                  "\"Selection->Mouse Selection Mode->Cut/Uncut Edges\"");
        EXPECT_EQ(Messages(), 0);
    }
}

// The edges of the mesh by running number that carry a tab.
std::vector<bool> TabbedEdges(const Model3D& model)
{
    // Looks at the tab objects themselves and not at the flags. With a single tab, only one of the
    // two edges along a cut owns it, so this list also shows the side.
    std::vector<bool> tabbed;
    for (int i = 0; const Edge3D* e = model.GetEdge(i); ++i)
        tabbed.push_back(e->mTab != nullptr);
    return tabbed;
}

TEST_F(SceneSectionsTest, ASingleTabMovedOnACopyOfANetComesBackOnTheSameSide)
{
    // The cube in two copies of one net of three squares, with single tabs.
    GetUnitSettings().mMaxFacesPerNet = 3;
    GetNetTabSettings().tabType = kTabTypeSingle;
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    Model3D* mesh = GetStellationMesh(*GetFaceStellation(poly), true);
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->mNetTypes && mesh->mNetTypes->mNumNets == 2 && !mesh->mNetTypes->mNext);
    // A cut of the second copy to the first, its tab moved across by hand.
    Edge3D* chosen = nullptr;
    // Looks through the faces of the second copy for an edge that is not joined inside its net and
    // whose neighbour lies in the first copy. The tab along such a cut can sit in either copy,
    // which is what the test wants to move.
    for (const Face3D* f = mesh->mNetTypes->mNets[1].mFirstFace; f && !chosen; f = f->mNextInNet)
        for (int k = 0; k < 4 && !chosen; ++k)
        {
            Edge3D* e = &f->mEdges[size_t(k)];
            const Edge3D* o = e->GetNeighInNet(false);
            if (!(e->mFlags & kEdge3DJoinBits) && o && o->mFace->mNet == &mesh->mNetTypes->mNets[0])
                chosen = e;
        }
    ASSERT_NE(chosen, nullptr);
    mesh->mSelectedEdge = chosen;
    const bool hadTab = chosen->mTab != nullptr;
    // ChooseTabKind works on the selected edge. If the edge had no tab, this call gives it one. If
    // it had one already, the second call moves the tab to the neighbour. Either way the tab ends
    // on the side it was not on.
    ChooseTabKind(mesh, kTabTypeSingle);
    if (hadTab)
        ChooseTabKind(mesh, kTabTypeSingle);
    mesh->mSelectedEdge = nullptr;
    // The tab is now on the side it was not on.
    EXPECT_EQ(chosen->mTab != nullptr, !hadTab);
    EXPECT_EQ(chosen->GetNeighInNet(false)->mTab != nullptr, hadTab);
    const std::vector<bool> tabbed = TabbedEdges(*mesh);
    // Two trees of three squares join 4 of the 12 edges: 8 cuts, each with one tab.
    EXPECT_EQ(std::count(tabbed.begin(), tabbed.end(), true), 8);

    for (Form form : kForms)
    {
        SCOPED_TRACE(FormName(form));
        PolyTemplate readTemplate;
        Poly read;
        ASSERT_TRUE(RoundTrip(poly, form, read, readTemplate));
        const Model3D* back = GetFaceStellation(read)->PeekModel3D();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(TabbedEdges(*back), tabbed);
    }
}

TEST_F(SceneSectionsTest, NetEdgeItemsPastTheEdgesAreSkippedAndUnknownPostTokensRefuseTheFile)
{
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    // An unmodified cube is saved and read back as text, and the cases below append their own
    // items to it. The lambda lets the writing happen before ReadFileBytes gets the path.
    const std::string text = ReadFileBytes([&] {
        const std::string path = Path("cube.orva");
        EXPECT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &poly, 0));
        return path;
    }());
    // An edge past the last one, then a tab that must still be read.
    const std::string path = WriteText("net-edges.orva", text +
                                                           "BaseModel3D\n  EdgeTabDouble\t24\n  EdgeTabDouble\t1000000\n"
                                                           "  EdgeTabNone\t3\n");
    PolyTemplate readTemplate;
    Poly read;
    bool failed = false;
    EXPECT_TRUE(ReadSceneFile(path.c_str(), &read, &readTemplate, 0, nullptr, nullptr, &failed));
    EXPECT_EQ(Messages(), 0);
    EXPECT_FALSE(failed);
    const Model3D* mesh = GetFaceStellation(read)->PeekModel3D();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetNumEdgeSlots(), 24);
    // The edges are numbered 0 to 23, so 24 is the first number past the end. Only edge 3 may have
    // changed, and it shows that the reader stayed in step after skipping the two bad items.
    for (int i = 0; const Edge3D* e = mesh->GetEdge(i); ++i)
        EXPECT_EQ(e->mFlags & (kEdge3DTabNone | kEdge3DTabDouble), i == 3 ? kEdge3DTabNone : 0u) << i;

    // A token that does not belong after the model: the stream is out of step, and the file is
    // refused with one message.
    const std::string stray = WriteText("stray.orva", text + "BaseModel3D\n  EdgeTabDouble\t24\n  Scale\t1\n"
                                                             "  EdgeTabNone\t3\n");
    PolyTemplate strayTemplate;
    Poly strayRead;
    EXPECT_FALSE(ReadSceneFile(stray.c_str(), &strayRead, &strayTemplate, 0, nullptr, nullptr, &failed));
    EXPECT_EQ(Messages(), 1);
    // The message names the token and gives its number. Scale is a token the reader knows, as a 4D
    // file below uses it, so it is the place that is refused here and not the word.
    EXPECT_EQ(LastMessage(), "Illegal Orvane post-token 'Scale' (" + std::to_string(kTokScale) + ")");
    EXPECT_TRUE(failed);

    // The notes of a refused file are not shown: the pane keeps the model it had.
    const std::string hiddenThenStray =
        WriteText("hidden-stray.orva", text + "Stellation\n  Hidden\t1\t3-3\nBaseModel3D\n  Scale\t1\n");
    const std::string hidden = WriteText("hidden.orva", text + "Stellation\n  Hidden\t1\t3-3\n");
    for (const std::string& file : {hidden, hiddenThenStray})
    {
        // Both files contain the same Hidden item, and only the second goes on to a token that is
        // refused. Any difference in the note therefore comes from the refusal.
        const bool accept = file == hidden;
        SCOPED_TRACE(file);
        PolyTemplate noteTemplate;
        Poly noteRead;
        // Stands for the note of the model already shown. When the file is refused this text must
        // still be there, so the search below does not find the hidden-faces note at the start.
        mShell.message = "the shown model's note";
        EXPECT_EQ(ReadSceneFile(file.c_str(), &noteRead, &noteTemplate, 0, nullptr, nullptr, nullptr), accept);
        EXPECT_EQ(mShell.message.find("Note: Some faces are hidden") == 0, accept) << mShell.message;
    }
}

// ---- Images ----

FaceVert* NthElement(ElemList& list, int n)
{
    // The numbers start at 0, and a list that is too short gives null. Callers that use the result
    // directly rely on a count they know, such as the 20 faces of the icosahedron.
    FaceVert* e = list.mFirst;
    for (int i = 0; e && i < n; ++i)
        e = e->mNext;
    return e;
}

// What the file keeps of an image, to compare after reading.
struct ImageState
{
    int projection, wrap;
    uint32_t flags;
    double uOffset, vOffset, rotation, height, stretch;
    Vec3D x, z;
};

ImageState StateOf(const FaceImage& image)
{
    // The values are listed in the order of the struct's fields, so the two must be changed
    // together. The axes start empty and are filled from the matrix below.
    ImageState s{image.mProjection, image.mWrap, image.mFlags, image.mUOffset, image.mVOffset,
                 image.mRotationAngle, image.mHeight, image.mStretch, {}, {}};
    // Columns 0 and 2, the x and z axes, are enough to compare an orientation.
    image.mPlacement.m.GetColumn(s.x, 0);
    image.mPlacement.m.GetColumn(s.z, 2);
    return s;
}

// Plain values must come back exactly. The rotation angle and the axes get a tolerance of 1e-12;
// for two unit axes a dot product of 1 means the same direction.
void ExpectSameImage(const ImageState& a, const ImageState& b)
{
    EXPECT_EQ(a.projection, b.projection);
    EXPECT_EQ(a.wrap, b.wrap);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.uOffset, b.uOffset);
    EXPECT_EQ(a.vOffset, b.vOffset);
    EXPECT_NEAR(a.rotation, b.rotation, 1e-12);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.stretch, b.stretch);
    EXPECT_NEAR(Vec3Dot(a.x, b.x), 1.0, 1e-12);
    EXPECT_NEAR(Vec3Dot(a.z, b.z), 1.0, 1e-12);
}

// Adds an icosahedron with two images, each shared by two elements: mA on vertices 1 and 2 with
// its file beside the scene, and mB on faces 5 and 6 with its file in another folder. Between them
// they cover a relative and a full path, and an image with and without a border.
class SceneImagesTest : public SceneSectionsTest
{
protected:
    void SetUp() override
    {
        SceneSectionsTest::SetUp();
        SnapImageToEdges() = false;
        // A sibling of the test folder and not a folder inside it, so the path cannot be written
        // relative to the scene. The base TearDown does not reach it, which is why this class
        // removes it itself.
        mElsewhere = mFolder + "-elsewhere";
        std::filesystem::create_directories(mElsewhere);
        // The content is no picture. Only the presence of the file matters to these tests, as the
        // one that deletes it shows.
        WriteText("pic.png", "not read");
        std::ofstream(mElsewhere + "/other.png") << "not read";
        BuildLibraryModel(mPoly, mTemplate, "3.3.3.3.3");
        ASSERT_EQ(mPoly.mFaces.mCount, 20);
        // From the second vertex onto it and the third; a bordered one onto faces 5 and 6.
        FaceVert* vertex = NthElement(mPoly.mVerts, 1);
        // The vertex passed here becomes the image's owner. Which elements show the image is
        // separate, and is set through mImage.Set below.
        mA = mHost.NewFaceImage(Path("pic.png"), FaceImage::kProjectPlanar, FaceImage::kWrapRepeat, vertex, nullptr);
        mA->OrientTowards(false, vertex->mXAxis, vertex->GetNormal());
        mA->mUOffset = 0.125;
        mA->mVOffset = -0.25;
        mA->mHeight = 1.75;
        mA->SetRotationAngle(0.3);
        vertex->mImage.Set(mA);
        NthElement(mPoly.mVerts, 2)->mImage.Set(mA);
        const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        FaceVert* face = NthElement(mPoly.mFaces, 5);
        mB = mHost.NewFaceImage(mElsewhere + "/other.png", FaceImage::kProjectEachFace, FaceImage::kWrapClampToBorder,
                                face, red);
        mB->OrientTowards(false, face->mXAxis, face->GetNormal());
        // Each of these flags has a token of its own in the file. mA has none of them, so each
        // token must appear exactly once.
        mB->mFlags |= FaceImage::kFlip | FaceImage::kKeepUpright | FaceImage::kUseFaceColor;
        mB->mStretch = 1.5;
        face->mImage.Set(mB);
        NthElement(mPoly.mFaces, 6)->mImage.Set(mB);
    }
    void TearDown() override
    {
        SnapImageToEdges() = mSnap;
        std::filesystem::remove_all(mElsewhere);
        SceneSectionsTest::TearDown();
    }

    std::string mElsewhere;
    PolyTemplate mTemplate;
    Poly mPoly;
    FaceImage* mA = nullptr;
    FaceImage* mB = nullptr;

private:
    // Captured at construction, before SetUp switches the snapping off.
    bool mSnap = SnapImageToEdges();
};

TEST_F(SceneImagesTest, ImagesAreWrittenWithTheirFilesElementsAndPlacement)
{
    const std::vector<std::string> lines = SaveAsciiLines(mPoly);
    ASSERT_EQ(LinesOf(lines, "Image").size(), 1u);
    // The file lies beside the scene, so its bare name is enough. The last number is the owner,
    // counted through the faces first and then the vertices: 20 faces plus vertex 1 gives 21.
    EXPECT_EQ(SplitWords(LinesOf(lines, "Image")[0]),
              (std::vector<std::string>{"Image", "\"pic.png\"", "Planar", "Repeat", "21"}));
    ASSERT_EQ(LinesOf(lines, "ImageWithBorder").size(), 1u);
    // This image lies outside the scene's folder and keeps its full path. Its owner is face 5, so
    // the number is 5 with nothing added. The border is one number with red in the lowest byte, so
    // full red is 0x0000ff, written as 255.
    EXPECT_EQ(SplitWords(LinesOf(lines, "ImageWithBorder")[0]),
              (std::vector<std::string>{"ImageWithBorder", "\"" + mElsewhere + "/other.png\"", "Individual", "Border",
                                        "5", std::to_string(0x0000ff)}));
    // Only the stretched image says its stretch.
    ASSERT_EQ(LinesOf(lines, "ImageStretch").size(), 1u);
    EXPECT_EQ(SplitWords(LinesOf(lines, "ImageStretch")[0])[1], "1.5");
    EXPECT_EQ(LinesOf(lines, "ImageFlip").size(), 1u);
    EXPECT_EQ(LinesOf(lines, "KeepImageUpright").size(), 1u);
    EXPECT_EQ(LinesOf(lines, "UseColorToo").size(), 1u);
    // One line for each image, with the runs of elements that show it.
    EXPECT_EQ(LinesOf(lines, "ImageFaces").size(), 2u);
}

TEST_F(SceneImagesTest, ImagesComeBackOnTheirElementsInEveryForm)
{
    const ImageState a = StateOf(*mA);
    const ImageState b = StateOf(*mB);
    for (Form form : kForms)
    {
        SCOPED_TRACE(FormName(form));
        PolyTemplate templ;
        Poly read;
        ASSERT_TRUE(RoundTrip(mPoly, form, read, templ));
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(NthElement(read.mFaces, i)->mImage.Get() != nullptr, i == 5 || i == 6) << i;
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(NthElement(read.mVerts, i)->mImage.Get() != nullptr, i == 1 || i == 2) << i;
        const FaceImage* backA = NthElement(read.mVerts, 1)->mImage.Get();
        const FaceImage* backB = NthElement(read.mFaces, 5)->mImage.Get();
        ASSERT_TRUE(backA && backB);
        // The two elements must share one image object again. Two equal copies would pass the
        // comparison of values but not this one.
        EXPECT_EQ(NthElement(read.mVerts, 2)->mImage.Get(), backA);
        EXPECT_EQ(NthElement(read.mFaces, 6)->mImage.Get(), backB);
        EXPECT_EQ(backA->mOwner, NthElement(read.mVerts, 1));
        EXPECT_EQ(backB->mOwner, NthElement(read.mFaces, 5));
        // The recording host keeps the path and the border colour for each image it makes, so this
        // checks what the reader asked for and not only the state of the image.
        EXPECT_EQ(mHost.imageFiles[backA].first, Path("pic.png"));
        EXPECT_EQ(mHost.imageFiles[backB], std::make_pair(mElsewhere + "/other.png", 0x0000ff));
        ExpectSameImage(StateOf(*backA), a);
        ExpectSameImage(StateOf(*backB), b);
        EXPECT_EQ(Messages(), 0);
    }
}

TEST_F(SceneImagesTest, AnImageWhoseFileIsMissingIsDroppedWithItsSubItems)
{
    const std::string path = Path("scene.orva");
    ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &mPoly, 0));
    // Deleted after the scene was written, so the file still names an image that can no longer be
    // found.
    std::filesystem::remove(Path("pic.png"));
    // A dialog with no scripted answer counts as cancelled, so the question about the missing file
    // is declined.
    mScripted.services.cancelUnanswered = true;
    PolyTemplate templ;
    Poly read;
    ASSERT_TRUE(ReadSceneFile(path.c_str(), &read, &templ, 0, nullptr, nullptr, nullptr));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(NthElement(read.mVerts, i)->mImage.Get(), nullptr) << i;
    // The other image and its own sub-items are untouched by the dropped one's.
    const FaceImage* b = NthElement(read.mFaces, 5)->mImage.Get();
    ASSERT_NE(b, nullptr);
    ExpectSameImage(StateOf(*b), StateOf(*mB));
    // The user was asked where the file is, and declined; nothing else was said.
    EXPECT_EQ(mScripted.services.CountCalls("FileDialog"), 1);
    EXPECT_EQ(Messages(), 0);
}

TEST_F(SceneImagesTest, HandWrittenImagePathsAndRunsAreReadSafely)
{
    std::filesystem::create_directories(mFolder + "/sub");
    std::ofstream(mFolder + "/sub/pic.png") << "not read";
    const std::string text = ReadFileBytes([&] {
        PolyTemplate templ;
        Poly cube;
        BuildLibraryModel(cube, templ, "4.4.4");
        const std::string path = Path("cube.orva");
        EXPECT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &cube, 0));
        return path;
    }());
    // The images are to follow the model's own items, so the text is cut before a BaseModel3D
    // block if there is one and taken whole otherwise.
    const size_t at = text.find("BaseModel3D");
    const std::string head = at == std::string::npos ? text : text.substr(0, at);
    // A path from another system (drive prefix and "\" separators, relative to the file), and runs
    // of which the second reaches past the 14 elements; then an image of an element past the end.
    const std::string path = WriteText(
        "images.orva", head + "Image\t\"C:sub\\pic.png\"\tPlanar\tClamp\t3\n"
                               "  ImageHeight\t0.5\n  ImageFaces\t2 0-1 5-99\n"
                               "Image\t\"sub/pic.png\"\tPlanar\tClamp\t14\n  ImageHeight\t3\n  ImageFaces\t1 2-2\n");
    PolyTemplate templ;
    Poly read;
    ASSERT_TRUE(ReadSceneFile(path.c_str(), &read, &templ, 0, nullptr, nullptr, nullptr));
    // The cube has 6 faces and then 8 vertices, numbered 0 to 13. The run 0-1 puts the image on
    // faces 0 and 1, and the owner number 3 means face 3.
    const FaceImage* image = NthElement(read.mFaces, 0)->mImage.Get();
    ASSERT_NE(image, nullptr);
    // The drive prefix is dropped, the backslash becomes a slash, and the rest is taken relative
    // to the folder of the scene.
    EXPECT_EQ(mHost.imageFiles[image].first, mFolder + "/sub/pic.png");
    EXPECT_EQ(image->mOwner, NthElement(read.mFaces, 3));
    // The second image names owner 14, one past the last element, and is dropped. Its height of 3
    // must not be taken for that of the first image.
    EXPECT_EQ(image->mHeight, 0.5);
    EXPECT_EQ(NthElement(read.mFaces, 1)->mImage.Get(), image);
    // Face 5 stays bare because the run 5-99 is dropped whole and not cut to the elements that
    // exist. Face 3 stays bare too: owning an image does not put it on the face.
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(NthElement(read.mFaces, i)->mImage.Get(), nullptr) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(NthElement(read.mVerts, i)->mImage.Get(), nullptr) << i;
    EXPECT_EQ(Messages(), 0);
}

// ---- 4D polytopes ----

TEST_F(SceneSectionsTest, TheTesseractComesBackWithItsColoursHiddenCellAndProjections)
{
    Poly poly;
    BuildTesseract(poly);
    Polytope4D& p = *poly.mPolytope;
    ASSERT_EQ(p.mNumVerts, 16);
    ASSERT_EQ(p.mNumEdges, 32);
    ASSERT_EQ(p.mNumFaces, 24);
    ASSERT_EQ(p.mNumCells, 8);
    poly.SetBaseName("Tesseract");
    // Every cell its own colour, one hidden, one translucent; an edge and a face coloured.
    uint32_t color = 0x102030;
    // The step raises all three colour bytes by one, so the eight cells run from 0x102030 to
    // 0x172737 and no two are alike. Colours given to the wrong cells would be noticed.
    for (Cell4D* cell = FirstCell(p); cell; cell = Next(cell), color += 0x010101)
        Cell4D::SetColor(cell, color);
    Cell4D::SetHidden(p.GetCell(3), true);
    p.GetCell(5)->SetOpacity(0.5f);
    Edge4D::SetColor(p.GetEdge(7), 0x00ff00);
    Face4D::SetColor(p.GetFace(2), 0xff0000);
    p.mCurrentCell = p.GetCell(6);
    SetCellHidingMode4D(kCellHidingBack);
    // One net of the eight cubes, re-glued at an open face so that it is not the net CreateNets
    // would make afresh; the dual's 16 tetrahedra in nets of at most five.
    p.CreateNets();
    ASSERT_EQ(p.mNumNets, 1);
    Face4D* open = nullptr;
    for (Face4D* f = FirstFace(p); f && !open; f = Next(f))
        if (!(f->mFlags & Polytope4D::kFaceGlued))
            open = f;
    ASSERT_NE(open, nullptr);
    // The gluing has to change the net, or a reader that ignored the saved roots and faces and
    // made new nets would give the same result.
    p.GlueNetsAtFace(open, open->mCells[0]);
    ASSERT_TRUE(open->mFlags & Polytope4D::kFaceGlued);
    Polytope4D* dual = p.GetDual();
    ASSERT_NE(dual, nullptr);
    // Set only after the nets of the tesseract were made, so its eight cubes stay in one net.
    // Sixteen tetrahedra with at most five to a net need at least four nets, hence the check for
    // more than three.
    GetUnitSettings().mMaxFacesPerNet = 5;
    dual->CreateNets();
    ASSERT_GT(dual->mNumNets, 3);
    // Lists where the net puts every corner of every cell, in cell order. The record of each cell
    // maps its 4D corners into the flat layout, so for eight cubes with eight corners this gives
    // 64 points.
    const auto placements = [](Polytope4D& t) {
        std::vector<Vec3D> out;
        for (Cell4D* c = FirstCell(t); c; c = Next(c))
            for (int i = 0; i < c->mNumVerts; ++i)
            {
                Vec3D q;
                c->mNetRecord->Map3D(q, c->mVerts[i]->mPos);
                out.push_back(q);
            }
        return out;
    };
    const auto glued = [](Polytope4D& t) {
        std::vector<bool> out;
        for (Face4D* f = FirstFace(t); f; f = Next(f))
            out.push_back((f->mFlags & Polytope4D::kFaceGlued) != 0);
        return out;
    };
    const std::vector<Vec3D> basePlaced = placements(p), dualPlaced = placements(*dual);
    // A quarter turn in the plane of the first and fourth coordinates. The entries 1 and -1 are
    // exact, so they can be compared without a tolerance after the reading.
    Mat4 turned;
    turned.At(0, 0) = 0.0;
    turned.At(0, 3) = 1.0;
    turned.At(3, 0) = -1.0;
    turned.At(3, 3) = 0.0;
    // Two of these panes are 3D and the face pane is flat. Projection and rotation are saved for
    // 3D panes only, so each token below is expected twice.
    for (int type : {kViewTypePoly, kViewTypeFace, kViewTypeDual})
    {
        SceneViewState view;
        view.viewType = type;
        view.is3D = (type & kViewFamily3D) != 0;
        view.projection4D = 1;
        view.rotation4D = turned;
        mHost.views.push_back(view);
    }

    const std::vector<std::string> lines = SaveAsciiLines(poly);
    EXPECT_EQ(SplitWords(LinesOf(lines, "NumCells")[0])[1], "8");
    ASSERT_EQ(LinesOf(lines, "Tope").size(), 1u);
    // The line gives vertices, faces and cells but not edges; the 32 edges checked after the
    // reading do not come from it. The words after "#" are a remark inside the file.
    EXPECT_EQ(SplitWords(LinesOf(lines, "Tope")[0]), (std::vector<std::string>{"Tope", "16", "24", "8", "#", "#verts,",
                                                                                "#faces,", "#cells"}));
    // One projection per 3D pane: the face pane is flat.
    EXPECT_EQ(LinesOf(lines, "Proj4DType").size(), 2u);
    EXPECT_EQ(LinesOf(lines, "Proj4DMat").size(), 2u);
    EXPECT_TRUE(HasToken(lines, "DualEdgeColors"));
    // Each net's root and end, for the polytope and for its dual.
    ASSERT_EQ(LinesOf(lines, "NetCells").size(), 2u);
    EXPECT_EQ(SplitWords(LinesOf(lines, "NetCells")[0]), (std::vector<std::string>{"NetCells", "1"}));
    EXPECT_EQ(LinesOf(lines, "GluedFaces").size(), 2u);
    // Other lines could contain the word Hidden, so the whole line must match: the token and one
    // run. The run itself stands on the next line, and 3-3 is the single hidden cell.
    const auto hidden = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& line) { return SplitWords(line) == std::vector<std::string>{"Hidden", "1"}; });
    ASSERT_NE(hidden, lines.end());
    EXPECT_EQ(SplitWords(*(hidden + 1)), std::vector<std::string>{"3-3"});

    for (Form form : kForms)
    {
        SCOPED_TRACE(FormName(form));
        mShell.message.clear();
        PolyTemplate templ;
        Poly read;
        ASSERT_TRUE(RoundTrip(poly, form, read, templ, [&] {
            // The panes and the hiding mode are changed after the writing, so the values checked
            // at the end can only come from the file.
            for (SceneViewState& view : mHost.views)
            {
                view.rotation4D = Mat4();
                view.projection4D = 2;
            }
            SetCellHidingMode4D(kCellHidingNone);
        }));
        ASSERT_NE(read.mPolytope, nullptr);
        Polytope4D& q = *read.mPolytope;
        EXPECT_EQ(q.mNumVerts, 16);
        EXPECT_EQ(q.mNumEdges, 32);
        EXPECT_EQ(q.mNumFaces, 24);
        EXPECT_EQ(q.mNumCells, 8);
        EXPECT_EQ(read.mBaseName, "Tesseract");
        for (int i = 0; i < 16; ++i)
        {
            const Vec4D& a = p.GetVert(i)->mPos;
            const Vec4D& b = q.GetVert(i)->mPos;
            // The positions must agree bit for bit even after the ASCII form.
            EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w)) << i;
        }
        for (int i = 0; i < 8; ++i)
        {
            // The mask keeps the three colour bytes and leaves the top byte out of the comparison.
            EXPECT_EQ(q.GetCell(i)->mColor & 0xFFFFFFu, p.GetCell(i)->mColor & 0xFFFFFFu) << i;
            EXPECT_EQ((q.GetCell(i)->mFlags & Element4D::kHidden) != 0, i == 3) << i;
            EXPECT_EQ(q.GetCell(i)->mOpacity, i == 5 ? 0.5f : 1.0f) << i;
        }
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(q.GetEdge(i)->mColor & 0xFFFFFFu, p.GetEdge(i)->mColor & 0xFFFFFFu) << i;
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(q.GetFace(i)->mColor & 0xFFFFFFu, p.GetFace(i)->mColor & 0xFFFFFFu) << i;
        EXPECT_EQ(Cell4D::GetIndex(q.mCurrentCell), 6);
        // The nets come back from their roots and glued faces, every cell where it was.
        for (auto [from, to] : {std::pair<Polytope4D*, Polytope4D*>{&p, &q}, {dual, q.GetDual()}})
        {
            ASSERT_NE(to, nullptr);
            ASSERT_EQ(to->mNumNets, from->mNumNets);
            EXPECT_EQ(to->mNetEndIndices, from->mNetEndIndices);
            EXPECT_EQ(glued(*to), glued(*from));
            const std::vector<Vec3D> before = from == &p ? basePlaced : dualPlaced;
            const std::vector<Vec3D> after = placements(*to);
            ASSERT_EQ(after.size(), before.size());
            // The largest difference in any coordinate over all the corners. The placement is
            // worked out again from the root cells and the glued faces and not stored, so a small
            // tolerance is allowed here, unlike for the vertices.
            double far = 0.0;
            for (size_t i = 0; i < before.size(); ++i)
                far = std::max({far, std::fabs(before[i].x - after[i].x), std::fabs(before[i].y - after[i].y),
                                std::fabs(before[i].z - after[i].z)});
            EXPECT_LE(far, 1e-7);
        }
        EXPECT_EQ(GetCellHidingMode4D(), kCellHidingBack);
        EXPECT_EQ(mShell.message,
                  "Note: Some cells are hidden\nTo unhide all cells use \"Display->Show/Hide All Cells\"");
        for (const SceneViewState& view : mHost.views)
            if (view.is3D)
            {
                EXPECT_EQ(view.projection4D, 1);
                EXPECT_EQ(view.rotation4D.At(0, 3), 1.0);
                EXPECT_EQ(view.rotation4D.At(3, 0), -1.0);
            }
        EXPECT_EQ(Messages(), 0);
    }
}

TEST_F(SceneSectionsTest, AnOpenPolychoronComesBackOpenWithoutAWord)
{
    // The tesseract without one cube, as a vertex figure that does not close up leaves a model:
    // told of once as it is made, then saved and read back in every form as it was.
    PolytopeSpec4D spec = TesseractSpec(0.5, true);
    // Leaves seven cubes. Every face of the missing one also belongs to a neighbour, so all 24
    // faces remain, and six of them now have one cell instead of two.
    spec.cells.erase(spec.cells.begin());
    auto made = std::make_unique<Polytope4D>();
    AddSpec(*made, spec);
    ASSERT_TRUE(made->FinishPolytope());
    ASSERT_EQ(Messages(), 1);
    ASSERT_TRUE(made->mFlags & Polytope4D::kNotClosed);
    Poly poly;
    poly.SetPolytope4D(std::move(made), 0);
    ASSERT_NE(poly.mPolytope, nullptr);
    // Counts the faces with a single cell, which form the rim of the gap. The comparison adds 1
    // for such a face and 0 for any other.
    const auto rimFaces = [](const Polytope4D& p) {
        int rim = 0;
        for (const Face4D* f = FirstFace(p); f; f = Next(f))
            rim += f->mNumCells == 1;
        return rim;
    };
    for (Form form : kForms)
    {
        SCOPED_TRACE(FormName(form));
        // Forgets the message from making the model, and whatever an earlier form recorded, so the
        // check for silence covers this reading only.
        mScripted.services.Clear();
        Poly read;
        PolyTemplate templ;
        ASSERT_TRUE(RoundTrip(poly, form, read, templ));
        EXPECT_EQ(Messages(), 0) << LastMessage();
        ASSERT_NE(read.mPolytope, nullptr);
        const Polytope4D& back = *read.mPolytope;
        EXPECT_EQ(back.mNumVerts, 16);
        EXPECT_EQ(back.mNumEdges, 32);
        EXPECT_EQ(back.mNumFaces, 24);
        EXPECT_EQ(back.mNumCells, 7);
        EXPECT_EQ(rimFaces(back), 6);
        EXPECT_TRUE(back.mFlags & Polytope4D::kNotClosed);
    }
}

TEST_F(SceneSectionsTest, AModelFlagged4DWithoutItsPolytopeIsNotWritten)
{
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    // Sets the flag without giving the model a polytope, so there is no 4D geometry that could be
    // written.
    poly.mFlags |= Poly::kIs4D;
    EXPECT_FALSE(WriteSceneFile(Path("flagged.orva").c_str(), kIoBinary, &poly, 0));
    EXPECT_FALSE(std::filesystem::exists(Path("flagged.orva")));
    EXPECT_EQ(Messages(), 1);
    MemBlock block;
    EXPECT_FALSE(WriteSceneToBuffer(nullptr, &poly, 0, block));
    // A refused write leaves the block empty, just as the file form leaves no file behind.
    EXPECT_EQ(block.mSize, 0);
}

TEST_F(SceneSectionsTest, TheHeaderOfA4DFileGivesItsFourCounts)
{
    Poly poly;
    BuildTesseract(poly);
    const std::string path = Path("tesseract.orva");
    ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoBinary, &poly, 0));
    PolyTemplate templ;
    Poly read;
    SceneFileInfo info;
    // With the header option the counts go into info and no polytope is made, as the last check of
    // the test shows.
    ASSERT_TRUE(ReadSceneFile(path.c_str(), &read, &templ, kSceneHeaderOnly, &info, nullptr, nullptr));
    EXPECT_EQ(info.numCells, 8);
    EXPECT_EQ(info.numFaces, 24);
    EXPECT_EQ(info.numEdges, 32);
    EXPECT_EQ(info.numVerts, 16);
    EXPECT_EQ(read.mPolytope, nullptr);
}

// ---- Vertex-figure files ----

struct FigureCase
{
    // The name steers the reading: the prefix marks a vertex figure, the number in brackets gives
    // the sides of the faces, and what is left becomes the name of the polychoron.
    const char* fileName;
    const char* symbol;  // a library model, or null for the tetrahedron by its corners
    int verts, edges, faces, cells;
    const char* baseName;
    const char* documentFile;
};

TEST_F(SceneSectionsTest, VertexFigureFilesOpenAsTheirPolychora)
{
    // Triangles on the cube give the 24-cell, squares on the tetrahedron the tesseract, and
    // triangles on the tetrahedron the 5-cell. The last name has its prefix in capitals, so the
    // match must not depend on case.
    const FigureCase kCases[] = {
        {"verf-of-Cube (3).orva", "4.4.4", 24, 96, 96, 24, "Cube", "Cube.orva"},
        {"verf-of-Tetrahedron (4).orva", nullptr, 16, 32, 24, 8, "Tetrahedron", "Tetrahedron.orva"},
        {"VERF-OF-Simplex (3).orva", nullptr, 5, 10, 10, 5, "Simplex", "Simplex.orva"},
    };
    for (const FigureCase& c : kCases)
    {
        SCOPED_TRACE(c.fileName);
        PolyTemplate templ;
        Poly figure;
        if (c.symbol)
            BuildLibraryModel(figure, templ, c.symbol);
        else
            BuildTetrahedron(figure);
        const std::string path = Path(c.fileName);
        ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &figure, 0));

        mShell.documentPath.clear();
        PolyTemplate readTemplate;
        Poly read;
        ASSERT_TRUE(ReadSceneFile(path.c_str(), &read, &readTemplate, kSceneSetPath, nullptr, nullptr, nullptr));
        ASSERT_NE(read.mPolytope, nullptr);
        EXPECT_EQ(read.mPolytope->mNumVerts, c.verts);
        EXPECT_EQ(read.mPolytope->mNumEdges, c.edges);
        EXPECT_EQ(read.mPolytope->mNumFaces, c.faces);
        EXPECT_EQ(read.mPolytope->mNumCells, c.cells);
        EXPECT_EQ(read.mBaseName, c.baseName);
        // The document gets the shortened name in the same folder, so "verf-of-Cube (3).orva"
        // becomes "Cube.orva". A later save under that path would then not replace the figure's
        // own file.
        EXPECT_EQ(mShell.documentPath, Path(c.documentFile));

        // Without the path option the name comes from the figure, and the document keeps its path.
        mShell.documentPath.clear();
        Poly again;
        ASSERT_TRUE(ReadSceneFile(path.c_str(), &again, &readTemplate, 0, nullptr, nullptr, nullptr));
        ASSERT_NE(again.mPolytope, nullptr);
        EXPECT_TRUE(mShell.documentPath.empty());
    }
    EXPECT_EQ(Messages(), 0);
}

TEST_F(SceneSectionsTest, VertexFigureFilesStayFiguresWhenGenerationIsOffOrOnlyTheModelIsRead)
{
    Poly figure;
    BuildTetrahedron(figure);
    const std::string path = Path("verf-of-Tetrahedron (4).orva");
    ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &figure, 0));
    for (int options : {0, kSceneModelOnly})
    {
        SCOPED_TRACE(options);
        // Two separate ways to keep the figure. With options 0 the generation is switched off,
        // while in the second pass it is on and kSceneModelOnly alone has to prevent it.
        SetAutoGeneratePolychora(options != 0);
        PolyTemplate templ;
        Poly read;
        ASSERT_TRUE(ReadSceneFile(path.c_str(), &read, &templ, options, nullptr, nullptr, nullptr));
        EXPECT_EQ(read.mPolytope, nullptr);
        EXPECT_EQ(read.mFaces.mCount, 4);
    }
}

TEST_F(SceneSectionsTest, AFigureThatMakesNoPolychoronLeavesTheReadStanding)
{
    // A lopsided tetrahedron: no polychoron has it at every vertex.
    const FacedSolid solid = ConvexSolid({{0, 0, 0}, {3, 0, 0}, {0, 1, 0}, {0, 0, 0.5}});
    std::unique_ptr<SimplePoly> simple = MakeModel(solid);
    Poly figure;
    ASSERT_TRUE(CreatePoly(simple.get(), &figure, false, false));
    const std::string path = Path("verf-of-Nothing.orva");
    ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &figure, 0));
    PolyTemplate templ;
    Poly read;
    mShell.documentPath.clear();
    EXPECT_TRUE(ReadSceneFile(path.c_str(), &read, &templ, kSceneSetPath, nullptr, nullptr, nullptr));
    EXPECT_EQ(read.mPolytope, nullptr);
    EXPECT_EQ(read.mFaces.mCount, 4);
    // The path keeps its prefix, since the document is still the figure and no polychoron was
    // made.
    EXPECT_EQ(mShell.documentPath, path);
}

// ---- Damaged 4D items ----

// A file whose model is the 5-cell given as "Tope" in ASCII, with the lines of the caller between the
// geometry and "Scale" or after it.
std::string FiveCellFile(const std::string& tope, const std::string& after)
{
    std::string text = "Orvane ASCII 8.10\nScene\t\"Five\"\n" + tope + "Scale\t1\n" + after;
    return text;
}

// Each corner as eight words: the bits of (x, y, z, w).
std::string Corner(double x, double y, double z, double w)
{
    std::string line;
    for (double v : {x, y, z, w})
    {
        // Writing the bits keeps each coordinate exact. The low word comes first, so 1.0 is
        // written as 0x00000000 0x3ff00000.
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        char words[40];
        std::snprintf(words, sizeof words, " 0x%08x 0x%08x", unsigned(bits & 0xFFFFFFFFu), unsigned(bits >> 32));
        line += words;
    }
    return line + "\n";
}

std::string FiveCellTope(const char* cellLine = " 4 6 7 8 9\n")
{
    // Makes the 5-cell regular. The first four corners are sqrt(8) apart, and the distance from
    // each to the last is sqrt(3 + 25/5), again sqrt(8). All five lie at the squared distance 3.2
    // from the centre.
    const double s = 1.0 / std::sqrt(5.0);
    std::string text = "Tope\t5\t10\t5\n";
    text += Corner(1, 1, 1, -s) + Corner(1, -1, -1, -s) + Corner(-1, 1, -1, -s) + Corner(-1, -1, 1, -s) +
            Corner(0, 0, 0, 4 * s);
    // Ten triangles, each a count and then its vertices. The cells below refer to them by position
    // from 0, so changing their order would break the cells and the glued faces the tests name.
    text += " 3 0 2 1\n 3 0 3 2\n 3 0 1 3\n 3 0 4 1\n 3 0 2 4\n 3 0 3 4\n 3 1 4 2\n 3 1 2 3\n 3 1 4 3\n 3 2 4 3\n";
    // Four of the five cells, each a count and then its faces. The caller's line gives the fifth.
    // With the default line every face is named by exactly two cells, for example face 7 by cells
    // 0 and 4, so the polytope closes.
    text += " 4 0 1 2 7\n 4 0 3 4 6\n 4 1 4 5 9\n 4 2 3 5 8\n";
    return text + cellLine;
}

TEST_F(SceneSectionsTest, AHandWritten4DFileReadsAndItsDamagedItemsAreRefusedOrSkipped)
{
    {
        PolyTemplate templ;
        Poly read;
        const std::string path = WriteText("five.orva", FiveCellFile(FiveCellTope(), "Stellation\n  Hidden\t1\t4-4\n"));
        ASSERT_TRUE(ReadSceneFile(path.c_str(), &read, &templ, 0, nullptr, nullptr, nullptr));
        ASSERT_NE(read.mPolytope, nullptr);
        EXPECT_EQ(read.mPolytope->mNumCells, 5);
        EXPECT_EQ(read.mPolytope->mNumEdges, 10);
        EXPECT_TRUE(read.mPolytope->GetCell(4)->mFlags & Element4D::kHidden);
        EXPECT_EQ(Messages(), 0);
    }
    {
        // Two nets: cell 4 with cell 0 across face 7, and cell 1 with cells 2 and 3 across faces 4
        // and 5; each glued triangle lands on the same three points from both of its cells.
        PolyTemplate templ;
        Poly read;
        const std::string path = WriteText(
            "five-nets.orva",
            FiveCellFile(FiveCellTope(), "Stellation\n  NetCells\t2\n  4 2\n  1 5\n  GluedFaces\t2\t4-5\t7-7\n"));
        ASSERT_TRUE(ReadSceneFile(path.c_str(), &read, &templ, 0, nullptr, nullptr, nullptr));
        ASSERT_NE(read.mPolytope, nullptr);
        Polytope4D& q = *read.mPolytope;
        ASSERT_EQ(q.mNumNets, 2);
        // Each pair is a root cell and the index at which its net ends in the list of records. The
        // first net takes records 0 and 1 and the second takes 2 to 4, so the roots are found at
        // records 0 and 2.
        EXPECT_EQ(q.mNetEndIndices, (std::vector<int32_t>{2, 5}));
        EXPECT_EQ(Cell4D::GetIndex(q.mNetRecords[0].mCell), 4);
        EXPECT_EQ(Cell4D::GetIndex(q.mNetRecords[2].mCell), 1);
        for (int i = 0; i < 10; ++i)
        {
            Face4D* f = q.GetFace(i);
            ASSERT_EQ((f->mFlags & Polytope4D::kFaceGlued) != 0, i == 4 || i == 5 || i == 7) << i;
            if (!(f->mFlags & Polytope4D::kFaceGlued))
                continue;
            for (int k = 0; k < 3; ++k)
            {
                Vec3D a, b;
                // The two cells of a glued face have different maps into the layout. They must
                // agree on the three corners of the face, or the cells would not touch there.
                f->mCells[0]->mNetRecord->Map3D(a, f->mVerts[k]->mPos);
                f->mCells[1]->mNetRecord->Map3D(b, f->mVerts[k]->mPos);
                EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), 0.0, 1e-7) << i;
            }
        }
        EXPECT_EQ(Messages(), 0);
    }

    struct Damaged
    {
        // The name only labels the case in a failure. A refused case must give exactly one message
        // and a skipped one none.
        const char* name;
        std::string text;
        bool refused;  // else read, the item skipped
    };
    // Broken geometry refuses the whole file, and so does a count the stream cannot fill, while an
    // item that merely does not fit the model is skipped. In the first case substr(12) removes the
    // line "Tope 5 10 5" with its tabs and line end, so that another header can take its place.
    const Damaged kCases[] = {
        {"2147483647 cells", "Orvane ASCII 8.10\nTope\t5\t10\t2147483647\n" + FiveCellTope().substr(12) + "Scale\t1\n",
         true},
        {"a cell naming a face past the end", FiveCellFile(FiveCellTope(" 4 6 7 8 10\n"), ""), true},
        {"a face naming a vertex past the end",
         FiveCellFile([] {
             // The text replaced is the tenth face line, nine characters with its line end. Vertex
             // 5 is the first past the end, since the five vertices are numbered 0 to 4.
             std::string t = FiveCellTope();
             t.replace(t.find(" 3 2 4 3\n"), 9, " 3 2 5 3\n");
             return t;
         }(),
                      ""),
         true},
        {"a negative face count", FiveCellFile([] {
             std::string t = FiveCellTope();
             t.replace(t.find(" 3 2 4 3\n"), 9, " -3 2 4 3\n");
             return t;
         }(),
                                               ""),
         true},
        {"runs past the cells", FiveCellFile(FiveCellTope(), "Stellation\n  Hidden\t1\t3-9\n  Alpha\t0.5\t1\t0-99\n"),
         false},
        {"net pairs out of range", FiveCellFile(FiveCellTope(), "Stellation\n  NetCells\t2\n  0 99\n  -5 3\n"), false},
        {"more nets than cells",
         FiveCellFile(FiveCellTope(), "Stellation\n  NetCells\t6\n  0 1\n  1 2\n  2 3\n  3 4\n  4 5\n  0 6\n"), false},
        {"a root named twice", FiveCellFile(FiveCellTope(), "Stellation\n  NetCells\t2\n  0 3\n  0 5\n  GluedFaces\t1\t0-9\n"),
         false},
        {"glued faces that do not make the nets",
         FiveCellFile(FiveCellTope(), "Stellation\n  NetCells\t2\n  0 1\n  1 5\n  GluedFaces\t1\t0-9\n"), false},
        {"nets without their glued faces", FiveCellFile(FiveCellTope(), "Stellation\n  NetCells\t2\n  0 2\n  1 5\n"),
         false},
        {"a count of pairs past the file", FiveCellFile(FiveCellTope(), "Stellation\n  NetCells\t2147483647\n  0 5\n"),
         true},
        {"colours past the elements", FiveCellFile(FiveCellTope(), "EdgeColors\t1000 0x00ff00\n"), false},
        {"a current cell past the end", FiveCellFile(FiveCellTope(), "BaseFace\t99\nDualFace\t-1\n"), false},
    };
    for (const Damaged& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The services keep counting through all the cases, so each case is judged by the
        // difference.
        const int before = Messages();
        PolyTemplate templ;
        Poly read;
        const std::string path = WriteText("damaged.orva", c.text);
        const bool ok = ReadSceneFile(path.c_str(), &read, &templ, 0, nullptr, nullptr, nullptr);
        EXPECT_EQ(ok, !c.refused);
        EXPECT_EQ(Messages() - before, c.refused ? 1 : 0);
        if (!c.refused)
        {
            ASSERT_NE(read.mPolytope, nullptr);
            EXPECT_EQ(read.mPolytope->mNumCells, 5);
            // Nets that do not fit the cells are not kept: none, or the panes make them afresh.
            EXPECT_EQ(read.mPolytope->mNumNets, 0);
            EXPECT_TRUE(read.mPolytope->mNetRecords.empty());
        }
    }
}

TEST_F(SceneSectionsTest, FourDItemsInAFileWithoutA4DModelTouchNothing)
{
    Poly poly;
    BuildTetrahedron(poly);
    const std::string text = ReadFileBytes([&] {
        const std::string path = Path("tetra.orva");
        EXPECT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &poly, 0));
        return path;
    }());
    // The foreign items go in just before the file's own Stellation block. What follows them is
    // then a valid file, so a reader that lost its place would have real items to stumble over.
    const size_t at = text.find("Stellation\n");
    ASSERT_NE(at, std::string::npos);
    auto withItems = [&](const char* name, const std::string& items) {
        return WriteText(name, text.substr(0, at) + items + text.substr(at));
    };

    // The net of cells is counted: read and dropped.
    {
        PolyTemplate templ;
        Poly read;
        // Both NetCells and GluedFaces state how many entries follow. The reader can therefore
        // step over them without a polytope to apply them to, and the file stays readable.
        const std::string path =
            withItems("net-items.orva", "Stellation\n  NetCells\t2\n  0 1\n  1 2\n  GluedFaces\t1\t0-3\n");
        EXPECT_TRUE(ReadSceneFile(path.c_str(), &read, &templ, 0, nullptr, nullptr, nullptr));
        EXPECT_EQ(read.mPolytope, nullptr);
        EXPECT_EQ(read.mFaces.mCount, 4);
        EXPECT_EQ(Messages(), 0);
    }
    // A colour list says not how long it is: over no polytope it cannot be followed, and the file is
    // refused.
    {
        PolyTemplate templ;
        Poly read;
        // The number before each colour does not tell how many such pairs there are in all. Their
        // end would have to come from the number of elements, which this model does not have in
        // 4D.
        const std::string path = withItems("dual-edge-colors.orva", "DualEdgeColors\t5 0x00ff00\n  3 0xff0000\n");
        EXPECT_FALSE(ReadSceneFile(path.c_str(), &read, &templ, 0, nullptr, nullptr, nullptr));
        EXPECT_EQ(Messages(), 1);
    }
}
}  // namespace
}  // namespace scene_sections_test

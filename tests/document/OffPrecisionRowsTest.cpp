// Library models written to OFF as other programs write them (coordinates to 6 or 5 significant
// digits, or shaken by noise of 1e-6 of their radius) open through File > Open's road as the
// exact library model: the same group, numbers of face, edge and vertex types, convexity,
// density, genus and number of net types, and no message.

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "document/RecentFileList.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "kernel/StatusText.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/StellationMesh.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "support/ModelUndoByCopy.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace off_precision_rows_test
{
namespace
{
// What a user reads of a model on the Info bar and the net pane.
struct Measures
{
    std::string group;
    int faceTypes = 0;
    int edgeTypes = 0;
    int vertTypes = 0;
    int convex = 0;
    double density = 0.0;
    int genus = 0;
    int netTypes = 0;
    // Each net type as its copies and facelets a copy, sorted.
    std::vector<std::pair<int, int>> netShapes;
};

std::ostream& operator<<(std::ostream& out, const Measures& m)
{
    return out << m.group << " F" << m.faceTypes << " E" << m.edgeTypes << " V" << m.vertTypes << " convex "
               << m.convex << " density " << m.density << " genus " << m.genus << " nets " << m.netTypes;
}

Measures Measure(Poly& poly)
{
    Measures m;
    m.group = SymGroup::GetName(poly.GetSymGroup());
    m.faceTypes = poly.mSides[0].GetNumFaceTypes();
    m.vertTypes = poly.mSides[1].GetNumFaceTypes();
    m.edgeTypes = poly.mNumEdgeTypes;
    m.convex = poly.FindConvexity();
    m.density = poly.mDensity;
    m.genus = poly.GetGenus();
    if (Stellation* side = GetFaceStellation(poly))
    {
        CreateStellation(poly, side, kStellationBuilt);
        if (const Model3D* mesh = GetStellationMesh(*side, true))
        {
            m.netTypes = mesh->GetNumNetTypes();
            for (const NetType* t = mesh->mNetTypes; t; t = t->mNext)
                m.netShapes.push_back({t->mNumNets, t->mNumNets > 0 ? Net::GetNumFaces(t->GetFirstNet()) : 0});
            std::sort(m.netShapes.begin(), m.netShapes.end());
        }
    }
    return m;
}

// How a model is written: digits kept (0: all), noise of a share of the radius, and whether each
// face is listed from another corner than the library's.
struct Writing
{
    const char* name;
    int digits;
    double noise;
    unsigned seed;
    bool otherCorners = false;
    // How the faces and each face's corners are listed: the file's order is not part of the model.
    enum Listing
    {
        kAsLibrary,
        kFacesReversed,
        kFacesShuffled,
        kCornersReversed,
        kCentralCornersReversed
    } listing = kAsLibrary;
};

// Whether the face's plane passes through the centre.
bool ThroughCentre(const SimpleFace& face, double radius)
{
    Vec3D normal;
    for (int k = 2; k < face.mNum; ++k)
    {
        const Vec3D n = Vec3CrossProduct(Vec3Difference(face.GetVert(k - 1)->mPos, face.GetVert(0)->mPos),
                                         Vec3Difference(face.GetVert(k)->mPos, face.GetVert(0)->mPos));
        if (Vec3Length(n) > Vec3Length(normal))
            normal = n;
    }
    if (Vec3Length(normal) < 1e-12 * radius * radius)
        return false;
    Vec3Normalize(normal);
    return std::fabs(Vec3Dot(normal, face.GetVert(0)->mPos)) < 1e-9 * radius;
}

// The model's live faces over the vertices they use, as OFF.
std::string OffText(const SimplePoly& model, const Writing& w)
{
    std::vector<int> index(size_t(model.mNumVerts), -1);
    std::vector<const SimpleFace*> faces;
    int numVerts = 0;
    for (int f = 0; f < model.mNumFaces; ++f)
    {
        const SimpleFace& face = model.mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        faces.push_back(&face);
        for (int k = 0; k < face.mNum; ++k)
        {
            const int v = face.GetVert(k)->GetIndex();
            if (index[size_t(v)] < 0)
                index[size_t(v)] = numVerts++;
        }
    }
    double radius = 0.0;
    for (int v = 0; v < model.mNumVerts; ++v)
        if (index[size_t(v)] >= 0)
            radius = std::max(radius, Vec3Length(model.mVerts[v].mPos));
    std::mt19937 random(w.seed);
    std::uniform_real_distribution<double> step(-w.noise * radius, w.noise * radius);
    std::vector<Vec3D> points(static_cast<size_t>(numVerts));
    for (int v = 0; v < model.mNumVerts; ++v)
        if (index[size_t(v)] >= 0)
        {
            Vec3D p = model.mVerts[v].mPos;
            if (w.noise > 0.0)
                p.x += step(random), p.y += step(random), p.z += step(random);
            points[size_t(index[size_t(v)])] = p;
        }
    if (w.listing == Writing::kFacesReversed)
        std::reverse(faces.begin(), faces.end());
    if (w.listing == Writing::kFacesShuffled)
        std::shuffle(faces.begin(), faces.end(), std::mt19937(w.seed + 1));
    std::ostringstream out;
    out << "OFF\n" << numVerts << ' ' << faces.size() << " 0\n";
    char text[128];
    const int digits = w.digits > 0 ? w.digits : 17;
    for (const Vec3D& p : points)
    {
        std::snprintf(text, sizeof text, "%.*g %.*g %.*g\n", digits, p.x, digits, p.y, digits, p.z);
        out << text;
    }
    for (size_t f = 0; f < faces.size(); ++f)
    {
        const SimpleFace* face = faces[f];
        const int n = face->mNum;
        const bool reversed = w.listing == Writing::kCornersReversed ||
                              (w.listing == Writing::kCentralCornersReversed && ThroughCentre(*face, radius));
        out << n;
        for (int k = 0; k < n; ++k)
        {
            int corner = reversed ? n - k : k;
            if (w.otherCorners)
                corner += int(f % size_t(n));
            out << ' ' << index[size_t(face->GetVert(corner % n)->GetIndex())];
        }
        out << '\n';
    }
    return out.str();
}

// The complex icosidodecahedra: each edge of theirs lies on another, and the library joins a
// pentagon to a triangle at each of them; an OFF file names the same corners for the compound of
// the two solids the faces also make (each edge joining two pentagons or two triangles), and reads
// as that compound (other counts of types, density and genus).
bool ReadOtherwiseFromAnyFile(const std::string& name)
{
    return name.find("Complex Icosidodecahedron") != std::string::npos;
}

const Writing kSixDigits = {"6 digits", 6, 0.0, 0};
const Writing kNoisy[] = {{"noise 1e-6, seed 1", 6, 1e-6, 1}, {"noise 1e-6, seed 2", 6, 1e-6, 2}, {"noise 1e-6, seed 3", 6, 1e-6, 3}};
const Writing kFiveDigits = {"5 digits", 5, 0.0, 0};
const Writing kFullPrecision = {"full precision, faces from other corners", 0, 0.0, 0, true};

class OffPrecisionRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mSaved = GetDocumentSettings();
        mRecent = GetRecentFileList();
        GetDocumentSettings().enableTransitions = false;
        ClearUndoList();
        InstallModelUndoByCopy();
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mFolder = temp + "/off-precision";
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        mDoc = std::make_unique<CPolyDoc>();
    }
    void TearDown() override
    {
        if (!mDoc)
            return;
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        mDoc.reset();
        GetDocumentSettings() = mSaved;
        GetRecentFileList() = mRecent;
        std::filesystem::remove_all(mFolder);
    }

    // The row (or its dual) written each way and opened, checked against the exact model; false
    // when the row has no plain 3D model to write.
    bool CheckRow(const LibraryEntry* row, bool dual, std::vector<Writing> writings)
    {
        std::unique_ptr<SimplePoly> exact = LibraryEntry::CreatePoly(row, dual);
        if (!exact || (exact->mFlags & (SimplePoly::kFrom4D | SimplePoly::kHasEmptyFaces)))
            return false;
        for (int v = 0; v < exact->mNumVerts; ++v)
            if (exact->mVerts[v].mFlags & SimpleElem::kInf)
                return false;
        Poly truth;
        {
            ScopedScriptedServices quiet;
            if (!CreatePoly(exact.get(), &truth, false, false))
                return false;
        }
        const Measures expected = Measure(truth);
        // Five digits only for convex models: a nonconvex one may have points nearer than that.
        if (expected.convex == 1)
            writings.push_back(kFiveDigits);
        // What the file road gives at full precision is the reference for what precision may not
        // change. It reads as the library model itself, whichever corner the file lists a face
        // from, apart from the rows an OFF file cannot tell apart from another model; those are
        // counted apart.
        const Measures full = OpenWritten(*exact, kFullPrecision);
        if (!ReadOtherwiseFromAnyFile(row->mName))
        {
            EXPECT_TRUE(Same(full, expected, true)) << "full precision " << full << "\nexact          " << expected;
        }
        for (const Writing& w : writings)
        {
            SCOPED_TRACE(w.name);
            std::unique_ptr<SimplePoly> again = LibraryEntry::CreatePoly(row, dual);
            const Measures got = OpenWritten(*again, w);
            ++mTable.openings;
            // Nets are compared with the full-precision file's where that already reads them
            // otherwise, as the other measures are.
            const bool roadAgrees = Same(full, expected, true);
            if (!roadAgrees)
                ++mTable.roadDiffers;
            const Measures& truthHere = roadAgrees ? expected : full;
            EXPECT_TRUE(Same(got, truthHere, true)) << "opened " << got << "\nexact  " << expected
                                                     << "\nfull   " << full;
            if (Same(got, expected, false))
                ++mTable.agree;
            if (Same(got, expected, true))
                ++mTable.agreeWithNets;
        }
        return true;
    }

    Measures OpenWritten(const SimplePoly& model, const Writing& w)
    {
        const std::string path = mFolder + "/model.off";
        {
            std::ofstream out(path, std::ios::binary);
            out << OffText(model, w);
        }
        mServices.services.Clear();
        EXPECT_TRUE(mDoc->OpenModelFile(path, CPolyDoc::kOpenPathOnly));
        mDoc->FinishAllTransitions();
        for (const ScriptedServices::Call& call : mServices.services.calls)
            if (call.kind == "MessageBox")
                ADD_FAILURE() << call.caption << ": " << call.text;
        const Measures got = Measure(mDoc->GetCurrentRecord()->mPoly);
        ClearUndoList();
        return got;
    }

    static bool Same(const Measures& a, const Measures& b, bool withNets)
    {
        return a.group == b.group && a.faceTypes == b.faceTypes && a.edgeTypes == b.edgeTypes &&
               a.vertTypes == b.vertTypes && a.convex == b.convex && std::fabs(a.density - b.density) < 1e-6 &&
               a.genus == b.genus && (!withNets || a.netTypes == b.netTypes);
    }

    // Every row from first to last with a 3D model, and (uniform rows) its dual.
    void CheckRows(int first, int last, bool duals)
    {
        const int size = int(GetLibraryTable().size());
        int rows = 0;
        for (int position = first; position <= last && position < size; ++position)
        {
            const LibraryEntry* row = &GetLibraryTable()[size_t(position)];
            if (row->mFlags & LibraryEntry::kAnyFamily)
                continue;
            for (int side = 0; side < (duals ? 2 : 1); ++side)
            {
                SCOPED_TRACE(std::to_string(position) + " " + row->mName + (side ? " (dual)" : ""));
                rows += CheckRow(row, side != 0, {kSixDigits, kNoisy[0], kNoisy[1], kNoisy[2]}) ? 1 : 0;
            }
        }
        EXPECT_GT(rows, 0);
        std::printf("[ table    ] rows %d..%d: %d openings; %d agree with the exact model in all but nets, %d with "
                    "nets too; %d where the full-precision file already reads otherwise\n",
                    first, last, mTable.openings, mTable.agree, mTable.agreeWithNets, mTable.roadDiffers);
    }

    ScopedScriptedServices mServices;
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    DocumentSettings mSaved;
    RecentFileList mRecent{12};
    std::string mFolder;
    std::unique_ptr<CPolyDoc> mDoc;
    struct Table
    {
        int openings = 0;
        int agree = 0;
        int agreeWithNets = 0;
        int roadDiffers = 0;
    } mTable;
};
}  // namespace

TEST_F(OffPrecisionRowsTest, UniformRowsAndTheirDuals)
{
    CheckRows(0, 104, true);
}

// The hexagons of the Octahemioctahedron pass through the centre: the way each faces is part of
// the model, and Ctrl+Z, Ctrl+R give back the model as it opened, with its two net types.
TEST_F(OffPrecisionRowsTest, FacesThroughTheCentreComeBackFromUndoAndRedoFacingAsOpened)
{
    const LibraryEntry* row = FindLibraryEntry("Octahemioctahedron");
    ASSERT_TRUE(row);
    std::unique_ptr<SimplePoly> exact = LibraryEntry::CreatePoly(row, false);
    const std::string path = mFolder + "/Octahemioctahedron.off";
    {
        std::ofstream out(path, std::ios::binary);
        out << OffText(*exact, kSixDigits);
    }
    // Opened twice, so that the first opening is a step to undo to.
    for (int time = 0; time < 2; ++time)
    {
        ASSERT_TRUE(mDoc->OpenModelFile(path, CPolyDoc::kOpenPathOnly));
        mDoc->FinishAllTransitions();
    }
    const Measures opened = Measure(mDoc->GetCurrentRecord()->mPoly);
    EXPECT_EQ(opened.netTypes, 2);
    UndoList::Undo();
    mDoc->FinishAllTransitions();
    const Measures before = Measure(mDoc->GetCurrentRecord()->mPoly);
    EXPECT_TRUE(Same(before, opened, true)) << "undone " << before << "\nopened " << opened;
    UndoList::Redo();
    mDoc->FinishAllTransitions();
    const Measures again = Measure(mDoc->GetCurrentRecord()->mPoly);
    EXPECT_TRUE(Same(again, opened, true)) << "redone " << again << "\nopened " << opened;
}

// A file's order of faces and of each face's corners says nothing of the model: the hemipolyhedra,
// whose faces through the centre face either way, and the rows whose vertices lie three at a place
// open with the library's types and number of net types however they are listed.
TEST_F(OffPrecisionRowsTest, NetTypesWhateverTheListingOrder)
{
    const Writing writings[] = {
        {"library order", 6, 0.0, 0},
        {"faces in reverse order", 6, 0.0, 0, false, Writing::kFacesReversed},
        {"faces shuffled, seed 1", 6, 0.0, 1, false, Writing::kFacesShuffled},
        {"faces shuffled, seed 2, from other corners", 6, 0.0, 2, true, Writing::kFacesShuffled},
        {"faces shuffled, seed 3, noise 1e-6", 6, 1e-6, 3, false, Writing::kFacesShuffled},
        {"each face's corners reversed", 6, 0.0, 0, false, Writing::kCornersReversed},
        {"faces through the centre reversed", 6, 0.0, 0, false, Writing::kCentralCornersReversed},
        {"faces through the centre reversed, from other corners", 6, 0.0, 0, true, Writing::kCentralCornersReversed},
    };
    int hemi = 0, threeAtAPlace = 0;
    for (const LibraryEntry& row : GetLibraryTable())
    {
        const std::string name = row.mName;
        const bool isHemi = name.find("hemi") != std::string::npos;
        const bool isThree = row.mDescription && std::string(row.mDescription).find("three coincident") != std::string::npos;
        if ((row.mFlags & LibraryEntry::kAnyFamily) || (!isHemi && !isThree))
            continue;
        SCOPED_TRACE(name);
        std::unique_ptr<SimplePoly> exact = LibraryEntry::CreatePoly(&row, false);
        ASSERT_TRUE(exact);
        Poly truth;
        {
            ScopedScriptedServices quiet;
            ASSERT_TRUE(CreatePoly(exact.get(), &truth, false, false));
        }
        const Measures expected = Measure(truth);
        ASSERT_GT(expected.netTypes, 0);
        // Beyond their number, the nets themselves (copies and facelets of each type) are the same
        // however the file lists the model.
        std::vector<std::pair<int, int>> firstShapes;
        for (const Writing& w : writings)
        {
            SCOPED_TRACE(w.name);
            std::unique_ptr<SimplePoly> again = LibraryEntry::CreatePoly(&row, false);
            const Measures got = OpenWritten(*again, w);
            EXPECT_TRUE(Same(got, expected, true)) << "opened " << got << "\nexact  " << expected;
            if (&w == writings)
                firstShapes = got.netShapes;
            EXPECT_EQ(got.netShapes, firstShapes) << "nets as copies x facelets a copy";
        }
        hemi += isHemi;
        threeAtAPlace += isThree;
    }
    EXPECT_EQ(hemi, 9);
    EXPECT_EQ(threeAtAPlace, 3);
}

TEST_F(OffPrecisionRowsTest, JohnsonSolids)
{
    CheckRows(105, 196, false);
}

TEST_F(OffPrecisionRowsTest, NearMissesAndToroids)
{
    CheckRows(197, 240, false);
}
}  // namespace off_precision_rows_test

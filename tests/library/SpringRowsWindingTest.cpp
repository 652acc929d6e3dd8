// Every spring-built row opens with its faces wound one way: each face lists its corners
// counter-clockwise about its outward normal, so that each edge is run once in each direction.

#include "kernel/ScriptedServices.h"
#include "library/LibraryEntry.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace spring_rows_winding_test
{
namespace
{
// Directed edges run more or less than once, or whose reverse is not run: 0 for a closed surface
// wound one way. Hidden faces (inside the model) do not count.
int CountUnpairedEdges(const SimplePoly& poly)
{
    std::map<std::pair<int, int>, int> runs;
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        for (int k = 0; k < face.mNum; ++k)
            ++runs[{SimpleVert::GetIndex(face.GetVert(k)), SimpleVert::GetIndex(face.GetVert((k + 1) % face.mNum))}];
    }
    int unpaired = 0;
    for (const auto& [edge, n] : runs)
    {
        const auto back = runs.find({edge.second, edge.first});
        if (n != 1 || back == runs.end() || back->second != 1)
            ++unpaired;
    }
    return unpaired;
}

// Six times the signed volume the faces enclose: positive when they wind outwards.
double SignedVolume(const SimplePoly& poly)
{
    double volume = 0.0;
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        for (int k = 1; k + 1 < face.mNum; ++k)
        {
            Vec3D c;
            Vec3Cross(c, face.GetVert(k)->mPos, face.GetVert(k + 1)->mPos);
            volume += Vec3Dot(face.GetVert(0)->mPos, c);
        }
    }
    return volume;
}
}  // namespace

TEST(SpringRowsWindingTest, EverySpringBuiltRowIsWoundOneWayOutwards)
{
    int checked = 0;
    for (const LibraryEntry& row : GetLibraryTable())
    {
        if (!(row.mFlags & LibraryEntry::kSpringBuilt) || (row.mFlags & LibraryEntry::kAnyFamily) ||
            !LibraryEntry::HasSpringData(&row))
            continue;
        SCOPED_TRACE(std::to_string(GetLibraryPosition(&row)) + " " + row.mName);
        ScopedScriptedServices scripted;
        std::unique_ptr<SimplePoly> simple = row.CreateSpringPoly(nullptr);
        ASSERT_NE(simple, nullptr);
        EXPECT_EQ(CountUnpairedEdges(*simple), 0);
        // Outwards; a torus of no volume (its faces meet themselves) has no outside to face.
        EXPECT_GT(SignedVolume(*simple), -1e-9);
        if (!(simple->mFlags & SimplePoly::kRadiallyConvex))
        {
            ++checked;
            continue;
        }

        // As opened: every face's corners go round its own normal, which points out from the
        // centre (for the rows seen whole from their centre).
        PolyTemplate templ;
        Poly poly;
        ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &row, false));
        int against = 0;
        for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
            against += f->GetArea() < 0.0;
        EXPECT_EQ(against, 0);
        ++checked;
    }
    EXPECT_EQ(checked, 132);
}
}  // namespace spring_rows_winding_test

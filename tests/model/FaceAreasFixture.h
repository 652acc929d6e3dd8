/*
 * Squares owned by coplanar faces are fed through an outline into loop types held by one face,
 * which are then drawn into a recorder whose calls are parsed back into triangles a test can
 * measure. The outline ties the steps together: feeding fills it, and drawing and recolouring pass
 * that same outline back in, so both rely on an earlier feed. SetUp does the first feed, and also
 * saves the global fill and stellation options that TearDown puts back.
 */
#pragma once

#include "ElementFixtures.h"

#include "kernel/DiagramOutline.h"
#include "kernel/FaceDiagram.h"
#include "kernel/LoopType.h"
#include "kernel/LoopTypeHolder.h"
#include "kernel/PolygonFillOptions.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/Vec2D.h"
#include "model/Face.h"
#include "model/FaceType.h"
#include "model/Poly.h"
#include "model/StellationOptions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The faces of one plane whose areas a face's loop types draw, and the triangles drawn read back.
namespace loop_type_holder_faces_test
{
using Points2D = std::vector<Vec2D>;

// Counterclockwise from the lower left corner for a positive side: Square(1, 0, 2) gives (1, 0),
// (3, 0), (3, 2), (1, 2).
inline Points2D Square(double x0, double y0, double side)
{
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

struct DrawnTriangle
{
    Vec3D corners[3];
    Vec3D normal;
    float rgba[4];
    unsigned flags;
    int selectionType;
    int selectionIndex;
    bool image;
};

inline std::vector<DrawnTriangle> Drawn(const RecordingSceneDrawer& drawer)
{
    std::vector<DrawnTriangle> out;
    for (const RecordingSceneDrawer::Call& call : drawer.calls)
    {
        if (call.name != "AddTriangle")
            continue;
        // Values are read by position: 0-8 corners, 9-11 normal, 12-15 colour, 16 flags, 17 and 18
        // selection. The recorder must therefore store at least 19 values in this order.
        const std::vector<double>& v = call.values;
        DrawnTriangle t;
        for (int c = 0; c < 3; ++c)
            t.corners[c] = Vec3D{v[size_t(3 * c)], v[size_t(3 * c + 1)], v[size_t(3 * c + 2)]};
        t.normal = Vec3D{v[9], v[10], v[11]};
        for (int c = 0; c < 4; ++c)
            t.rgba[c] = float(v[size_t(12 + c)]);
        t.flags = unsigned(v[16]);
        t.selectionType = int(v[17]);
        t.selectionIndex = int(v[18]);
        t.image = call.text == "image";
        out.push_back(t);
    }
    return out;
}

// Signed area seen from +z: corners (0, 0, 1), (2, 0, 1), (2, 2, 1) give a cross product of z = 4
// and so +2, while the reverse order gives -2.
inline double Area(const DrawnTriangle& t)
{
    Vec3D e1, e2, n;
    Vec3Sub(e1, t.corners[1], t.corners[0]);
    Vec3Sub(e2, t.corners[2], t.corners[0]);
    Vec3Cross(n, e1, e2);
    return Vec3Dot(n, Vec3D{0, 0, 1}) / 2.0;
}

// Signs are kept, so triangles of opposite winding cancel in the sum.
inline double TotalArea(const std::vector<DrawnTriangle>& triangles)
{
    double sum = 0.0;
    for (const DrawnTriangle& t : triangles)
        sum += Area(t);
    return sum;
}

// Two faces of one plane z = 1 whose squares overlap: f on [0, 2] x [0, 2], g on [1, 3] x [0, 2];
// the areas f alone, both and g alone have 2 each. The diagram is f's, made in the model's pools.
class FaceAreasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedFill = GetPolygonFillOptions();
        mSavedOptions = GetStellationOptions();
        f = NewFace();
        g = NewFace();
        h = NewFace();
        f->mColor = ColorRGB{1, 0, 0};
        f->mBackColor = ColorRGB{0, 1, 0};
        g->mColor = ColorRGB{0, 0, 1};
        g->mBackColor = ColorRGB{0, 0, 0};
        h->mColor = ColorRGB{0.5f, 0.5f, 0.5f};
        Feed({{f, Square(0, 0, 2)}, {g, Square(1, 0, 2)}});
    }
    void TearDown() override
    {
        GetPolygonFillOptions() = mSavedFill;
        StoreStellationOptions(mSavedOptions);
    }

    Face* NewFace()
    {
        // The constructor enters the face in mPoly's list, which is why the fixture never deletes
        // it.
        Face* face = new Face(&mPoly, nullptr, 4);
        face->mCentre = Vec3D{0, 0, 1};
        face->mZAxis = Vec3D{0, 0, 1};
        face->mPoint = Vec3D{0, 0, 1};
        return face;
    }

    void Feed(const std::vector<std::pair<FaceVert*, Points2D>>& contours)
    {
        OutlineFeeder2D feeder;
        mOutline.Begin(mDiagram, kOwnerKindFaces, &mPoly.mDiagramPools, &mPoly.mDiagramWorkPools[0], feeder);
        for (const auto& [owner, points] : contours)
        {
            DiagramOutline::AddPointCallback(owner, false, feeder);
            for (const Vec2D& p : points)
                DiagramOutline::AddPoint(p, feeder);
        }
        // The loop types go to f whichever owners are passed, and the contours must divide the
        // plane into exactly three areas.
        ASSERT_TRUE(mOutline.Finish(feeder, f->mLoopTypes, 0, nullptr));
        ASSERT_EQ(mOutline.mLoopTypeCount, 3);
    }

    std::vector<DrawnTriangle> Draw(bool picking, bool selectedOnly, const ColorRGB* overrideColor = nullptr,
                                    const Vec3D& offset = Vec3D{})
    {
        // Earlier calls are dropped so that the result holds the triangles of this draw alone.
        mDrawer.calls.clear();
        ScopedSceneDrawer scope(&mDrawer);
        f->mLoopTypes.DrawFace(f, f->GetLocalFrame(false), offset, 1.0, picking, selectedOnly, overrideColor,
                               mOutline);
        return Drawn(mDrawer);
    }

    void Recolor() { f->mLoopTypes.Recolor(PolygonFillOptions::kBlend, mOutline); }

    PolygonFillOptions mSavedFill;
    int mSavedOptions = 0;
    // Declared before the diagram and outline, so it is destroyed after them and its pools outlast
    // what was built in them.
    Poly mPoly;
    FaceDiagram mDiagram;
    DiagramOutline mOutline;
    RecordingSceneDrawer mDrawer;
    Face* f = nullptr;
    Face* g = nullptr;
    Face* h = nullptr;
};
}  // namespace loop_type_holder_faces_test

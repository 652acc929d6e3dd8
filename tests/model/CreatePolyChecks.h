#pragma once

#include "SolidModels.h"
#include "SolidPoints.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// What the tests of making a Poly from a plain model share: the scale put back, solids to make it
// from, and the checks of the made model's elements.
namespace create_poly_test
{
using P = SimplePoly;
using G = SymGroup;

const char* const kNotValid = "The polyhedron you want to create\ndoes not appear to be valid.";

// The model scale is a program-wide setting that CreatePoly writes.
class CreatePolyTest : public ::testing::Test
{
protected:
    void SetUp() override { mSavedScale = GetUnitSettings().GetScale(); }
    void TearDown() override { GetUnitSettings().SetScale(mSavedScale, false); }

private:
    double mSavedScale = 1.0;
};

inline FacedSolid Cube()
{
    std::vector<Vec3D> corners;
    for (int x : {-1, 1})
        for (int y : {-1, 1})
            for (int z : {-1, 1})
                corners.push_back(Vec3D{double(x), double(y), double(z)});
    return FacedSolid{corners, CubeFaces(corners)};
}

inline FacedSolid Box(double a, double b, double c)
{
    FacedSolid box = Cube();
    for (Vec3D& p : box.verts)
        p = Vec3D{p.x * a, p.y * b, p.z * c};
    return box;
}

// The solid turned at random, scaled and moved off the centre, as a file might give it.
inline std::unique_ptr<SimplePoly> Displaced(FacedSolid solid, unsigned seed, double scale = 3.7)
{
    solid.verts = Transformed(solid.verts, RandomRotation(seed), scale, {0.3, -1.1, 0.6});
    return MakeModel(solid);
}

inline int CountSides(const FacedSolid& solid)
{
    int sides = 0;
    for (const std::vector<int>& f : solid.faces)
        sides += int(f.size());
    return sides;
}

// Every face lists the vertex that lists it, both ways, as often as each lists the other.
inline bool NeighboursAgree(const Poly& poly)
{
    auto count = [](const FaceVert* e, const FaceVert* n) {
        int c = 0;
        for (int k = 0; k < e->mNumSides; ++k)
            c += e->mNeighbours[k] == n;
        return c;
    };
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        for (int k = 0; k < f->mNumSides; ++k)
        {
            const FaceVert* v = f->mNeighbours[k];
            if (!v || v->mList != &poly.mVerts || count(v, f) != count(f, v))
                return false;
        }
    }
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
    {
        for (int k = 0; k < v->mNumSides; ++k)
        {
            const FaceVert* f = v->mNeighbours[k];
            if (!f || f->mList != &poly.mFaces || count(f, v) != count(v, f))
                return false;
        }
    }
    return true;
}

// Consecutive faces round each vertex share the edge from that vertex: the fan is in cyclic order.
inline bool VertexFansAreCycles(const Poly& poly)
{
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
    {
        for (int k = 0; k < v->mNumSides; ++k)
        {
            const FaceVert* f = v->mNeighbours[k];
            const FaceVert* g = v->mNeighbours[(k + 1) % v->mNumSides];
            bool shared = false;
            for (int i = 0; i < f->mNumSides && !shared; ++i)
            {
                if (f->mNeighbours[i] != v)
                    continue;
                const FaceVert* next = f->mNeighbours[(i + 1) % f->mNumSides];
                const FaceVert* prev = f->mNeighbours[(i + f->mNumSides - 1) % f->mNumSides];
                shared = (next != v && g->HasNeighbour(next)) || (prev != v && g->HasNeighbour(prev));
            }
            if (!shared)
                return false;
        }
    }
    return true;
}

// Pole and polar about the sphere of radius R: an element's point and the foot of its plane lie
// on one line through the centre, and the product of their distances is R squared.
inline void ExpectPolesAndPolars(const Poly& poly)
{
    const double rSq = poly.mMidRadius * poly.mMidRadius;
    for (const ElemList* list : {static_cast<const ElemList*>(&poly.mFaces), static_cast<const ElemList*>(&poly.mVerts)})
    {
        for (const FaceVert* e = list->mFirst; e; e = e->mNext)
        {
            if (e->mFlags & (FaceVert::kHemi | FaceVert::kInf))
                continue;
            EXPECT_NEAR(Vec3Dot(e->mPoint, e->mCentre), rSq, 1e-9 * (1.0 + rSq)) << "element " << e->mIndex;
            Vec3D cross;
            Vec3Cross(cross, e->mPoint, e->mCentre);
            EXPECT_NEAR(Vec3Length(cross), 0.0, 1e-9) << "element " << e->mIndex;
        }
    }
}

// The frame of every face: unit x in the plane, y = normal x x.
inline void ExpectFaceFrames(const Poly& poly)
{
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        EXPECT_NEAR(Vec3Length(f->mZAxis), 1.0, 1e-9);
        EXPECT_NEAR(Vec3Length(f->mXAxis), 1.0, 1e-9);
        EXPECT_NEAR(Vec3Dot(f->mXAxis, f->mZAxis), 0.0, 1e-9);
        Vec3D y;
        Vec3Cross(y, f->mZAxis, f->mXAxis);
        EXPECT_TRUE(Vec3Equal(y, f->mYAxis, 1e-7));
        for (int k = 0; k < f->mNumSides; ++k)
            EXPECT_NEAR(Vec3Dot(f->mNeighbours[k]->mPoint, f->mZAxis), Vec3Dot(f->mCentre, f->mZAxis), 1e-9);
    }
}

// A fin on an edge of a tetrahedron: no valid polyhedron.
inline std::unique_ptr<SimplePoly> FinnedTetrahedron()
{
    FacedSolid finned;
    finned.verts = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}, {3, 3, -3}};
    finned.faces = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}, {0, 1, 4}};
    return MakeModel(finned);
}

inline int GroupOrder(const SymGroup* group)
{
    return group ? group->mOrder * (group->mReflection == G::kChiral ? 1 : 2) : 0;
}
}  // namespace create_poly_test

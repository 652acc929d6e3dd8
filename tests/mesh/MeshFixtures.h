#pragma once

#include "kernel/SineTable.h"
#include "kernel/Tolerance.h"
#include "kernel/Vec2D.h"
#include "kernel/Vec3D.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Model3D.h"
#include "model/CreatePoly.h"
#include "model/ElemList.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "SolidPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <span>
#include <vector>

// A solid built into a model; the template lives as long as the model that points to it.
struct RowModel
{
    PolyTemplate templ;
    Poly poly;
};

// The n-gonal prism as the prism builder makes it: unit edges, the axis along y, vertex i of the
// base at (-cos, half an edge, sin) of i turns of 2 pi / n and its copy below, the two bases and
// then the sides.
inline std::unique_ptr<SimplePoly> PrismModel(int n)
{
    auto poly = std::make_unique<SimplePoly>(2 * n, n + 2);
    double s = 0.0, c = 0.0;
    SineTable::SinCos(1, n, s, c);
    const double t = 0.5 * std::sqrt(s * s + (c - 1.0) * (c - 1.0));
    for (int i = 0; i < n; ++i)
    {
        SineTable::SinCos(i, n, s, c);
        poly->GetVert(i)->SetPosXYZ(-c, t, s);
        poly->GetVert(n + i)->SetPosXYZ(-c, -t, s);
    }
    const auto setFace = [&poly](int f, const std::vector<int>& corners) {
        poly->mFaces[f].SetNumVerts(int(corners.size()));
        for (size_t k = 0; k < corners.size(); ++k)
            poly->mFaces[f].SetVert(int(k), poly->GetVert(corners[k]));
    };
    std::vector<int> top, bottom;
    for (int i = 0; i < n; ++i)
    {
        top.push_back(i);
        bottom.push_back(n + (n - i) % n);
    }
    setFace(0, top);
    setFace(1, bottom);
    for (int m = 0; m < n; ++m)
        setFace(2 + m, {n + m, n + (m + 1) % n, (m + 1) % n, m});
    return poly;
}

// The corners of the elongated square gyrobicupola with edges of 2: an octagonal prism between two
// square cupolas, the lower turned by 45 degrees.
inline std::vector<Vec3D> ElongatedSquareGyrobicupolaPoints()
{
    const double s = 1.0 + std::sqrt(2.0), r = std::sqrt(2.0);
    std::vector<Vec3D> points;
    for (const double z : {1.0, -1.0})
        for (const double a : {1.0, -1.0})
            for (const double b : {1.0, -1.0})
            {
                points.push_back({a, b * s, z});
                points.push_back({a * s, b, z});
            }
    for (const double a : {1.0, -1.0})
    {
        points.push_back({a, 1.0, s});
        points.push_back({a, -1.0, s});
        points.push_back({a * r, 0.0, -s});
        points.push_back({0.0, a * r, -s});
    }
    return points;
}

// A named solid made as the catalogue makes its row, without the catalogue: the Platonic and
// Archimedean solids from the row's vertex configuration, the prisms by the builder's coordinates,
// the square pyramid and the elongated square gyrobicupola (Johnson solids) from their
// coordinates; each named as the row names the model it opens.
inline std::unique_ptr<RowModel> OpenNamed(const std::string& name)
{
    static const std::map<std::string, const char*> kConfigurations = {
        {"Tetrahedron", "3.3.3"},           {"Cube", "4.4.4"},
        {"Octahedron", "3.3.3.3"},          {"Dodecahedron", "5.5.5"},
        {"Icosahedron", "3.3.3.3.3"},       {"Truncated Tetrahedron", "6.6.3"},
        {"Cuboctahedron", "4.3.4.3"},       {"Truncated Octahedron", "4.6.6"},
        {"Truncated Icosahedron", "5.6.6"}, {"Snub Cube", "4.3.3.3.3"},
        {"Rhombicosidodecahedron", "5.4.3.4"},
    };
    static const std::map<std::string, int> kPrisms = {
        {"Triangular Prism", 3}, {"Pentagonal Prism", 5}, {"Heptagonal Prism", 7}, {"Octagonal Prism", 8}};
    auto model = std::make_unique<RowModel>();
    if (const auto config = kConfigurations.find(name); config != kConfigurations.end())
    {
        if (!model->templ.Parse(config->second, false) || !model->poly.PrepareFromTemplate(&model->templ, 0))
            return nullptr;
        model->poly.SetBaseName(name.c_str());
        return model;
    }
    std::unique_ptr<SimplePoly> solid;
    if (const auto prism = kPrisms.find(name); prism != kPrisms.end())
        solid = PrismModel(prism->second);
    else if (name == "Square Pyramid")
        solid = MakeFacedPoly({{0.5, 0.5, 0.0}, {-0.5, 0.5, 0.0}, {-0.5, -0.5, 0.0}, {0.5, -0.5, 0.0},
                               {0.0, 0.0, std::sqrt(0.5)}},
                              {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    else if (name == "Elongated Square Gyrobicupola")
    {
        solid = MakePointPoly(ElongatedSquareGyrobicupolaPoints());
        if (solid && !solid->ComputeConvexHull(0))
            solid.reset();
    }
    if (!solid)
    {
        ADD_FAILURE() << "no model for " << name;
        return nullptr;
    }
    if (!CreatePoly(solid.get(), &model->poly, false, true))
        return nullptr;
    model->poly.SetBaseName(name.c_str());
    return model;
}

inline std::unique_ptr<Poly> PolyFrom(SimplePoly* source)
{
    auto poly = std::make_unique<Poly>();
    if (!source || !CreatePoly(source, poly.get(), false, true))
        return nullptr;
    return poly;
}

// Six times the signed volume of the tetrahedron from the origin to a triangle.
inline double TripleProduct(const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    Vec3D cross;
    Vec3Cross(cross, b, c);
    return Vec3Dot(a, cross);
}

// The volume by the divergence theorem over the faces of a plain model, each fanned from its first
// corner; a face that says it is reversed counts the other way.
inline double Volume(const SimplePoly& poly)
{
    double sum = 0.0;
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        double part = 0.0;
        for (int k = 1; k + 1 < face.mNum; ++k)
            part += TripleProduct(face.GetVert(0)->mPos, face.GetVert(k)->mPos, face.GetVert(k + 1)->mPos);
        sum += (face.mFlags & SimpleElem::kReverseNorm) ? -part : part;
    }
    return sum / 6.0;
}

// The same over the faces of one side of a Poly, from their corners.
inline double Volume(Poly& poly, bool dual)
{
    ElemList* faces = nullptr;
    poly.GetSideLists(dual, &faces, nullptr);
    double sum = 0.0;
    for (const FaceVert* f = faces->mFirst; f; f = f->mNext)
        for (int k = 1; k + 1 < f->mNumSides; ++k)
            sum += TripleProduct(f->mNeighbours[0]->mPoint, f->mNeighbours[k]->mPoint, f->mNeighbours[k + 1]->mPoint);
    return sum / 6.0;
}

// Every edge slot of the model's own facelets, in model order.
template <class Visit>
void ForEachEdge(Model3D& model, Visit visit)
{
    for (Face3DType* type = model.mFaceTypes; type; type = type->mNext)
        for (int f = 0; f < type->mNumFaces; ++f)
            for (int e = 0; e < type->mNumSides; ++e)
                visit(type->mFaces[size_t(f)].mEdges[size_t(e)]);
}

// The runs of the vertex array: their first indices and sizes.
inline std::vector<std::pair<int, int>> VertexRuns(const Model3D& model)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < model.mNumVerts; ++i)
    {
        if (model.mVerts[size_t(i)].mFlags & kVert3DRunStart)
            runs.push_back({i, 0});
        if (!runs.empty())
            ++runs.back().second;
    }
    return runs;
}

// A mesh of whole faces, each its own facelet type of one loop, every vertex a run of its own; each
// edge's plane position is its start in a frame of the face's plane (first side along x).
inline void BuildMesh(Model3D& model, const std::vector<Vec3D>& points, const std::vector<std::vector<int>>& faces)
{
    ASSERT_TRUE(model.AllocateVerts(int(points.size())));
    for (size_t i = 0; i < points.size(); ++i)
    {
        model.mVerts[i].mPos = points[i];
        model.mVerts[i].mFlags = kVert3DRunStart;
    }
    model.mNumVertTypes = int(points.size());
    for (const std::vector<int>& f : faces)
    {
        const int32_t size = int32_t(f.size());
        Face3DType* type = model.AppendFaceType(
            std::make_unique<Face3DType>(&model, 1, std::span<const int32_t>(&size, 1)), false);
        Face3D& face = type->mFaces[0];
        const Vec3D& o = points[size_t(f[0])];
        Vec3D x, y, normal, a, b;
        Vec3Sub(x, points[size_t(f[1])], o);
        Vec3Normalize(x);
        Vec3Sub(a, points[size_t(f[1])], o);
        Vec3Sub(b, points[size_t(f[2])], o);
        Vec3Cross(normal, a, b);
        Vec3Normalize(normal);
        Vec3Cross(y, normal, x);
        for (int i = 0; i < size; ++i)
        {
            Edge3D& e = face.mEdges[size_t(i)];
            e.mVert = &model.mVerts[size_t(f[size_t(i)])];
            Vec3D d;
            Vec3Sub(d, e.mVert->mPos, o);
            e.mFacePos = Vec2D{Vec3Dot(d, x), Vec3Dot(d, y)};
            e.mVert->AddEdge(&e);
        }
    }
}

inline std::vector<Vec3D> Cube(double edge, double stretchZ = 0.0)
{
    std::vector<Vec3D> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(Vec3D{(i & 1) ? edge : 0.0, (i & 2) ? edge : 0.0, (i & 4) ? edge + stretchZ : 0.0});
    return v;
}

// Outward counterclockwise quads of the cube above.
inline const std::vector<std::vector<int>> kCubeFaces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// Two convex polygons overlap by more than a touch when no edge normal of either separates them.
inline bool ConvexOverlap(const std::vector<Vec2D>& a, const std::vector<Vec2D>& b, double tol)
{
    for (const std::vector<Vec2D>* poly : {&a, &b})
        for (size_t k = 0; k < poly->size(); ++k)
        {
            const Vec2D& p = (*poly)[k];
            const Vec2D& q = (*poly)[(k + 1) % poly->size()];
            const Vec2D axis{q.y - p.y, p.x - q.x};
            const double length = Vec2Length(axis);
            if (length < 1e-12)
                continue;
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (const Vec2D& x : a)
            {
                const double t = Vec2Dot(axis, x) / length;
                minA = std::min(minA, t);
                maxA = std::max(maxA, t);
            }
            for (const Vec2D& x : b)
            {
                const double t = Vec2Dot(axis, x) / length;
                minB = std::min(minB, t);
                maxB = std::max(maxB, t);
            }
            if (maxA <= minB + tol || maxB <= minA + tol)
                return false;
        }
    return true;
}

// Cuts an elongated square gyrobicupola by hand, one edge at a time, into its two cupolas and two
// strips of four squares of the prism between; false when the model is not one.
inline bool CutIntoCupolasAndStrips(Model3D& model)
{
    if (model.GetNumFaces() != 26)
        return false;
    // The axis is the normal of a square all of whose neighbours are squares: a cupola's top.
    Vec3D axis{0, 0, 0};
    for (int i = 0; i < model.GetNumFaces(); ++i)
    {
        const Face3D* f = model.GetFace(i);
        bool allSquares = f->mType->mNumSides == 4;
        for (int k = 0; k < 4 && allSquares; ++k)
            allSquares = f->mEdges[size_t(k)].mNeigh->mFace->mType->mNumSides == 4;
        if (allSquares)
            axis = f->GetNormal();
    }
    auto inRing = [&](const Face3D* f) { return std::fabs(Vec3Dot(f->GetNormal(), axis)) < 1e-9; };
    std::vector<Edge3D*> toCut, upright;
    for (int i = 0; i < model.GetNumFaces(); ++i)
    {
        Face3D* f = model.GetFace(i);
        if (!inRing(f))
            continue;
        for (int k = 0; k < 4; ++k)
        {
            Edge3D* e = &f->mEdges[size_t(k)];
            if (!inRing(e->mNeigh->mFace))
                toCut.push_back(e);
            else if (e < e->mNeigh)
                upright.push_back(e);
        }
    }
    if (toCut.size() != 16 || upright.size() != 8)
        return false;
    // Two upright edges half the ring apart: their middles lie farthest apart.
    auto middle = [](const Edge3D* e) { return Vec3Lerp(e->mVert->mPos, e->GetEndVert()->mPos, 0.5); };
    Edge3D* opposite = upright[1];
    for (Edge3D* e : upright)
        if (Vec3Distance(middle(e), middle(upright[0])) > Vec3Distance(middle(opposite), middle(upright[0])))
            opposite = e;
    toCut.push_back(upright[0]);
    toCut.push_back(opposite);
    for (Edge3D* e : toCut)
        if (!(e->mFlags & kEdge3DUserCut))
            e->ToggleCut(false);
    return true;
}

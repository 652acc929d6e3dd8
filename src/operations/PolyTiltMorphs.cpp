// The tilting dual morphs and the folding net's current state as plain models.

#include "operations/PolyMorphs.h"

#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "kernel/ViewTypes.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/StellationMesh.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/MorphSupport.h"
#include "stellation/Stellation.h"

#include <cmath>
#include <vector>

namespace
{
Vec3D Mid(const Vec3D& a, const Vec3D& b)
{
    return Vec3Lerp(a, b, 0.5);
}

Vec3D Sub(const Vec3D& a, const Vec3D& b)
{
    Vec3D out;
    Vec3Sub(out, a, b);
    return out;
}

Vec3D Cross(const Vec3D& a, const Vec3D& b)
{
    Vec3D out;
    Vec3Cross(out, a, b);
    return out;
}

// The length of a cross product is the product of both lengths and the sine between them, so this
// fails for short sides as well as for nearly parallel ones. Callers need it before using n as a
// normal.
bool LongEnough(const Vec3D& n)
{
    return std::sqrt(Vec3Dot(n, n)) > kTol;
}


// The three tilting morphs read their corners through here, so they share one setting of the last
// argument. On false the callers leave c unread.
bool GetCorner(const FaceVert* e, int j, MorphCorner& c)
{
    return GetMorphCorner(e, j, c, false);
}
}  // namespace

// Builds one quadrilateral per face corner. Its corners are reciprocals of points and planes that
// slide between the face's and the vertex's as c falls from 1 to 0.
std::unique_ptr<SimplePoly> CreateTiltingQuadsMorph(Poly& poly, double t, uint32_t flags)
{
    std::unique_ptr<SimplePoly> result;
    // True means t was an end point, and result is then final even when it is null. This stands
    // before the 4D branch because the end points are made for 4D models too.
    if (GetMorphEndPoint(poly, t, result, flags))
        return result;
    if (poly.mPolytope)
        return CreateTiltingQuadsMorph4D(poly, t, flags);
    // Reciprocation in the midsphere takes the squared radius: with a midradius of 2, a point at
    // distance 4 goes to distance 4 / 4 = 1.
    const Reciprocation rec{poly.mMidRadius * poly.mMidRadius};
    const double c = 1.0 - t;
    const int numEdges = CountSides(poly.mFaces) / 2;
    MorphBuilder builder;
    // Each edge is a side of two faces, so the corners number 2 * numEdges. A cube has 12 edges:
    // 24 quadrilaterals on 12 + 8 + 6 = 26 vertices, one for each edge, vertex and face.
    if (!builder.Begin(numEdges + poly.mVerts.mCount + poly.mFaces.mCount, 2 * numEdges))
        return nullptr;
    for (const FaceVert* s = poly.mFaces.mFirst; s; s = s->mNext)
    {
        if (s->mNumSides < 3)
            continue;
        // Depends on the face alone, so all quadrilaterals of s share this corner exactly.
        const Vec3D q0 = rec.Reciprocal(Vec3Lerp(s->mCentre, s->mPoint, c));
        for (int j = 0; j < s->mNumSides; ++j)
        {
            MorphCorner k;
            if (!GetCorner(s, j, k))
                continue;
            // Each normal is at right angles to an edge and to the line joining the points of the
            // two faces beside it. Sliding the plane's point along either line leaves the plane
            // unchanged, so the corners on both sides of an edge arrive at the same plane.
            const Vec3D n1 = Cross(Sub(k.acrossPrev->mPoint, s->mPoint), Sub(k.at->mPoint, k.prev->mPoint));
            const Vec3D n3 = Cross(Sub(k.acrossNext->mPoint, s->mPoint), Sub(k.next->mPoint, k.at->mPoint));
            if (!LongEnough(n1) || !LongEnough(n3))
                continue;
            // The order runs round the corner: face, previous edge, vertex, next edge. The last
            // entry comes from the same edge as the second entry of the following corner, so
            // neighbouring quadrilaterals meet there.
            const Vec3D quad[4] = {q0, rec.Pole(n1, Vec3Lerp(k.at->mPoint, s->mPoint, c)),
                                   rec.Reciprocal(Vec3Lerp(k.at->mPoint, k.at->mCentre, c)),
                                   rec.Pole(n3, Vec3Lerp(k.next->mPoint, s->mPoint, c))};
            ColorRGB color;
            // c is the face's share: at t = 0.25 the colour is three quarters the face's.
            // Opacities of 1.0 for the face and 0.6 for the vertex then give 0.6 + 0.4 * 0.75 =
            // 0.9.
            ColorLerpClamped(color, k.at->mColor, s->mColor, float(c));
            const float opacity = float(k.at->mOpacity + (s->mOpacity - k.at->mOpacity) * c);
            builder.Face(quad, 4, color, opacity, 1);
        }
    }
    return builder.Finish(t, 0);
}

// Builds a kite L, G, J, M per face corner, moving from the face's plane at t near 0 towards the
// dual's face at t near 1. No reciprocation is needed: the points are blended directly.
std::unique_ptr<SimplePoly> CreateTiltingTrianglesMorph(Poly& poly, double t, uint32_t flags)
{
    std::unique_ptr<SimplePoly> result;
    if (GetMorphEndPoint(poly, t, result, flags))
        return result;
    if (poly.mPolytope)
    {
        Message4DMorph(flags);
        return nullptr;
    }
    const int numEdges = CountSides(poly.mFaces) / 2;
    MorphBuilder builder;
    // Room for the worst case, in which each of the 2 * numEdges kites is folded and takes two
    // triangles: 48 for a cube.
    if (!builder.Begin(numEdges + poly.mVerts.mCount + poly.mFaces.mCount, 4 * numEdges))
        return nullptr;
    for (const FaceVert* s = poly.mFaces.mFirst; s; s = s->mNext)
    {
        if (s->mNumSides < 3)
            continue;
        const Vec3D L = Vec3Lerp(s->mCentroid, s->mPoint, t);
        for (int j = 0; j < s->mNumSides; ++j)
        {
            MorphCorner k;
            if (!GetCorner(s, j, k))
                continue;
            // Midpoint of the model's edge sliding to the midpoint of the dual's edge. G of one
            // corner is M of the corner before it, and the formula is symmetric in the two faces
            // beside the edge, so the kites round an edge share this point.
            const Vec3D G = Vec3Lerp(Mid(k.at->mPoint, k.prev->mPoint), Mid(s->mPoint, k.acrossPrev->mPoint), t);
            const Vec3D J = Vec3Lerp(k.at->mPoint, k.at->mCentroid, t);
            const Vec3D M = Vec3Lerp(Mid(k.next->mPoint, k.at->mPoint), Mid(s->mPoint, k.acrossNext->mPoint), t);
            ColorRGB color;
            ColorLerpClamped(color, s->mColor, k.at->mColor, float(t));
            const float opacity = float(s->mOpacity + (k.at->mOpacity - s->mOpacity) * t);
            // A flat kite is one quadrilateral; a folded one two triangles split along L-J.
            const Vec3D u = Cross(Sub(G, L), Sub(J, G));
            // u and d are the normals of triangles L-G-J and L-J-M. The kite is flat when they are
            // parallel.
            const Vec3D d = Cross(Sub(J, L), Sub(M, J));
            const double dc[3] = {d.x, d.y, d.z};
            const double uc[3] = {u.x, u.y, u.z};
            // The largest component of d is the divisor below, which keeps the ratio away from a
            // division by nearly zero. When even that one is within tolerance, the second triangle
            // has no area and the kite counts as flat.
            int big = 0;
            for (int i = 1; i < 3; ++i)
                if (std::fabs(dc[i]) > std::fabs(dc[big]))
                    big = i;
            bool flat = std::fabs(dc[big]) <= kTol;
            if (!flat)
            {
                // With d = (0, 0, 2) and u = (0, 0, 1) the ratio is 0.5 and nothing is left over:
                // flat. With u = (0, 0.1, 1) the y component leaves 0.1, so the kite is split.
                const double ratio = uc[big] / dc[big];
                flat = true;
                for (int i = 0; i < 3; ++i)
                    flat = flat && std::fabs(uc[i] - ratio * dc[i]) <= kTol;
            }
            if (flat)
            {
                const Vec3D quad[4] = {L, G, J, M};
                builder.Face(quad, 4, color, opacity, 1);
                continue;
            }
            const Vec3D first[3] = {L, G, J};
            const Vec3D second[3] = {L, J, M};
            builder.Face(first, 3, color, opacity, 1);
            builder.Face(second, 3, color, opacity, 1);
        }
    }
    return builder.Finish(t, 0);
}

// Raises or flattens a pyramid on each face and then on each vertex figure. The two heights in
// amounts decide whether the middle of the morph is the compound or the rectification.
std::unique_ptr<SimplePoly> CreateTiltingToCompoundMorph(Poly& poly, double t, uint32_t flags, int viewType)
{
    std::unique_ptr<SimplePoly> result;
    if (GetMorphEndPoint(poly, t, result, flags))
        return result;
    if (poly.mPolytope)
    {
        Message4DMorph(flags);
        return nullptr;
    }
    double amounts[2];
    // amounts[0] is for the faces and amounts[1] for the vertices; 0 is flat and 1 a full pyramid.
    // Here t = 0.25 gives 0 and 0.5, t = 0.5 gives 0 and 0, and t = 0.75 gives 0.5 and 0.
    if (viewType == kViewTypeMorphViaRectified)
    {
        amounts[0] = t >= 0.5 ? 2.0 * t - 1.0 : 0.0;
        amounts[1] = t < 0.5 ? 1.0 - 2.0 * t : 0.0;
    }
    else
    {
        // For every other viewType, t = 0.25 gives 0.5 and 1, t = 0.5 gives 1 and 1, and t = 0.75
        // gives 1 and 0.5.
        amounts[0] = t < 0.5 ? 2.0 * t : 1.0;
        amounts[1] = t >= 0.5 ? 2.0 - 2.0 * t : 1.0;
    }
    const Reciprocation rec{poly.mMidRadius * poly.mMidRadius};
    const int numEdges = CountSides(poly.mFaces) / 2;
    MorphBuilder builder;
    if (!builder.Begin(numEdges + poly.mVerts.mCount + poly.mFaces.mCount, 4 * numEdges))
        return nullptr;
    for (int pass = 0; pass < 2; ++pass)
    {
        // Faces and vertices are both FaceVert elements with the other kind as neighbours, so one
        // loop body serves both passes.
        const ElemList& list = pass == 0 ? static_cast<const ElemList&>(poly.mFaces) : poly.mVerts;
        const double a = amounts[pass];
        for (const FaceVert* e = list.mFirst; e; e = e->mNext)
        {
            const int n = e->mNumSides;
            if (n < 3)
                continue;
            const Vec3D centre = Vec3Lerp(e->mCentroid, e->mPoint, a);
            std::vector<Vec3D> whole;
            for (int j = 0; j < n; ++j)
            {
                MorphCorner k;
                if (!GetCorner(e, j, k))
                    break;
                const Vec3D n1 = Cross(Sub(k.acrossPrev->mPoint, e->mPoint), Sub(k.at->mPoint, k.prev->mPoint));
                const Vec3D n2 = Cross(Sub(k.acrossNext->mPoint, e->mPoint), Sub(k.next->mPoint, k.at->mPoint));
                if (!LongEnough(n1) || !LongEnough(n2))
                    break;
                const Vec3D p1 = rec.Pole(n1, Vec3Lerp(e->mPoint, k.at->mPoint, t));
                // Comparing exactly works because a flat amount is either the literal 0.0 or 2 *
                // 0.5 - 1. The points are then gathered for one polygon instead of a fan of n
                // triangles.
                if (a == 0.0)
                {
                    whole.push_back(p1);
                    continue;
                }
                const Vec3D triangle[3] = {centre, p1, rec.Pole(n2, Vec3Lerp(e->mPoint, k.next->mPoint, t))};
                ColorRGB color;
                // Weighted by a and not by t, so a pyramid that flattens arrives at the element's
                // own colour, the one its whole polygon is given.
                ColorLerpClamped(color, e->mColor, k.at->mColor, float(a));
                const float opacity = float(e->mOpacity + (k.at->mOpacity - e->mOpacity) * a);
                builder.Face(triangle, 3, color, opacity, 1);
            }
            // A face with a degenerate corner has no whole polygon to write.
            if (a == 0.0 && int(whole.size()) == n)
                builder.Face(whole.data(), n, e->mColor, e->mOpacity, e->GetNumRots());
        }
    }
    return builder.Finish(t, 0);
}

std::unique_ptr<SimplePoly> CreateUnfoldingNetPoly(Poly& poly, uint32_t /*flags*/)
{
    if (poly.mPolytope)
        return nullptr;
    Stellation* stellation = GetShownStellation(poly);
    // The nets must exist before the mesh is asked to place them.
    if (!stellation || !MakeStellationNets(*stellation))
        return nullptr;
    Model3D* model = GetStellationMesh(*stellation, false);
    if (!model)
        return nullptr;
    // Writes the mFoldedPos values that the loop below reads, so it has to come first. The mesh
    // stays with the stellation; only simplePoly is new.
    model->PlaceNetsFolded();
    auto simplePoly = std::make_unique<SimplePoly>();
    // The model starts empty and gains faces and vertices as the loop asks for them, which this
    // flag permits until the counts are final.
    simplePoly->mFlags |= SimplePoly::kMayGrow;
    const int shown = GetNetsShownInFoldingView();
    const Net* current = model->mCurrentNet;
    int nextVert = 0;
    int nextFace = 0;
    for (Face3DType* type = model->mFaceTypes; type; type = type->mNext)
    {
        for (int i = 0; i < type->mNumFaces; ++i)
        {
            const Face3D* face = type->GetFace(i);
            if (!face || type->mNumSides < 3)
                continue;
            const FaceVert* element = face->mElement;
            if (element && (element->mFlags & FaceVert::kHidden))
                continue;
            // Without a current net neither this test nor the next one drops anything, and the
            // faces of all nets are written.
            if (shown == kNetsShownOne && current && face->mNet != current)
                continue;
            if (shown == kNetsShownOneType && current && (!face->mNet || face->mNet->mNetType != current->mNetType))
                continue;
            SimpleFace* record = simplePoly->GetFace(nextFace);
            if (!record)
                return nullptr;
            ++nextFace;
            record->SetNumVerts(type->mNumSides);
            // Faces that meet at one folded position share a vertex. nextVert is advanced by the
            // call and ends as the vertex count.
            for (int k = 0; k < type->mNumSides; ++k)
                if (SimpleVert* v = simplePoly->FindOrCreateVert(face->mEdges[size_t(k)].mFoldedPos, nextVert))
                    record->SetVert(k, v);
            record->mColor = record->mBackColor = ColorToRGB(face->GetColor());
            record->mOpacity = element ? element->mOpacity : 1.0f;
            if (element)
                record->mText = element->mText;
        }
    }
    simplePoly->mNumVerts = nextVert;
    simplePoly->mNumFaces = nextFace;
    simplePoly->mFlags &= ~SimplePoly::kMayGrow;
    simplePoly->SetName("Unfolding Net");
    simplePoly->mFlags |= SimplePoly::kKeepOrientation | SimplePoly::kKeepRealSize | SimplePoly::kKeepBaseColors;
    return simplePoly;
}

// The dual morphs by sizing, truncation, augmentation and expansion as plain models, for the commands
// that make a model of the morph a pane shows and for exporters.

#include "operations/PolyMorphs.h"

#include "kernel/Messages.h"
#include "kernel/RingVert.h"
#include "kernel/Tolerance.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/MorphGeometry.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/MorphSupport.h"
#include "operations/PolyConversion.h"
#include "polytope4d/Polytope4D.h"
#include "stellation/Stellation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Mean of each channel over n colours. n must be above 0, and the sum relies on ColorRGB starting
// at zero. Red values 1, 1, 0, 0 give 0.5.
ColorRGB Average(const ColorRGB* const* colors, int n)
{
    ColorRGB sum;
    for (int i = 0; i < n; ++i)
    {
        sum.r += colors[i]->r;
        sum.g += colors[i]->g;
        sum.b += colors[i]->b;
    }
    sum.r /= float(n);
    sum.g /= float(n);
    sum.b /= float(n);
    return sum;
}

Vec3D Scaled(const Vec3D& p, double s)
{
    Vec3D out;
    Vec3Scale(out, p, s);
    return out;
}

}  // namespace

// ---- Shared by every morph converter ----

bool MorphBuilder::Begin(int numVerts, int numFaces)
{
    // Has to succeed before Vertex, Face or Finish is called, since they use mModel without
    // testing it.
    mModel = std::make_unique<SimplePoly>(numVerts, numFaces);
    if ((numVerts > 0 && !mModel->mVerts) || (numFaces > 0 && !mModel->mFaces))
    {
        mModel.reset();
        return false;
    }
    // The capacities are what a regular model needs; others may take more.
    mModel->mFlags |= SimplePoly::kMayGrow;
    return true;
}

SimpleVert* MorphBuilder::Vertex(const Vec3D& pos)
{
    // A NaN or infinite coordinate is refused here, before the search for an equal vertex, where
    // comparisons with NaN would all fail.
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z))
        return nullptr;
    return mModel->FindOrCreateVert(pos, mNextVert);
}

// Returns null for a face it refuses, and the face count does not move then, so callers can ignore
// the result and go on to the next face.
SimpleFace* MorphBuilder::Face(const Vec3D* corners, int n, const ColorRGB& color, float opacity, int rots,
                               const FaceVert* const* sources)
{
    // By index: a vertex made later may grow the array and move the earlier ones.
    int verts[64];
    const FaceVert* kept[64];
    if (n < 3 || n > 64)
        return nullptr;
    // Corners that meet in one vertex are one corner; a piece left with fewer than 3 is nothing.
    int count = 0;
    for (int k = 0; k < n; ++k)
    {
        SimpleVert* v = Vertex(corners[k]);
        if (!v)
            return nullptr;
        const int index = int(v - mModel->mVerts.get());
        if (count == 0 || verts[count - 1] != index)
        {
            // When corners merge, the source of the first one is kept and colours the vertex.
            kept[count] = sources ? sources[k] : nullptr;
            verts[count++] = index;
        }
    }
    // The loop above compares neighbours only, so the last corner may still equal the first.
    // Vertex indices 5, 5, 7, 9, 5 become 5, 7, 9, 5 there and 5, 7, 9 here.
    while (count > 1 && verts[count - 1] == verts[0])
        --count;
    if (count < 3)
        return nullptr;
    SimpleFace* face = mModel->GetFace(mNextFace);
    if (!face)
        return nullptr;
    ++mNextFace;
    face->SetNumVerts(count);
    for (int k = 0; k < count; ++k)
    {
        face->SetVert(k, &mModel->mVerts[verts[k]]);
        if (kept[k])
            SetVertexColor(face->GetVert(k), *kept[k]);
    }
    face->mColor = face->mBackColor = ColorToRGB(color);
    // A NaN or infinite opacity becomes fully opaque.
    face->mOpacity = std::isfinite(opacity) ? opacity : 1.0f;
    face->mRots = rots;
    return face;
}

std::unique_ptr<SimplePoly> MorphBuilder::Finish(double t, uint32_t extraFlags)
{
    // The real counts replace the capacities given to Begin before FinishMorph checks the model.
    // The model is then moved out, so the builder needs a new Begin before further use.
    mModel->mNumVerts = mNextVert;
    mModel->mNumFaces = mNextFace;
    mModel->mFlags &= ~SimplePoly::kMayGrow;
    return FinishMorph(std::move(mModel), t, extraFlags);
}

// Names the model by its ratio, so t = 0.25 gives "Dual Morph 25.0%", and sets the keep flags
// before the validity check. A null model passes through as null, and one that fails the check is
// destroyed.
std::unique_ptr<SimplePoly> FinishMorph(std::unique_ptr<SimplePoly> model, double t, uint32_t extraFlags)
{
    if (!model)
        return nullptr;
    char name[64];
    std::snprintf(name, sizeof name, "Dual Morph %.1f%%", t * 100.0);
    model->SetName(name);
    model->mFlags |= SimplePoly::kKeepOrientation | SimplePoly::kKeepRealSize | SimplePoly::kKeepBaseColors | extraFlags;
    if (!SimplePoly::CheckValidity(model.get(), 0))
        return nullptr;
    return model;
}

// ---- End points and scales ----

bool GetMorphEndPoint(Poly& poly, double t, std::unique_ptr<SimplePoly>& result, uint32_t flags)
{
    // Only the two polytope bits travel on to the side's conversion; the side itself is chosen
    // below from t.
    const uint32_t keep = flags & (Poly::kConvertKeepPolytope | Poly::kConvertPolytopeUnscaled);
    // The comparison is exact: t = 0.001 is still a morph. True means that t was an end point,
    // even if the conversion failed and left result null, so callers return result as it is.
    if (t == 0.0)
        result = CreateSimplePoly(poly, keep | Poly::kConvertBase, nullptr, nullptr);
    else if (t == 1.0)
        result = CreateSimplePoly(poly, keep | Poly::kConvertDual, nullptr, nullptr);
    else
        return false;
    return true;
}

// ---- The four morphs of scaled copies ----

std::unique_ptr<SimplePoly> CreateSizingMorph(Poly& poly, double t, uint32_t flags)
{
    std::unique_ptr<SimplePoly> result;
    if (GetMorphEndPoint(poly, t, result, flags))
        return result;
    if (poly.mPolytope)
        return CreateSizingMorph4D(poly, t, flags);
    double baseScale = 1.0;
    double dualScale = 1.0;
    GetDualMorphScales(poly, t, baseScale, dualScale);
    // The explicit side bit skips the dispatch on the view type, so this yields the plain dual
    // even while the active view shows a morph. The same holds for the base below.
    std::unique_ptr<SimplePoly> dual =
        CreateSimplePolyFromView(poly, flags | Poly::kConvertDual, nullptr, nullptr, nullptr);
    if (!dual)
        return nullptr;
    std::unique_ptr<SimplePoly> base =
        CreateSimplePolyFromView(poly, flags | Poly::kConvertBase, nullptr, nullptr, nullptr);
    if (!base)
        return nullptr;
    // Each side is a separate copy owned here, so scaling leaves poly unchanged.
    dual->Scale(dualScale);
    base->Scale(baseScale);
    return FinishMorph(base->Combine(*dual), t, 0);
}

std::unique_ptr<SimplePoly> CreateTruncationMorph(Poly& poly, double t, uint32_t flags)
{
    std::unique_ptr<SimplePoly> result;
    if (GetMorphEndPoint(poly, t, result, flags))
        return result;
    if (poly.mPolytope)
    {
        Message4DMorph(flags);
        return nullptr;
    }
    double baseScale = 1.0;
    double dualScale = 1.0;
    GetTruncationScales(poly, t, baseScale, dualScale);
    MorphBuilder builder;
    // Room for one vertex per side of a face and one face per face and vertex of the model: a cube
    // needs 6 x 4 = 24 vertices and 6 + 8 = 14 faces.
    if (!builder.Begin(CountSides(poly.mFaces), poly.mFaces.mCount + poly.mVerts.mCount))
        return nullptr;
    for (int pass = 0; pass < 2; ++pass)
    {
        // Pass 0 cuts the faces by the vertices' planes, pass 1 the reverse, so the two scales
        // swap roles.
        const Stellation* stellation = pass == 0 ? GetFaceStellation(poly) : GetVertStellation(poly);
        const double own = pass == 0 ? baseScale : dualScale;
        const double other = pass == 0 ? dualScale : baseScale;
        for (const FaceType* type = stellation->mSide.mFirstFaceType; type; type = type->mNextFaceType)
        {
            FaceVert* first = type->mFirstFace;
            // The outline is computed once for a face type, in the axes of its first face, and
            // then placed on each face of that type. Without a ring the type adds no faces.
            RingVert* ring = first ? first->GetTruncatedPolygon(own, other) : nullptr;
            if (!ring)
                continue;
            std::vector<Vec2D> polygon;
            const RingVert* r = ring;
            do
            {
                polygon.push_back(Vec2D{r->x, r->y});
                r = r->next;
            } while (r && r != ring);
            // The coordinates are already copied into polygon; ring and r must not be used after
            // this.
            FreeRing(ring);
            std::vector<Vec3D> corners(polygon.size());
            for (const FaceVert* e = type->mFirstFace; e; e = e->mNextOfType)
            {
                Vec3D origin;
                // Adds (own - 1) times the centre to the centre, which is own times the centre:
                // with own = 1.2 the face plane moves out to 1.2 times its distance.
                Vec3AddScaled(origin, e->mCentre, own - 1.0, e->mCentre);
                for (size_t k = 0; k < polygon.size(); ++k)
                {
                    Vec3D p;
                    Vec3AddScaled(p, origin, polygon[k].x, e->mXAxis);
                    Vec3AddScaled(corners[k], p, polygon[k].y, e->mYAxis);
                }
                builder.Face(corners.data(), int(corners.size()), e->mColor, e->mOpacity, e->GetNumRots());
            }
        }
    }
    return builder.Finish(t, 0);
}

// Puts a pyramid on each face and each vertex figure, its apex being the element's scaled pole,
// and writes only the triangles that lie on the outer surface. Where two of them are coplanar they
// become one quadrilateral.
std::unique_ptr<SimplePoly> CreateAugmentationMorph(Poly& poly, double t, uint32_t flags)
{
    std::unique_ptr<SimplePoly> result;
    if (GetMorphEndPoint(poly, t, result, flags))
        return result;
    if (poly.mPolytope)
    {
        Message4DMorph(flags);
        return nullptr;
    }
    double baseScale = 1.0;
    double dualScale = 1.0;
    GetAugmentationScales(poly, t, baseScale, dualScale);
    const double r0 = MorphFootRatio(FirstOfFirstType(poly.GetSide(false), poly.mFaces));
    const double r1 = MorphFootRatio(FirstOfFirstType(poly.GetSide(true), poly.mVerts));
    MorphBuilder builder;
    const int numEdges = CountSides(poly.mFaces) / 2;
    // At most two triangles per edge are expected of a regular model: a cube has 8 + 6 = 14
    // vertices and 2 x 12 = 24 triangles.
    if (!builder.Begin(poly.mVerts.mCount + poly.mFaces.mCount, 2 * numEdges))
        return nullptr;
    for (int pass = 0; pass < 2; ++pass)
    {
        // The cast gives both arms a common type, so the reference binds to the model's own list
        // rather than to a copy.
        const ElemList& list = pass == 0 ? static_cast<const ElemList&>(poly.mFaces) : poly.mVerts;
        const double own = pass == 0 ? baseScale : dualScale;
        const double apexScale = pass == 0 ? dualScale : baseScale;
        // Progress is measured from the side of the pass: at t = 0.25 the faces use 0.25 and the
        // vertices 0.75.
        const double s = pass == 0 ? t : 1.0 - t;
        const double ra = pass == 0 ? r0 : r1;
        const double rb = pass == 0 ? r1 : r0;
        for (const FaceVert* e = list.mFirst; e; e = e->mNext)
        {
            const int n = e->mNumSides;
            if (n < 3)
                continue;
            const Vec3D& normal = e->mZAxis;
            const Vec3D apex = Scaled(e->mPoint, apexScale);
            // Compares heights along the normal. With centre and pole both at height 1, own = 1
            // and apexScale = 0.9, the apex at 0.9 lies under the face at 1, so no pyramid is
            // raised.
            if (own * Vec3Dot(e->mCentre, normal) > apexScale * Vec3Dot(e->mPoint, normal))
            {
                // The apex stays below the face: the face itself is the surface here.
                // Coplanar neighbours share their pole: their corners become one, so the face may
                // have fewer corners than the element has neighbours.
                std::vector<Vec3D> corners(static_cast<size_t>(n));
                for (int k = 0; k < n; ++k)
                    corners[size_t(k)] = Scaled(e->mNeighbours[k]->mPoint, own);
                builder.Face(corners.data(), n, e->mColor, e->mOpacity, e->GetNumRots(), e->mNeighbours.get());
                continue;
            }
            // Unscaled heights of the face and its pole, needed for the colour weight; they do not
            // depend on the edge, so they stay outside the loop.
            const double g = Vec3Dot(e->mCentre, normal);
            const double h = Vec3Dot(e->mPoint, normal);
            for (int i = 0; i < n; ++i)
            {
                const FaceVert* ci = e->mNeighbours[i];
                const FaceVert* cj = e->mNeighbours[(i + 1) % n];
                const FaceVert* across = FaceVert::GetAdjacent(e, i);
                if (!ci || !cj || !across)
                    continue;
                const Vec3D A = Scaled(ci->mPoint, own);
                const Vec3D B = Scaled(cj->mPoint, own);
                const Vec3D M = Scaled(across->mPoint, apexScale);
                Vec3D ab, am, k;
                Vec3Sub(ab, B, A);
                Vec3Sub(am, M, apex);
                // k is perpendicular to the plane that holds both apexes and runs parallel to the
                // edge AB. It is turned away from the origin below, so that a larger product with
                // k means further out.
                Vec3Cross(k, ab, am);
                if (Vec3Dot(k, apex) < 0.0)
                    Vec3Negate(k);
                const double P = Vec3Dot(k, apex);
                const double Q = Vec3Dot(k, A);
                // A and B give the same Q because k is perpendicular to AB. With P = 1, Q = 0.8
                // puts the edge beneath the line between the apexes, so its triangle is hidden; Q
                // = 1.2 leaves it exposed, and Q = 1 makes all four points coplanar.
                if (Q < P - kTol)
                    continue;
                const bool quad = std::fabs(Q - P) <= kTol;
                // Two coplanar triangles over an edge are one rhombus, written once by the face
                // pass from the earlier face.
                if (quad && (pass != 0 || across->mIndex < e->mIndex))
                    continue;
                const ColorRGB* colors[4] = {&e->mColor, &ci->mColor, &cj->mColor, &across->mColor};
                const ColorRGB target = Average(colors, 4);
                const float targetOpacity = (e->mOpacity + ci->mOpacity + cj->mOpacity + across->mOpacity) / 4.0f;
                double w = 0.0;
                ColorRGB color = e->mColor;
                float opacity = e->mOpacity;
                if (AugmentationColorWeight(s, g, h, Vec3Dot(k, ci->mPoint), Vec3Dot(k, e->mPoint), ra, rb, w))
                {
                    // The colour stops at the average once w passes 1, and a negative w leaves the
                    // element's own colour.
                    if (w > 1.0)
                        color = target;
                    else if (w >= 0.0)
                        ColorLerp(color, e->mColor, target, float(w));
                    opacity = float(e->mOpacity + (targetOpacity - e->mOpacity) * w);
                    if (!std::isfinite(opacity))
                        opacity = e->mOpacity;
                }
                // The order serves both shapes: the first three corners are the triangle B, apex,
                // A, and adding M closes the quadrilateral round the far side of the edge. The
                // sources must follow the same order.
                const Vec3D corners[4] = {B, apex, A, M};
                const FaceVert* const sources[4] = {cj, e, ci, across};
                builder.Face(corners, quad ? 4 : 3, color, opacity, 1, sources);
            }
        }
    }
    return builder.Finish(t, SimplePoly::kKeepDualColors);
}

std::unique_ptr<SimplePoly> CreateExpansionMorph(Poly& poly, double t, uint32_t flags)
{
    std::unique_ptr<SimplePoly> result;
    if (GetMorphEndPoint(poly, t, result, flags))
        return result;
    if (poly.mPolytope)
        return CreateExpansionMorph4D(poly, t, flags);
    const int numEdges = CountSides(poly.mFaces) / 2;
    MorphBuilder builder;
    // One vertex for each pairing of a face with one of its corners: a cube needs 2 x 12 = 24
    // vertices and 8 + 12 + 6 = 26 faces.
    if (!builder.Begin(2 * numEdges, poly.mVerts.mCount + numEdges + poly.mFaces.mCount))
        return nullptr;
    for (int pass = 0; pass < 2; ++pass)
    {
        const ElemList& list = pass == 0 ? static_cast<const ElemList&>(poly.mFaces) : poly.mVerts;
        // Both passes arrive at the same points: at t = 0.25 a face's corner is 0.75 vertex + 0.25
        // pole, and the vertex's pass gives 0.25 vertex weight to the other end, again 0.75 vertex
        // + 0.25 pole. So the faces of the two passes meet at shared vertices.
        const double w = pass == 0 ? t : 1.0 - t;
        for (const FaceVert* s = list.mFirst; s; s = s->mNext)
        {
            const int n = s->mNumSides;
            std::vector<Vec3D> corners(size_t(std::max(n, 0)));
            bool complete = n >= 3;
            // Stops at the first missing neighbour, and the element is then left out whole rather
            // than drawn with a gap.
            for (int j = 0; complete && j < n; ++j)
            {
                complete = s->mNeighbours[j] != nullptr;
                if (complete)
                    corners[size_t(j)] = Vec3Lerp(s->mNeighbours[j]->mPoint, s->mPoint, w);
            }
            if (complete)
                builder.Face(corners.data(), n, s->mColor, s->mOpacity, s->GetNumRots());
        }
    }
    // A rectangle for every edge, from the face that comes later in the list.
    for (const FaceVert* s = poly.mFaces.mFirst; s; s = s->mNext)
    {
        const int n = s->mNumSides;
        for (int j = 0; j < n; ++j)
        {
            const FaceVert* F = FaceVert::GetAdjacent(s, j);
            const FaceVert* vj = s->mNeighbours[j];
            const FaceVert* vk = s->mNeighbours[(j + 1) % n];
            // Each edge is met from both of its faces; between faces 2 and 5 the rectangle is
            // written at face 5 only.
            if (!F || !vj || !vk || F->mIndex >= s->mIndex)
                continue;
            // Consecutive corners share either an edge end or a face, which keeps the outline from
            // crossing itself. They are the same blends as in the face pass, so the rectangle
            // joins its neighbours.
            const Vec3D corners[4] = {Vec3Lerp(vj->mPoint, s->mPoint, t), Vec3Lerp(vj->mPoint, F->mPoint, t),
                                      Vec3Lerp(vk->mPoint, F->mPoint, t), Vec3Lerp(vk->mPoint, s->mPoint, t)};
            const ColorRGB* colors[4] = {&s->mColor, &F->mColor, &vj->mColor, &vk->mColor};
            const float opacity = (s->mOpacity + F->mOpacity + vj->mOpacity + vk->mOpacity) / 4.0f;
            builder.Face(corners, 4, Average(colors, 4), opacity, 1);
        }
    }
    return builder.Finish(t, 0);
}

std::unique_ptr<SimplePoly> CreateSnubMorph(Poly& poly, double t, uint32_t flags)
{
    std::unique_ptr<SimplePoly> result;
    GetMorphEndPoint(poly, t, result, flags);
    return result;
}

// On a closed surface each edge is counted from both its faces, so callers halve the sum for the
// number of edges: 24 sides of a cube are 12 edges. A negative side count adds nothing.
int CountSides(const ElemList& list)
{
    int n = 0;
    for (const FaceVert* e = list.mFirst; e; e = e->mNext)
        n += std::max(e->mNumSides, 0);
    return n;
}

// Writes front and back colour alike, so the vertex looks the same from either side; a null vertex
// is ignored.
void SetVertexColor(SimpleVert* vert, const FaceVert& element)
{
    if (!vert)
        return;
    vert->mColor = vert->mBackColor = ColorToRGB(element.mColor);
    vert->mOpacity = element.mOpacity;
}

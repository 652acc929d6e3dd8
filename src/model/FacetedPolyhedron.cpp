/*
 * Repeats each drawn facet over the operations of the model's symmetry group and builds a new
 * solid from the distinct images. Transformed corners are merged into one shared point list, so a
 * face is a ring of indices, and a ring already placed is recognised by its canonical form. The
 * points and faces then fill a SimplePoly, which is named, rid of coincident faces and, unless the
 * flags forbid it, checked and blended. The command entry point runs this with no flags and makes
 * the result the model.
 */
#include "model/FacetedPolyhedron.h"

#include "kernel/ColorRGB.h"
#include "kernel/GrowableArray.h"
#include "kernel/Messages.h"
#include "kernel/Palette.h"
#include "kernel/Polygon3D.h"
#include "kernel/RingVert.h"
#include "kernel/Tolerance.h"
#include "kernel/UndoKinds.h"
#include "model/CreatePoly.h"
#include "model/DrawnPolygon.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/StellationOptions.h"
#include "model/SymGroup.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// Follows the ring until it comes round to its start; a chain still open ends at a null next
// instead, so an unfinished facet can be read as well. A polygon without a ring gives no points.
std::vector<Vec3D> Corners(const Polygon3D& polygon)
{
    std::vector<Vec3D> points;
    if (const RingVert* v = polygon.mRing)
    {
        do
        {
            points.push_back(v->pos);
            v = v->next;
        } while (v && v != polygon.mRing);
    }
    return points;
}

// Distinct positions (within kTol in each coordinate) in the order first met.
int FindOrAdd(std::vector<Vec3D>& points, const Vec3D& p)
{
    // The first stored point within reach wins and keeps its position, so indices handed out
    // earlier stay valid.
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (std::fabs(points[i].x - p.x) <= kTol && std::fabs(points[i].y - p.y) <= kTol &&
            std::fabs(points[i].z - p.z) <= kTol)
            return int(i);
    }
    points.push_back(p);
    return int(points.size() - 1);
}

// The ring of vertex indices read from its smallest start in either direction: equal for the same
// polygon however it was entered.
std::vector<int> CanonicalRing(const std::vector<int>& ring)
{
    const size_t n = ring.size();
    std::vector<int> best;
    for (int direction : {1, -1})
    {
        for (size_t start = 0; start < n; ++start)
        {
            std::vector<int> candidate(n);
            // With direction -1 the unsigned product wraps, and adding start + n brings the sum
            // back to start + n - k, which is at least 1. The ring 5 2 7 gives 5 2 7, 2 7 5 and 7
            // 5 2 forwards, 5 7 2, 2 5 7 and 7 2 5 backwards; 2 5 7 is the smallest.
            for (size_t k = 0; k < n; ++k)
                candidate[k] = ring[(start + n + size_t(direction) * k) % n];
            if (best.empty() || candidate < best)
                best = std::move(candidate);
        }
    }
    return best;
}

bool IsAtPoint(const FaceVert* first, const Vec3D& p)
{
    for (const FaceVert* e = first; e; e = e->mNext)
    {
        if (!(e->mFlags & FaceVert::kInf) && Vec3Equal(e->mPoint, p, kTol))
            return true;
    }
    return false;
}

// One face of the result before the model is made.
struct OrbitFace
{
    // Indices into the point list that the faces of all facets share.
    std::vector<int> corners;
    Vec3D normal;
    uint32_t color = 0;
    int rots = 1;
    FacetRecord record;
};

// The group's operations in its order, the rotations first; the identity alone without a group.
std::vector<std::pair<Mat3, bool>> Operations(const SymGroup* group)
{
    std::vector<std::pair<Mat3, bool>> ops;
    if (!group)
    {
        ops.emplace_back(Mat3(), false);
        return ops;
    }
    SymOpIterator it;
    Mat3 m;
    while (group->NextOperationWithReflections(it, true, &m, false))
        ops.emplace_back(m, it.mReflected);
    if (ops.empty())
        ops.emplace_back(Mat3(), false);
    return ops;
}
}  // namespace

std::unique_ptr<SimplePoly> CreateSimpleFacetedPolyhedron(Poly& poly, uint32_t flags,
                                                          std::vector<FacetRecord>* records)
{
    const bool quiet = (flags & kFacetedQuiet) != 0;
    std::vector<Polygon3D*> facets;
    // The walk stops at the current polygon, which is still being drawn and joins only if the user
    // agrees below.
    for (Polygon3D* p = poly.mFirstDrawnPolygon; p && p != poly.mCurrentDrawnPolygon; p = p->mNext)
        facets.push_back(p);
    if (Polygon3D* open = poly.mCurrentDrawnPolygon; open && open->mRing && !quiet &&
        AskYesNo("You were in the middle of creating a facet.\nWould you like to include this partially "
                 "complete facet?"))
    {
        open->Prepare();
        facets.push_back(open);
    }
    // A facet needs three corners to be a face.
    std::erase_if(facets, [](const Polygon3D* p) { return Corners(*p).size() < 3; });
    if (facets.empty())
    {
        if (!quiet)
            ErrorMessage("Before creating a faceted polyhedron, you must create\none or more facets, which will be "
                         "repeated over the\nsymmetry group and used as its faces.\nTo do this, use:\n\"%.256s\"\n(or "
                         "the equivalent toolbar button).",
                         kFacetingModeMenuText);
        return nullptr;
    }

    SymGroup* group = poly.mGroup.get();
    const std::vector<std::pair<Mat3, bool>> ops = Operations(group);
    std::vector<Vec3D> points;
    std::vector<OrbitFace> faces;
    // Shared by all the facets, so one drawn as an image of an earlier one adds no face.
    std::set<std::vector<int>> placed;
    GrowableArray<ColorRGB> usedColors;
    // Notes each colour it hands out, so the next pick can avoid it. Only the first facet restarts
    // the palette, as faces is empty only then.
    const auto nextColor = [&usedColors](bool restart) {
        const uint32_t packed = NextUnusedPaletteColorRef(usedColors, restart);
        ColorRGB c;
        ColorFromRGB(c, packed);
        usedColors.Add(c);
        return packed;
    };
    bool allModelVerts = true;
    bool allDualVerts = true;
    for (Polygon3D* facet : facets)
    {
        const std::vector<Vec3D> corners = Corners(*facet);
        for (const Vec3D& c : corners)
        {
            // The corners are tested as drawn, before any operation; one corner off the vertices
            // settles the flag for the whole result.
            allModelVerts = allModelVerts && IsAtPoint(poly.mVerts.mFirst, c);
            allDualVerts = allDualVerts && IsAtPoint(poly.mFaces.mFirst, c);
        }
        // The normal points away from the centre.
        Vec3D normal = facet->mNormal;
        // The centre is the origin, so a negative product means the normal points inwards. A
        // product of zero, for a facet through the origin, keeps the drawn side.
        if (Vec3Dot(normal, facet->GetRingCentre()) < 0.0)
            Vec3Negate(normal);
        const int rots = group ? GetRotationOrder(*facet, *group) : 1;
        const uint32_t color = nextColor(faces.empty());
        uint32_t mirrorColor = 0;
        // Each image of the facet once: an operation that maps it onto a face placed already, in
        // either sense round, adds nothing.
        for (const auto& [m, improper] : ops)
        {
            std::vector<int> ring;
            ring.reserve(corners.size());
            for (const Vec3D& c : corners)
            {
                Vec3D image;
                m.Transform(image, c);
                ring.push_back(FindOrAdd(points, image));
            }
            // A repeated ring uses only points already listed, so skipping it leaves no stray
            // vertex. A cube's face under the cube's 48 operations is placed 6 times by the
            // rotations; the reflections then add nothing and no mirror colour is taken.
            if (!placed.insert(CanonicalRing(ring)).second)
                continue;
            if (improper && !mirrorColor)
                mirrorColor = nextColor(false);
            OrbitFace face;
            face.corners = std::move(ring);
            // An operation that fixes the origin keeps the outward side outward, but a reflection
            // reverses the sense of the corners about the normal.
            m.Transform(face.normal, normal);
            face.color = improper ? mirrorColor : color;
            face.rots = rots;
            face.record = FacetRecord{facet, m};
            faces.push_back(std::move(face));
        }
    }

    // The counts are compared in 64 bits before they are narrowed to int below.
    if (!SimplePoly::CheckSize(int64_t(points.size()), int64_t(faces.size())))
        return nullptr;
    auto result = std::make_unique<SimplePoly>(int(points.size()), int(faces.size()));
    if (!result->mVerts || !result->mFaces)
        return nullptr;
    for (size_t i = 0; i < points.size(); ++i)
        result->mVerts[i].SetPos(points[i]);
    for (size_t f = 0; f < faces.size(); ++f)
    {
        const OrbitFace& from = faces[f];
        SimpleFace& face = result->mFaces[f];
        face.SetNumVerts(int(from.corners.size()));
        for (size_t k = 0; k < from.corners.size(); ++k)
            face.SetVert(int(k), &result->mVerts[from.corners[k]]);
        face.mNormal = from.normal;
        face.mFlags |= SimpleElem::kNormalOriented;
        face.mColor = face.mBackColor = from.color;
        face.mRots = from.rots;
    }

    const char* name = poly.GetBaseName();
    const char* dualName = poly.GetDualName();
    // The model's own vertices are tested first, so they decide the name when the corners lie on
    // both sets. Corners on the dual's vertices swap the two names, and a mixture passes no base
    // name.
    if (allModelVerts)
    {
        result->SetName(name, "Faceted ");
        result->SetDualName(dualName, "Stellated ");
    }
    else if (allDualVerts)
    {
        result->SetName(dualName, "Faceted ");
        result->SetDualName(name, "Stellated ");
    }
    else
    {
        result->SetName(nullptr, "Faceted ");
        result->SetDualName(nullptr, "Stellated ");
    }

    if (!result->RemoveAllCoincidentFaces(0, !quiet, SimpleElem::kTemp))
        return nullptr;
    result->mFlags |= SimplePoly::kWantNewColors | SimplePoly::kKeepOrientation | SimplePoly::kKeepRealSize;
    result->CreateVertexFaceLists(true);
    if (!(flags & (kFacetedQuiet | kFacetedNoCheck | kFacetedNoCheckPreview)))
    {
        if (!SimplePoly::CheckValidity(result.get(), SimplePoly::kValidityNoCoplanarWarning))
            return nullptr;
        result->BlendCoplanarFaces(SimplePoly::kBlendAsk, nullptr, nullptr);
    }
    if (poly.mPolytope)
        result->mFlags |= SimplePoly::kFrom4D;
    // Filled after the last step that can fail, so a null return leaves the caller's list
    // untouched. The entries point at the Poly's own drawn polygons and hold only while those
    // exist.
    if (records)
    {
        records->clear();
        for (const OrbitFace& f : faces)
            records->push_back(f.record);
    }
    return result;
}

bool CreateFacetedPolyhedron(Poly* poly)
{
    if (!poly)
        return false;
    std::unique_ptr<SimplePoly> faceted = CreateSimpleFacetedPolyhedron(*poly, 0, nullptr);
    // A null result stops here, before the current model is touched.
    return faceted && SetModelFromSimplePoly(faceted.get(), poly, kUndoFaceting, false, false);
}

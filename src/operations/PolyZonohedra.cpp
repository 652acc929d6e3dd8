// Zone vectors from the side of a Poly that is shown, and the zonohedron or zonish model of them.

#include "operations/PolyZonohedra.h"

#include "kernel/EvaluateExpression.h"
#include "kernel/Messages.h"
#include "kernel/PointList.h"
#include "kernel/Tolerance.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "operations/Zonohedron.h"
#include "stellation/Stellation.h"

#include <climits>
#include <vector>

namespace
{
// Adds the chosen elements of the list, each giving its vector: every element, those of the
// selected element's face type, or the selected one. False once the limit is reached.
template <class VectorOf>
bool AddElementZones(PointList& list, const ElemList& elements, int choice, const FaceVert* selected,
                     double length, int limit, VectorOf vectorOf)
{
    // True means carry on with the next kind of element, so a choice that adds nothing also
    // returns true.
    if (choice == kZonesFromNone)
        return true;
    if (choice == kZonesFromCurrent)
        return !selected || AddZoneVector(list, vectorOf(*selected), length, limit);
    // The loop reads selected->mFaceType for this choice, so a missing selection has to leave
    // before it.
    if (choice == kZonesFromType && !selected)
        return true;
    for (const FaceVert* e = elements.mFirst; e; e = e->mNext)
    {
        if (choice == kZonesFromType && e->mFaceType != selected->mFaceType)
            continue;
        if (!AddZoneVector(list, vectorOf(*e), length, limit))
            return false;
    }
    return true;
}
}  // namespace

// Each kind of element is added in turn, and the first refusal by AddZoneVector ends the whole
// collection. The order therefore decides which zones survive a small maximum.
void CollectZoneVectors(Poly& poly, PointList& list, const ZoneOptions& options)
{
    // A maximum of 10 is passed on as 9; zero or a negative maximum means no limit.
    const int limit = options.maxZones > 0 ? options.maxZones - 1 : INT_MAX;
    double shortest = 0.0;
    GetShownStellation(poly)->CalcEdgeLengthRange(&shortest, nullptr);
    // The scale is an expression typed as text, relative to the shortest edge: "2" with a shortest
    // edge of 0.5 makes zones of length 1.
    const double length = EvaluateNumber(options.edgeScale.c_str(), true) * shortest;
    ElemList* faces = nullptr;
    ElemList* verts = nullptr;
    poly.GetSideLists(poly.mShowDual, &faces, &verts);

    // A vertex's point is its direction from the centre, also for one at infinity.
    if (!AddElementZones(list, *verts, options.vertices, poly.GetStellationVert(), length, limit,
                         [](const FaceVert& v) { return v.mPoint; }))
        return;

    if (options.edges != kZonesFromNone)
    {
        const Edge* selected = poly.GetSelectedEdge();
        if (options.edges == kZonesFromCurrent)
        {
            // With no edge selected nothing is added and the later kinds still get their turn.
            if (selected && !AddZoneVector(list, selected->GetVector(poly.mShowDual), length, limit))
                return;
        }
        else if (options.edges == kZonesFromAll || selected)
        {
            for (int i = 0; i < poly.mEdges.count; ++i)
            {
                const Edge& edge = poly.mEdges[i];
                // selected is not null here: the branch is entered without a selection only for
                // kZonesFromAll.
                if (options.edges == kZonesFromType && edge.mType != selected->mType)
                    continue;
                // An edge with both ends at infinity has no direction of its own.
                const std::array<FaceVert*, 2> ends = edge.GetVerts(poly.mShowDual);
                // The flags are combined with a bitwise and, so an edge with just one end at
                // infinity is still used.
                if (!ends[0] || !ends[1] || ((ends[0]->mFlags & ends[1]->mFlags) & FaceVert::kHemi))
                    continue;
                if (!AddZoneVector(list, edge.GetVector(poly.mShowDual), length, limit))
                    return;
            }
        }
    }

    if (!AddElementZones(list, *faces, options.faces, poly.GetStellationFace(), length, limit,
                         [](const FaceVert& f) { return f.GetNormal(); }))
        return;

    // The poly's own mGroup takes precedence over GetSymGroup. With neither, the axis classes add
    // nothing.
    if (const SymGroup* group = poly.mGroup ? poly.mGroup.get() : poly.GetSymGroup())
    {
        // Bounded both by the three classes the options can choose and by the sets this group has.
        for (int set = 0; set < 3 && set < group->mNumAxisSets; ++set)
        {
            if (!options.axisClasses[set])
                continue;
            const SymAxisSet& axes = group->mAxisSets[set];
            for (int i = 0; i < axes.mNumAxes; ++i)
                if (!AddZoneVector(list, axes.mAxes[i].mDir, length, limit))
                    return;
        }
    }

    if (options.xyzAxes)
    {
        const Vec3D axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
        for (const Vec3D& axis : axes)
            if (!AddZoneVector(list, axis, length, limit))
                return;
    }
}

// Collects the zones first, then either builds a solid from them alone or adds them round the
// vertices of the shown side.
std::unique_ptr<SimplePoly> Zonohedrify(Poly& poly, const ZoneOptions& options)
{
    PointList zones;
    // The tolerance must be set before any vector is added.
    zones.Init(kTol);
    CollectZoneVectors(poly, zones, options);
    if (zones.Count() == 0)
    {
        ErrorMessage("No zone vectors were found for these choices.");
        return nullptr;
    }
    const char* name = poly.GetNameFor(false);
    std::unique_ptr<SimplePoly> result;
    if (!options.zonish)
    {
        // Zones in one plane add up to a flat figure with no volume. The zonish branch skips this
        // test because its points bring an extent of their own.
        if (!ZonesSpanSpace(zones))
        {
            ErrorMessage("The zone vectors all lie in one plane, so they make no zonohedron.");
            return nullptr;
        }
        result = CreateZonohedron(zones, name);
    }
    else
    {
        ElemList* verts = nullptr;
        poly.GetSideLists(poly.mShowDual, nullptr, &verts);
        std::vector<Vec3D> points;
        for (const FaceVert* v = verts->mFirst; v; v = v->mNext)
        {
            // A point at infinity holds only a direction. That is enough for a zone vector, which
            // is why CollectZoneVectors accepts it, but it is no position to build round.
            if (v->mFlags & FaceVert::kHemi)
            {
                ErrorMessage("This operation may not be performed on a model with infinite faces");
                return nullptr;
            }
            points.push_back(v->mPoint);
        }
        result = CreateZonishPolyhedron(points.data(), int(points.size()), zones, name);
    }
    // Either builder may have returned null, which is passed on to the caller as it is.
    if (result && (poly.mFlags & Poly::kIs4D))
        result->mFlags |= SimplePoly::kFrom4D;
    return result;
}

/*
 * Tells the kernel's face diagrams the colour, visibility and selection of the owners of their
 * loop types, which are model elements or section polygons. InstallFaceDiagramOwners registers
 * these callbacks. A section polygon carries a stored mean colour, which has to be worked out
 * before SectionColors reads it. CopyLoopTypesToFaceType takes the diagram of a type's first face
 * and gives the type's other faces their own copies, with the owners translated to each face's
 * coplanar ring. A DiagramTypeMembersScope can supply the type's faces and spare it the walk.
 */
#include "model/FaceDiagramOwners.h"

#include "kernel/DiagramOwnerHooks.h"
#include "kernel/DiagramPools.h"
#include "kernel/FaceDiagram.h"
#include "kernel/LoopType.h"
#include "kernel/Messages.h"
#include "model/FaceType.h"
#include "model/FaceTypePreparation.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SectionPolygon.h"

#include <algorithm>
#include <vector>

namespace
{
// Owners of kind 0 are always FaceVert elements, passed as themselves.
const FaceVert* AsElement(const void* owner)
{
    // Only right for a pointer that became void* as a FaceVert*.
    return static_cast<const FaceVert*>(owner);
}

bool ElementColors(const void* owner, ColorRGB& first, ColorRGB& second, float& opacity, FaceImage*& image)
{
    const FaceVert* e = AsElement(owner);
    // On false the outputs are not written, so a caller must not read them.
    if (e->mFlags & FaceVert::kHidden)
        return false;
    first = e->mColor;
    second = e->mBackColor;
    opacity = e->mOpacity;
    image = e->mImage.Get();
    return true;
}

bool ElementHidden(const void* owner)
{
    return (AsElement(owner)->mFlags & FaceVert::kHidden) != 0;
}

bool ElementSelected(const void* owner)
{
    const FaceVert* e = AsElement(owner);
    return e->mPoly && e->mPoly->mSelectedFace == e;
}

bool SectionColors(const void* owner, ColorRGB& first, ColorRGB& second, float& opacity, FaceImage*& image)
{
    const SectionPolygon* p = static_cast<const SectionPolygon*>(owner);
    first = second = p->mColor;
    opacity = 1.0f;
    image = nullptr;
    return true;
}

bool Never(const void*)
{
    return false;
}

// The mean of the colours of the faces the polygon's edges run on, each weighted by the edge's
// length.
void ColorSectionPolygon(SectionPolygon& p)
{
    const int n = p.mNumPoints;
    double sum[3] = {0.0, 0.0, 0.0};
    double total = 0.0;
    double plain[3] = {0.0, 0.0, 0.0};
    int faces = 0;
    for (int i = 0; i < n; ++i)
    {
        // Edge i runs from the point before to point i, and its face is stored under the earlier
        // index. In a polygon of 4, i = 0 handles the closing edge from point 3.
        const int from = (i + n - 1) % n;
        const FaceVert* face = p.mFaces ? p.mFaces[from] : nullptr;
        if (!face)
            continue;
        Vec3D d;
        Vec3Sub(d, p.mPoints[i], p.mPoints[from]);
        const double length = Vec3Length(d);
        const ColorRGB& c = face->mColor;
        // An edge of length 3 on a face with red 1 and one of length 1 with red 0 give red 0.75.
        // Edges without a face add neither colour nor length, so they do not darken the mean.
        sum[0] += length * c.r;
        sum[1] += length * c.g;
        sum[2] += length * c.b;
        total += length;
        plain[0] += c.r;
        plain[1] += c.g;
        plain[2] += c.b;
        ++faces;
    }
    // Without length (a polygon of one point) the faces count alike; without faces, black.
    if (total > 0.0)
        p.mColor = ColorRGB{float(sum[0] / total), float(sum[1] / total), float(sum[2] / total)};
    else if (faces > 0)
        p.mColor = ColorRGB{float(plain[0] / faces), float(plain[1] / faces), float(plain[2] / faces)};
    else
        p.mColor = ColorRGB{};
}

// The owners of a cross-section diagram are the polygons of the section it shows.
void ColorOwningSections(const LoopType* loopTypes, int count)
{
    // A polygon that owns several loop types is worked out again for each, with the same result,
    // since its sums start from zero.
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < loopTypes[i].mOwnerCount; ++k)
            if (const void* owner = loopTypes[i].mOwners[k].mOwner)
                ColorSectionPolygon(*static_cast<SectionPolygon*>(const_cast<void*>(owner)));
}
}  // namespace

void InstallFaceDiagramOwners()
{
    DiagramModelHooks hooks;
    hooks.faces.getColors = ElementColors;
    hooks.faces.isHidden = ElementHidden;
    hooks.faces.isSelected = ElementSelected;
    hooks.sections.getColors = SectionColors;
    hooks.sections.isHidden = Never;
    hooks.sections.isSelected = Never;
    hooks.colorSections = ColorOwningSections;
    hooks.copyToFaceType = CopyLoopTypesToFaceType;
    SetDiagramModelHooks(hooks);
}

void ColorSectionPolygons(Poly* poly)
{
    if (!poly)
        return;
    for (SectionPolygon* p = poly->mSectionPolygons; p; p = p->mNext)
        ColorSectionPolygon(*p);
}

namespace
{
// Null outside any scope. One pointer serves the whole program, not one per thread.
const TypeMembers* sDiagramTypeMembers = nullptr;
}  // namespace

DiagramTypeMembersScope::DiagramTypeMembersScope(const TypeMembers& members) : mOuter(sDiagramTypeMembers)
{
    sDiagramTypeMembers = &members;
}

DiagramTypeMembersScope::~DiagramTypeMembersScope()
{
    // Scopes nest, so they must end in the reverse order of their opening.
    sDiagramTypeMembers = mOuter;
}

void CopyLoopTypesToFaceType(FaceDiagram& diagram, FaceType* faceType, bool secondSlot)
{
    DebugTrace("Fill mTriColors\n");
    FaceVert* first = faceType ? faceType->mFirstFace : nullptr;
    // A type of one face has no copies to make, as nearly every type of a model without symmetry.
    if (!first || !first->mNextOfType)
    {
        DebugTrace("Fill mTriColors\n");
        return;
    }
    const int count = diagram.mLoopTypeCount;
    // The faces of the type first: the chain leads all over the model, and with the faces in hand
    // the work on each can fetch the ones ahead.
    const int limit = first->mPoly ? first->mPoly->mFaces.mCount + first->mPoly->mVerts.mCount + 1 : 1 << 20;
    const TypeFaces* filed = sDiagramTypeMembers ? sDiagramTypeMembers->Of(faceType) : nullptr;
    std::vector<FaceVert*> walked;
    // A filed list counts only when it starts with the type's first face, because the copying
    // below skips entry 0 as the original.
    TypeFaces faces = filed ? *filed : TypeFaces();
    if (faces.empty() || faces.front() != first)
    {
        // The limit ends the walk even if the chain runs in a circle.
        for (FaceVert* f = first; f && int(walked.size()) < limit; f = f->mNextOfType)
            walked.push_back(f);
        faces = walked;
    }
    // Where each owner of each loop type lies in a face's ring, or no area at all: the same for
    // every face of the type, and looked up once here rather than once a face.
    constexpr int32_t kNoArea = INT32_MIN;
    // One flat list in loop type order: with owner counts 2, 0 and 3 the loop types start at 0, 2
    // and 2, which the running index below follows.
    std::vector<int32_t> areaOrders;
    for (int k = 0; k < count; ++k)
    {
        const LoopType& source = diagram.mLoopTypes[k];
        for (int i = 0; i < source.mOwnerCount; ++i)
        {
            const FaceArea* area = diagram.FindFaceArea(source.mOwners[i].mOwner);
            areaOrders.push_back(area ? area->mOrder : kNoArea);
        }
    }
    std::vector<FaceVert*> ring;
    bool reported = false;
    constexpr size_t kAhead = 8;
    for (size_t fi = 1; fi < faces.size(); ++fi)
    {
        // With 20 faces the last one fetched ahead is 19, at fi = 11.
        if (fi + kAhead < faces.size())
        {
            const FaceVert* ahead = faces[fi + kAhead];
            __builtin_prefetch(&ahead->mFlags);
            __builtin_prefetch(&ahead->mNextCoplanar);
            __builtin_prefetch(secondSlot ? &ahead->mMorphLoopTypes : &ahead->mLoopTypes, 1);
        }
        FaceVert* f = faces[fi];
        // A skipped face keeps whatever its slot held.
        if (f->mFlags & FaceVert::kSkip)
            continue;
        LoopType* copies = NewLoopTypes(count, *diagram.mWorkPools);
        // Null is no error when there are no loop types to copy. On a real failure the loop stops,
        // and the faces not yet reached keep their slots as they were.
        if (count > 0 && !copies)
        {
            InternalError("CopyLoopTypesToFaceType(): no memory for %d loop types", count);
            break;
        }
        (secondSlot ? f->mMorphLoopTypes : f->mLoopTypes).mLoopTypes = copies;

        // The ring starts at f itself, so order 0 is this face, and a face with no coplanar link
        // is a ring of one.
        ring.clear();
        FaceVert* g = f;
        do
        {
            ring.push_back(g);
            g = g->mNextCoplanar;
        } while (g && g != f && int(ring.size()) < limit);
        const int ringSize = int(ring.size());
        size_t at = 0;
        for (int k = 0; k < count; ++k)
        {
            const LoopType& source = diagram.mLoopTypes[k];
            LoopType& copy = copies[k];
            // Zero until the owners exist, so a failed allocation leaves an empty loop type, not a
            // count without an array.
            copy.mOwnerCount = 0;
            if (source.mOwnerCount <= 0)
                continue;
            const int32_t* orders = areaOrders.data() + at;
            // Advanced before the allocation can fail, or later loop types would read the wrong
            // orders.
            at += size_t(source.mOwnerCount);
            copy.mOwners = diagram.mWorkPools->mOwners.Alloc(uint32_t(source.mOwnerCount));
            if (!copy.mOwners)
            {
                InternalError("CopyLoopTypesToFaceType(): no memory for %d owners", source.mOwnerCount);
                continue;
            }
            copy.mOwnerCount = source.mOwnerCount;
            for (int i = 0; i < source.mOwnerCount; ++i)
            {
                const LoopTypeOwner& owner = source.mOwners[i];
                LoopTypeOwner& entry = copy.mOwners[i];
                entry.mCount = owner.mCount;
                // f stays the owner when the area is unknown or its order falls outside the ring.
                entry.mOwner = f;
                const int32_t order = orders[i];
                if (order == kNoArea)
                {
                    if (!reported)
                        DebugTrace("Can't find face-area\n");
                    reported = true;
                    DebugTrace("Can't find face-area for face %d, orig %d\n", f->mIndex, first->mIndex);
                    continue;
                }
                // In a ring of 4, order 2 picks the third element counted from f, while order 4 is
                // out of range and leaves f.
                if (order >= 0 && order < ringSize)
                    entry.mOwner = ring[size_t(order)];
                else
                    DebugTrace("Face %d: its ring of %d has no place %d\n", f->mIndex, ringSize, order);
            }
        }
    }
    DebugTrace("Fill mTriColors\n");
}

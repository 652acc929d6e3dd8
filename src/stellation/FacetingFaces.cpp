/*
 * Turns the planes' candidate polygons into the ordered, paired and cross-linked set of faces.
 * CreateFaces has each plane make its faces, drops planes that got none, and calls FindChiralFaces
 * to measure, sort and pair them. Only then does it chain the faces' uses to their edge classes,
 * because sorting and pairing reorder the lists, and remove the edges that no face uses.
 * LabelSpikyFacets reads those uses and the planes' remaining edges, so it belongs after
 * CreateFaces. A false answer from the progress window ends the work early, and the methods then
 * return false.
 */
#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "model/FaceVert.h"
#include "model/SymGroup.h"
#include "stellation/Faceting.h"
#include "stellation/FacetingEdge.h"
#include "stellation/FacetingFace.h"
#include "stellation/FacetPlane.h"
#include "stellation/FacetPlaneEdge.h"
#include "stellation/FacetPlaneVert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// What a face sorts by, copied out of the face: planes may hold hundreds of thousands of faces,
// and reading each through its pointer at every comparison dominates the sort.
struct FaceSortKey
{
    int32_t symmetry;
    int32_t sides;
    double angleSum;
    double area;
    FacetingFace* face;
};

// Symmetry and sides descending, angle sum ascending, area descending.
bool FaceComesBefore(const FaceSortKey& a, const FaceSortKey& b)
{
    if (a.symmetry != b.symmetry)
        return a.symmetry > b.symmetry;
    if (a.sides != b.sides)
        return a.sides > b.sides;
    // Values within the tolerance count as equal and leave the choice to the next key, so rounding
    // differences between mirror images do not separate them.
    if (!WithinTol(a.angleSum, b.angleSum, kTol))
        return a.angleSum < b.angleSum;
    // Bow-tie areas are negative, so they follow the positive ones, and the smaller wing comes
    // first: -2 before -3.
    if (!WithinTol(a.area, b.area, kTol))
        return a.area > b.area;
    return false;
}

const Vec3D& PointOf(const FacetingFace* f, int i)
{
    return f->mVerts[size_t(i)]->mVert->mPoint;
}

void CalcAreaAndAngles(FacetingFace* f)
{
    // The area is half the length of the summed cross products of a triangle fan about c. With 5
    // sides c is the last vertex and j runs from 1 to 3, giving three triangles.
    const int n = f->GetNumSides();
    Vec3D c, sum;
    int last = n - 2;
    if (f->mFlags & kFacetingFaceBowTie)
    {
        // The fan starts from the middle of the closing edge and covers the first half of the
        // vertices: with 8 sides, vertices 0 to 3, which is one wing. Summing both wings could
        // cancel, as they may wind in opposite directions.
        Vec3Midpoint(c, PointOf(f, n - 1), PointOf(f, 0));
        last = n / 2 - 1;
    }
    else
        c = PointOf(f, n - 1);
    for (int j = 1; j <= last; ++j)
    {
        Vec3D a, b, cross;
        Vec3Sub(a, PointOf(f, j - 1), c);
        Vec3Sub(b, PointOf(f, j), c);
        Vec3Cross(cross, a, b);
        Vec3AddTo(sum, cross);
    }
    Vec3Scale(sum, sum, 0.5);
    // The area itself, not its square, is held to the tolerance: squared, small areas that differ
    // fall within it of each other (and mirror images then fall out of the sorted runs), while
    // large equal ones may not.
    f->mArea = std::sqrt(Vec3LengthSq(sum));
    if (IsZeroTol(f->mArea, kTol))
        f->mArea = 0.0;
    if (f->mFlags & kFacetingFaceBowTie)
        f->mArea = -f->mArea;

    // Adds the angle each edge spans at the origin of the plane's 2D coordinates. A square around
    // the origin gives 4 * pi/2 = 2 pi, while a pentagram gives 5 * 4 pi/5 = 4 pi, which tells it
    // from a pentagon's 2 pi.
    f->mAngleSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const Vec2D& p = f->mVerts[size_t(i)]->mPos;
        const Vec2D& q = f->mVerts[size_t((i + 1) % n)]->mPos;
        // An edge that ends at the origin spans no defined angle there.
        if (Vec2IsZero(p, kTol) || Vec2IsZero(q, kTol))
            continue;
        // The absolute value makes the sum independent of the direction of travel, so mirror
        // images get equal sums.
        f->mAngleSum += std::atan2(std::fabs(Vec2Cross(p, q)), Vec2Dot(p, q));
    }
}

// The turn by 2 pi num / den about the unit vector d, from the exact sines.
void TurnAbout(Mat3& out, const Vec3D& d, int num, int den)
{
    // d must already have unit length; unlike IsTurnedOverBy, this does not normalize it. The turn
    // is made about the third axis of a frame and carried over to d. num = 1 and den = 4 give a
    // quarter turn.
    Vec3D f, g;
    Vec3Perpendicular(f, d);
    Vec3Normalize(f);
    Vec3Cross(g, d, f);
    Mat3 frame, turn, frameT, tmp;
    frame.SetColumns(f, g, d);
    turn.SetAxisRotationExact(2, num, den);
    frameT.SetTranspose(frame);
    Mat3Mul(tmp, frame, turn);
    Mat3Mul(out, tmp, frameT);
}

// m maps t consecutive vertices of f from its first onto consecutive vertices of g, either way round.
bool MatchesUnder(const Mat3& m, const FacetingFace* f, const FacetingFace* g, int t)
{
    const int n = g->GetNumSides();
    // t must be at least 1, because the first image is read before the inner loop.
    if (n == 0 || f->GetNumSides() < t)
        return false;
    std::vector<Vec3D> images(static_cast<size_t>(t));
    for (int k = 0; k < t; ++k)
        m.Transform(images[size_t(k)], PointOf(f, k));
    // Each vertex of g that meets the first image is tried as a start, since one meeting point
    // does not prove that the rest follow.
    for (int j = 0; j < n; ++j)
    {
        if (!Vec3Equal(images[0], PointOf(g, j), kTol))
            continue;
        bool forwards = true, backwards = true;
        for (int k = 1; k < t && (forwards || backwards); ++k)
        {
            forwards = forwards && Vec3Equal(images[size_t(k)], PointOf(g, (j + k) % n), kTol);
            backwards = backwards && Vec3Equal(images[size_t(k)], PointOf(g, ((j - k) % n + n) % n), kTol);
        }
        if (forwards || backwards)
            return true;
    }
    return false;
}

// Some map of the list (each the reflection followed by a turn about the mirror plane's axis)
// takes f onto g.
bool IsMirrorImage(const FacetingFace* f, const FacetingFace* g, const std::vector<Mat3>& maps, const Vec3D& normal)
{
    // One turn of f is enough, as its symmetry repeats the rest. A bow-tie adds a vertex so that
    // the edge leading out of that turn is compared too: 8 sides with 2-fold symmetry give t = 5.
    const int t = f->GetNumBaseVerts() + ((f->mFlags & kFacetingFaceBowTie) ? 1 : 0);
    Vec3D sumF, sumG;
    const bool asymmetric = f->mSymmetry == 1;
    // A quick filter before vertices are compared. With symmetry 1 the sum covers the whole
    // polygon, and the maps preserve lengths, so sums of different length rule g out under every
    // map.
    if (asymmetric)
    {
        sumF = f->GetVertexSum();
        sumG = g->GetVertexSum();
        if (!WithinTol(Vec3LengthSq(sumF), Vec3LengthSq(sumG), kTol))
            return false;
    }
    // A sum along the normal stays put under turns about the axis, so it cannot tell one turn from
    // another and is not tested.
    const bool checkSum = asymmetric && !Vec3Parallel(sumF, normal, kTol);
    for (const Mat3& m : maps)
    {
        if (checkSum)
        {
            Vec3D image;
            m.Transform(image, sumF);
            if (!Vec3Equal(image, sumG, kTol))
                continue;
        }
        if (MatchesUnder(m, f, g, t))
            return true;
    }
    return false;
}
}  // namespace

bool Faceting::CreateFaces()
{
    SymGroup* group = GetGroup();
    const size_t budget = FacetingFaceBudget();
    int position = 0;
    for (FacetPlane* p = mFirstPlane; p; p = p->next, ++position)
    {
        if (!p->CreateFaces(group, position, budget))
            return false;
    }
    if (!ShowProgress(1.0, "Faceting preparation: creating faces\nPost-processing"))
        return false;
    // The next plane is fetched first because p may be deleted.
    for (FacetPlane* p = mFirstPlane; p;)
    {
        FacetPlane* nextPlane = p->next;
        if (!p->mFirstFace)
            delete p;
        p = nextPlane;
    }
    if (!mFirstPlane)
        return false;
    // Closes the gaps left by deleted planes; labels and progress fractions use these indices.
    int index = 0;
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
        p->mIndex = index++;
    if (!FindChiralFaces())
        return false;

    // Each edge class lists its uses in the order of all faces: prepended from the last face back.
    for (FacetPlane* p = mLastPlane; p; p = p->prev)
    {
        for (FacetingFace* f = p->mLastFace; f; f = f->prev)
        {
            for (size_t i = f->mUses.size(); i-- > 0;)
            {
                // The edge class keeps the address of this element, so mUses must not be resized
                // once the chains exist.
                FaceUse& use = f->mUses[i];
                use.mNextOfEdge = use.mEdge->mUses;
                use.mEdge->mUses = &use;
            }
        }
    }

    // An unused edge leaves the lists of its vertices first, then its plane's list, where it is
    // deleted. Edge classes go last, because the test for unused edges reads them.
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
    {
        auto unused = [](const FacetPlaneEdge* e) { return e->mEdge->mUses == nullptr; };
        for (FacetPlaneVert* v = p->mFirstVert; v; v = v->next)
        {
            FacetPlaneEdge** link = &v->mEdges;
            while (*link)
            {
                FacetPlaneEdge* e = *link;
                // An edge sits in the lists of both its ends and has a separate link for each; the
                // one belonging to v must be followed.
                FacetPlaneEdge** nextLink = e->mVertA == v ? &e->mNextAtA : &e->mNextAtB;
                if (unused(e))
                    *link = *nextLink;
                else
                    link = nextLink;
            }
        }
        for (FacetPlaneEdge* e = p->mFirstEdge; e;)
        {
            FacetPlaneEdge* nextEdge = e->next;
            if (unused(e))
            {
                ListRemove(e, p->mFirstEdge, p->mLastEdge);
                delete e;
            }
            e = nextEdge;
        }
    }
    for (FacetingEdge* e = mFirstEdge; e;)
    {
        FacetingEdge* nextEdge = e->next;
        if (!e->mUses)
        {
            ListRemove(e, mFirstEdge, mLastEdge);
            delete e;
            --mNumEdges;
        }
        e = nextEdge;
    }
    // Runs after the removals, so that it indexes only the classes that remain.
    IndexEdgesByLength();
    return true;
}

// Works in four passes: areas and angles, sorting, pairing, and a trial of each chiral pair. It
// returns false only when the progress window says so; a face without a partner is reported and
// skipped.
bool Faceting::FindChiralFaces()
{
    // Millions of faces take seconds here: the window answers after every plane that ends a
    // batch of faces.
    const double numPlanes = std::max(1, mNumPlanes);
    int sinceTick = 0;
    auto tick = [&](const FacetPlane* p) {
        // Planes of 30000 faces each report at every second one: 30000 stays below the limit,
        // 60000 passes it and resets the count. The count carries over from the area pass to the
        // sorting pass.
        sinceTick += p->mNumFaces;
        if (sinceTick < 50000)
            return true;
        sinceTick = 0;
        return ShowProgress(p->mIndex / numPlanes);
    };
    if (!ShowProgress(1.0, "Faceting preparation: creating faces\nCalculating face areas"))
        return false;
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
    {
        for (FacetingFace* f = p->mFirstFace; f; f = f->next)
            CalcAreaAndAngles(f);
        if (!tick(p))
            return false;
    }

    if (!ShowProgress(1.0, "Faceting preparation: creating faces\nSorting faces"))
        return false;
    std::vector<FaceSortKey> sorted;
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
    {
        sorted.clear();
        for (FacetingFace* f = p->mFirstFace; f; f = f->next)
            sorted.push_back({f->mSymmetry, f->GetNumSides(), f->mAngleSum, f->mArea, f});
        // Being stable, it keeps faces that tie on every key in their former order.
        std::stable_sort(sorted.begin(), sorted.end(), FaceComesBefore);
        // The list is rebuilt from the same faces, so mNumFaces stays right.
        p->mFirstFace = p->mLastFace = nullptr;
        for (const FaceSortKey& key : sorted)
            ListAppend(key.face, p->mFirstFace, p->mLastFace);
        if (!tick(p))
            return false;
    }

    SymGroup* group = GetGroup();
    // Without reflections there is nothing to pair: the faces are sorted, but mMirror stays null.
    if (!group || group->mReflection == SymGroup::kChiral)
        return true;
    Mat3 ownReflection;
    const bool hasOwn = group->GetReflectionMatrix(ownReflection) != nullptr;

    int walked = 0;
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
    {
        // The faces of such a plane are paired from the plane it mirrors.
        if (p->mFlags & kFacetPlaneMirrorImage)
            continue;
        FacetPlane* q = p->GetMirrorPlane();
        Mat3 reflection;
        if (p->mMirrorDir)
            group->GetReflectionMatrix(reflection, SymGroup::kHorizontal, p->mMirrorDir);
        else if (p->mFlags & kFacetPlaneInversion)
        {
            reflection.SetIdentity();
            Mat3Scale(reflection, -1.0);
        }
        else if (hasOwn)
            reflection = ownReflection;

        // The reflection, then each turn about q's axis and, in a plane a half-turn turns over,
        // each turn after that half-turn.
        const Vec3D* halfTurn = q->mHalfTurnAxis ? q->mHalfTurnAxis : p->mHalfTurnAxis;
        auto mapsFor = [&](int symmetry) {
            std::vector<Mat3> maps;
            // Turns that map the face onto itself add nothing new. With 6 plane rotations and a
            // 3-fold face, turns of 0 and 60 degrees are enough; a half-turn axis doubles these
            // two maps to four.
            const int turns = std::max(1, p->mNumRots / std::max(1, symmetry));
            for (int pass = 0; pass < (halfTurn ? 2 : 1); ++pass)
            {
                Mat3 first = reflection;
                if (pass == 1)
                {
                    Mat3 h;
                    TurnAbout(h, *halfTurn, 1, 2);
                    Mat3Mul(first, h, reflection);
                }
                for (int j = 0; j < turns; ++j)
                {
                    Mat3 turn, m;
                    TurnAbout(turn, q->mNormal, j, p->mNumRots);
                    Mat3Mul(m, turn, first);
                    maps.push_back(m);
                }
            }
            return maps;
        };

        // g walks q's list while f walks p's. Both lists were sorted by the same keys, so the
        // partner of f is looked for from g onwards.
        FacetingFace* g = q->mFirstFace;
        int indexInPlane = -1;
        for (FacetingFace* f = p->mFirstFace; f && g; f = f->next)
        {
            ++indexInPlane;
            if (q == p)
            {
                // Already paired as the partner of an earlier face in this plane.
                if (f->mMirror)
                    continue;
                g = f;
            }
            // The label of f, counted along rather than looked up: planes may hold thousands of faces.
            if (++walked % 100 == 0 &&
                !ShowProgress(mNumFaces > 0 ? double(walked) / mNumFaces : 0.0,
                              "Faceting preparation: creating faces\nFinding chiral partners, face %d-%d/%d-%d",
                              p->mIndex, indexInPlane, mNumPlanes, mNumFaces))
                return false;

            FacetingFace* mirror = nullptr;
            // Taken without comparing vertices; when q is p, this makes f its own mirror image.
            if (p->mFlags & kFacetPlaneSelfMirror)
                mirror = g;
            else
            {
                // The run holds the faces from g on that match it in symmetry, sides and area. If
                // g stands alone it is accepted at once, which saves building the maps and
                // comparing vertices.
                FacetingFace* runEnd = g->next;
                while (runEnd && runEnd->mSymmetry == g->mSymmetry && runEnd->GetNumSides() == g->GetNumSides() &&
                       WithinTol(runEnd->mArea, g->mArea, kTol))
                    runEnd = runEnd->next;
                if (runEnd == g->next)
                    mirror = g;
                else
                {
                    const std::vector<Mat3> maps = mapsFor(f->mSymmetry);
                    for (FacetingFace* v = g; v != runEnd && !mirror; v = v->next)
                    {
                        // Faces already taken are passed over, so no two faces share a partner.
                        // When q is p the search starts with f itself, which finds reflexible
                        // faces first.
                        if (!v->mMirror && IsMirrorImage(f, v, maps, p->mNormal))
                            mirror = v;
                    }
                }
            }
            if (!mirror)
            {
                InternalError("FindChiralFaces failed");
                DebugTrace("  f %s (0x%llx), mirrorPlane %d\n", FacetingFace::GetLabel(f),
                           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(f)), q->mIndex);
                // Steps past one face of q as well, so that later pairs stay aligned. f keeps a
                // null mirror.
                if (q != p)
                    g = g->next;
                continue;
            }
            f->mMirror = mirror;
            mirror->mMirror = f;
            if (mirror != f)
            {
                // Marks one face of each pair, so that the trial at the end handles the pair once.
                mirror->mFlags |= kFacetingFaceChiralSecond;
                // Keep the walks in step: the partner takes the place the walk over q has reached.
                FacetingFace* before = q == p ? f->next : g;
                // Within one plane, f, a, m becomes f, m, a, and the walk then skips m. Across two
                // planes, with g at a, the list a, b, m becomes m, a, b, and g continues at a.
                if (mirror != before)
                {
                    ListRemove(mirror, q->mFirstFace, q->mLastFace);
                    ListInsertBefore(before, mirror, q->mFirstFace, q->mLastFace);
                }
            }
            if (q != p)
                g = mirror->next;
        }
    }

    // A chiral facet whose mirror image cannot join a faceting that holds it is marked, both ways.
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
    {
        for (FacetingFace* f = p->mFirstFace; f; f = f->next)
        {
            FacetingFace* m = f->mMirror;
            if (!m || m == f || (f->mFlags & kFacetingFaceChiralSecond))
                continue;
            // f is added only for the trial and removed again below, so each pair is tested
            // without the pairs before it.
            AddFace(f);
            if (!CanAddFace(m, 0))
            {
                f->mFlags |= kFacetingFaceNoMirrorTogether;
                m->mFlags |= kFacetingFaceNoMirrorTogether;
            }
            RemoveFace(f);
        }
    }
    return true;
}

bool Faceting::LabelSpikyFacets()
{
    if (!ShowProgress(0.0, "Faceting preparation: Labeling spiky facets"))
        return false;
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
    {
        // Only planes whose mHeight reaches kRatioLow mark their edge classes.
        if (p->mHeight < kRatioLow)
            continue;
        for (FacetPlaneEdge* e = p->mFirstEdge; e; e = e->next)
            e->mEdge->mFlags |= kFacetingEdgeOnOuterPlane;
    }
    // Needs a second pass, because an edge class can be shared between planes: a face in an inner
    // plane becomes spiky through a class that an outer plane, perhaps later in the list, has
    // marked.
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
    {
        for (FacetingFace* f = p->mFirstFace; f; f = f->next)
        {
            for (const FaceUse& use : f->mUses)
            {
                if (use.mEdge->mFlags & kFacetingEdgeOnOuterPlane)
                    f->mFlags |= kFacetingFaceSpiky;
            }
        }
    }
    return true;
}

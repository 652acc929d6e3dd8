/*
 * Reduces a model to integer signatures over its distinct vertex positions and recomputes its
 * element classes from them, to compare with the types the model stores. MakePlain numbers the
 * positions and builds the signatures; a Mapper then carries signatures through one matrix by
 * looking up where each position lands. ElementOrbitFaults makes one Mapper per rotation, collects
 * the images of each type's first member as its orbit, and compares that with the type's members
 * and mirror marking. The plain model has to be complete before mapping starts, because a Mapper
 * remembers every lookup, failed ones included.
 */
#include "ElementOrbits.h"

#include "kernel/Mat3.h"
#include "model/Edge.h"
#include "model/Face.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "model/Vert.h"
#include "stellation/Stellation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace
{
// Absolute tolerance for each coordinate, not a distance: points 0.9e-6 apart in x, y and z all at
// once still match. Find uses the same value for its window in x, so the window cannot miss a
// point that Near would accept.
constexpr double kNear = 1e-6;

bool Near(const Vec3D& a, const Vec3D& b)
{
    return std::fabs(a.x - b.x) <= kNear && std::fabs(a.y - b.y) <= kNear && std::fabs(a.z - b.z) <= kNear;
}

// The distinct vertex positions of the model, found by position.
class Positions
{
public:
    // A point within tolerance of a stored one gets that one's index and is not stored, so
    // coincident vertices share an index and the first of them supplies the coordinates.
    int Add(const Vec3D& p)
    {
        const int found = Find(p);
        if (found >= 0)
            return found;
        mPoints.push_back(p);
        mByX.emplace(p.x, int(mPoints.size()) - 1);
        return int(mPoints.size()) - 1;
    }

    // Only points whose x lies within the tolerance are compared in full. Gives -1 when nothing
    // matches.
    int Find(const Vec3D& p) const
    {
        for (auto it = mByX.lower_bound(p.x - kNear); it != mByX.end() && it->first <= p.x + kNear; ++it)
        {
            if (Near(mPoints[size_t(it->second)], p))
                return it->second;
        }
        return -1;
    }

    const Vec3D& operator[](int i) const { return mPoints[size_t(i)]; }

private:
    std::vector<Vec3D> mPoints;
    // A multimap, since many vertices can have the same x. Indices stay valid because points are
    // only ever appended.
    std::multimap<double, int> mByX;
};

using Signature = std::vector<int>;

// The model reduced to positions: a vertex is its position, a face the sorted positions of its
// corners, an edge its two end positions and its two faces.
struct PlainModel
{
    Positions positions;
    std::map<Signature, int> faceIds;  // face signature -> id
    std::map<const FaceVert*, Signature> faces;
    std::map<const FaceVert*, Signature> verts;
    std::map<const Edge*, Signature> edges;
    // The inverse of faceIds: the signature with id n is at index n.
    std::vector<Signature> faceSignatures;
};

// Sorting drops the starting corner and the direction of travel, so corners 7, 2, 5 and 5, 2, 7
// both give {2, 5, 7}. A position visited twice stays in twice.
Signature FaceSignature(const FaceVert* f, Positions& positions)
{
    Signature s;
    for (int k = 0; k < f->mNumSides; ++k)
        s.push_back(f->mNeighbours[k] ? positions.Add(f->mNeighbours[k]->mPoint) : -1);
    std::sort(s.begin(), s.end());
    return s;
}

// Ids are handed out in order of first appearance. Faces on the same corner positions share an id,
// which is why elements are counted separately through multiplicity.
int FaceId(PlainModel& model, const Signature& s)
{
    const auto it = model.faceIds.find(s);
    if (it != model.faceIds.end())
        return it->second;
    const int id = int(model.faceSignatures.size());
    model.faceIds.emplace(s, id);
    model.faceSignatures.push_back(s);
    return id;
}

// Each pair is ordered by itself, so neither the edge's direction nor the order of its faces
// matters: (5, 2, 9, 4) becomes {2, 5, 4, 9}.
Signature EdgeSignature(int a, int b, int f, int g)
{
    return {std::min(a, b), std::max(a, b), std::min(f, g), std::max(f, g)};
}

PlainModel MakePlain(const Poly& poly)
{
    PlainModel model;
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        model.verts[v] = {model.positions.Add(v->mPoint)};
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        model.faces[f] = FaceSignature(f, model.positions);
        FaceId(model, model.faces[f]);
    }
    // Edges come last because their signatures need those of their end vertices and the ids of
    // their faces.
    for (int e = 0; e < poly.mEdges.count; ++e)
    {
        const Edge& edge = poly.mEdges[e];
        if (!edge.mVerts[0] || !edge.mVerts[1] || !edge.mFaces[0] || !edge.mFaces[1])
            continue;
        const int f = FaceId(model, model.faces[edge.mFaces[0]]);
        const int g = FaceId(model, model.faces[edge.mFaces[1]]);
        model.edges[&edge] = EdgeSignature(model.verts[edge.mVerts[0]][0], model.verts[edge.mVerts[1]][0], f, g);
    }
    return model;
}

// The image of a signature under m; empty when a position has no image among the positions.
class Mapper
{
public:
    // Keeps references to both arguments, so the model and the matrix must outlive it.
    Mapper(PlainModel& model, const Mat3& m) : mModel(model), mM(m) {}

    int Point(int i)
    {
        const auto it = mCache.find(i);
        if (it != mCache.end())
            return it->second;
        Vec3D q;
        mM.Transform(q, mModel.positions[i]);
        // Find, not Add: an image that lands on no vertex must show as -1 rather than become a new
        // position.
        const int found = mModel.positions.Find(q);
        mCache.emplace(i, found);
        return found;
    }

    Signature Face(const Signature& s)
    {
        Signature out;
        for (int i : s)
        {
            const int j = Point(i);
            if (j < 0)
                return {};
            out.push_back(j);
        }
        // Mapping upsets the order: {0, 1, 2} sent to 4, 3, 0 must be sorted to {0, 3, 4} before
        // it can equal a stored signature.
        std::sort(out.begin(), out.end());
        return out;
    }

    Signature Vert(const Signature& s)
    {
        const int j = Point(s[0]);
        return j < 0 ? Signature() : Signature{j};
    }

    // The first two entries are positions and map directly. The last two are face ids, so each
    // face is mapped corner by corner and its image looked up again; an image that is no face of
    // the model leaves the edge without an image.
    Signature EdgeOf(const Signature& s)
    {
        const int a = Point(s[0]), b = Point(s[1]);
        const Signature f = Face(mModel.faceSignatures[size_t(s[2])]);
        const Signature g = Face(mModel.faceSignatures[size_t(s[3])]);
        if (a < 0 || b < 0 || f.empty() || g.empty())
            return {};
        const auto fi = mModel.faceIds.find(f), gi = mModel.faceIds.find(g);
        if (fi == mModel.faceIds.end() || gi == mModel.faceIds.end())
            return {};
        return EdgeSignature(a, b, fi->second, gi->second);
    }

private:
    PlainModel& mModel;
    const Mat3& mM;
    std::map<int, int> mCache;
};

// The values index kKindNames and elementSigs, so the order of all three must agree.
enum Kind
{
    kFaces,
    kEdges,
    kVerts
};

const char* const kKindNames[] = {"face", "edge", "vertex"};

struct TypeList
{
    std::vector<std::vector<Signature>> members;  // per type, its elements
    std::vector<int> mirrorOf;  // per type: the type marked as its mirror image; itself when marked its own, -1 none
};

// Serves faces and vertices alike, as both kinds of type hang in a list from a Stellation. Types
// are numbered in a first pass because a mirror partner may come later in the list.
TypeList FaceTypes(const Stellation* side, const std::map<const FaceVert*, Signature>& signatures)
{
    TypeList list;
    std::map<const FaceType*, int> index;
    int i = 0;
    for (const FaceType* t = side->mSide.mFirstFaceType; t; t = t->mNextFaceType)
        index[t] = i++;
    for (const FaceType* t = side->mSide.mFirstFaceType; t; t = t->mNextFaceType)
    {
        std::vector<Signature> members;
        for (const FaceVert* f = t->mFirstFace; f; f = f->mNextOfType)
            members.push_back(signatures.at(f));
        if (int(members.size()) != t->mCount)
            members.push_back({-1});  // a count that disagrees with the members fails below
        list.members.push_back(members);
        list.mirrorOf.push_back(t->mMirrorFace ? index.at(t->mMirrorFace) : -1);
    }
    return list;
}

TypeList EdgeTypes(const Poly& poly, const std::map<const Edge*, Signature>& signatures)
{
    TypeList list;
    for (int j = 0; j < poly.mNumEdgeTypes; ++j)
    {
        const EdgeType& type = poly.mEdgeTypes[j];
        std::vector<Signature> members;
        // A type's edges are read as one contiguous run from mFirstEdge. An edge in the run that
        // has no signature, or whose mType names another type, becomes {-1}, which matches no
        // orbit.
        for (int k = 0; k < type.mCount; ++k)
        {
            const Edge* e = type.mFirstEdge + k;
            const auto it = signatures.find(e);
            members.push_back(it != signatures.end() && e->mType == j ? it->second : Signature{-1});
        }
        list.members.push_back(members);
        // The first edge's flags speak for the whole type. Mirror partners are taken to be
        // neighbours: if type 3 has kMirrorFirst its partner is 4, and type 4 with kMirrorSecond
        // points back to 3.
        const uint32_t flags = type.mFirstEdge ? type.mFirstEdge->mFlags : 0;
        int mirror = -1;
        if (flags & Edge::kSelfMirror)
            mirror = j;
        else if (flags & Edge::kMirrorFirst)
            mirror = j + 1;
        else if (flags & Edge::kMirrorSecond)
            mirror = j - 1;
        list.mirrorOf.push_back(mirror);
    }
    return list;
}

std::string Text(const std::vector<int>& counts)
{
    std::string s;
    for (int c : counts)
        s += (s.empty() ? "" : ", ") + std::to_string(c);
    return s;
}
}  // namespace

std::vector<std::string> ElementOrbitFaults(const Poly& poly)
{
    std::vector<std::string> faults;
    const SymGroup* group = poly.mGroup.get();
    if (!group)
    {
        faults.push_back("no group in force");
        return faults;
    }
    PlainModel model = MakePlain(poly);

    std::vector<Mat3> rotations;
    {
        Mat3 m;
        m.SetIdentity();
        // Putting the identity in by hand means every orbit contains the member it starts from. A
        // repeated operation would do no harm, since orbits are sets.
        rotations.push_back(m);
        SymOpIterator it;
        while (group->NextOperation(it, false, &m))
            rotations.push_back(m);
    }
    Mat3 reflection;
    // One reflection is enough: every other mirror operation is this one combined with a rotation,
    // and the types are already compared as whole orbits under the rotations.
    const bool mirrored = group->mReflection != SymGroup::kChiral && group->GetReflectionMatrix(reflection);

    // Every operation must carry the model onto itself, or its orbits mean nothing.
    std::vector<Mapper> mappers;
    mappers.reserve(rotations.size());
    for (const Mat3& m : rotations)
        mappers.emplace_back(model, m);
    for (size_t r = 0; r < rotations.size(); ++r)
    {
        for (const auto& f : model.faces)
        {
            const Signature image = mappers[r].Face(f.second);
            if (image.empty() || !model.faceIds.count(image))
            {
                faults.push_back("rotation " + std::to_string(r) + " of the group is no symmetry of the model");
                return faults;
            }
        }
    }
    Mapper mirror(model, reflection);

    // Indexed by Kind. Edges have no entry because their map has a different key type.
    const std::map<const FaceVert*, Signature>* elementSigs[] = {&model.faces, nullptr, &model.verts};
    for (int kind : {kFaces, kEdges, kVerts})
    {
        const TypeList types = kind == kFaces   ? FaceTypes(GetFaceStellation(poly), model.faces)
                               : kind == kVerts ? FaceTypes(GetVertStellation(poly), model.verts)
                                                : EdgeTypes(poly, model.edges);
        auto image = [&](Mapper& m, const Signature& s) {
            return kind == kFaces ? m.Face(s) : kind == kVerts ? m.Vert(s) : m.EdgeOf(s);
        };
        // How many elements of the model have each signature.
        std::map<Signature, int> multiplicity;
        int elements = 0;
        if (kind == kEdges)
        {
            for (const auto& e : model.edges)
                ++multiplicity[e.second];
            elements = poly.mNumEdges;
        }
        else
        {
            for (const auto& e : *elementSigs[kind])
                ++multiplicity[e.second];
            elements = int(elementSigs[kind]->size());
        }
        std::map<Signature, int> typeOf;
        std::vector<int> counts, orbitSizes;
        int typed = 0;
        for (size_t t = 0; t < types.members.size(); ++t)
        {
            const std::vector<Signature>& members = types.members[t];
            typed += int(members.size());
            counts.push_back(int(members.size()));
            // An orbit size of -1 can equal no count, so an empty type or one with a bad first
            // member is reported.
            if (members.empty() || members[0] == Signature{-1})
            {
                orbitSizes.push_back(-1);
                continue;
            }
            std::set<Signature> orbit;
            for (Mapper& m : mappers)
            {
                const Signature s = image(m, members[0]);
                if (!s.empty())
                    orbit.insert(s);
            }
            // The orbit holds distinct signatures but a type counts elements, so each signature is
            // weighted: 10 signatures, each borne by two coincident faces, make 20.
            int size = 0;
            for (const Signature& s : orbit)
                size += multiplicity.count(s) ? multiplicity[s] : 0;
            orbitSizes.push_back(size);
            bool inside = true;
            for (const Signature& s : members)
            {
                inside = inside && orbit.count(s);
                typeOf[s] = int(t);
            }
            // Size alone would pass a type of 6 with 5 members from the orbit and one stray.
            // Negated, -6 no longer equals 6.
            if (!inside)
                orbitSizes.back() = -size;  // a member outside the orbit of the first
        }
        // The total also catches elements that belong to no type: types of 8 and 6 account for 14,
        // so a model with 15 elements fails.
        if (counts != orbitSizes || typed != elements)
            faults.push_back(std::string(kKindNames[kind]) + " types " + Text(counts) + " of " +
                             std::to_string(elements) + "; orbits of their first elements " + Text(orbitSizes));

        // A separate pass, because typeOf must be filled for all types before a mirror image can
        // be looked up.
        for (size_t t = 0; t < types.members.size(); ++t)
        {
            const std::vector<Signature>& members = types.members[t];
            if (members.empty() || members[0] == Signature{-1})
                continue;
            // Stays -1 for a group without mirror images, where a marked type is then a fault. An
            // image found in no type gives -2, which no marking can equal.
            int want = -1;
            if (mirrored)
            {
                const Signature s = image(mirror, members[0]);
                const auto it = typeOf.find(s);
                want = it == typeOf.end() ? -2 : it->second;
            }
            const int marked = types.mirrorOf[t];
            // A type that is its own mirror image may go unmarked.
            const bool right = want == int(t) ? (marked == -1 || marked == int(t)) : marked == want;
            // Types are numbered from 1 in the message, so 0 means none and -1 means the image was
            // not found.
            if (!right)
                faults.push_back(std::string(kKindNames[kind]) + " type " + std::to_string(t + 1) +
                                 ": mirror image in type " + std::to_string(want + 1) + ", marked " +
                                 std::to_string(marked + 1));
        }
    }
    return faults;
}

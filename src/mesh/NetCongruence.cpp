// Net types whose nets are the same piece of paper: the nets of two types that fold into
// congruent pieces, facelet for facelet and edge for edge, become copies of one type; and the nets
// of a type that are not, having grown apart, go to types of their own.

#include "mesh/Model3D.h"

#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Net.h"
#include "mesh/Vert3D.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace
{
// Corners closer than this, relative to the net's size, are one corner: models read from files
// written to a few digits still find their alike nets.
constexpr double kCongruenceTolerance = 1e-6;

std::vector<Face3D*> FaceList(const Net& net)
{
    std::vector<Face3D*> faces;
    for (Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
        faces.push_back(f);
    return faces;
}

// The facelet across a fold of its net, with the edge index there; null across a cut.
Face3D* AcrossFold(const Edge3D& e, const Net& net, int& index)
{
    if (!(e.mFlags & kEdge3DJoinBits))
        return nullptr;
    const Edge3D* partner = e.GetNeighInNet(false);
    if (!partner || !partner->mFace || partner->mFace->mNet != &net)
        return nullptr;
    index = int(partner - partner->mFace->mEdges.get());
    return partner->mFace;
}

// An origin with right-handed unit axes; two frames built on matching corners give the turn and
// shift from one set of corners to the other.
struct Frame
{
    Vec3D origin, u, v, w;
};

// Two corners that span a wide triangle with the first; false when all corners lie on one line.
bool SpreadIndices(const std::vector<Vec3D>& corners, size_t& i1, size_t& i2)
{
    i1 = i2 = 0;
    double best = -1.0;
    for (size_t k = 1; k < corners.size(); ++k)
        if (const double d = Vec3Distance(corners[0], corners[k]); d > best)
            best = d, i1 = k;
    if (best <= 0.0)
        return false;
    Vec3D axis = Vec3Difference(corners[i1], corners[0]);
    Vec3Normalize(axis);
    best = -1.0;
    for (size_t k = 1; k < corners.size(); ++k)
    {
        const Vec3D d = Vec3Difference(corners[k], corners[0]);
        const double off = Vec3Length(Vec3CrossProduct(axis, d));
        if (off > best)
            best = off, i2 = k;
    }
    return best > 0.0;
}

bool MakeFrame(const std::vector<Vec3D>& corners, size_t i1, size_t i2, Frame& frame)
{
    frame.origin = corners[0];
    frame.u = Vec3Difference(corners[i1], corners[0]);
    const Vec3D d = Vec3Difference(corners[i2], corners[0]);
    if (!Vec3Normalize(frame.u))
        return false;
    Vec3AddScaled(frame.v, d, -Vec3Dot(d, frame.u), frame.u);
    if (!Vec3Normalize(frame.v))
        return false;
    Vec3Cross(frame.w, frame.u, frame.v);
    return true;
}

// Whether one turn and shift of space takes every corner of a onto the corner of b at the same
// place: the folded pieces are the same, and not mirror images of each other.
bool SamePiece(const std::vector<Vec3D>& a, const std::vector<Vec3D>& b)
{
    if (a.size() != b.size() || a.size() < 3)
        return false;
    size_t i1 = 0, i2 = 0;
    Frame fa, fb;
    if (!SpreadIndices(a, i1, i2) || !MakeFrame(a, i1, i2, fa) || !MakeFrame(b, i1, i2, fb))
        return false;
    const double tolerance = kCongruenceTolerance * Vec3Distance(a[0], a[i1]);
    for (size_t k = 0; k < a.size(); ++k)
    {
        const Vec3D d = Vec3Difference(a[k], fa.origin);
        Vec3D image = fb.origin;
        Vec3AddScaledTo(image, Vec3Dot(d, fa.u), fb.u);
        Vec3AddScaledTo(image, Vec3Dot(d, fa.v), fb.v);
        Vec3AddScaledTo(image, Vec3Dot(d, fa.w), fb.w);
        if (!Vec3Equal(image, b[k], tolerance))
            return false;
    }
    return true;
}

// The corners of the facelets in the given order, edge by edge; false on an edge without a vertex.
bool CornersInOrder(const std::vector<Face3D*>& faces, std::vector<Vec3D>& corners)
{
    corners.clear();
    for (const Face3D* f : faces)
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            const Vert3D* v = f->mEdges[size_t(k)].mVert;
            if (!v)
                return false;
            corners.push_back(v->mPos);
        }
    return true;
}

// Where each facelet of a net stands in its list.
using Places = std::map<const Face3D*, size_t>;

Places PlacesOf(const std::vector<Face3D*>& faces)
{
    Places places;
    for (size_t i = 0; i < faces.size(); ++i)
        places[faces[i]] = i;
    return places;
}

// How b's first net lies on a's: for each place in a's list, the place in b's list of the facelet
// lying there and how far that facelet's edge numbering is turned.
struct Laying
{
    std::vector<size_t> places;
    std::vector<int> turns;
};

// Edge j of a facelet numbered from turn places further on.
int Turned(const Face3D& f, int j, int turn)
{
    return (j + turn) % f.mType->mNumSides;
}

// With a's root laid on b's facelet at place start, turned by turn, follows the folds of a and b
// together; false when they differ anywhere. Only a facelet of one loop may lie turned: the
// loops of a holed facelet are numbered one after another.
bool MatchFrom(const Net& a, const std::vector<Face3D*>& facesA, const Places& placesA, const Net& b,
               const std::vector<Face3D*>& facesB, const Places& placesB, size_t start, int turn, Laying& laying)
{
    constexpr size_t kNone = size_t(-1);
    laying.places.assign(facesA.size(), kNone);
    laying.turns.assign(facesA.size(), 0);
    std::vector<char> taken(facesB.size(), 0);
    laying.places[0] = start;
    laying.turns[0] = turn;
    taken[start] = 1;
    std::vector<size_t> stack{0};
    while (!stack.empty())
    {
        const size_t i = stack.back();
        stack.pop_back();
        const Face3D* fa = facesA[i];
        const Face3D* fb = facesB[laying.places[i]];
        if (fa->mType != fb->mType || (laying.turns[i] != 0 && fa->mType->mNumLoops > 1))
            return false;
        for (int j = 0; j < fa->mType->mNumSides; ++j)
        {
            int ja = -1, jb = -1;
            const Face3D* ga = AcrossFold(fa->mEdges[size_t(j)], a, ja);
            const Face3D* gb = AcrossFold(fb->mEdges[size_t(Turned(*fb, j, laying.turns[i]))], b, jb);
            if (!ga != !gb)
                return false;
            if (!ga)
                continue;
            if (ga->mType != gb->mType)
                return false;
            const int sides = ga->mType->mNumSides;
            const int across = ((jb - ja) % sides + sides) % sides;
            const size_t place = placesA.at(ga), placeB = placesB.at(gb);
            if (laying.places[place] != kNone)
            {
                if (laying.places[place] != placeB || laying.turns[place] != across)
                    return false;
                continue;
            }
            if (taken[placeB])
                return false;
            laying.places[place] = placeB;
            laying.turns[place] = across;
            taken[placeB] = 1;
            stack.push_back(place);
        }
    }
    return std::find(laying.places.begin(), laying.places.end(), kNone) == laying.places.end();
}

// How b's nets lie on a's first net so that they fold into the same piece; false when they
// cannot.
bool FindCongruence(const NetType& a, const NetType& b, Laying& laying)
{
    const Net* netA = a.GetFirstNet();
    const Net* netB = b.GetFirstNet();
    if (!netA || !netB)
        return false;
    const std::vector<Face3D*> facesA = FaceList(*netA);
    const std::vector<Face3D*> facesB = FaceList(*netB);
    if (facesA.empty() || facesA.size() != facesB.size())
        return false;
    std::vector<Vec3D> cornersA, cornersB;
    if (!CornersInOrder(facesA, cornersA))
        return false;
    const Places placesA = PlacesOf(facesA), placesB = PlacesOf(facesB);
    for (size_t start = 0; start < facesB.size(); ++start)
    {
        if (facesB[start]->mType != facesA[0]->mType)
            continue;
        for (int turn = 0; turn < facesA[0]->mType->mNumSides; ++turn)
        {
            if (!MatchFrom(*netA, facesA, placesA, *netB, facesB, placesB, start, turn, laying))
                continue;
            cornersB.clear();
            bool whole = true;
            for (size_t i = 0; i < facesA.size() && whole; ++i)
            {
                const Face3D& f = *facesB[laying.places[i]];
                for (int k = 0; k < f.mType->mNumSides && whole; ++k)
                {
                    const Vert3D* v = f.mEdges[size_t(Turned(f, k, laying.turns[i]))].mVert;
                    whole = v != nullptr;
                    if (whole)
                        cornersB.push_back(v->mPos);
                }
            }
            if (whole && SamePiece(cornersA, cornersB))
                return true;
        }
    }
    return false;
}

// Relinks net's facelets in the order of the laying, turned as it says, and gives their edges the
// fold sides of the pattern's, so that place and edge index name the same edge in every copy.
void Reorder(Net& net, const Laying& laying, const std::vector<Face3D*>& pattern)
{
    const std::vector<Face3D*> faces = FaceList(net);
    net.mFirstFace = net.mLastFace = nullptr;
    for (size_t i = 0; i < laying.places.size(); ++i)
    {
        Face3D* f = faces[laying.places[i]];
        f->mNextInNet = nullptr;
        f->mCopyTurn = laying.turns[i];
        if (net.mLastFace)
            net.mLastFace->mNextInNet = f;
        else
            net.mFirstFace = f;
        net.mLastFace = f;
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            Edge3D& e = f->CopyEdge(k);
            e.mFlags = (e.mFlags & ~kEdge3DJoinBits) | (pattern[i]->mEdges[size_t(k)].mFlags & kEdge3DJoinBits);
        }
    }
}

// Moves every net of from behind the nets of into, laid out as into's first net.
void TakeNets(NetType& into, NetType& from, const Laying& laying)
{
    const std::vector<Face3D*> pattern = FaceList(*into.GetFirstNet());
    for (int k = 0; k < from.mNumNets; ++k)
        Reorder(from.mNets[size_t(k)], laying, pattern);
    std::vector<Net> nets;
    for (int k = 0; k < into.mNumNets; ++k)
        nets.push_back(into.mNets[size_t(k)]);
    for (int k = 0; k < from.mNumNets; ++k)
        nets.push_back(from.mNets[size_t(k)]);
    into.SetNets(nets);
    from.AllocateNets(0);
}

// What congruent nets share, to compare only types that may match: facelet count and the
// facelet types with their counts.
using NetKey = std::vector<std::pair<const Face3DType*, int>>;

NetKey KeyOf(const NetType& type)
{
    std::map<const Face3DType*, int> counts;
    const Net* first = type.GetFirstNet();
    for (const Face3D* f = first ? first->mFirstFace : nullptr; f; f = f->mNextInNet)
        ++counts[f->mType];
    return NetKey(counts.begin(), counts.end());
}

bool IsUserFacetType(const NetType& type)
{
    const Net* first = type.GetFirstNet();
    return !first || !first->mFirstFace || (first->mFirstFace->mType->mFlags & kFace3DTypeUserFacet);
}

// A net's facelets in list order with their places.
struct NetPattern
{
    const Net* net = nullptr;
    std::vector<Face3D*> faces;
    Places places;
};

NetPattern PatternOf(const Net& net)
{
    NetPattern pattern{&net, FaceList(net), {}};
    pattern.places = PlacesOf(pattern.faces);
    return pattern;
}

// Whether a lies on b facelet for facelet with the same folds at the same edge numbers: what the
// copies of a type must do, the first net giving every copy its layout.
bool LiesOn(const NetPattern& a, const NetPattern& b)
{
    if (a.faces.size() != b.faces.size())
        return false;
    for (size_t i = 0; i < a.faces.size(); ++i)
        if (a.faces[i]->mType != b.faces[i]->mType || a.faces[i]->mCopyTurn != 0 || b.faces[i]->mCopyTurn != 0)
            return false;
    for (size_t i = 0; i < a.faces.size(); ++i)
        for (int j = 0; j < a.faces[i]->mType->mNumSides; ++j)
        {
            const Edge3D& ea = a.faces[i]->mEdges[size_t(j)];
            const Edge3D& eb = b.faces[i]->mEdges[size_t(j)];
            if ((ea.mFlags & kEdge3DJoinBits) != (eb.mFlags & kEdge3DJoinBits))
                return false;
            int ja = -1, jb = -1;
            const Face3D* ga = AcrossFold(ea, *a.net, ja);
            const Face3D* gb = AcrossFold(eb, *b.net, jb);
            if (!ga != !gb || (ga && (ja != jb || a.places.at(ga) != b.places.at(gb))))
                return false;
        }
    return true;
}
}  // namespace

void Model3D::SplitUnalikeNetTypes()
{
    for (NetType* type = mNetTypes; type; type = type->mNext)
    {
        if (type->mNumNets < 2)
            continue;
        // Each group's nets lie on its first; the type keeps the first group.
        std::vector<std::vector<Net>> groups;
        std::vector<NetPattern> patterns;
        for (int k = 0; k < type->mNumNets; ++k)
        {
            NetPattern own = PatternOf(type->mNets[size_t(k)]);
            size_t g = 0;
            while (g < groups.size() && !LiesOn(own, patterns[g]))
                ++g;
            if (g == groups.size())
            {
                groups.emplace_back();
                patterns.push_back(std::move(own));
            }
            groups[g].push_back(type->mNets[size_t(k)]);
        }
        if (groups.size() < 2)
            continue;
        type->SetNets(groups[0]);
        NetType* after = type;
        for (size_t g = 1; g < groups.size(); ++g)
        {
            NetType* split = new NetType(type->mSymOrder, 0);
            split->mFlags = type->mFlags;
            split->SetNets(groups[g]);
            // Only the old first net was laid flat as it grew.
            split->mNets[0].Relayout();
            split->mNext = after->mNext;
            after->mNext = split;
            if (mLastNetType == after)
                mLastNetType = split;
            after = split;
        }
        type = after;
    }
}

bool Model3D::JoinCongruentNetTypes()
{
    std::map<NetKey, std::vector<NetType*>> kept;
    NetType* previous = nullptr;
    for (NetType* type = mNetTypes; type;)
    {
        NetType* next = type->mNext;
        if (!KeepNetProgressAlive())
            return false;
        NetType* into = nullptr;
        Laying laying;
        if (!IsUserFacetType(*type))
        {
            std::vector<NetType*>& alike = kept[KeyOf(*type)];
            for (size_t k = 0; k < alike.size() && !into; ++k)
                if (FindCongruence(*alike[k], *type, laying))
                    into = alike[k];
            if (!into)
                alike.push_back(type);
        }
        if (into)
        {
            TakeNets(*into, *type, laying);
            (previous ? previous->mNext : mNetTypes) = next;
            if (mLastNetType == type)
                mLastNetType = previous;
            delete type;
        }
        else
        {
            previous = type;
        }
        type = next;
    }
    mCurrentNet = mNetTypes ? mNetTypes->GetFirstNet() : nullptr;
    return true;
}

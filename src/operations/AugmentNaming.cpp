#include "operations/AugmentNaming.h"

#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymAxisSet.h"
#include "model/SymGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace
{
constexpr double kAngleTol = 1e-6;

struct CountWord
{
    const char* word;
    int count;
};
// The words a name may start with, longest first so that "Biaugmented" is not read as "augmented".
const CountWord kCountWords[] = {{"Parabiaugmented ", 2}, {"Metabiaugmented ", 2}, {"Orthobiaugmented ", 2},
                                 {"Biaugmented ", 2},     {"Triaugmented ", 3},    {"Tetraaugmented ", 4},
                                 {"Pentaaugmented ", 5},  {"Hexaaugmented ", 6},   {"Augmented ", 1}};
const char* const kPrefixes[] = {"", "Augmented ", "Biaugmented ", "Triaugmented ", "Tetraaugmented ",
                                 "Pentaaugmented ", "Hexaaugmented "};

// Longest first, as above.
const char* const kExcavatedPrefixes[] = {"", "Excavated ", "Biexcavated ", "Triexcavated ", "Tetraexcavated ",
                                          "Pentaexcavated ", "Hexaexcavated "};

// The faces that the catalogue's counted names augment on each base solid (its Johnson solids: the
// dodecahedron's pentagons, the prisms' squares ...): a copy put on any other face, such as a face of
// an earlier copy, is not one more of them.
struct CountedBase
{
    const char* name;
    int sides;
};
const CountedBase kCountedBases[] = {
    {"Tetrahedron", 3},      {"Cube", 4},           {"Octahedron", 3},      {"Dodecahedron", 5},
    {"Icosahedron", 3},      {"Triangular Prism", 4}, {"Pentagonal Prism", 4}, {"Hexagonal Prism", 4},
    {"Truncated Tetrahedron", 6}, {"Truncated Cube", 8}, {"Truncated Dodecahedron", 10}};

// Whether a copy stands on a face other than those the counted name of the base augments.
bool LeavesTheCountedFaces(const std::string& base, const std::vector<Augmenter::Copy>& copies)
{
    for (const CountedBase& b : kCountedBases)
        if (base == b.name)
        {
            for (const Augmenter::Copy& copy : copies)
                if (copy.colorMatches && copy.face->mNumSides != b.sides)
                    return true;
            return false;
        }
    return false;
}

// How many augmentations the name counts, the rest of the name left in name.
int TakeCount(std::string& name)
{
    for (const CountWord& w : kCountWords)
    {
        const size_t n = std::strlen(w.word);
        if (name.compare(0, n, w.word) == 0)
        {
            name.erase(0, n);
            return w.count;
        }
    }
    return 0;
}

Vec3D Unit(Vec3D v)
{
    Vec3Normalize(v);
    return v;
}

bool ShareAnEdge(const FaceVert& a, const FaceVert& b)
{
    for (int i = 0; i < a.mNumSides; ++i)
    {
        const FaceVert* p = a.mNeighbours[i];
        const FaceVert* q = a.mNeighbours[(i + 1) % a.mNumSides];
        for (int j = 0; j < b.mNumSides; ++j)
        {
            const FaceVert* r = b.mNeighbours[j];
            const FaceVert* s = b.mNeighbours[(j + 1) % b.mNumSides];
            if ((p == r && q == s) || (p == s && q == r))
                return true;
        }
    }
    return false;
}

// Where the model's one augmentation stands: the end of its main axis towards which the model
// reaches further (the added solid stands out of the model there), and the faces that touch the
// model's farthest corners along it, which are the added solid's. None when the model has no single
// main axis or both ends reach alike.
struct Site
{
    Vec3D dir;
    std::vector<const FaceVert*> faces;
};
std::optional<Site> FindSingleSite(const Poly& poly)
{
    const SymGroup* group = poly.GetSymGroup();
    if (!group || group->mKind != SymGroup::kPyramidal || group->mNumAxisSets < 1 || !group->mAxisSets ||
        group->mAxisSets[0].mOrder < 2 || group->mAxisSets[0].mNumAxes != 1)
        return std::nullopt;
    Vec3D axis = group->mAxisSets[0].mAxes[0].mDir;
    double high = -1e300, low = 1e300;
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
    {
        high = std::max(high, Vec3Dot(v->mPoint, axis));
        low = std::min(low, Vec3Dot(v->mPoint, axis));
    }
    const double reach = std::max(high, -low);
    if (std::fabs(high + low) < kAngleTol * reach)
        return std::nullopt;
    if (high + low < 0.0)
    {
        Vec3Negate(axis);
        std::swap(high, low);
        high = -high;
    }
    Site site{axis, {}};
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        for (int i = 0; i < f->mNumSides; ++i)
            if (f->mNeighbours[i] && Vec3Dot(f->mNeighbours[i]->mPoint, axis) > high - kAngleTol * reach)
            {
                site.faces.push_back(f);
                break;
            }
    return site;
}

// "Para", "Ortho" or "Meta" for two augmentations standing as told, empty when they cannot be told.
std::string TwoPositions(const Poly& poly, int previous, const std::vector<Augmenter::Copy>& copies)
{
    if (previous == 0 && copies.size() == 2)
    {
        const FaceVert& a = *copies[0].face;
        const FaceVert& b = *copies[1].face;
        if (Vec3Dot(Unit(a.mCentroid), Unit(b.mCentroid)) < -1.0 + kAngleTol)
            return "Para";
        return ShareAnEdge(a, b) ? "Ortho" : "Meta";
    }
    if (previous != 1 || copies.size() != 1 || copies[0].face->IsVert())
        return std::string();
    const std::optional<Site> site = FindSingleSite(poly);
    if (!site)
        return std::string();
    const FaceVert& target = *copies[0].face;
    if (Vec3Dot(Unit(target.mCentroid), site->dir) < -1.0 + kAngleTol)
        return "Para";
    for (const FaceVert* f : site->faces)
        if (f == &target)
            return std::string();
    for (const FaceVert* f : site->faces)
        if (ShareAnEdge(*f, target))
            return "Ortho";
    return "Meta";
}
}  // namespace

std::string ExcavatedModelName(const std::string& base, const std::vector<Augmenter::Copy>& copies)
{
    std::string rest = base;
    int previous = 0;
    for (size_t k = 1; k < std::size(kExcavatedPrefixes) && previous == 0; ++k)
        if (rest.compare(0, std::strlen(kExcavatedPrefixes[k]), kExcavatedPrefixes[k]) == 0)
        {
            rest.erase(0, std::strlen(kExcavatedPrefixes[k]));
            previous = int(k);
        }
    int added = 0;
    for (const Augmenter::Copy& copy : copies)
        added += copy.colorMatches ? 1 : 0;
    const int total = previous + added;
    if (total >= 1 && total < int(std::size(kExcavatedPrefixes)))
        return kExcavatedPrefixes[total] + rest;
    return "Excavated " + rest + " (" + std::to_string(total) + " faces)";
}

std::string AugmentedModelName(const Poly& poly, const std::string& base, const std::vector<Augmenter::Copy>& copies)
{
    std::string rest = base;
    const int previous = TakeCount(rest);
    int added = 0;
    for (const Augmenter::Copy& copy : copies)
        added += copy.colorMatches ? 1 : 0;
    const int total = previous + added;
    if (total < 1 || total >= int(std::size(kPrefixes)) || (previous > 0 && LeavesTheCountedFaces(rest, copies)))
        return "Augmented " + base;
    std::string prefix = kPrefixes[total];
    if (total == 2)
    {
        const std::string where = TwoPositions(poly, previous, copies);
        if (!where.empty())
            prefix = where + "biaugmented ";
    }
    return prefix + rest;
}

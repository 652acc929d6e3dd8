/*
 * Builds a 4D polytope from a 3D polyhedron taken as its vertex figure. The figure's circumsphere
 * and edge lengths give the face polygons that could join at a vertex, and the one chosen for the
 * shortest edges fixes the height, radius and edge length of the whole. These measures go into a
 * template with its vertices, faces and edges sorted into kinds, and a growth object then places
 * copies of it, starting from a single seed vertex. The loop places the vertex with the fewest
 * candidate placements first, until none is left, a vertex can't be matched, the vertex cap is
 * passed or the user cancels. Even a growth that stopped early gets its cells and goes through the
 * finishing step, so a partial polytope can be returned.
 */
#include "polytope4d/VertexFigurePolychoron.h"

#include "kernel/AskQuestion.h"
#include "kernel/IntMath.h"
#include "kernel/MessageHold.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "kernel/WaitCursor.h"
#include "model/ElemList.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/VertexFigureGrowth.h"
#include "polytope4d/VertexFigureTemplate.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <set>
#include <string>

namespace
{
// A regular polygon {n/d}: n sides winding d times round the centre, so {5, 2} is the pentagram
// and {5, 1} the plain pentagon.
struct PolygonRow
{
    int n;
    int d;
};
// The regular polygons a figure's shortest edges are tried as, in the order they are offered.
constexpr PolygonRow kPolygons[] = {{5, 2}, {8, 3}, {3, 1}, {10, 3}, {4, 1}, {5, 1}, {6, 1}, {8, 1}, {10, 1}};

// Tested after each placement against the polytope's vertex count: 14400 vertices may still go on,
// 14401 stop the growth.
constexpr int kMaxVerts = 14400;
constexpr int kMostFigureVerts = 200;
// A soft limit: the length is tested before a polygon is added, so a label can run past it by one
// polygon and the ellipsis.
constexpr int kMaxLabel = 64;
// Why a growth from the figure stopped before its polychoron closed.
constexpr const char* kFiguresDoNotFit =
    "Copies of this vertex figure don't fit together around every vertex, so no uniform polychoron closes up."
    "\nThe part grown so far is kept.";
constexpr const char* kNeverCloses =
    "The polychoron didn't close after %d vertices, giving up.\nThe part grown so far is kept.";

// Compares n and d directly, which works because the table rows and the results of ToFraction are
// both in lowest terms.
bool IsTableRow(int n, int d)
{
    for (const PolygonRow& row : kPolygons)
    {
        if (row.n == n && row.d == d)
            return true;
    }
    return false;
}

// Squared height of the polytope's vertex above its figure when edges of squared length b are
// {n/d} polygons.
double HeightSq(double b, double radiusSq, int n, int d)
{
    // In a {n/d} polygon of edge L, the chord between the two neighbours of a vertex is L*u, so L²
    // = b/u². The result is therefore b/u² - radiusSq, by Pythagoras. For a regular tetrahedron
    // with b = 1 and radiusSq = 0.375, squares (u² = 2) give 0.5 - 0.375 = 0.125. An octahedron
    // with b = 1 and radiusSq = 0.5 gives 0 with squares: it is flat. A negative result means the
    // polygons are too wide to meet at a point.
    const double u = 2.0 * std::cos(std::numbers::pi * d / n);
    return b * (1.0 / (u * u) - 0.25) - (radiusSq - b / 4.0);
}

// Reads a polygon from the first "(" that is followed by a digit: "(5-2)" and "(5;2)" give 5/2,
// and "(4)" gives 4/1. That bracket decides the result, and later ones aren't tried even if its
// numbers are rejected. n and d may have been overwritten when this returns false, so they count
// only on true.
bool ParseNameHint(const char* name, int& n, int& d)
{
    if (!name)
        return false;
    for (const char* s = std::strchr(name, '('); s; s = std::strchr(s + 1, '('))
    {
        if (!std::isdigit(static_cast<unsigned char>(s[1])))
            continue;
        char* end = nullptr;
        n = int(std::strtol(s + 1, &end, 10));
        d = 1;
        if (*end == '-' || *end == ';')
            d = int(std::strtol(end + 1, nullptr, 10));
        return n > 0 && d > 0;
    }
    return false;
}

// The sphere through every point: least squares from the first point, then checked.
bool Circumcentre(const std::vector<Vec3D>& points, Vec3D& centre, double& radiusSq)
{
    // Three points or fewer lie in one plane and fix no sphere. An empty list also ends here,
    // which the caller uses to refuse figures with vertices at infinity.
    if (points.size() <= 3)
        return false;
    double m[3][3] = {};
    double r[3] = {};
    const Vec3D& p0 = points[0];
    for (const Vec3D& p : points)
    {
        // Equal distance of p and p0 from the centre c means 2(p - p0)·c = |p|² - |p0|², which is
        // linear in c. Each point adds one such row to the normal equations m·c = r; p0 itself
        // adds only zeros.
        const double row[3] = {2.0 * (p.x - p0.x), 2.0 * (p.y - p0.y), 2.0 * (p.z - p0.z)};
        const double rhs = Vec3LengthSq(p) - Vec3LengthSq(p0);
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
                m[i][j] += row[i] * row[j];
            r[i] += row[i] * rhs;
        }
    }
    const auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double dm = det(m);
    // The determinant vanishes when the points are coplanar, as the centre could then slide along
    // the normal of their plane.
    if (std::fabs(dm) < 1e-12)
        return false;
    for (int k = 0; k < 3; ++k)
    {
        // Cramer's rule: column k is replaced by the right-hand side.
        double mk[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                mk[i][j] = j == k ? r[i] : m[i][j];
        centre[k] = det(mk) / dm;
    }
    Vec3D d;
    Vec3Sub(d, p0, centre);
    radiusSq = Vec3LengthSq(d);
    // Least squares gives a centre even for points that share no sphere, so each distance is
    // compared with that of the first point.
    for (const Vec3D& p : points)
    {
        Vec3Sub(d, p, centre);
        if (!WithinTol(Vec3LengthSq(d), radiusSq, kTol))
            return false;
    }
    return true;
}

void AppendPolygon(std::string& text, int n, int d)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, d != 1 ? "%d/%d" : "%d", n, d);
    text += buffer;
}

// The options of face polygons: one label per set, the polygons of the lengths in ascending order.
std::vector<std::string> FindOptions(const std::vector<double>& lengths, double radiusSq, bool singleQuadType,
                                     bool firstFaceSquare, bool hinted, int hintN, int hintD)
{
    std::vector<std::string> options;
    // The character after "=" is a selection key, not part of the polygon: '2' for the pentagram,
    // otherwise the first digit of n, so 10 gives '1'. The caller has to skip it when it reads the
    // label back.
    const auto keyChar = [](int n, int d) { return d == 2 && n == 5 ? '2' : std::to_string(n)[0]; };
    // With one edge length all faces are the same polygon, so each row stands alone. Squares over
    // a tetrahedron give "/=44" and pentagrams "/=25/2": key first, then the polygon.
    if (lengths.size() == 1)
    {
        for (const PolygonRow& row : kPolygons)
        {
            if (row.n >= 6 || (row.n == 4 && row.d == 1 && singleQuadType) || (row.n == 5 && row.d == 2 && firstFaceSquare))
                continue;
            // A height of zero would make the figure flat and a negative one can't be built, so
            // both are left out.
            if (HeightSq(lengths[0], radiusSq, row.n, row.d) <= kTol)
                continue;
            if (hinted && (row.n != hintN || row.d != hintD))
                continue;
            std::string text = row.n == 3 && row.d == 1 ? "/+=" : "/=";
            text += keyChar(row.n, row.d);
            AppendPolygon(text, row.n, row.d);
            options.push_back(text);
        }
        return options;
    }
    std::vector<PolygonRow> bases(std::begin(kPolygons), std::end(kPolygons));
    if (hinted)
        bases = {{hintN, hintD}};
    // Each length in turn is taken as the chord of each base polygon. That fixes the edge length
    // of the polytope, and every other length must then be the chord of some regular polygon too.
    for (size_t j = 0; j < lengths.size(); ++j)
        for (const PolygonRow& row : bases)
        {
            if (HeightSq(lengths[j], radiusSq, row.n, row.d) < kTol)
                continue;
            const double u = 2.0 * std::cos(std::numbers::pi * row.d / row.n);
            std::vector<PolygonRow> polygons;
            bool ok = true;
            for (size_t k = 0; k < lengths.size() && ok; ++k)
            {
                // The chord is proportional to cos(pi*d/n), so c is that cosine for length k. With
                // squared lengths 1 and 2 and triangles on the first, c is 0.5 and then 0.7071;
                // pi/acos(c) gives 3 and 4, and the label becomes "/+=33, 4".
                const double c = std::sqrt(lengths[k] / lengths[j]) * u / 2.0;
                int n = 0;
                int d = 1;
                // A cosine of 1 or more would need a chord at least twice the polygon's edge,
                // which no polygon has. The base itself is exempt, as its value comes from the
                // table or the hint.
                if (k != j && c > 0.9999999)
                    ok = false;
                else if (!ToFraction(std::numbers::pi / std::acos(std::min(c, 1.0)), n, d, kTol) || n < 3)
                    ok = false;
                // Found from the shorter base already.
                else if (k < j && IsTableRow(n, d))
                    ok = false;
                polygons.push_back({n, d});
            }
            // The hint names the polygon of the shortest edges, so a set that puts it on a longer
            // length is passed over.
            if (!ok || (hinted && (polygons[0].n != hintN || polygons[0].d != hintD)))
                continue;
            std::string text = row.n == 3 && row.d == 1 ? "/+=" : "/=";
            text += keyChar(row.n, row.d);
            for (size_t k = 0; k < polygons.size(); ++k)
            {
                // Cutting the list short loses nothing the caller needs: it reads back only the
                // first polygon, which has been written by then, and works the others out from the
                // edge lengths.
                if (text.size() > size_t(kMaxLabel))
                {
                    text += ", ...";
                    break;
                }
                if (k > 0)
                    text += ", ";
                AppendPolygon(text, polygons[k].n, polygons[k].d);
            }
            options.push_back(text);
        }
    return options;
}
// Kinds of the figure's vertices and faces that no symmetry of the figure can tell apart: colours
// refined from the edge lengths around each (the figure's own types need not be set, and would keep
// mirror images apart).
void SetFigureKinds(VertexFigureTemplate& templ, const std::vector<double>& lengths)
{
    const auto lengthIndex = [&](double b) {
        for (size_t i = 0; i < lengths.size(); ++i)
        {
            if (WithinTol(lengths[i], b, kTol))
                return int(i);
        }
        return -1;
    };
    // Replaces each key by its rank among the distinct sorted keys. Equal keys get equal numbers,
    // and the numbers don't depend on the order of the vertices or faces.
    const auto renumber = [](std::vector<std::vector<int>>& keys, auto assign) {
        std::vector<std::vector<int>> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        for (size_t i = 0; i < keys.size(); ++i)
            assign(i, int(std::lower_bound(sorted.begin(), sorted.end(), keys[i]) - sorted.begin()));
    };
    const auto vertIndex = [&](const TemplateVertex* v) { return size_t(v - templ.mVerts.data()); };
    std::vector<int> colours(templ.mVerts.size(), 0);
    // In a square pyramid with equal edges, the first round separates the apex (four neighbours)
    // from the base vertices (three), giving colours 1 and 0. The second splits nothing further
    // and the loop ends.
    for (size_t round = 0; round <= templ.mVerts.size(); ++round)
    {
        std::vector<std::vector<int>> keys(templ.mVerts.size());
        for (size_t i = 0; i < templ.mVerts.size(); ++i)
        {
            std::vector<int> around;
            for (const TemplateEdge* e : templ.mVerts[i].mEdges)
                around.push_back(lengthIndex(e->mLengthSq) * 100000 + colours[vertIndex(e->GetOtherEnd(&templ.mVerts[i]))]);
            std::sort(around.begin(), around.end());
            // The old colour leads the key, so a round can split a colour but never merge two.
            // That is why an unchanged number of colours is enough to show that the colouring has
            // settled.
            keys[i] = {colours[i]};
            keys[i].insert(keys[i].end(), around.begin(), around.end());
        }
        std::vector<int> next(colours.size());
        renumber(keys, [&](size_t i, int c) { next[i] = c; });
        const bool stable = std::set<int>(next.begin(), next.end()).size() == std::set<int>(colours.begin(), colours.end()).size();
        colours = std::move(next);
        if (stable && round > 0)
            break;
    }
    for (size_t i = 0; i < templ.mVerts.size(); ++i)
        templ.mVerts[i].mType = colours[i];
    std::vector<std::vector<int>> faceKeys(templ.mFaces.size());
    for (size_t i = 0; i < templ.mFaces.size(); ++i)
    {
        for (const TemplateEdge* e : templ.mFaces[i].mEdges)
        {
            const int a = colours[vertIndex(e->mEnds[0])];
            const int b = colours[vertIndex(e->mEnds[1])];
            // Packs length and end colours into one number, with the lower colour first so that
            // the direction of the edge doesn't matter. The packing keeps kinds apart only while
            // colours stay below 1000.
            faceKeys[i].push_back((lengthIndex(e->mLengthSq) * 1000 + std::min(a, b)) * 1000 + std::max(a, b));
        }
        std::sort(faceKeys[i].begin(), faceKeys[i].end());
    }
    renumber(faceKeys, [&](size_t i, int c) { templ.mFaces[i].mType = c; });
}
}  // namespace

namespace
{
constexpr int kFractionFactor = 840;  // every denominator up to 8 divides it
}  // namespace

bool IsNameableDenominator(int d)
{
    // Accepts every divisor of 840, so 10 and 12 pass as well as 1 to 8, while 9 and 11 don't.
    return d >= 1 && kFractionFactor % d == 0;
}

// Writes x as a fraction in lowest terms, with the sign on n and d positive. Whole numbers are
// tried first. Otherwise x is scaled by 840 and must land near an integer: 8/3 becomes 2240, the
// common divisor with 840 is 280, and the result is 8 and 3. The tolerance applies after scaling,
// so fractions have to match 840 times more closely than whole numbers. n and d are left alone on
// failure.
bool ToFraction(double x, int& n, int& d, double tol)
{
    const double nearest = std::round(x);
    if (std::fabs(x - nearest) <= tol)
    {
        n = int(nearest);
        d = 1;
        return true;
    }
    const double scaled = x * kFractionFactor;
    const double m = std::round(scaled);
    if (std::fabs(scaled - m) > tol || std::fabs(m) > double(INT_MAX))
        return false;
    const int g = Gcd(std::abs(int(m)), kFractionFactor);
    n = int(m) / g;
    d = kFractionFactor / g;
    return true;
}

bool CompareSquaredLengths(double a, double b)
{
    // Strict, as std::sort requires; it puts the shortest edges first, where lengths[0] is read as
    // the base length.
    return a < b;
}

// Numbers the edges by length, end kinds and face kinds, in order of first appearance, and returns
// the number of classes. The vertex and face types must be final beforehand. Ends and faces are
// swapped in the edges themselves so that the lower type comes first, which lets two edges running
// opposite ways share a class; code that reads mEnds afterwards sees the new order.
int AssignFaceClasses(std::vector<TemplateEdge>& edges)
{
    struct ClassKey
    {
        double lengthSq;
        int ends[2];
        int faces[2];
    };
    std::vector<ClassKey> classes;
    for (TemplateEdge& edge : edges)
    {
        if (edge.mEnds[0] && edge.mEnds[1] && edge.mEnds[1]->mType < edge.mEnds[0]->mType)
            std::swap(edge.mEnds[0], edge.mEnds[1]);
        if (edge.mFaces[0] && edge.mFaces[1] && edge.mFaces[1]->mType < edge.mFaces[0]->mType)
            std::swap(edge.mFaces[0], edge.mFaces[1]);
        // A missing end or face counts as type -1, so such an edge never shares a class with one
        // that has it.
        const ClassKey key{edge.mLengthSq,
                           {edge.mEnds[0] ? edge.mEnds[0]->mType : -1, edge.mEnds[1] ? edge.mEnds[1]->mType : -1},
                           {edge.mFaces[0] ? edge.mFaces[0]->mType : -1, edge.mFaces[1] ? edge.mFaces[1]->mType : -1}};
        int found = -1;
        for (size_t c = 0; c < classes.size() && found < 0; ++c)
        {
            const ClassKey& k = classes[c];
            if (WithinTol(k.lengthSq, key.lengthSq, kTol) && k.ends[0] == key.ends[0] && k.ends[1] == key.ends[1] &&
                k.faces[0] == key.faces[0] && k.faces[1] == key.faces[1])
                found = int(c);
        }
        if (found < 0)
        {
            found = int(classes.size());
            classes.push_back(key);
        }
        edge.mClass = found;
        // Bits 7 to 31 of the face flags: 25 classes; beyond, the number alone tells them apart.
        edge.mClassBit = found < 25 ? (uint32_t(0x80) << found) : 0;
    }
    return int(classes.size());
}

std::unique_ptr<Polytope4D> CreatePolychoronFromVertexFigure(Poly* figure, const char* name, int options)
{
    if (!figure)
        return nullptr;
    TraceScope trace("CreateUniform");
    ScopedWaitCursor wait;
    ElemList* faceList = nullptr;
    ElemList* vertList = nullptr;
    // Takes the side of the model on show, so a displayed dual serves as the figure.
    figure->GetSideLists(figure->mShowDual, &faceList, &vertList);
    if (!faceList || !vertList)
        return nullptr;
    std::vector<Vec3D> points;
    bool atInfinity = false;
    for (const FaceVert* v = vertList->mFirst; v; v = v->mNext)
    {
        atInfinity = atInfinity || (v->mFlags & FaceVert::kHemi);
        points.push_back(v->mPoint);
    }
    // A vertex at infinity lies on no sphere; emptying the list makes Circumcentre fail and leads
    // to its message.
    if (atInfinity)
        points.clear();
    // One vertex for each edge at a vertex of the polychoron: no uniform or scaliform figure comes near the
    // cap, and the matching work grows with its square.
    if (points.size() > size_t(kMostFigureVerts))
    {
        ErrorMessage("A vertex figure can have at most %d vertices;\nthis model has %d.", kMostFigureVerts,
                     int(points.size()));
        return nullptr;
    }
    Vec3D centre;
    double radiusSq = 0.0;
    if (!Circumcentre(points, centre, radiusSq))
    {
        ErrorMessage("Model does not have a circumcentre,\nso it can't be used as a vertex figure.");
        return nullptr;
    }
    for (const FaceVert* f = faceList->mFirst; f; f = f->mNext)
        for (int i = 0; i < f->mNumSides; ++i)
            for (int j = i + 1; j < f->mNumSides; ++j)
            {
                if (f->mNeighbours[size_t(i)] == f->mNeighbours[size_t(j)])
                {
                    ErrorMessage("Vertex figures with faces that visit the same\nvertex more than once are not "
                                 "supported.");
                    return nullptr;
                }
            }

    VertexFigureTemplate templ;
    if (!templ.Build(faceList, vertList) || templ.mEdges.empty())
    {
        ErrorMessage("It does not appear possible to use this polyhedron\nas a vertex figure for a 4D polytope.");
        return nullptr;
    }
    // The figure is used about its circumcentre; the model itself is left where it is.
    for (TemplateVertex& v : templ.mVerts)
    {
        Vec3Sub(v.mPos, v.mPos, centre);
        Vec3SnapZero(v.mPos, kTol);
    }
    std::vector<double> lengths;
    // Lengths within tolerance of one already listed count as the same, so the list holds one
    // entry for each distinct length.
    for (TemplateEdge& e : templ.mEdges)
    {
        Vec3D d;
        Vec3Sub(d, e.mEnds[0]->mPos, e.mEnds[1]->mPos);
        e.mLengthSq = Vec3LengthSq(d);
        bool known = false;
        for (const double b : lengths)
            known = known || WithinTol(b, e.mLengthSq, kTol);
        if (!known)
            lengths.push_back(e.mLengthSq);
    }
    // FindOptions and the size calculation below both rely on ascending order.
    std::sort(lengths.begin(), lengths.end(), CompareSquaredLengths);

    // Stays true only if all faces share the first one's type and number of sides, with at least
    // four sides. It reads the face types before SetFigureKinds overwrites them.
    bool singleQuadType = true;
    for (const TemplateFace& f : templ.mFaces)
    {
        if (f.mType != templ.mFaces[0].mType || f.mFace->mNumSides != templ.mFaces[0].mFace->mNumSides ||
            f.mFace->mNumSides < 4)
            singleQuadType = false;
    }
    const bool firstFaceSquare = !templ.mFaces.empty() && templ.mFaces[0].mFace->mNumSides == 4;
    int hintN = 0;
    int hintD = 1;
    const bool hinted = (options & kPolychoronUseNameHint) && ParseNameHint(name, hintN, hintD);
    std::vector<std::string> labels =
        FindOptions(lengths, radiusSq, singleQuadType, firstFaceSquare, hinted, hintN, hintD);
    if (labels.empty())
    {
        ErrorMessage("It does not appear possible to use this polyhedron\nas a vertex figure for a 4D polytope.");
        return nullptr;
    }
    std::string chosen = labels[0];
    if (labels.size() > 1)
    {
        // Cancel is added last, so the last index and any negative answer both mean that nothing
        // was chosen.
        labels.push_back("/-Cancel");
        std::vector<const char*> texts;
        for (const std::string& label : labels)
            texts.push_back(label.c_str());
        const int answer =
            AskQuestionList(0, "Multiple vertex figure matches", int(texts.size()), texts.data(),
                            "More than one set of faces seems possible for this\nvertex figure.  Choose from the "
                            "following sets:");
        if (answer < 0 || answer >= int(labels.size()) - 1)
            return nullptr;
        chosen = labels[size_t(answer)];
    }
    // Past the key character: the polygon of the shortest edges.
    const size_t eq = chosen.find('=');
    // In "/=25/2" this points at "5/2", and in "/+=33, 4" at "3, 4", where strtol stops at the
    // comma. Without an "=" it points at the end of the string, which reads as 0 and is turned
    // down below.
    const char* s = chosen.c_str() + (eq == std::string::npos ? chosen.size() : eq + 2);
    char* end = nullptr;
    const int n0 = int(std::strtol(s, &end, 10));
    const int d0 = *end == '/' ? int(std::strtol(end + 1, nullptr, 10)) : 1;
    if (n0 < 3 || d0 < 1)
        return nullptr;

    const double b0 = lengths[0];
    const double u = 2.0 * std::cos(std::numbers::pi * d0 / n0);
    const double h2 = HeightSq(b0, radiusSq, n0, d0);
    if (h2 < -kTol)
    {
        ErrorMessage("Face angles too big for faces to fit around vertex.");
        return nullptr;
    }
    if (h2 <= kTol)
    {
        ErrorMessage("Faces around vertex would all lie in one hyperplane.\nThat is, vertex figure is flat, like 4 "
                     "squares around a vertex in 3D");
        return nullptr;
    }
    // The vertex sits h above the figure's centre, and the edges of the polytope run from it to
    // the figure's vertices, hence the edge length. The vertex and its neighbours lie on one
    // sphere of radius rho, so radiusSq + (rho - h)² = rho², which gives rho. Squares around a
    // tetrahedron with h2 = 0.125 and radiusSq = 0.375 give edge length 0.7071 and rho 0.7071, as
    // in a tesseract, where the two are equal.
    const double h = std::sqrt(h2);
    const double edgeLength = std::sqrt(h2 + radiusSq);
    const double rho = (h2 + radiusSq) / (2.0 * h);
    // Position of the figure's centre on the w axis, with the polytope's centre at the origin. It
    // is negative when h exceeds rho.
    double w0 = rho - h;
    if (std::fabs(w0) <= kTol)
        w0 = 0.0;
    // Finds the polygon of each edge again from the chosen base, since the label may have been cut
    // short. A cosine of 1 or more, or one that fits no fraction, leaves n below 3 and ends the
    // attempt.
    for (TemplateEdge& e : templ.mEdges)
    {
        const double c = std::sqrt(e.mLengthSq / b0) * u / 2.0;
        int n = 0;
        int d = 1;
        if (c < 1.0 && !ToFraction(std::numbers::pi / std::acos(c), n, d, kTol))
            n = 0;
        if (n < 3)
        {
            InternalError("Can't find faces to match edge lengths of vertex figure");
            return nullptr;
        }
        // One 16-gon is enough to reverse the tie-break for the whole growth. options is a local
        // copy, so the caller's value doesn't change.
        if (n == 16)
            options |= kPolychoronPreferWorstScore;
        e.mN = n;
        e.mD = d;
        // Circumradius of the face. With the polytope's radius it gives the distance of the face's
        // centre from the origin: for the tesseract above, 0.5 and sqrt(0.5 - 0.25) = 0.5.
        e.mRadius = edgeLength / (2.0 * std::sin(std::numbers::pi * d / n));
        const double distSq = rho * rho - e.mRadius * e.mRadius;
        e.mPlaneDistance = distSq <= kTol ? 0.0 : std::sqrt(distSq);
    }
    // This has to come first, as the class keys are made from the vertex and face kinds set here.
    SetFigureKinds(templ, lengths);
    AssignFaceClasses(templ.mEdges);

    auto polytope = std::make_unique<Polytope4D>();
    const char* refusal = nullptr;
    bool cancelled = false;
    {
        VertexFigureGrowth growth(*polytope, templ, rho, w0);
        // The seed is at the top of the w axis, and its figure lies unrotated in the hyperplane w
        // = w0 below it.
        Vert4D* seed = growth.Reach(Vec4D{0.0, 0.0, 0.0, rho}, 0);
        VertexFigurePlacement placement;
        placement.mCentre = Vec4D{0.0, 0.0, 0.0, w0};
        placement.mAxes[0] = Vec4D{1.0, 0.0, 0.0, 0.0};
        placement.mAxes[1] = Vec4D{0.0, 1.0, 0.0, 0.0};
        placement.mAxes[2] = Vec4D{0.0, 0.0, 1.0, 0.0};
        if (!seed || !growth.FitVertexFigurePlacement(seed, placement, true))
        {
            ErrorMessage("It does not appear possible to use this polyhedron\nas a vertex figure for a 4D polytope.");
            return nullptr;
        }
        ProgressScope progress;
        SetProgressShowRemaining(false);
        int placed = 1;
        // Each pass places one vertex and rebuilds the queue without those already placed. Taking
        // the most constrained vertex first lets forced placements settle before any real choice
        // is made.
        for (;;)
        {
            // The queue holds the vertices reached and not yet placed; the fewest choices go first.
            std::vector<Vert4D*> queue;
            Vert4D* best = nullptr;
            int bestCount = INT_MAX;
            int bestKey = INT_MAX;
            for (Vert4D* vert : growth.mQueue)
            {
                if (vert->mFlags & (VertexFigureGrowth::kPlaced | VertexFigureGrowth::kPlacedMirrored))
                    continue;
                queue.push_back(vert);
                // After a vertex with no candidates is found the outcome is settled, so the rest
                // are only kept in the queue and not matched.
                if (bestCount == 0)
                    continue;
                VertexFigureGrowth::VertInfo& info = growth.Info(vert);
                int count = 0;
                if (!info.figure)
                {
                    count = growth.MatchVertexFigureAt(vert);
                    // Each placement reaches hundreds of new vertices to match (a figure of 120
                    // vertices): the window answers between them.
                    if (!ShowProgress(placed / (placed + 3600.0),
                                      "Creating uniform/scaliform polychoron.\nMatched %d vertices", placed))
                    {
                        cancelled = true;
                        break;
                    }
                }
                else
                {
                    // Candidates flagged for another test must be checked before they are counted,
                    // or the count could include placements that no longer fit.
                    if (vert->mFlags & VertexFigureGrowth::kMustRematch)
                        growth.RetestCandidates(vert);
                    count = info.figure->mNumCandidates;
                }
                // Equal counts go to the lowest key, and then to the one met first.
                if (count < bestCount || (count == bestCount && info.key < bestKey))
                {
                    best = vert;
                    bestCount = count;
                    bestKey = info.key;
                }
            }
            if (cancelled)
                break;
            growth.mQueue = std::move(queue);
            // Nothing is waiting for a figure, so the polychoron has closed; refusal stays null.
            if (!best)
                break;
            if (bestCount == 0)
            {
                refusal = kFiguresDoNotFit;
                break;
            }
            LocalVertexFigure& local = *growth.Info(best).figure;
            std::vector<const VertexFigurePlacement*> choices;
            bool anyDirect = false;
            // Mirrored placements are considered only when there is no direct one.
            for (const VertexFigurePlacement* c = local.mFirstCandidate.get(); c; c = c->mNext.get())
                anyDirect = anyDirect || !(c->mFlags & VertexFigurePlacement::kMirrored);
            for (const VertexFigurePlacement* c = local.mFirstCandidate.get(); c; c = c->mNext.get())
            {
                if (!anyDirect || !(c->mFlags & VertexFigurePlacement::kMirrored))
                    choices.push_back(c);
            }
            // Relies on a count above zero meaning that the candidate list isn't empty.
            const VertexFigurePlacement* choice = choices[0];
            if (choices.size() > 1)
            {
                // Prefers the candidate with the most landings. With landings 6, 9, 9 and scores
                // 0.2, 0.5, 0.3, the last two tie; the third wins on the lower score, or the
                // second if the worst is preferred.
                int top = -1;
                int atTop = 0;
                for (const VertexFigurePlacement* c : choices)
                {
                    const int landings = growth.CountLandings(*c);
                    if (landings > top)
                    {
                        top = landings;
                        atTop = 1;
                        choice = c;
                    }
                    else if (landings == top)
                        ++atTop;
                }
                if (atTop > 1)
                {
                    // Among equals the best score (the worst for 16-gons), the first on ties.
                    const bool worst = options & kPolychoronPreferWorstScore;
                    choice = nullptr;
                    for (const VertexFigurePlacement* c : choices)
                    {
                        if (growth.CountLandings(*c) != top)
                            continue;
                        if (!choice || (worst ? c->mScore > choice->mScore : c->mScore < choice->mScore))
                            choice = c;
                    }
                }
            }
            // choice points into the list that ClearCandidates empties, so what the placement
            // needs is copied out first.
            const VertexFigurePlacement chosenPlacement = [&] {
                VertexFigurePlacement copy;
                copy.mCentre = choice->mCentre;
                for (int k = 0; k < 3; ++k)
                    copy.mAxes[k] = choice->mAxes[k];
                copy.mFlags = choice->mFlags;
                return copy;
            }();
            local.ClearCandidates();
            // A candidate that matched can still fail when it is placed. The growth then stops, as
            // no earlier choice is taken back.
            if (!growth.FitVertexFigurePlacement(best, chosenPlacement, true))
            {
                refusal = kFiguresDoNotFit;
                break;
            }
            ++placed;
            if (polytope->mNumVerts > kMaxVerts)
            {
                refusal = kNeverCloses;
                break;
            }
            if (!ShowProgress(placed / (placed + 3600.0), "Creating uniform/scaliform polychoron.\nMatched %d vertices",
                              placed))
            {
                cancelled = true;
                break;
            }
        }
        // Compares pointers, which works because refusal is set from these same constants. This
        // message has a %d to fill in, while the other is passed as plain text.
        if (refusal == kNeverCloses)
            ErrorMessage(kNeverCloses, kMaxVerts);
        else if (refusal)
            ErrorMessage("%s", refusal);
        // Runs after a refusal or a cancel as well, so the part grown so far also gets its cells.
        growth.MakeCells();
    }
    // Positions move as the polytope is completed: the point tree would point at old places.
    polytope->DropPointTree();
    polytope->mFlags &= ~Polytope4D::kVertIndicesValid;
    // A growth that stopped early keeps its open part: it has told why, or the user cancelled, so
    // the finishing steps' complaints about the open part are dropped.
    bool finished = false;
    {
        MessageHold hold;
        finished = polytope->FinishPolytope();
        if (!cancelled && !refusal)
            hold.ShowHeld();
    }
    // A cancel during the growth doesn't by itself give null: the partial polytope is returned if
    // it could be finished.
    if (!finished)
        return nullptr;
    polytope->mScale = 1.0;
    return polytope;
}

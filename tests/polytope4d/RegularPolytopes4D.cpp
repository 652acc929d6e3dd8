/*
 * Builds test polytopes as plain lists and loads them into a Polytope4D. A vertex function
 * supplies the points, TriangleSpec4D derives triangles and tetrahedra from their distances, and
 * AddSpec appends the resulting spec to a polytope. TesseractSpec makes its own points, because
 * its faces are squares. Indices in a spec count from zero within that spec, so the order in which
 * vertices and faces are pushed fixes the meaning of the lists that refer to them.
 */
#include "RegularPolytopes4D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace
{
double Distance(const Vec4D& a, const Vec4D& b)
{
    Vec4D d;
    Vec4Sub(d, a, b);
    return Vec4Length(d);
}
}  // namespace

std::vector<Vec4D> SimplexVerts4D()
{
    // With this s all ten distances are sqrt 8: two of the first four points differ by 2 in two
    // coordinates, and the apex is 3 + (5s)^2 = 3 + 5 = 8 away, squared.
    const double s = 1.0 / std::sqrt(5.0);
    return {{1, 1, 1, -s}, {1, -1, -1, -s}, {-1, 1, -1, -s}, {-1, -1, 1, -s}, {0, 0, 0, 4 * s}};
}

std::vector<Vec4D> CrossPolytopeVerts4D()
{
    std::vector<Vec4D> verts;
    for (int axis = 0; axis < 4; ++axis)
        for (double sign : {1.0, -1.0})
        {
            // Only one coordinate is written, so the code relies on a new Vec4D being all zeros.
            // Opposite points end up next to each other, at indices 2 * axis and 2 * axis + 1.
            Vec4D v;
            v[axis] = sign;
            verts.push_back(v);
        }
    return verts;
}

std::vector<Vec4D> Verts24Cell()
{
    std::vector<Vec4D> verts;
    // Six axis pairs with four sign choices each give the 24 points. Taking b above a visits each
    // pair once, so no point comes twice.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            for (double sa : {1.0, -1.0})
                for (double sb : {1.0, -1.0})
                {
                    Vec4D v;
                    v[a] = sa;
                    v[b] = sb;
                    verts.push_back(v);
                }
    return verts;
}

std::vector<Vec4D> Verts600Cell()
{
    // The count is 8 + 16 + 96 = 120, where the last term is 12 even permutations times 8 sign
    // choices. All have length 1, and the nearest ones are 1/phi apart, the edge to pass to
    // TriangleSpec4D.
    std::vector<Vec4D> verts = CrossPolytopeVerts4D();
    for (int bits = 0; bits < 16; ++bits)
        verts.push_back({bits & 1 ? 0.5 : -0.5, bits & 2 ? 0.5 : -0.5, bits & 4 ? 0.5 : -0.5, bits & 8 ? 0.5 : -0.5});
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    const double values[4] = {phi / 2.0, 0.5, 0.5 / phi, 0.0};
    std::array<int, 4> perm = {0, 1, 2, 3};
    do
    {
        int inversions = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                inversions += perm[size_t(i)] > perm[size_t(j)];
        // In a do-while loop, continue jumps to the condition, so next_permutation still advances
        // past an odd arrangement.
        if (inversions % 2 != 0)
            continue;
        for (int signs = 0; signs < 8; ++signs)
        {
            Vec4D v;
            for (int k = 0; k < 3; ++k)
                v[perm[size_t(k)]] = signs & (1 << k) ? -values[k] : values[k];
            v[perm[3]] = 0.0;
            verts.push_back(v);
        }
    } while (std::next_permutation(perm.begin(), perm.end()));
    return verts;
}

PolytopeSpec4D TriangleSpec4D(const std::vector<Vec4D>& verts, double edge, bool withCells)
{
    PolytopeSpec4D spec;
    spec.verts = verts;
    const int n = int(verts.size());
    // The tolerance absorbs rounding in the irrational coordinates. The edge has to match the
    // scale of the vertices, for example sqrt 2 for the 16-cell; with a wrong length no faces are
    // found.
    auto adjacent = [&](int i, int j) { return std::fabs(Distance(verts[size_t(i)], verts[size_t(j)]) - edge) < 1e-6; };
    auto neighbours = std::vector<std::vector<int>>(size_t(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && adjacent(i, j))
                neighbours[size_t(i)].push_back(j);
    std::map<std::array<int, 3>, int> faceIndex;
    // Requiring i < j < k records each triangle once and makes its sorted corners usable as a map
    // key.
    for (int i = 0; i < n; ++i)
        for (int j : neighbours[size_t(i)])
            for (int k : neighbours[size_t(j)])
                if (i < j && j < k && adjacent(i, k))
                {
                    faceIndex[{i, j, k}] = int(spec.faces.size());
                    spec.faces.push_back({i, j, k});
                }
    if (!withCells)
        return spec;
    // Each tetrahedron is found once, from the triangle of its three lowest vertices. The lookups
    // with at() cannot throw, since all six sides have been checked and l is the highest index, so
    // the keys are sorted. A 24-cell gets no cells this way, as its cells are octahedra.
    for (const auto& [tri, index] : faceIndex)
        for (int l : neighbours[size_t(tri[2])])
            if (l > tri[2] && adjacent(tri[0], l) && adjacent(tri[1], l))
                spec.cells.push_back({index, faceIndex.at({tri[0], tri[1], l}), faceIndex.at({tri[0], tri[2], l}),
                                      faceIndex.at({tri[1], tri[2], l})});
    return spec;
}

PolytopeSpec4D TesseractSpec(double half, bool withCells)
{
    PolytopeSpec4D spec;
    // Bit n of a vertex index tells the side on axis n, so flipping one bit moves along one edge.
    // The squares below are built on this numbering.
    for (int bits = 0; bits < 16; ++bits)
    {
        Vec4D v;
        for (int axis = 0; axis < 4; ++axis)
            v[axis] = bits & (1 << axis) ? half : -half;
        spec.verts.push_back(v);
    }
    // The square in axes a, b at fixed values of the other two, corners in boundary order.
    std::map<std::array<int, 3>, int> squareAt;  // (a, b, bits of the fixed axes) -> face
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            for (int fixed = 0; fixed < 16; ++fixed)
            {
                // Bits of the two free axes must be clear in fixed, which leaves four squares for
                // each of the six axis pairs. With a = 0, b = 1 and fixed = 4 the corners are 4,
                // 5, 7, 6, each one bit from the next.
                if (fixed & ((1 << a) | (1 << b)))
                    continue;
                squareAt[{a, b, fixed}] = int(spec.faces.size());
                spec.faces.push_back({fixed, fixed | (1 << a), fixed | (1 << a) | (1 << b), fixed | (1 << b)});
            }
    if (!withCells)
        return spec;
    // The cube at w = +-half (and likewise for every axis) holds the squares whose fixed axes
    // include that one at that value.
    for (int axis = 0; axis < 4; ++axis)
        for (int value = 0; value < 2; ++value)
        {
            // Three axis pairs avoid the given axis, and each has two squares at the wanted value,
            // which makes six. A square has two fixed axes and so lands in two cubes.
            std::vector<int> cell;
            for (const auto& [key, index] : squareAt)
            {
                const int a = key[0], b = key[1], fixed = key[2];
                if (a != axis && b != axis && ((fixed >> axis) & 1) == value)
                    cell.push_back(index);
            }
            spec.cells.push_back(cell);
        }
    return spec;
}

void AddSpec(Polytope4D& p, const PolytopeSpec4D& spec)
{
    // Taken before anything is appended, so that several specs can go into one polytope: after a
    // 5-vertex spec, corner 0 of the next one is vertex 5. Faces must exist before the cells that
    // point to them.
    const int firstVert = p.mNumVerts;
    const int firstFace = p.mNumFaces;
    for (const Vec4D& v : spec.verts)
        p.NewVert(&v);
    for (const std::vector<int>& corners : spec.faces)
    {
        Face4D* face = p.NewFace(int(corners.size()));
        for (size_t k = 0; k < corners.size(); ++k)
            face->SetVert(int(k), p.GetVert(firstVert + corners[k]));
    }
    for (const std::vector<int>& faces : spec.cells)
    {
        Cell4D* cell = p.NewCell(int(faces.size()));
        for (size_t k = 0; k < faces.size(); ++k)
            cell->SetFace(int(k), p.GetFace(firstFace + faces[k]));
    }
}

// The 600 vertices of the 120-cell of circumradius sqrt 8: the permutations of (0, 0, +-2, +-2),
// (+-1, +-1, +-1, +-sqrt 5), (+-1/phi^2, +-phi, +-phi, +-phi) and (+-1/phi, +-1/phi, +-1/phi,
// +-phi^2), and the even permutations of (0, +-1/phi^2, +-1, +-phi^2), (0, +-1/phi, +-phi, +-sqrt 5)
// and (+-1/phi, +-1, +-phi, +-2).
std::vector<Vec4D> Verts120Cell()
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0, s5 = std::sqrt(5.0);
    std::vector<std::vector<int>> perms;
    std::vector<int> order{0, 1, 2, 3};
    do
        perms.push_back(order);
    while (std::next_permutation(order.begin(), order.end()));
    const auto isEven = [](const std::vector<int>& p) {
        int inversions = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                inversions += p[size_t(i)] > p[size_t(j)];
        return inversions % 2 == 0;
    };
    std::vector<Vec4D> verts;
    const auto add = [&](const double base[4], bool evenOnly) {
        for (const auto& perm : perms)
        {
            // Parity matters only for bases with four different values; a repeated value would
            // make odd and even arrangements give the same points.
            if (evenOnly && !isEven(perm))
                continue;
            for (int signs = 0; signs < 16; ++signs)
            {
                Vec4D v;
                for (int k = 0; k < 4; ++k)
                    v[k] = base[perm[size_t(k)]] * ((signs >> k) & 1 ? -1.0 : 1.0);
                // Equal entries and the two signs of zero produce the same point repeatedly. The
                // base (0, 0, 2, 2) yields 24 * 16 = 384 candidates but only 24 distinct vertices.
                bool seen = false;
                for (const Vec4D& w : verts)
                    seen = seen || Vec4Equal(v, w, 1e-9);
                if (!seen)
                    verts.push_back(v);
            }
        }
    };
    const double all[4][4] = {{0, 0, 2, 2}, {1, 1, 1, s5}, {1 / (phi * phi), phi, phi, phi},
                              {1 / phi, 1 / phi, 1 / phi, phi * phi}};
    const double even[3][4] = {{0, 1 / (phi * phi), 1, phi * phi}, {0, 1 / phi, phi, s5}, {1 / phi, 1, phi, 2}};
    // The first four bases add 24 + 64 + 64 + 64 = 216 vertices and the even ones 96 + 96 + 192 =
    // 384, together 600.
    for (const auto& b : all)
        add(b, false);
    for (const auto& b : even)
        add(b, true);
    return verts;
}

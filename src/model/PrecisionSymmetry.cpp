#include "model/PrecisionSymmetry.h"

#include "kernel/Progress.h"
#include "model/CellChains.h"
#include "model/CentralFaceOrientation.h"
#include "model/CoordinatePlaneTurn.h"
#include "model/EqualDistances.h"
#include "model/FaceFlattening.h"
#include "model/SimplePoly.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace
{
// Row-major 3x3; the group's matrices are made and averaged here, apart from the model's Mat3.
using Mat = std::array<double, 9>;

constexpr Mat kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

Vec3D Apply(const Mat& m, const Vec3D& v)
{
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

Vec3D ApplyTransposed(const Mat& m, const Vec3D& v)
{
    return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
            m[2] * v.x + m[5] * v.y + m[8] * v.z};
}

Mat Mul(const Mat& a, const Mat& b)
{
    Mat out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
    return out;
}

// a * b^T.
Mat MulTransposed(const Mat& a, const Mat& b)
{
    Mat out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[3 * r + c] = a[3 * r] * b[3 * c] + a[3 * r + 1] * b[3 * c + 1] + a[3 * r + 2] * b[3 * c + 2];
    return out;
}

// The nearest orthogonal matrix, by Newton's iteration Q = (Q + Q^-T) / 2; m must be near one.
Mat Orthogonalised(Mat m)
{
    for (int it = 0; it < 20; ++it)
    {
        const Mat cof = {m[4] * m[8] - m[5] * m[7], m[5] * m[6] - m[3] * m[8], m[3] * m[7] - m[4] * m[6],
                         m[2] * m[7] - m[1] * m[8], m[0] * m[8] - m[2] * m[6], m[1] * m[6] - m[0] * m[7],
                         m[1] * m[5] - m[2] * m[4], m[2] * m[3] - m[0] * m[5], m[0] * m[4] - m[1] * m[3]};
        const double det = m[0] * cof[0] + m[1] * cof[1] + m[2] * cof[2];
        if (det == 0.0)
            return m;
        double change = 0.0;
        for (int k = 0; k < 9; ++k)
        {
            const double next = 0.5 * (m[k] + cof[k] / det);
            change = std::max(change, std::fabs(next - m[k]));
            m[k] = next;
        }
        if (change < 1e-16)
            break;
    }
    return m;
}

// The rotation that best carries the sources onto the targets, from the sums s[a][b] of source
// component a times target component b (Horn's quaternion method; Jacobi's eigen iteration).
Mat BestRotation(const double s[3][3])
{
    double n[4][4] = {
        {s[0][0] + s[1][1] + s[2][2], s[1][2] - s[2][1], s[2][0] - s[0][2], s[0][1] - s[1][0]},
        {s[1][2] - s[2][1], s[0][0] - s[1][1] - s[2][2], s[0][1] + s[1][0], s[2][0] + s[0][2]},
        {s[2][0] - s[0][2], s[0][1] + s[1][0], -s[0][0] + s[1][1] - s[2][2], s[1][2] + s[2][1]},
        {s[0][1] - s[1][0], s[2][0] + s[0][2], s[1][2] + s[2][1], -s[0][0] - s[1][1] + s[2][2]}};
    double v[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int sweep = 0; sweep < 50; ++sweep)
    {
        double off = 0.0, scale = 0.0;
        for (int p = 0; p < 4; ++p)
            for (int q = 0; q < 4; ++q)
                (p == q ? scale : off) += n[p][q] * n[p][q];
        if (off <= 1e-30 * (scale + off) || off == 0.0)
            break;
        for (int p = 0; p < 3; ++p)
            for (int q = p + 1; q < 4; ++q)
            {
                if (n[p][q] == 0.0)
                    continue;
                const double theta = (n[q][q] - n[p][p]) / (2.0 * n[p][q]);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double sn = t * c;
                for (int k = 0; k < 4; ++k)
                {
                    const double kp = n[k][p], kq = n[k][q];
                    n[k][p] = c * kp - sn * kq;
                    n[k][q] = sn * kp + c * kq;
                }
                for (int k = 0; k < 4; ++k)
                {
                    const double pk = n[p][k], qk = n[q][k];
                    n[p][k] = c * pk - sn * qk;
                    n[q][k] = sn * pk + c * qk;
                }
                for (int k = 0; k < 4; ++k)
                {
                    const double kp = v[k][p], kq = v[k][q];
                    v[k][p] = c * kp - sn * kq;
                    v[k][q] = sn * kp + c * kq;
                }
            }
    }
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (n[k][k] > n[best][best])
            best = k;
    double w = v[0][best], x = v[1][best], y = v[2][best], z = v[3][best];
    const double len = std::sqrt(w * w + x * x + y * y + z * z);
    w /= len, x /= len, y /= len, z /= len;
    return {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
            2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
            2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
}

// Points by cells of the tolerance's size, for the nearest point within it.
class PointGrid
{
public:
    PointGrid(const std::vector<Vec3D>& points, double cell) : mPoints(points), mCell(cell)
    {
        mCells.Reserve(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            mCells.Add(CellKey(Cell(points[i].x), Cell(points[i].y), Cell(points[i].z)), int(i));
    }

    // The nearest point within tol (at most the cell size) of q; -1 when none.
    int Nearest(const Vec3D& q, double tol) const
    {
        const int64_t cx = Cell(q.x), cy = Cell(q.y), cz = Cell(q.z);
        int best = -1;
        double bestSq = tol * tol;
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz)
                    for (int i = mCells.First(CellKey(cx + dx, cy + dy, cz + dz)); i >= 0; i = mCells.Next(i))
                    {
                        const double sq = Vec3LengthSq(Vec3Difference(mPoints[size_t(i)], q));
                        if (sq <= bestSq)
                            bestSq = sq, best = i;
                    }
        return best;
    }

private:
    int64_t Cell(double v) const { return int64_t(std::floor(v / mCell)); }

    const std::vector<Vec3D>& mPoints;
    double mCell;
    CellChains mCells;
};

// The model at one tolerance: coincident vertices made one point, faces as lists of points.
struct Shape
{
    std::vector<Vec3D> points;
    std::vector<int> pointOf;  // each vertex's point, -1 for a vertex no face uses
    std::vector<std::vector<int>> faces;
    std::vector<std::vector<int>> neighbours;
    std::vector<int> faceCount;
    Vec3D centre;
    double radius = 0.0;
};

Shape MakeShape(const std::vector<Vec3D>& verts, const std::vector<std::vector<int>>& faces, double relTol,
                double scale)
{
    Shape shape;
    const double tol = relTol * scale;
    shape.pointOf.assign(verts.size(), -1);
    std::vector<char> used(verts.size(), 0);
    for (const std::vector<int>& face : faces)
        for (int v : face)
            if (v >= 0 && size_t(v) < verts.size())
                used[size_t(v)] = 1;
    // Vertices within the tolerance of a point made already join it.
    CellChains cells;
    cells.Reserve(verts.size());
    const auto cell = [tol](double v) { return int64_t(std::floor(v / tol)); };
    std::vector<int> members;
    for (size_t v = 0; v < verts.size(); ++v)
    {
        if (!used[v])
            continue;
        const Vec3D& p = verts[v];
        const int64_t cx = cell(p.x), cy = cell(p.y), cz = cell(p.z);
        int found = -1;
        for (int64_t dx = -1; dx <= 1 && found < 0; ++dx)
            for (int64_t dy = -1; dy <= 1 && found < 0; ++dy)
                for (int64_t dz = -1; dz <= 1 && found < 0; ++dz)
                    for (int i = cells.First(CellKey(cx + dx, cy + dy, cz + dz)); i >= 0; i = cells.Next(i))
                        if (Vec3LengthSq(Vec3Difference(shape.points[size_t(i)], p)) <= tol * tol)
                        {
                            found = i;
                            break;
                        }
        if (found < 0)
        {
            found = int(shape.points.size());
            shape.points.push_back(p);
            members.push_back(0);
            cells.Add(CellKey(cx, cy, cz), found);
        }
        shape.pointOf[v] = found;
    }
    // Each point sits at the mean of its vertices.
    std::vector<Vec3D> sums(shape.points.size(), Vec3D{0, 0, 0});
    for (size_t v = 0; v < verts.size(); ++v)
        if (shape.pointOf[v] >= 0)
        {
            Vec3AddTo(sums[size_t(shape.pointOf[v])], verts[v]);
            ++members[size_t(shape.pointOf[v])];
        }
    for (size_t i = 0; i < sums.size(); ++i)
        Vec3Div(shape.points[i], sums[i], double(members[i]));

    shape.neighbours.resize(shape.points.size());
    shape.faceCount.assign(shape.points.size(), 0);
    for (const std::vector<int>& face : faces)
    {
        std::vector<int> corners;
        for (int v : face)
        {
            const int p = (v >= 0 && size_t(v) < verts.size()) ? shape.pointOf[size_t(v)] : -1;
            if (p >= 0 && (corners.empty() || corners.back() != p))
                corners.push_back(p);
        }
        while (corners.size() > 1 && corners.front() == corners.back())
            corners.pop_back();
        for (size_t k = 0; k < corners.size(); ++k)
        {
            const int a = corners[k], b = corners[(k + 1) % corners.size()];
            if (a != b)
            {
                shape.neighbours[size_t(a)].push_back(b);
                shape.neighbours[size_t(b)].push_back(a);
            }
        }
        std::vector<int> distinct = corners;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (int p : distinct)
            ++shape.faceCount[size_t(p)];
        shape.faces.push_back(std::move(corners));
    }
    for (std::vector<int>& n : shape.neighbours)
    {
        std::sort(n.begin(), n.end());
        n.erase(std::unique(n.begin(), n.end()), n.end());
    }
    Vec3D sum{0, 0, 0};
    for (const Vec3D& p : shape.points)
        Vec3AddTo(sum, p);
    if (!shape.points.empty())
        Vec3Div(shape.centre, sum, double(shape.points.size()));
    for (const Vec3D& p : shape.points)
        shape.radius = std::max(shape.radius, Vec3Length(Vec3Difference(p, shape.centre)));
    return shape;
}

// Faces by their set of points, to find a face's image; the sorted lists lie end to end.
class FaceIndex
{
public:
    explicit FaceIndex(const std::vector<std::vector<int>>& faces)
    {
        mStart.reserve(faces.size() + 1);
        mStart.push_back(0);
        for (const std::vector<int>& face : faces)
        {
            const size_t at = mPoints.size();
            mPoints.insert(mPoints.end(), face.begin(), face.end());
            std::sort(mPoints.begin() + long(at), mPoints.end());
            mStart.push_back(mPoints.size());
        }
        mNext.assign(faces.size(), -1);
        mFirst.reserve(faces.size());
        for (size_t f = 0; f < faces.size(); ++f)
        {
            auto [it, fresh] = mFirst.emplace(KeyOf(&mPoints[mStart[f]], mStart[f + 1] - mStart[f]), int(f));
            if (!fresh)
                mNext[f] = std::exchange(it->second, int(f));
        }
    }
    size_t Count() const { return mStart.size() - 1; }
    const int* Points(size_t f, size_t& count) const
    {
        count = mStart[f + 1] - mStart[f];
        return mPoints.data() + mStart[f];
    }
    bool Holds(const std::vector<int>& sortedPoints) const
    {
        const auto at = mFirst.find(KeyOf(sortedPoints.data(), sortedPoints.size()));
        for (int f = at == mFirst.end() ? -1 : at->second; f >= 0; f = mNext[size_t(f)])
        {
            size_t count = 0;
            const int* points = Points(size_t(f), count);
            if (count == sortedPoints.size() && std::equal(points, points + count, sortedPoints.begin()))
                return true;
        }
        return false;
    }

private:
    static uint64_t KeyOf(const int* s, size_t count)
    {
        uint64_t h = 1469598103934665603ull;
        for (size_t k = 0; k < count; ++k)
            h = (h ^ uint64_t(uint32_t(s[k]))) * 1099511628211ull;
        return h;
    }
    std::vector<int> mPoints;
    std::vector<size_t> mStart;
    std::unordered_map<uint64_t, int> mFirst;
    std::vector<int> mNext;
};

// A symmetry found: where it takes each point, and its matrix about the centre.
using Operation = PointSymmetry;

class GroupSearch
{
public:
    GroupSearch(const Shape& shape, double tol) : mShape(shape), mTol(tol), mGrid(shape.points, 2.0 * tol) {}

    // The operations that keep points and faces, closed under composition; empty when they do not
    // form a group at this tolerance.
    bool Run(std::vector<Operation>& group, std::vector<std::vector<int>>& table);

private:
    bool Try(int a2, int b2, bool mirror, Operation& op) const;
    Vec3D Rel(int p) const { return Vec3Difference(mShape.points[size_t(p)], mShape.centre); }
    bool Alike(int p, int q) const
    {
        return mShape.neighbours[size_t(p)].size() == mShape.neighbours[size_t(q)].size() &&
               mShape.faceCount[size_t(p)] == mShape.faceCount[size_t(q)] &&
               std::fabs(Vec3Length(Rel(p)) - Vec3Length(Rel(q))) <= 2.0 * mTol;
    }
    bool KeepsFaces(const Operation& op, const FaceIndex& faces) const;

    const Shape& mShape;
    double mTol;
    PointGrid mGrid;
    int mA = -1, mB = -1, mC = -1;
    std::vector<int> mOrder;  // the points from a outwards, then the other parts
};

bool GroupSearch::Try(int a2, int b2, bool mirror, Operation& op) const
{
    // A first guess from the frames of a and b, refined on the points matched so far each time
    // their number doubles: two points near each other fix the turn poorly, a spread of them well.
    const Vec3D a = Rel(mA), b = Rel(mB), a2v = Rel(a2), b2v = Rel(b2);
    Vec3D u1 = a, u2 = b;
    Vec3Normalize(u1);
    Vec3AddScaledTo(u2, -Vec3Dot(u2, u1), u1);
    Vec3D v1 = a2v, v2 = b2v;
    Vec3Normalize(v1);
    Vec3AddScaledTo(v2, -Vec3Dot(v2, v1), v1);
    if (!Vec3Normalize(u2) || !Vec3Normalize(v2))
        return false;
    const Vec3D u3 = Vec3CrossProduct(u1, u2);
    Vec3D v3 = Vec3CrossProduct(v1, v2);
    // The mirror is taken as the reflection in the plane of a and b, followed by a turn.
    Mat reflect = kIdentity;
    if (mirror)
    {
        const double n[3] = {u3.x, u3.y, u3.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                reflect[3 * r + c] -= 2.0 * n[r] * n[c];
        Vec3Negate(v3);
    }
    Mat m{};
    const Vec3D us[3] = {u1, u2, u3}, vs[3] = {v1, v2, v3};
    for (int k = 0; k < 3; ++k)
    {
        const double u[3] = {us[k].x, us[k].y, us[k].z}, v[3] = {vs[k].x, vs[k].y, vs[k].z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[3 * r + c] += v[r] * u[c];
    }
    const size_t n = mShape.points.size();
    op.image.assign(n, -1);
    std::vector<char> taken(n, 0);
    double sums[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    size_t matched = 0;
    for (int p : mOrder)
    {
        const Vec3D x = Rel(p);
        Vec3D q = Apply(m, x);
        Vec3AddTo(q, mShape.centre);
        // While few points fix the operation its guesses stray further than the data does.
        const int j = mGrid.Nearest(q, 2.0 * mTol);
        if (j < 0 || taken[size_t(j)] || !Alike(p, j))
            return false;
        taken[size_t(j)] = 1;
        op.image[size_t(p)] = j;
        const Vec3D xs = Apply(reflect, x), y = Rel(j);
        const double xa[3] = {xs.x, xs.y, xs.z}, ya[3] = {y.x, y.y, y.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                sums[r][c] += xa[r] * ya[c];
        ++matched;
        if (matched >= 3 && (matched & (matched - 1)) == 0)
            m = Mul(BestRotation(sums), reflect);
    }
    op.matrix = Mul(BestRotation(sums), reflect);
    for (int p : mOrder)
    {
        const Vec3D q = Apply(op.matrix, Rel(p));
        if (Vec3LengthSq(Vec3Difference(q, Rel(op.image[size_t(p)]))) > mTol * mTol)
            return false;
    }
    return true;
}

bool GroupSearch::KeepsFaces(const Operation& op, const FaceIndex& faces) const
{
    std::vector<int> image;
    for (size_t f = 0; f < faces.Count(); ++f)
    {
        size_t count = 0;
        const int* points = faces.Points(f, count);
        image.clear();
        for (size_t k = 0; k < count; ++k)
            image.push_back(op.image[size_t(points[k])]);
        std::sort(image.begin(), image.end());
        if (!faces.Holds(image))
            return false;
    }
    return true;
}

bool GroupSearch::Run(std::vector<Operation>& group, std::vector<std::vector<int>>& table)
{
    const int n = int(mShape.points.size());
    if (n < 4 || mShape.radius <= 0.0)
        return false;
    // The anchor a: a point of the rarest kind (sides, faces, distance from the centre), off the
    // centre; b: its neighbour farthest from its line through the centre.
    std::vector<int> byKind(static_cast<size_t>(n));
    std::iota(byKind.begin(), byKind.end(), 0);
    const auto kindLess = [this](int p, int q) {
        const size_t np = mShape.neighbours[size_t(p)].size(), nq = mShape.neighbours[size_t(q)].size();
        if (np != nq)
            return np < nq;
        if (mShape.faceCount[size_t(p)] != mShape.faceCount[size_t(q)])
            return mShape.faceCount[size_t(p)] < mShape.faceCount[size_t(q)];
        return Vec3Length(Rel(p)) < Vec3Length(Rel(q));
    };
    std::sort(byKind.begin(), byKind.end(), kindLess);
    size_t bestStart = 0, bestSize = 0;
    for (size_t start = 0; start < byKind.size();)
    {
        size_t end = start + 1;
        while (end < byKind.size() && Alike(byKind[end - 1], byKind[end]))
            ++end;
        const int p = byKind[start];
        if (Vec3Length(Rel(p)) > 0.01 * mShape.radius && !mShape.neighbours[size_t(p)].empty() &&
            (bestSize == 0 || end - start < bestSize))
            bestStart = start, bestSize = end - start;
        start = end;
    }
    if (bestSize == 0)
        return false;
    mA = byKind[bestStart];
    double bestSine = 1e-6;
    for (int q : mShape.neighbours[size_t(mA)])
    {
        const Vec3D x = Rel(mA), y = Rel(q);
        const double sine = Vec3Length(Vec3CrossProduct(x, y)) / (Vec3Length(x) * Vec3Length(y) + 1e-300);
        if (sine > bestSine)
            bestSine = sine, mB = q;
    }
    if (mB < 0)
        return false;
    const Vec3D plane = Vec3CrossProduct(Rel(mA), Rel(mB));
    double bestOff = 0.0;
    for (int p = 0; p < n; ++p)
    {
        const double off = std::fabs(Vec3Dot(plane, Rel(p)));
        if (off > bestOff)
            bestOff = off, mC = p;
    }
    if (mC < 0 || bestOff <= 1e-9 * Vec3Length(plane) * mShape.radius)
        return false;
    // The points outwards from a, part after part.
    std::vector<char> seen(size_t(n), 0);
    mOrder.clear();
    mOrder.reserve(size_t(n));
    for (int root = mA, next = 0; root >= 0;)
    {
        seen[size_t(root)] = 1;
        size_t head = mOrder.size();
        mOrder.push_back(root);
        for (; head < mOrder.size(); ++head)
            for (int q : mShape.neighbours[size_t(mOrder[head])])
                if (!seen[size_t(q)])
                    seen[size_t(q)] = 1, mOrder.push_back(q);
        root = -1;
        for (; next < n && root < 0; ++next)
            if (!seen[size_t(next)])
                root = next;
    }

    // Every operation that takes a to a point like it and b to a neighbour of that like b. Each is
    // matched over all points only when the operations found so far do not make it already: on a
    // big model most are products of two or three.
    const double ab = Vec3Length(Vec3Difference(Rel(mA), Rel(mB)));
    std::vector<std::pair<int, int>> candidates;
    for (size_t k = bestStart; k < bestStart + bestSize; ++k)
    {
        const int a2 = byKind[k];
        if (!Alike(mA, a2))
            continue;
        for (int b2 : mShape.neighbours[size_t(a2)])
            if (Alike(mB, b2) && std::fabs(Vec3Length(Vec3Difference(Rel(a2), Rel(b2))) - ab) <= 4.0 * mTol)
                candidates.emplace_back(a2, b2);
    }
    const size_t most = 2 * candidates.size();
    const auto handKey = [](int x, int y, bool mirror) { return (uint64_t(uint32_t(x)) << 33) | (uint64_t(uint32_t(y)) << 1) | (mirror ? 1u : 0u); };
    const auto isMirror = [](const Mat& m) {
        return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]) < 0.0;
    };
    std::vector<Operation> found;
    std::vector<Operation> generators;
    std::unordered_map<uint64_t, int> made;
    // All products of the generators, each checked on the points as a product may stray twice as far.
    const auto close = [&]() {
        found.clear();
        made.clear();
        Operation identity;
        identity.image.resize(size_t(n));
        std::iota(identity.image.begin(), identity.image.end(), 0);
        identity.matrix = kIdentity;
        made[handKey(mA, mB, false)] = 0;
        found.push_back(std::move(identity));
        for (size_t next = 0; next < found.size(); ++next)
            for (const Operation& gen : generators)
            {
                Operation product;
                product.matrix = Mul(found[next].matrix, gen.matrix);
                product.image.resize(size_t(n));
                for (size_t p = 0; p < size_t(n); ++p)
                    product.image[p] = found[next].image[size_t(gen.image[p])];
                const uint64_t key = handKey(product.image[size_t(mA)], product.image[size_t(mB)], isMirror(product.matrix));
                if (made.count(key))
                    continue;
                if (found.size() >= most)
                    return false;
                // A spread of points tells a product that strays; the orbits are measured in full
                // when the points are evened out.
                const int step = std::max(1, n / 256);
                for (int p = 0; p < n; p += step)
                    if (Vec3LengthSq(Vec3Difference(Apply(product.matrix, Rel(p)), Rel(product.image[size_t(p)]))) > 4.0 * mTol * mTol)
                        return false;
                made[key] = int(found.size());
                found.push_back(std::move(product));
            }
        return true;
    };
    if (!close())
        return false;
    for (const auto& [a2, b2] : candidates)
        for (int mirror = 0; mirror < 2; ++mirror)
        {
            if (made.count(handKey(a2, b2, mirror != 0)))
                continue;
            Operation op;
            if (!Try(a2, b2, mirror != 0, op))
                continue;
            generators.push_back(std::move(op));
            if (!close())
                return false;
        }
    // Closed under composition, told apart by where they take a, b and c.
    const auto keyOf = [](int x, int y, int z) { return (uint64_t(uint32_t(x)) * 1000003u + uint32_t(y)) * 1000003u + uint32_t(z); };
    std::unordered_map<uint64_t, int> byKey;
    int identity = -1;
    for (size_t g = 0; g < found.size(); ++g)
    {
        const std::vector<int>& im = found[g].image;
        byKey[keyOf(im[size_t(mA)], im[size_t(mB)], im[size_t(mC)])] = int(g);
        if (im[size_t(mA)] == mA && im[size_t(mB)] == mB && im[size_t(mC)] == mC)
            identity = int(g);
    }
    if (identity < 0 || byKey.size() != found.size())
        return false;
    const size_t order = found.size();
    std::vector<std::vector<int>> product(order, std::vector<int>(order, -1));
    for (size_t g = 0; g < order; ++g)
        for (size_t h = 0; h < order; ++h)
        {
            const std::vector<int>& ig = found[g].image;
            const std::vector<int>& ih = found[h].image;
            const auto at = byKey.find(keyOf(ig[size_t(ih[size_t(mA)])], ig[size_t(ih[size_t(mB)])], ig[size_t(ih[size_t(mC)])]));
            if (at == byKey.end())
                return false;
            product[g][h] = at->second;
        }
    // The operations that also keep the faces: a subgroup, grown from the generators that do.
    const FaceIndex faces(mShape.faces);
    std::vector<int> keeps(order, 0);  // 1 keeps the faces, -1 does not, 0 not known
    keeps[size_t(identity)] = 1;
    for (size_t g = 0; g < order; ++g)
    {
        if (keeps[g] != 0)
            continue;
        if (!KeepsFaces(found[g], faces))
        {
            keeps[g] = -1;
            continue;
        }
        keeps[g] = 1;
        for (bool grew = true; grew;)
        {
            grew = false;
            for (size_t x = 0; x < order; ++x)
                for (size_t y = 0; x < order && keeps[x] == 1 && y < order; ++y)
                    if (keeps[y] == 1 && keeps[size_t(product[x][y])] != 1)
                        keeps[size_t(product[x][y])] = 1, grew = true;
        }
    }
    std::vector<int> newIndex(order, -1);
    group.clear();
    for (size_t g = 0; g < order; ++g)
        if (keeps[g] == 1)
        {
            newIndex[g] = int(group.size());
            group.push_back(std::move(found[g]));
        }
    table.assign(group.size(), std::vector<int>(group.size(), -1));
    for (size_t g = 0; g < order; ++g)
        for (size_t h = 0; h < order; ++h)
            if (newIndex[g] >= 0 && newIndex[h] >= 0)
                table[size_t(newIndex[g])][size_t(newIndex[h])] = newIndex[size_t(product[g][h])];
    return true;
}

// Makes the matrices an exact group: each is replaced by the mean of rho(gh) rho(h)^T, made
// orthogonal again, until they no longer change.
void MakeExact(std::vector<Operation>& group, const std::vector<std::vector<int>>& table)
{
    const size_t order = group.size();
    for (int round = 0; round < 30; ++round)
    {
        std::vector<Mat> next(order);
        double change = 0.0;
        for (size_t g = 0; g < order; ++g)
        {
            Mat sum{};
            for (size_t h = 0; h < order; ++h)
            {
                const Mat term = MulTransposed(group[size_t(table[g][h])].matrix, group[h].matrix);
                for (int k = 0; k < 9; ++k)
                    sum[k] += term[k];
            }
            for (double& e : sum)
                e /= double(order);
            next[g] = Orthogonalised(sum);
            for (int k = 0; k < 9; ++k)
                change = std::max(change, std::fabs(next[g][k] - group[g].matrix[k]));
        }
        for (size_t g = 0; g < order; ++g)
            group[g].matrix = next[g];
        if (change < 1e-15)
            break;
    }
}

// The axes of the group's turns and the normals of its mirrors, unit, either end.
std::vector<Vec3D> GroupDirections(const std::vector<Operation>& group)
{
    std::vector<Vec3D> dirs;
    for (const Operation& op : group)
    {
        Mat m = op.matrix;
        const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                           m[2] * (m[3] * m[7] - m[4] * m[6]);
        if (det < 0.0)
            for (double& e : m)
                e = -e;
        if (std::fabs(m[0] - 1.0) + std::fabs(m[4] - 1.0) + std::fabs(m[8] - 1.0) < 1e-9)
            continue;  // the identity, or the central inversion
        // The axis is fixed by m: the largest column of m + I (a half turn) or the skew part.
        Vec3D axis{m[7] - m[5], m[2] - m[6], m[3] - m[1]};
        if (Vec3Length(axis) < 1e-3)
        {
            const Vec3D cols[3] = {{m[0] + 1.0, m[3], m[6]}, {m[1], m[4] + 1.0, m[7]}, {m[2], m[5], m[8] + 1.0}};
            axis = cols[0];
            for (const Vec3D& c : cols)
                if (Vec3Length(c) > Vec3Length(axis))
                    axis = c;
        }
        if (Vec3Normalize(axis))
            dirs.push_back(axis);
    }
    return dirs;
}

// The turn that puts the group's axes that lie within maxAngle of the coordinate axes exactly on
// them: files are written from models placed on the axes, and the analysis reads a component of a
// few 1e-7 as a real one. The identity when no axis is near.
Mat TurnOntoCoordinateAxes(const std::vector<Vec3D>& dirs, double maxAngle)
{
    double sums[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    std::vector<std::pair<Vec3D, Vec3D>> pairs;
    for (const Vec3D& d : dirs)
    {
        const double comps[3] = {d.x, d.y, d.z};
        int k = 0;
        for (int j = 1; j < 3; ++j)
            if (std::fabs(comps[j]) > std::fabs(comps[k]))
                k = j;
        Vec3D target{0, 0, 0};
        target[k] = comps[k] > 0.0 ? 1.0 : -1.0;
        const double off = Vec3Length(Vec3Difference(d, target));
        if (off == 0.0 || off > maxAngle)
            continue;
        pairs.emplace_back(d, target);
    }
    if (pairs.empty())
        return kIdentity;
    bool spread = false;
    for (const auto& [d, t] : pairs)
        spread = spread || Vec3Length(Vec3CrossProduct(t, pairs.front().second)) > 0.5;
    if (!spread)
    {
        // One axis: the least turn about the line across it and its target.
        const Vec3D& d = pairs.front().first;
        const Vec3D& t = pairs.front().second;
        Vec3D axis = Vec3CrossProduct(d, t);
        const double sine = Vec3Length(axis);
        if (!Vec3Normalize(axis))
            return kIdentity;
        const double cosine = Vec3Dot(d, t);
        const double k[3] = {axis.x, axis.y, axis.z};
        const Mat cross = {0, -k[2], k[1], k[2], 0, -k[0], -k[1], k[0], 0};
        const Mat square = Mul(cross, cross);
        Mat turn = kIdentity;
        for (int e = 0; e < 9; ++e)
            turn[e] += sine * cross[e] + (1.0 - cosine) * square[e];
        return turn;
    }
    for (const auto& [d, t] : pairs)
    {
        const double x[3] = {d.x, d.y, d.z}, y[3] = {t.x, t.y, t.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                sums[r][c] += x[r] * y[c];
    }
    return BestRotation(sums);
}

// The coordinate axis the model is still free to turn about once the turn has put the directions
// on coordinate axes: the one axis they all lie on; -1 when they fix the turn, lie off the
// coordinate axes, or there are none.
int FreeTurnAxis(const std::vector<Vec3D>& dirs, const Mat& turn)
{
    int axis = -1;
    for (const Vec3D& d : dirs)
    {
        const Vec3D t = Apply(turn, d);
        int on = -1;
        for (int k = 0; k < 3; ++k)
            if (std::fabs(t[(k + 1) % 3]) < 1e-9 && std::fabs(t[(k + 2) % 3]) < 1e-9)
                on = k;
        if (on < 0 || (axis >= 0 && on != axis))
            return -1;
        axis = on;
    }
    return axis;
}

// The right-handed turn by angle about coordinate axis k.
Mat CoordinateAxisTurn(int k, double angle)
{
    Mat m{};
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    m[size_t(3 * k + k)] = 1.0;
    m[size_t(3 * i + i)] = m[size_t(3 * j + j)] = std::cos(angle);
    m[size_t(3 * j + i)] = std::sin(angle);
    m[size_t(3 * i + j)] = -std::sin(angle);
    return m;
}

// The turn about the centre that puts the group's axes and mirror normals that lie near the
// coordinate axes exactly on them, and the coordinate axis it leaves the model free to turn about
// (-1 for none).
Mat TurnOntoCoordinateAxes(const std::vector<Operation>& group, double relTol, int& freeAxis)
{
    const std::vector<Vec3D> dirs = GroupDirections(group);
    const Mat turn = TurnOntoCoordinateAxes(dirs, relTol);
    freeAxis = FreeTurnAxis(dirs, turn);
    return turn;
}
}  // namespace

std::vector<double> PrecisionLadder(double dataUnit, double radius)
{
    std::vector<double> ladder;
    // Rounding moves each of a point's coordinates by up to the unit, so a point by sqrt(3) of it,
    // and a point and its image may differ by twice that, and a little more for the error of the
    // operation fitted to such points.
    constexpr double kLoosest = 5e-4;
    if (radius > 0.0 && dataUnit > 0.0)
    {
        const double written = std::min(kLoosest, 5.0 * dataUnit / radius);
        if (written > 1e-5)
            ladder.push_back(written);
    }
    for (double t : {1e-5, 1e-6, 1e-7, 1e-8})
        ladder.push_back(t);
    return ladder;
}

EvenedOut EvenOutPoints(std::vector<Vec3D>& points, const std::vector<std::vector<int>>& faces, double dataUnit)
{
    EvenedOut result;
    if (points.size() < 4 || faces.size() < 4)
        return result;
    // The size by which the tolerance is measured, before any vertices are merged.
    Vec3D lo = points[0], hi = points[0];
    for (const Vec3D& p : points)
    {
        lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y), lo.z = std::min(lo.z, p.z);
        hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y), hi.z = std::max(hi.z, p.z);
    }
    const double size = 0.5 * Vec3Length(Vec3Difference(hi, lo));
    if (!(size > 0.0) || !std::isfinite(size))
        return result;
    // The search measures its tolerance by the radius about the points' mean, up to sqrt(3) times
    // less than the size: the rounding of the data is measured by it too.
    Vec3D mean{0, 0, 0};
    for (const Vec3D& p : points)
        Vec3AddScaledTo(mean, 1.0 / double(points.size()), p);
    double radius = 0.0;
    for (const Vec3D& p : points)
        radius = std::max(radius, Vec3Length(Vec3Difference(p, mean)));
    // Loosest first: one too tight misses operations; one too loose may take a near symmetry,
    // which then breaks the group, and the next tighter is tried.
    std::unique_ptr<Shape> best;
    std::vector<Operation> bestGroup;
    std::vector<std::vector<int>> bestTable;
    double bestTol = 0.0;
    for (double relTol : PrecisionLadder(dataUnit, radius))
    {
        auto shape = std::make_unique<Shape>(MakeShape(points, faces, relTol, size));
        if (shape->points.size() < 4)
            continue;
        std::vector<Operation> group;
        std::vector<std::vector<int>> table;
        GroupSearch search(*shape, relTol * shape->radius);
        if (!search.Run(group, table) || group.size() <= 1)
            continue;
        best = std::move(shape);
        bestGroup = std::move(group);
        bestTable = std::move(table);
        bestTol = relTol;
        break;
    }
    if (!best)
        return result;
    Shape& shape = *best;
    MakeExact(bestGroup, bestTable);
    // Each point at the mean of its orbit's images carried back.
    std::vector<Vec3D> even(shape.points.size());
    const double share = 1.0 / double(bestGroup.size());
    for (size_t p = 0; p < shape.points.size(); ++p)
    {
        Vec3D sum{0, 0, 0};
        for (const Operation& op : bestGroup)
            Vec3AddTo(sum, ApplyTransposed(op.matrix, Vec3Difference(shape.points[size_t(op.image[p])], shape.centre)));
        Vec3AddScaledTo(even[p] = shape.centre, share, sum);
    }
    // A group whose orbits lie farther apart than the tolerance is no symmetry of these points.
    for (size_t p = 0; p < shape.points.size(); ++p)
        if (Vec3Length(Vec3Difference(even[p], shape.points[p])) > 4.0 * bestTol * shape.radius)
            return result;
    shape.points = std::move(even);
    const unsigned cancels = GetProgressCancelCount();
    FlattenFaces(shape.points, shape.faces, shape.centre, shape.radius, bestTol * shape.radius);
    if (GetProgressCancelCount() != cancels)
        return result;
    EqualiseDistances(shape.points, shape.faces, bestGroup, shape.centre, shape.radius, bestTol * shape.radius);
    result.centralFaces =
        OrientFacesThroughCentre(shape.points, shape.faces, bestGroup, shape.centre, bestTol * shape.radius);
    // Onto the coordinate axes near which the file placed the model, about the origin when the
    // file centred it there.
    const double tol = bestTol * shape.radius;
    int freeAxis = -1;
    Mat turn = TurnOntoCoordinateAxes(bestGroup, bestTol, freeAxis);
    // The points the group fixes (its axes, its mirror planes) pass through the origin where the
    // file put them within the tolerance of it: the analysis finds symmetries about the origin.
    Mat fixes{};
    for (const Operation& op : bestGroup)
        for (int k = 0; k < 9; ++k)
            fixes[size_t(k)] += op.matrix[size_t(k)] / double(bestGroup.size());
    Vec3D place = shape.centre;
    const Vec3D along = Apply(MulTransposed(Mul(turn, fixes), turn), place);
    if (Vec3Length(Vec3Difference(place, along)) <= tol)
        place = along;
    if (Vec3Length(place) <= tol)
        place = Vec3D{0, 0, 0};
    // The turn the group leaves free, about the coordinate axis through the origin (an axis of the
    // group along it, or a mirror plane across it, stays where it is), from the points lying near
    // the coordinate planes through that axis.
    if (freeAxis >= 0)
    {
        std::vector<Vec3D> placed;
        placed.reserve(shape.points.size());
        for (const Vec3D& p : shape.points)
        {
            placed.push_back(Apply(turn, Vec3Difference(p, shape.centre)));
            Vec3AddTo(placed.back(), place);
        }
        const double angle = TurnOntoCoordinatePlanes(placed, freeAxis, tol);
        if (angle != 0.0)
        {
            const Mat about = CoordinateAxisTurn(freeAxis, angle);
            turn = Mul(about, turn);
            place = Apply(about, place);
        }
    }
    for (Vec3D& p : shape.points)
    {
        p = Apply(turn, Vec3Difference(p, shape.centre));
        Vec3AddTo(p, place);
    }
    result.groupOrder = int(bestGroup.size());
    result.tolerance = bestTol;
    for (size_t v = 0; v < points.size(); ++v)
    {
        const int p = shape.pointOf[v];
        if (p < 0)
            continue;
        result.largestMove = std::max(result.largestMove, Vec3Length(Vec3Difference(points[v], shape.points[size_t(p)])));
        points[v] = shape.points[size_t(p)];
    }
    result.largestMove /= shape.radius;
    return result;
}

EvenedOut EvenOutToSymmetry(SimplePoly& model, double dataUnit)
{
    std::vector<Vec3D> points(size_t(std::max(model.mNumVerts, 0)));
    for (size_t v = 0; v < points.size(); ++v)
        points[v] = model.mVerts[v].mPos;
    std::vector<std::vector<int>> faces;
    std::vector<int> faceOf;
    faces.reserve(size_t(std::max(model.mNumFaces, 0)));
    for (int f = 0; f < model.mNumFaces; ++f)
    {
        const SimpleFace& face = model.mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        std::vector<int> corners;
        for (int k = 0; k < face.mNum; ++k)
            corners.push_back(SimpleVert::GetIndex(face.GetVert(k)));
        faces.push_back(std::move(corners));
        faceOf.push_back(f);
    }
    for (size_t v = 0; v < points.size(); ++v)
        if (model.mVerts[v].mFlags & SimpleElem::kInf)
            return EvenedOut{};
    const EvenedOut result = EvenOutPoints(points, faces, dataUnit);
    if (result.groupOrder <= 1)
        return result;
    for (size_t v = 0; v < points.size(); ++v)
        model.mVerts[v].SetPos(points[v]);
    for (size_t i = 0; i < result.centralFaces.size() && i < faces.size(); ++i)
    {
        if (result.centralFaces[i] == 0)
            continue;
        SimpleFace& face = model.mFaces[faceOf[i]];
        if (result.centralFaces[i] < 0)
        {
            const std::vector<int> reversed = ReversedCorners(points, faces[i]);
            for (size_t k = 0; k < reversed.size(); ++k)
                face.mList[int(k)] = &model.mVerts[reversed[k]];
        }
        face.mFlags |= SimpleElem::kNormalOriented;
    }
    return result;
}

/*
 * Measures how far a set of points reaches outside the cells of a 4D polytope, and makes random
 * points on the unit 3-sphere for such checks. The points go once into a tree of bounding boxes.
 * Then each cell gets a hyperplane in long double, built from its own vertex positions. The tree
 * uses a double copy of that plane to pick out the points near or beyond it, and only those are
 * measured in long double. The tree refers to the caller's points and does not copy them, so they
 * must stay in place while it is used.
 */
#include "HullConvexity4D.h"

#include "polytope4d/ElementLists4D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using namespace Lists4D;

namespace
{
using Vec4L = std::array<long double, 4>;

// The cast binds before the subtraction, so the difference is taken in long double and is not
// first rounded to double.
Vec4L Diff(const Vec4D& a, const Vec4D& b)
{
    return {(long double)a.x - b.x, (long double)a.y - b.y, (long double)a.z - b.z, (long double)a.w - b.w};
}

long double Dot(const Vec4L& a, const Vec4L& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// The normal of the hyperplane through the origin and a, b, c: the 4D cross product.
Vec4L Cross(const Vec4L& a, const Vec4L& b, const Vec4L& c)
{
    // The 3x3 determinant of columns i, j and k of the rows a, b, c, expanded along a.
    auto minor = [&](int i, int j, int k) {
        return a[i] * (b[j] * c[k] - b[k] * c[j]) - a[j] * (b[i] * c[k] - b[k] * c[i]) +
               a[k] * (b[i] * c[j] - b[j] * c[i]);
    };
    // The signs alternate as in a cofactor expansion: the first three axes give (0, 0, 0, -1).
    // Dependent vectors give the zero vector, which the flat cell test relies on.
    return {minor(1, 2, 3), -minor(0, 2, 3), minor(0, 1, 3), -minor(0, 1, 2)};
}

// The points in a tree of bounding boxes, so that the points that may lie outside a hyperplane
// are found without reading them all.
class PointBoxTree
{
public:
    explicit PointBoxTree(const std::vector<Vec4D>& points) : mPoints(points)
    {
        for (int i = 0; i < int(points.size()); ++i)
            mOrder.push_back(i);
        // The root is built first and so gets index 0, where the public Above starts.
        Build(0, int(mOrder.size()));
    }

    // Calls visit with every point whose value of n.q is at least offset.
    template <class Fn>
    void Above(const Vec4D& n, double offset, Fn visit) const
    {
        Above(0, n, offset, visit);
    }

private:
    struct Node
    {
        double lo[4], hi[4];
        // begin and end bound a range of mOrder; left stays -1 in a leaf.
        int begin, end, left = -1, right = -1;
    };

    static double At(const Vec4D& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : axis == 2 ? v.z : v.w; }

    int Build(int begin, int end)
    {
        const int index = int(mNodes.size());
        mNodes.push_back(Node{{}, {}, begin, end});
        // The node is filled as a copy, because the recursive calls push to mNodes and may move
        // its storage. It is written back by index at the end.
        Node node = mNodes.back();
        for (int a = 0; a < 4; ++a)
        {
            // The box starts inside out, so the first point sets both of its bounds.
            node.lo[a] = 1e300;
            node.hi[a] = -1e300;
            for (int i = begin; i < end; ++i)
            {
                node.lo[a] = std::min(node.lo[a], At(mPoints[size_t(mOrder[size_t(i)])], a));
                node.hi[a] = std::max(node.hi[a], At(mPoints[size_t(mOrder[size_t(i)])], a));
            }
        }
        // Nine points split into four and five. Both halves are never empty, so the recursion ends
        // even when the points coincide.
        if (end - begin > 8)
        {
            int axis = 0;
            for (int a = 1; a < 4; ++a)
                if (node.hi[a] - node.lo[a] > node.hi[axis] - node.lo[axis])
                    axis = a;
            const int mid = (begin + end) / 2;
            // Only the order within this node's range changes, so the ranges of the nodes above
            // keep the same points.
            std::nth_element(mOrder.begin() + begin, mOrder.begin() + mid, mOrder.begin() + end,
                             [&](int i, int j) { return At(mPoints[size_t(i)], axis) < At(mPoints[size_t(j)], axis); });
            node.left = Build(begin, mid);
            node.right = Build(mid, end);
        }
        mNodes[size_t(index)] = node;
        return index;
    }

    template <class Fn>
    void Above(int index, const Vec4D& n, double offset, Fn& visit) const
    {
        const Node& node = mNodes[size_t(index)];
        const double* lo = node.lo;
        const double* hi = node.hi;
        // The largest n.q over the box takes hi where the component of n is positive and lo
        // otherwise. With n.x = -2 and x from 1 to 3, the largest term is -2, at lo.
        const double most = (n.x > 0.0 ? n.x * hi[0] : n.x * lo[0]) + (n.y > 0.0 ? n.y * hi[1] : n.y * lo[1]) +
                            (n.z > 0.0 ? n.z * hi[2] : n.z * lo[2]) + (n.w > 0.0 ? n.w * hi[3] : n.w * lo[3]);
        if (most < offset)
            return;
        if (node.left < 0)
        {
            for (int i = node.begin; i < node.end; ++i)
            {
                const Vec4D& q = mPoints[size_t(mOrder[size_t(i)])];
                if (n.x * q.x + n.y * q.y + n.z * q.z + n.w * q.w >= offset)
                    visit(q);
            }
            return;
        }
        Above(node.left, n, offset, visit);
        Above(node.right, n, offset, visit);
    }

    const std::vector<Vec4D>& mPoints;
    std::vector<int> mOrder;
    std::vector<Node> mNodes;
};

}  // namespace

long double FarthestOutsideACell(Polytope4D& p, const std::vector<Vec4D>& points)
{
    const PointBoxTree tree(points);
    Vec4D centroid;
    for (const Vec4D& q : points)
        Vec4AddScaledTo(centroid, 1.0, q);
    Vec4Div(centroid, double(points.size()));
    // This is also the result when no point comes within the margin of a plane.
    long double farthest = -1.0L;
    for (Cell4D* cell = FirstCell(p); cell; cell = Next(cell))
    {
        // A vertex is listed once for each face it belongs to. The repeats do no harm, since only
        // maxima are taken over the list.
        std::vector<const Vec4D*> verts;
        for (int k = 0; k < cell->mNumFaces; ++k)
            for (int j = 0; j < cell->mFaces[k]->mNumSides; ++j)
                verts.push_back(&cell->mFaces[k]->mVerts[j]->mPos);
        const Vec4D& o = *verts[0];
        auto pick = [&](auto size) {
            const Vec4D* best = verts[0];
            long double most = -1.0L;
            for (const Vec4D* v : verts)
            {
                const long double s = size(Diff(*v, o));
                if (s > most)
                    most = s, best = v;
            }
            return Diff(*best, o);
        };
        // The longest edge from o, so that the plane does not rest on two nearly coincident
        // vertices.
        const Vec4L a = pick([](const Vec4L& d) { return Dot(d, d); });
        // The vertex farthest from the line along a: the part of d along a is taken off and the
        // rest is measured. If a is zero, t is not a number, no comparison succeeds, and b stays
        // zero, which ends in the flat cell case.
        const Vec4L b = pick([&](const Vec4L& d) {
            const long double t = Dot(d, a) / Dot(a, a);
            const Vec4L r{d[0] - t * a[0], d[1] - t * a[1], d[2] - t * a[2], d[3] - t * a[3]};
            return Dot(r, r);
        });
        // The third edge spans the largest 3-volume with a and b: its cross product is the normal.
        Vec4L n{};
        long double most = -1.0L;
        for (const Vec4D* v : verts)
        {
            const Vec4L m = Cross(a, b, Diff(*v, o));
            if (Dot(m, m) > most)
                most = Dot(m, m), n = m;
        }
        const long double length = std::sqrt(Dot(n, n));
        if (length == 0.0L)
            return 1.0L;  // a flat cell: reported as far outside
        // The order of a, b and the third edge leaves the sign of n open, so the centroid decides
        // which side is inside.
        if (Dot(n, Diff(centroid, o)) > 0.0L)
            for (long double& x : n)
                x = -x;
        const Vec4D screen{double(n[0] / length), double(n[1] / length), double(n[2] / length),
                           double(n[3] / length)};
        // The margin of 1e-6 keeps rounding in the double screen from dropping a point that lies
        // outside. The value that counts is then computed from the long double normal.
        tree.Above(screen, Vec4Dot(screen, o) - 1e-6, [&](const Vec4D& q) {
            farthest = std::max(farthest, Dot(n, Diff(q, o)) / length);
        });
    }
    return farthest;
}


std::vector<Vec4D> RandomSpherePoints(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> normal;
    std::vector<Vec4D> points;
    while (int(points.size()) < n)
    {
        // Four normal deviates point in a uniformly distributed direction. Braces fix the order of
        // the draws, which the repeatability for a seed depends on.
        Vec4D v{normal(rng), normal(rng), normal(rng), normal(rng)};
        const double len = Vec4Length(v);
        // A very short vector is drawn again, so the division never has a length near zero.
        if (len > 1e-3)
        {
            Vec4Div(v, len);
            points.push_back(v);
        }
    }
    return points;
}

#include "model/FaceFlattening.h"

#include "kernel/Progress.h"
#include "model/CellChains.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
Vec3D Minus(const Vec3D& a, const Vec3D& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3D CrossOf(const Vec3D& a, const Vec3D& b)
{
    Vec3D out;
    Vec3Cross(out, a, b);
    return out;
}

// The planes' conditions on the points, to first order: each point on a plane is at the plane's
// offset along its normal, the plane free to shift and turn (its three degrees of freedom are
// projected out of each plane's misses).
class FlatSystem
{
public:
    FlatSystem(std::vector<Vec3D>& points, const std::vector<std::vector<int>>& onPlane, const Vec3D& centre)
        : mPoints(points), mOnPlane(onPlane), mCentre(centre), mPlanes(onPlane.size())
    {
    }

    // Fits the planes to the points and measures the misses; the largest.
    double Refit()
    {
        double worst = 0.0;
        for (size_t pl = 0; pl < mOnPlane.size(); ++pl)
        {
            const std::vector<int>& on = mOnPlane[pl];
            Plane& plane = mPlanes[pl];
            plane.use = on.size() > 3;
            if (!plane.use)
                continue;
            // The normal of least spread: the smallest eigenvector of the points' scatter.
            Vec3D mean{0, 0, 0};
            for (int p : on)
                Vec3AddTo(mean, Minus(mPoints[size_t(p)], mCentre));
            Vec3Div(mean, mean, double(on.size()));
            double s[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
            for (int p : on)
            {
                const Vec3D d = Minus(Minus(mPoints[size_t(p)], mCentre), mean);
                const double v[3] = {d.x, d.y, d.z};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        s[r][c] += v[r] * v[c];
            }
            plane.normal = SmallestEigenvector(s);
            Vec3D t1 = std::fabs(plane.normal.x) < 0.6 ? Vec3D{1, 0, 0} : Vec3D{0, 1, 0};
            Vec3AddScaledTo(t1, -Vec3Dot(t1, plane.normal), plane.normal);
            Vec3Normalize(t1);
            const Vec3D t2 = CrossOf(plane.normal, t1);
            plane.u.resize(on.size());
            plane.w.resize(on.size());
            plane.miss.resize(on.size());
            double g[3][3] = {{double(on.size()), 0, 0}, {0, 0, 0}, {0, 0, 0}};
            for (size_t k = 0; k < on.size(); ++k)
            {
                const Vec3D d = Minus(Minus(mPoints[size_t(on[k])], mCentre), mean);
                plane.u[k] = Vec3Dot(t1, d);
                plane.w[k] = Vec3Dot(t2, d);
                plane.miss[k] = Vec3Dot(plane.normal, d);
                worst = std::max(worst, std::fabs(plane.miss[k]));
                g[0][1] += plane.u[k], g[0][2] += plane.w[k];
                g[1][1] += plane.u[k] * plane.u[k], g[1][2] += plane.u[k] * plane.w[k];
                g[2][2] += plane.w[k] * plane.w[k];
            }
            g[1][0] = g[0][1], g[2][0] = g[0][2], g[2][1] = g[1][2];
            plane.use = Invert3(g, plane.gInverse);
        }
        return worst;
    }

    // One least move onto the planes fitted: the least-squares solution of A move = -P miss of
    // least size (conjugate gradients on the normal equations from no move, which also holds where
    // conditions of planes found twice repeat each other). No move when cancel tells of a Cancel.
    void Step(ProgressCancelCheck& cancel)
    {
        std::vector<std::vector<double>> r(mPlanes.size()), q(mPlanes.size());
        for (size_t pl = 0; pl < mPlanes.size(); ++pl)
            if (mPlanes[pl].use)
            {
                r[pl] = Project(pl, mPlanes[pl].miss);
                for (double& e : r[pl])
                    e = -e;
            }
        std::vector<Vec3D> move(mPoints.size(), Vec3D{0, 0, 0}), s(mPoints.size()), d(mPoints.size());
        Transposed(r, s);
        d = s;
        double gamma = Dot(s, s);
        const double goal = 1e-24 * gamma;
        for (int it = 0; it < 2000 && gamma > goal && gamma > 0.0; ++it)
        {
            if (cancel())
                return;
            Forward(d, q);
            const double qq = Dot(q, q);
            if (!(qq > 0.0))
                break;
            const double alpha = gamma / qq;
            for (size_t p = 0; p < move.size(); ++p)
                Vec3AddScaledTo(move[p], alpha, d[p]);
            for (size_t pl = 0; pl < mPlanes.size(); ++pl)
                for (size_t k = 0; k < r[pl].size(); ++k)
                    r[pl][k] -= alpha * q[pl][k];
            Transposed(r, s);
            const double next = Dot(s, s);
            const double beta = next / gamma;
            gamma = next;
            for (size_t p = 0; p < d.size(); ++p)
            {
                Vec3D step = s[p];
                Vec3AddScaledTo(step, beta, d[p]);
                d[p] = step;
            }
        }
        for (size_t p = 0; p < mPoints.size(); ++p)
            Vec3AddTo(mPoints[p], move[p]);
    }

private:
    struct Plane
    {
        bool use = false;
        Vec3D normal;
        std::vector<double> u, w, miss;
        double gInverse[3][3];
    };

    static Vec3D SmallestEigenvector(double s[3][3])
    {
        // Inverse iteration on the scatter, shifted a little to stay invertible.
        double trace = s[0][0] + s[1][1] + s[2][2];
        double m[3][3], inv[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = s[r][c] + (r == c ? 1e-13 * trace + 1e-300 : 0.0);
        if (!Invert3(m, inv))
            return Vec3D{0, 0, 1};
        Vec3D v{1, 0.7, 0.3};
        for (int it = 0; it < 60; ++it)
        {
            Vec3D next{inv[0][0] * v.x + inv[0][1] * v.y + inv[0][2] * v.z, inv[1][0] * v.x + inv[1][1] * v.y + inv[1][2] * v.z,
                       inv[2][0] * v.x + inv[2][1] * v.y + inv[2][2] * v.z};
            if (!Vec3Normalize(next))
                break;
            v = next;
        }
        return v;
    }

    static bool Invert3(const double m[3][3], double out[3][3])
    {
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        double scale = 0.0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                scale = std::max(scale, std::fabs(m[r][c]));
        if (!(std::fabs(det) > 1e-24 * scale * scale * scale))
            return false;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                out[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
            }
        return true;
    }

    // The misses with the plane's shift and turns taken out.
    std::vector<double> Project(size_t pl, const std::vector<double>& v) const
    {
        const Plane& plane = mPlanes[pl];
        double bt[3] = {0, 0, 0};
        for (size_t k = 0; k < v.size(); ++k)
            bt[0] += v[k], bt[1] += plane.u[k] * v[k], bt[2] += plane.w[k] * v[k];
        double c[3];
        for (int r = 0; r < 3; ++r)
            c[r] = plane.gInverse[r][0] * bt[0] + plane.gInverse[r][1] * bt[1] + plane.gInverse[r][2] * bt[2];
        std::vector<double> out(v.size());
        for (size_t k = 0; k < v.size(); ++k)
            out[k] = v[k] - c[0] - c[1] * plane.u[k] - c[2] * plane.w[k];
        return out;
    }

    // move = A^T y: each point's share of the planes' projected values along their normals.
    void Transposed(const std::vector<std::vector<double>>& y, std::vector<Vec3D>& move) const
    {
        std::fill(move.begin(), move.end(), Vec3D{0, 0, 0});
        for (size_t pl = 0; pl < mPlanes.size(); ++pl)
        {
            if (!mPlanes[pl].use)
                continue;
            const std::vector<double> py = Project(pl, y[pl]);
            for (size_t k = 0; k < py.size(); ++k)
                Vec3AddScaledTo(move[size_t(mOnPlane[pl][k])], py[k], mPlanes[pl].normal);
        }
    }

    // q = A v: the points' moves along the planes' normals, the planes' own freedom taken out.
    void Forward(const std::vector<Vec3D>& v, std::vector<std::vector<double>>& q) const
    {
        for (size_t pl = 0; pl < mPlanes.size(); ++pl)
        {
            if (!mPlanes[pl].use)
                continue;
            std::vector<double> n(mOnPlane[pl].size());
            for (size_t k = 0; k < n.size(); ++k)
                n[k] = Vec3Dot(mPlanes[pl].normal, v[size_t(mOnPlane[pl][k])]);
            q[pl] = Project(pl, n);
        }
    }

    static double Dot(const std::vector<Vec3D>& a, const std::vector<Vec3D>& b)
    {
        double sum = 0.0;
        for (size_t p = 0; p < a.size(); ++p)
            sum += Vec3Dot(a[p], b[p]);
        return sum;
    }

    static double Dot(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
    {
        double sum = 0.0;
        for (size_t pl = 0; pl < a.size(); ++pl)
            for (size_t k = 0; k < a[pl].size(); ++k)
                sum += a[pl][k] * b[pl][k];
        return sum;
    }

    std::vector<Vec3D>& mPoints;
    const std::vector<std::vector<int>>& mOnPlane;
    Vec3D mCentre;
    std::vector<Plane> mPlanes;
};
}  // namespace

bool FlattenFaces(std::vector<Vec3D>& points, const std::vector<std::vector<int>>& faces, const Vec3D& centre, double radius,
                  double tol)
{
    const std::vector<Vec3D> start = points;
    const size_t numFaces = faces.size();
    std::vector<Vec3D> normal(numFaces);
    std::vector<double> offset(numFaces, 0.0);
    const auto fit = [&points, &centre](const std::vector<int>& face, Vec3D& n) {
        n = Vec3D{0, 0, 0};
        for (size_t k = 0; k < face.size(); ++k)
        {
            const Vec3D a = Minus(points[size_t(face[k])], centre);
            const Vec3D b = Minus(points[size_t(face[(k + 1) % face.size()])], centre);
            Vec3AddTo(n, CrossOf(a, b));
        }
        return Vec3Normalize(n);
    };
    const auto planeOffset = [&points, &centre](const std::vector<int>& face, const Vec3D& n) {
        double d = 0.0;
        for (int p : face)
            d += Vec3Dot(n, Minus(points[size_t(p)], centre));
        return d / double(face.size());
    };
    // How far the face's corners lie, at most, from the plane through the centre's offset e along m.
    const auto FaceOffPlane = [&points, &centre](const std::vector<int>& face, const Vec3D& m, double e) {
        double most = 0.0;
        for (int p : face)
            most = std::max(most, std::fabs(Vec3Dot(m, Minus(points[size_t(p)], centre)) - e));
        return most;
    };
    // Which faces share a plane, sides made alike (offset >= 0).
    std::vector<int> planeOf(numFaces, -1);
    std::vector<std::vector<int>> planeFaces;
    CellChains cells;
    const double angleTol = 4.0 * tol / radius;
    const auto cell = [angleTol](double v) { return int64_t(std::floor(v / angleTol)); };
    bool anyToMove = false;
    for (size_t f = 0; f < numFaces; ++f)
    {
        const std::vector<int>& face = faces[f];
        if (face.size() < 3 || !fit(face, normal[f]))
            continue;
        offset[f] = planeOffset(face, normal[f]);
        double dev = 0.0;
        for (int p : face)
            dev = std::max(dev, std::fabs(Vec3Dot(normal[f], Minus(points[size_t(p)], centre)) - offset[f]));
        if (dev > 4.0 * tol)
            continue;
        Vec3D n = normal[f];
        double d = offset[f];
        if (d < 0.0)
            Vec3Negate(n), d = -d;
        // A plane through the centre has no side to make alike: its faces are looked for either way.
        const auto findPlane = [&](const Vec3D& dir) {
            const int64_t cx = cell(dir.x), cy = cell(dir.y), cz = cell(dir.z);
            for (int64_t dx = -1; dx <= 1; ++dx)
                for (int64_t dy = -1; dy <= 1; ++dy)
                    for (int64_t dz = -1; dz <= 1; ++dz)
                        for (int other = cells.First(CellKey(cx + dx, cy + dy, cz + dz)); other >= 0; other = cells.Next(other))
                        {
                            const size_t g = size_t(planeFaces[size_t(other)].front());
                            Vec3D m = normal[g];
                            double e = offset[g];
                            if (e < 0.0)
                                Vec3Negate(m), e = -e;
                            // Planes far from the centre are compared where the face is: a face's
                            // own plane tilts by its rounding over its width, which the offset at
                            // the centre magnifies by the distance.
                            if (Vec3Length(Minus(m, dir)) <= angleTol && FaceOffPlane(face, m, e) <= 4.0 * tol)
                                return other;
                        }
            return -1;
        };
        int plane = findPlane(n);
        if (plane < 0 && d <= 4.0 * tol)
        {
            Vec3D back = n;
            Vec3Negate(back);
            plane = findPlane(back);
        }
        if (plane < 0)
        {
            plane = int(planeFaces.size());
            planeFaces.emplace_back();
            cells.Add(CellKey(cell(n.x), cell(n.y), cell(n.z)), plane);
        }
        planeFaces[size_t(plane)].push_back(int(f));
        planeOf[f] = plane;
        anyToMove = anyToMove || dev > 0.0 || planeFaces[size_t(plane)].size() > 1;
    }
    if (!anyToMove)
        return true;

    // Only points on planes of more than three corners can be out of them.
    std::vector<char> planeMatters(planeFaces.size(), 0);
    for (size_t pl = 0; pl < planeFaces.size(); ++pl)
        planeMatters[pl] = planeFaces[pl].size() > 1 || faces[size_t(planeFaces[pl].front())].size() > 3;
    // The points on each plane that matters, each once.
    std::vector<std::vector<int>> onPlane;
    for (size_t pl = 0; pl < planeFaces.size(); ++pl)
    {
        if (!planeMatters[pl])
            continue;
        std::vector<int>& on = onPlane.emplace_back();
        for (int f : planeFaces[pl])
            on.insert(on.end(), faces[size_t(f)].begin(), faces[size_t(f)].end());
        std::sort(on.begin(), on.end());
        on.erase(std::unique(on.begin(), on.end()), on.end());
    }
    if (onPlane.empty())
        return true;
    // Gauss-Newton steps, each the least move of the points that puts them on their planes to first
    // order, the planes free to turn and shift: moving a point alone onto its planes would throw it
    // far where they meet at a shallow angle, where turning a plane a little costs nothing. The least
    // move is unique, so a symmetry of the points is kept.
    FlatSystem system(points, onPlane, centre);
    // Seconds on a model of 10^5 faces: under the progress window a Cancel leaves the points alone.
    ProgressCancelCheck cancel;
    for (int round = 0; round < 8; ++round)
    {
        if (system.Refit() <= 1e-14 * radius)
            break;
        system.Step(cancel);
        if (cancel.Seen())
        {
            points = start;
            return false;
        }
    }
    // Planes that do not meet where the points are would pull them apart: the model keeps its
    // faces as they were rather than move beyond the data's precision.
    for (size_t p = 0; p < points.size(); ++p)
        if (Vec3Length(Minus(points[p], start[p])) > 4.0 * tol)
        {
            points = start;
            return false;
        }
    return true;
}


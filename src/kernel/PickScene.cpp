#include "kernel/PickScene.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kLeafSize = 4;
// Six planes can add six corners to a triangle.
constexpr int kMaxClipCorners = 3 + 6;

double PickPlaneAt(const double plane[4], const double p[4])
{
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3] * p[3];
}

double Axis(const Vec3D& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Whether any point of the box can lie on the inner side of every plane (x, y, z, 1) . plane >= 0;
// a little slack keeps what touches a plane.
bool BoxMayMeet(const Vec3D& lo, const Vec3D& hi, const double (*planes)[4])
{
    for (int i = 0; i < 6; ++i)
    {
        const double* q = planes[i];
        double most = q[3];
        double size = std::fabs(q[3]);
        for (int j = 0; j < 3; ++j)
        {
            const double a = q[j] * Axis(lo, j), b = q[j] * Axis(hi, j);
            most += std::max(a, b);
            size += std::max(std::fabs(a), std::fabs(b));
        }
        if (most < -1e-9 * size)
            return false;
    }
    return true;
}
}  // namespace

unsigned PickDepthFromWindowZ(double z)
{
    const float depth = std::clamp(float((z + 1.0) * 0.5), 0.0f, 1.0f);
    const double scaled = double(depth * float(4294967295.0));
    return scaled >= 4294967295.0 ? 4294967295u : unsigned(scaled);
}

bool ClipHomogeneousPolygon(const double (*corners)[4], int count, const double (*planes)[4], int planeCount,
                            double& minZ)
{
    if (count < 1 || count > 3)
        return false;
    double buffers[2][kMaxClipCorners][4];
    int n = count;
    for (int i = 0; i < count; ++i)
        std::copy(corners[i], corners[i] + 4, buffers[0][i]);
    int from = 0;
    for (int p = 0; p < planeCount && n > 0; ++p)
    {
        const double(*in)[4] = buffers[from];
        double(*out)[4] = buffers[1 - from];
        int m = 0;
        for (int i = 0; i < n; ++i)
        {
            const double* prev = in[(i + n - 1) % n];
            const double* cur = in[i];
            const double dp = PickPlaneAt(planes[p], prev), dc = PickPlaneAt(planes[p], cur);
            if ((dc >= 0.0) != (dp >= 0.0) && m < kMaxClipCorners)
            {
                const double t = dp / (dp - dc);
                for (int k = 0; k < 4; ++k)
                    out[m][k] = prev[k] + t * (cur[k] - prev[k]);
                ++m;
            }
            if (dc >= 0.0 && m < kMaxClipCorners)
            {
                std::copy(cur, cur + 4, out[m]);
                ++m;
            }
        }
        n = m;
        from = 1 - from;
    }
    bool any = false;
    for (int i = 0; i < n; ++i)
    {
        const double* c = buffers[from][i];
        if (!(c[3] > 0.0))
            continue;
        const double z = c[2] / c[3];
        minZ = any ? std::min(minZ, z) : z;
        any = true;
    }
    return any;
}

void PickScene::Clear()
{
    mPoints.clear();
    mPrims.clear();
    mRunNames.clear();
    mOrder.clear();
    mNodes.clear();
    mName = 0;
}

void PickScene::SetName(unsigned name)
{
    mName = name;
    if (name)
        mRunNames.push_back(name);
}

void PickScene::AddPrim(int kind, const Vec3D* corners)
{
    // Unnamed primitives are never picked.
    if (!mName)
        return;
    Prim prim;
    prim.kind = kind;
    prim.first = int(mPoints.size());
    prim.run = int(mRunNames.size()) - 1;
    prim.lo = prim.hi = corners[0];
    for (int i = 0; i < kind; ++i)
    {
        const Vec3D& c = corners[i];
        mPoints.push_back(c);
        prim.lo = Vec3D{std::min(prim.lo.x, c.x), std::min(prim.lo.y, c.y), std::min(prim.lo.z, c.z)};
        prim.hi = Vec3D{std::max(prim.hi.x, c.x), std::max(prim.hi.y, c.y), std::max(prim.hi.z, c.z)};
    }
    mPrims.push_back(prim);
    mNodes.clear();
}

void PickScene::AddPoint(const Vec3D& p)
{
    AddPrim(1, &p);
}

void PickScene::AddSegment(const Vec3D& a, const Vec3D& b)
{
    const Vec3D c[2] = {a, b};
    AddPrim(2, c);
}

void PickScene::AddTriangle(const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    const Vec3D t[3] = {a, b, c};
    AddPrim(3, t);
}

void PickScene::Build()
{
    mNodes.clear();
    mOrder.resize(mPrims.size());
    for (size_t i = 0; i < mOrder.size(); ++i)
        mOrder[i] = int(i);
    if (mPrims.empty())
        return;
    struct Task
    {
        int node, first, count;
    };
    mNodes.reserve(2 * mPrims.size() / kLeafSize + 2);
    mNodes.emplace_back();
    std::vector<Task> stack{{0, 0, int(mPrims.size())}};
    const auto centre = [&](int prim, int axis) { return Axis(mPrims[size_t(prim)].lo, axis) + Axis(mPrims[size_t(prim)].hi, axis); };
    while (!stack.empty())
    {
        const Task t = stack.back();
        stack.pop_back();
        Vec3D lo = mPrims[size_t(mOrder[size_t(t.first)])].lo, hi = lo;
        double cLo[3] = {1e300, 1e300, 1e300}, cHi[3] = {-1e300, -1e300, -1e300};
        for (int i = t.first; i < t.first + t.count; ++i)
        {
            const Prim& prim = mPrims[size_t(mOrder[size_t(i)])];
            lo = Vec3D{std::min(lo.x, prim.lo.x), std::min(lo.y, prim.lo.y), std::min(lo.z, prim.lo.z)};
            hi = Vec3D{std::max(hi.x, prim.hi.x), std::max(hi.y, prim.hi.y), std::max(hi.z, prim.hi.z)};
            for (int axis = 0; axis < 3; ++axis)
            {
                const double c = centre(mOrder[size_t(i)], axis);
                cLo[axis] = std::min(cLo[axis], c);
                cHi[axis] = std::max(cHi[axis], c);
            }
        }
        mNodes[size_t(t.node)].lo = lo;
        mNodes[size_t(t.node)].hi = hi;
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (cHi[a] - cLo[a] > cHi[axis] - cLo[axis])
                axis = a;
        // Primitives all centred at one place cannot be split.
        if (t.count <= kLeafSize || !(cHi[axis] > cLo[axis]))
        {
            mNodes[size_t(t.node)].first = t.first;
            mNodes[size_t(t.node)].count = t.count;
            continue;
        }
        const int mid = t.first + t.count / 2;
        std::nth_element(mOrder.begin() + t.first, mOrder.begin() + mid, mOrder.begin() + t.first + t.count,
                         [&](int a, int b) { return centre(a, axis) < centre(b, axis); });
        const int left = int(mNodes.size());
        mNodes.emplace_back();
        mNodes.emplace_back();
        mNodes[size_t(t.node)].left = left;
        stack.push_back({left, t.first, mid - t.first});
        stack.push_back({left + 1, mid, t.first + t.count - mid});
    }
}

void PickScene::Pick(const double toWindow[16], double x0, double y0, double x1, double y1,
                     std::vector<Record>& records) const
{
    records.clear();
    const double window[6][4] = {{1, 0, 0, -x0}, {-1, 0, 0, x1}, {0, 1, 0, -y0},
                                 {0, -1, 0, y1}, {0, 0, 1, 1},   {0, 0, -1, 1}};
    // The same planes over scene points: each plane times the matrix.
    double planes[6][4];
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j)
        {
            planes[i][j] = 0.0;
            for (int r = 0; r < 4; ++r)
                planes[i][j] += window[i][r] * toWindow[4 * j + r];
        }
    struct Hit
    {
        int run;
        double z;
    };
    std::vector<Hit> hits;
    const auto test = [&](const Prim& prim) {
        if (!BoxMayMeet(prim.lo, prim.hi, planes))
            return;
        double corners[3][4];
        for (int i = 0; i < prim.kind; ++i)
        {
            const Vec3D& p = mPoints[size_t(prim.first + i)];
            for (int r = 0; r < 4; ++r)
                corners[i][r] = toWindow[r] * p.x + toWindow[4 + r] * p.y + toWindow[8 + r] * p.z + toWindow[12 + r];
        }
        double z = 0.0;
        if (ClipHomogeneousPolygon(corners, prim.kind, window, 6, z))
            hits.push_back({prim.run, z});
    };
    if (!IsBuilt())
        for (const Prim& prim : mPrims)
            test(prim);
    else if (!mNodes.empty())
    {
        int stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0)
        {
            const Node& node = mNodes[size_t(stack[--top])];
            if (!BoxMayMeet(node.lo, node.hi, planes))
                continue;
            if (node.left < 0)
            {
                for (int i = node.first; i < node.first + node.count; ++i)
                    test(mPrims[size_t(mOrder[size_t(i)])]);
                continue;
            }
            // Depth is at most about log2 of the count: a split halves the primitives.
            if (top + 2 > 64)
                continue;
            stack[top++] = node.left;
            stack[top++] = node.left + 1;
        }
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.run < b.run || (a.run == b.run && a.z < b.z); });
    for (size_t i = 0; i < hits.size(); ++i)
        if (i == 0 || hits[i].run != hits[i - 1].run)
            records.push_back(Record{mRunNames[size_t(hits[i].run)], PickDepthFromWindowZ(hits[i].z)});
}

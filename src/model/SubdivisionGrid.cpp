#include "model/SubdivisionGrid.h"

#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "model/SimplePoly.h"

#include <memory>
#include <vector>

namespace
{
void Lerp(Vec3D& out, const Vec3D& a, const Vec3D& b, double t)
{
    out.x = a.x + (b.x - a.x) * t;
    out.y = a.y + (b.y - a.y) * t;
    out.z = a.z + (b.z - a.z) * t;
}
}  // namespace

void SubdivisionGrid::AddToSize(int numSides, int64_t frequency, int64_t& faces, int64_t& twiceNewVerts)
{
    // A face of fewer than three corners encloses nothing, and the fill makes nothing of it.
    if (numSides < 3)
        return;
    const int64_t triangles = numSides == 3 ? 1 : numSides;
    const int64_t squared = frequency * frequency;
    faces += squared * triangles;
    twiceNewVerts += (squared - 1) * triangles + (numSides != 3 ? 2 : 0);
}

SubdivisionGrid::SubdivisionGrid(SimplePoly& result, int frequency, int totalFaces)
    : mResult(result), mFrequency(frequency), mTotalFaces(totalFaces)
{
}

bool SubdivisionGrid::AddTriangle(const Vec3D& a, const Vec3D& b, const Vec3D& c, uint32_t color, float opacity)
{
    SimpleFace* face = mResult.GetFace(mFacesMade);
    SimpleVert* va = mResult.FindOrCreateVert(a, mNextVert);
    SimpleVert* vb = mResult.FindOrCreateVert(b, mNextVert);
    SimpleVert* vc = mResult.FindOrCreateVert(c, mNextVert);
    if (!face || !va || !vb || !vc)
        return false;
    face->SetNumVerts(3, 1);
    face->SetVert(0, va);
    face->SetVert(1, vb);
    face->SetVert(2, vc);
    face->mColor = color;
    face->mBackColor = color;
    face->mOpacity = opacity;
    ++mFacesMade;
    return true;
}

bool SubdivisionGrid::FillTriangle(const Vec3D& apex, const Vec3D& p, const Vec3D& q, uint32_t color, float opacity)
{
    const int n = mFrequency;
    for (int t = 0; t < n; ++t)
    {
        if (!ShowProgress(mTotalFaces > 0 ? double(mFacesMade) / mTotalFaces : 0.0, "Created %d of %d faces",
                          mFacesMade, mTotalFaces))
            return false;
        // Row t runs from a to b, row t + 1 from a1 to b1.
        Vec3D a, b, a1, b1;
        Lerp(a, apex, p, double(t) / n);
        Lerp(b, apex, q, double(t) / n);
        Lerp(a1, apex, p, double(t + 1) / n);
        Lerp(b1, apex, q, double(t + 1) / n);
        auto upper = [&](int k, Vec3D& out) {
            if (t == 0)
                out = a;
            else
                Lerp(out, a, b, double(k) / t);
        };
        auto lower = [&](int k, Vec3D& out) { Lerp(out, a1, b1, double(k) / (t + 1)); };
        for (int k = 0; k <= t; ++k)
        {
            Vec3D u, u1, d, d1;
            upper(k, u);
            lower(k, d);
            lower(k + 1, d1);
            if (!AddTriangle(u, d, d1, color, opacity))
                return false;
            if (k < t)
            {
                upper(k + 1, u1);
                if (!AddTriangle(u, d1, u1, color, opacity))
                    return false;
            }
        }
    }
    return true;
}

bool SubdivisionGrid::FillPolygon(const Vec3D* corners, int numCorners, const Vec3D& centroid, bool geodesic,
                                  uint32_t color, float opacity)
{
    if (numCorners < 3)
        return true;
    std::vector<Vec3D> points(corners, corners + numCorners);
    Vec3D apex = numCorners == 3 ? points[2] : centroid;
    if (geodesic)
    {
        for (Vec3D& point : points)
            Vec3Normalize(point);
        Vec3Normalize(apex);
    }
    if (numCorners == 3)
        return FillTriangle(apex, points[0], points[1], color, opacity);
    // A crossed polygon's centre may fall on one of its corners: the two triangles of the fan at
    // that corner have no area, and would each hold that point twice. The fan is taken from the
    // corner without them, which covers the same.
    int apexCorner = -1;
    for (int i = 0; i < numCorners && apexCorner < 0; ++i)
    {
        if (Vec3Equal(points[size_t(i)], apex, kTol))
        {
            apexCorner = i;
            apex = points[size_t(i)];
        }
    }
    for (int i = 0; i < numCorners; ++i)
    {
        const int next = (i + 1) % numCorners;
        if (i == apexCorner || next == apexCorner)
        {
            mFacesLeftOut += mFrequency * mFrequency;
            continue;
        }
        if (!FillTriangle(apex, points[size_t(i)], points[size_t(next)], color, opacity))
            return false;
    }
    return true;
}

bool SubdivisionGrid::CheckClosed(bool geodesic)
{
    const SurfaceFault fault = FindSurfaceFault(mResult);
    if (fault == SurfaceFault::kNone)
        return true;
    const char* what = geodesic ? "make a geodesic sphere of" : "subdivide the faces of";
    if (fault == SurfaceFault::kRepeatedCorner)
        ErrorMessage("Can't %s this model: some of its faces have two corners in the same place.", what);
    else if (geodesic)
        ErrorMessage("Can't %s this model: points of different faces lie in the same direction from the centre, "
                     "and would meet on the sphere.", what);
    else
        ErrorMessage("Can't %s this model: points of different faces would fall in the same place.", what);
    return false;
}

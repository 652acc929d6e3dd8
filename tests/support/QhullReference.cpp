#include "support/QhullReference.h"

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

QhullCounts QhullHullCounts(const std::vector<Vec3D>& points)
{
    std::vector<coordT> coords;
    coords.reserve(points.size() * 3);
    for (const Vec3D& p : points)
        coords.insert(coords.end(), {p.x, p.y, p.z});

    qhT context;
    qhT* qh = &context;
    QhullCounts counts;
    // Errors (no solid) come back as an exit code; their text would only clutter the test log.
    FILE* quiet = std::fopen("/dev/null", "w");
    qh_zero(qh, quiet);
    char options[] = "qhull";
    const int code = qh_new_qhull(qh, 3, int(points.size()), coords.data(), False, options, nullptr, quiet);
    if (code == 0)
    {
        // Each edge borders two faces and each face lists its corners once.
        int cornerSum = 0;
        facetT* facet;
        FORALLfacets
        {
            cornerSum += qh_setsize(qh, facet->vertices);
        }
        counts.vertices = qh->num_vertices;
        counts.edges = cornerSum / 2;
        counts.faces = qh->num_facets;
    }
    qh_freeqhull(qh, !qh_ALL);
    int curLong = 0, totLong = 0;
    qh_memfreeshort(qh, &curLong, &totLong);
    if (quiet)
        std::fclose(quiet);
    return counts;
}

namespace
{
// Runs Qhull on 4D points with the options and, when it succeeds, hands its state to read before
// freeing it; false when Qhull fails (no solid).
bool RunQhull4D(const std::vector<Vec4D>& points, const char* options, const std::function<void(qhT*)>& read)
{
    std::vector<coordT> coords;
    coords.reserve(points.size() * 4);
    for (const Vec4D& p : points)
        coords.insert(coords.end(), {p.x, p.y, p.z, p.w});

    qhT context;
    qhT* qh = &context;
    // Errors come back as an exit code; their text would only clutter the test log.
    FILE* quiet = std::fopen("/dev/null", "w");
    qh_zero(qh, quiet);
    std::string command = options;
    const bool ok = qh_new_qhull(qh, 4, int(points.size()), coords.data(), False, command.data(), nullptr, quiet) == 0;
    if (ok)
        read(qh);
    qh_freeqhull(qh, !qh_ALL);
    int curLong = 0, totLong = 0;
    qh_memfreeshort(qh, &curLong, &totLong);
    if (quiet)
        std::fclose(quiet);
    return ok;
}
}  // namespace

double QhullVolume4D(const std::vector<Vec4D>& points)
{
    double volume = -1.0;
    RunQhull4D(points, "qhull FS", [&](qhT* qh) {
        qh_getarea(qh, qh->facet_list);
        volume = qh->totvol;
    });
    return volume;
}

QhullHull4D QhullHull4DOf(const std::vector<Vec4D>& points)
{
    QhullHull4D hull;
    hull.ok = RunQhull4D(points, "qhull", [&](qhT* qh) {
        vertexT* vertex;
        FORALLvertices
        {
            hull.vertices.push_back(qh_pointid(qh, vertex->point));
        }
        std::sort(hull.vertices.begin(), hull.vertices.end());
        facetT* facet;
        FORALLfacets
        {
            std::vector<int> ids;
            vertexT** vertexp;
            FOREACHvertex_(facet->vertices)
            {
                ids.push_back(qh_pointid(qh, vertex->point));
            }
            std::sort(ids.begin(), ids.end());
            hull.facets.push_back(std::move(ids));
        }
        hull.nearestNeighbourPlanes = 1e300;
        FORALLfacets
        {
            facetT* neighbor;
            facetT** neighborp;
            FOREACHneighbor_(facet)
            {
                double gap = std::fabs(facet->offset - neighbor->offset);
                for (int k = 0; k < 4; ++k)
                    gap = std::max(gap, std::fabs(facet->normal[k] - neighbor->normal[k]));
                hull.nearestNeighbourPlanes = std::min(hull.nearestNeighbourPlanes, gap);
            }
        }
    });
    return hull;
}

int QhullFacetCount4D(const std::vector<Vec4D>& points)
{
    int facets = -1;
    RunQhull4D(points, "qhull", [&](qhT* qh) { facets = qh->num_facets; });
    return facets;
}

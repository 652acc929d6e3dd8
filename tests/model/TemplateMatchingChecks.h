#pragma once

#include "kernel/Tolerance.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"

#include <gtest/gtest.h>

#include <cmath>

// What the template matching tests share: a model built from its configuration and the check that
// it closed regular.
namespace template_matching_test
{
// A model built from its vertex configuration; the template must outlive the Poly's use of it.
struct Built
{
    PolyTemplate templ;
    Poly poly;
    bool ok = false;

    explicit Built(const char* configuration)
    {
        if (templ.Parse(configuration, false))
            ok = poly.PrepareFromTemplate(&templ, 0);
    }
};

// Every vertex on the unit sphere and every edge of the template's edge length.
inline void ExpectOnSphereWithEqualEdges(const Built& b)
{
    for (const FaceVert* v = b.poly.mVerts.mFirst; v; v = v->mNext)
        EXPECT_NEAR(Vec3Length(v->mPoint), 1.0, 1e-9);
    for (const Edge& e : b.poly.mEdges)
        EXPECT_NEAR(e.GetLength(false), b.templ.mEdgeLength, 1e-9);
}
}  // namespace template_matching_test

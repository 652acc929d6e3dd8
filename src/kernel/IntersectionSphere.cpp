#include "kernel/IntersectionSphere.h"

#include <cmath>

namespace
{
IntersectionSphere* gFirst = nullptr;
IntersectionSphere* gLast = nullptr;
}  // namespace

IntersectionSphere* FirstIntersectionSphere()
{
    return gFirst;
}

IntersectionSphere* LastIntersectionSphere()
{
    return gLast;
}

int CountIntersectionSpheres()
{
    int n = 0;
    for (const IntersectionSphere* s = gFirst; s; s = s->next)
        ++n;
    return n;
}

IntersectionSphere* IntersectionSphereAt(int index)
{
    IntersectionSphere* s = index >= 0 ? gFirst : nullptr;
    for (int i = 0; s && i < index; ++i)
        s = s->next;
    return s;
}

IntersectionSphere* AppendIntersectionSphere(double radius, double d2)
{
    auto* sphere = new IntersectionSphere;
    sphere->radius = radius;
    SetCircleFromRadius(*sphere, d2);
    ListAppend(sphere, gFirst, gLast);
    return sphere;
}

void DeleteIntersectionSphere(IntersectionSphere* sphere)
{
    if (!sphere)
        return;
    if (sphere->prev)
        sphere->prev->next = sphere->next;
    else
        gFirst = sphere->next;
    if (sphere->next)
        sphere->next->prev = sphere->prev;
    else
        gLast = sphere->prev;
    delete sphere;
}

void FreeIntersectionSpheres()
{
    while (gFirst)
        DeleteIntersectionSphere(gFirst);
}

void SetCircleFromRadius(IntersectionSphere& sphere, double d2)
{
    const double c = sphere.radius * sphere.radius - d2;
    if (c >= 0.0)
    {
        sphere.circleRadius = std::sqrt(c);
        sphere.circleText.reset();
    }
    else
    {
        sphere.circleRadius = 0.0;
        sphere.circleText = kNoIntersectionText;
    }
}

void SetRadiusFromCircle(IntersectionSphere& sphere, double d2)
{
    sphere.radius = std::sqrt(sphere.circleRadius * sphere.circleRadius + d2);
    sphere.radiusText.reset();
}

double SphereSpinStep(double modelScale)
{
    const double e = 0.01 * modelScale;
    if (!(e > 0.0) || !std::isfinite(e))
        return 0.001;
    double step = 1.0;
    while (step < e)
        step *= 10.0;
    while (step > e)
        step *= 0.1;
    return step;
}

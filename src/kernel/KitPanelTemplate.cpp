#include "kernel/KitPanelTemplate.h"

#include "kernel/RingTriangulation.h"
#include "kernel/RingVert.h"
#include "kernel/SineTable.h"
#include "kernel/Tolerance.h"

#include <array>
#include <cmath>
#include <memory>

namespace
{
struct KindConstants
{
    int n;
    double cornerR[2];  // acute, obtuse corners (the same for regular kinds)
    double discFrac;
    double insetK;
};

const KindConstants& Constants(int kind)
{
    static const KindConstants kKinds[4] = {
        {3, {1.0 / std::sqrt(3.0), 1.0 / std::sqrt(3.0)}, 0.55, 2.0 * std::sqrt(3.0)},
        {4, {1.0 / std::sqrt(2.0), 1.0 / std::sqrt(2.0)}, 0.7, 2.0},
        {4, {std::sqrt(3.0) / 2.0, 0.5}, 0.42, 4.0 / std::sqrt(3.0)},
        {5, {0.5 / std::sin(kPi / 5.0), 0.5 / std::sin(kPi / 5.0)}, 0.75, 2.0 * std::tan(kPi / 5.0)},
    };
    return kKinds[kind];
}

struct Templates
{
    bool built = false;
    std::array<KitPanelTemplate, 4> kinds;
};

Templates& Store()
{
    static Templates store;
    return store;
}

Vec2D Polar(const Vec2D& centre, double radius, double angle)
{
    return Vec2D{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// Triangulates the counterclockwise ring and appends it to the shape.
void AddRing(const std::vector<Vec2D>& ring, KitPanelTemplate::Shape& shape)
{
    const int base = int(shape.points.size());
    RingVert* r = nullptr;
    for (size_t i = 0; i < ring.size(); ++i)
    {
        const Vec3D pos{ring[i].x, ring[i].y, 0.0};
        if (RingVert* v = AddRingVert(ring[i].x, ring[i].y, nullptr, &pos, r))
            v->index = base + int(i);
    }
    std::unique_ptr<int32_t[]> indices;
    const int count = TriangulateRing(r, indices);
    shape.points.insert(shape.points.end(), ring.begin(), ring.end());
    for (int i = 0; i < count; ++i)
        shape.triangles.push_back(indices[size_t(i)]);
}

void BuildKind(int kind, double sphereRadius, double rodFraction, KitPanelTemplate& t)
{
    const KindConstants& k = Constants(kind);
    const int n = k.n;
    const double s = sphereRadius * rodFraction;
    const double inset = KitPanelInset(kind, s);
    t = KitPanelTemplate();
    t.kind = kind;
    t.numCorners = n;
    t.holeSegments = KitHoleSegmentsPerCorner(n);
    t.holeRadius = 1.2 * s;
    t.discRadius = 0.35 * t.holeRadius;
    double freeAngle[2];
    for (int acute = 1; acute >= 0; --acute)
    {
        const int slot = acute ? 0 : 1;
        t.arcSegments[slot] = KitCornerArcSegments(kind, n, acute, rodFraction, freeAngle[slot]);
        t.tip[slot] = freeAngle[slot] <= 0.0;
    }
    std::vector<Vec2D> corners(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c)
    {
        const double phi = 2.0 * kPi * c / n;
        corners[size_t(c)] = Polar(Vec2D{}, k.cornerR[t.IsAcuteCorner(c) ? 0 : 1], phi);
        t.sideNormals.push_back(kind == 2 ? Polar(Vec2D{}, 1.0, kPi / 3.0 * (c < 2 ? c + 1 : c + 2))
                                          : Polar(Vec2D{}, 1.0, (2 * c + 1) * kPi / n));
    }

    // The rim: each corner's arc from its end at the side before to its end at the side after.
    for (int c = 0; c < n; ++c)
    {
        const int slot = t.IsAcuteCorner(c) ? 0 : 1;
        const int segments = t.arcSegments[slot];
        const double phi = 2.0 * kPi * c / n;
        t.rimCornerStart.push_back(int(t.rim.size()));
        if (!t.tip[slot])
        {
            // Concave, round the ball at the corner.
            const double a = freeAngle[slot];
            for (int i = 0; i <= 2 * segments; ++i)
            {
                const double theta = phi + kPi + a - i * a / segments;
                t.rim.push_back(Polar(corners[size_t(c)], sphereRadius, theta));
                t.rimNormals.push_back(Polar(Vec2D{}, -1.0, theta));
            }
        }
        else
        {
            // Convex, a small tip inside the rods' corner.
            const double m = kind == 2 ? 3.0 : n;
            const double pull = inset * k.cornerR[slot] - 0.1;
            const Vec2D centre = Polar(Vec2D{}, pull, phi);
            for (int i = 0; i <= 2 * segments; ++i)
            {
                const double theta = phi - kPi / m + i * (kPi / m) / segments;
                t.rim.push_back(Polar(centre, 0.05, theta));
                t.rimNormals.push_back(Polar(Vec2D{}, 1.0, theta));
            }
        }
    }
    t.rim.push_back(t.rim.front());
    t.rimNormals.push_back(t.rimNormals.front());

    // The corner discs and their two halves.
    std::vector<int> discOf(static_cast<size_t>(n), -1);
    std::vector<std::array<Vec2D, 9>> nearToFar(static_cast<size_t>(n)), farToNear(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c)
    {
        if (kind == 2 && !t.IsAcuteCorner(c))
            continue;
        const double phi = 2.0 * kPi * c / n;
        KitPanelTemplate::Disc disc;
        disc.corner = c;
        disc.centre = Polar(Vec2D{}, k.discFrac * inset * k.cornerR[t.IsAcuteCorner(c) ? 0 : 1], phi);
        for (int j = 0; j <= 8; ++j)
        {
            nearToFar[size_t(c)][size_t(j)] = Polar(disc.centre, t.discRadius, phi + kPi - j * kPi / 8.0);
            farToNear[size_t(c)][size_t(j)] = Polar(disc.centre, t.discRadius, phi - j * kPi / 8.0);
        }
        for (int j = 0; j < 8; ++j)
        {
            disc.outline[j] = nearToFar[size_t(c)][size_t(j)];
            disc.outline[8 + j] = farToNear[size_t(c)][size_t(j)];
        }
        discOf[size_t(c)] = int(t.discs.size());
        t.discs.push_back(disc);
    }

    // The face, sector by sector: out along corner k's line, round the rim, in along corner k+1's.
    const int h = t.holeSegments;
    for (const bool withHole : {true, false})
        for (int c = 0; c < n; ++c)
        {
            const int next = (c + 1) % n;
            std::vector<Vec2D> ring;
            if (withHole)
                for (int j = (c + 1) * h; j >= c * h; --j)
                    ring.push_back(Polar(Vec2D{}, t.holeRadius, 2.0 * kPi * j / (n * h)));
            else
                ring.push_back(Vec2D{});
            if (discOf[size_t(c)] >= 0)
                ring.insert(ring.end(), nearToFar[size_t(c)].begin(), nearToFar[size_t(c)].end());
            const int segC = t.arcSegments[t.IsAcuteCorner(c) ? 0 : 1];
            for (int i = segC; i <= 2 * segC; ++i)
                ring.push_back(t.rim[size_t(t.CornerArcStart(c) + i)]);
            const int segN = t.arcSegments[t.IsAcuteCorner(next) ? 0 : 1];
            for (int i = 0; i <= segN; ++i)
                ring.push_back(t.rim[size_t(t.CornerArcStart(next) + i)]);
            if (discOf[size_t(next)] >= 0)
                ring.insert(ring.end(), farToNear[size_t(next)].begin(), farToNear[size_t(next)].end());
            AddRing(ring, withHole ? t.open : t.closed);
        }
}
}  // namespace

int KitPanelTemplate::CornerArcCount(int k) const
{
    return 2 * arcSegments[IsAcuteCorner(k) ? 0 : 1] + 1;
}

void KitPanelTemplate::Free()
{
    Store() = Templates();
}

double KitPanelInset(int kind, double rodRadius)
{
    return 1.0 - rodRadius * Constants(kind).insetK;
}

int KitHoleSegmentsPerCorner(int n)
{
    return 14 / n + 1;
}

int KitCornerArcSegments(int kind, int n, bool acute, double rodFraction, double& freeAngle)
{
    const int m = kind == 2 ? (acute ? 3 : 6) : n;
    freeAngle = (kPi / 2.0 - kPi / m) - std::asin(rodFraction);
    if (freeAngle > 0.0)
        return int(std::floor(15.0 * freeAngle / (2.0 * kPi))) + 1;
    freeAngle = -kPi / m;
    return 14 / (2 * m) + 1;
}

void BuildKitPanelTemplates(double sphereRadius, double rodFraction)
{
    Templates& store = Store();
    for (int kind = 0; kind < 4; ++kind)
        BuildKind(kind, sphereRadius, rodFraction, store.kinds[size_t(kind)]);
    store.built = true;
}

const KitPanelTemplate& GetKitPanelTemplate(int kind, double sphereRadius, double rodFraction)
{
    Templates& store = Store();
    if (!store.built)
        BuildKitPanelTemplates(sphereRadius, rodFraction);
    return store.kinds[size_t(kind < 0 ? 0 : kind > 3 ? 3 : kind)];
}

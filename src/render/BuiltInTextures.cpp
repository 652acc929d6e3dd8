#include "render/BuiltInTextures.h"

#include "render/FreeImageInclude.h"
#include "render/PrepareTexture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSide = 128;

// Lattice noise that repeats every `period` cells, so that the pictures tile round spheres and rods.
double Hash(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double Noise(double x, double y, int periodX, int periodY, int seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const double tx = x - fx, ty = y - fy;
    const double sx = tx * tx * (3.0 - 2.0 * tx), sy = ty * ty * (3.0 - 2.0 * ty);
    const auto wrap = [](int v, int p) { return ((v % p) + p) % p; };
    const int x0 = wrap(int(fx), periodX), x1 = wrap(int(fx) + 1, periodX);
    const int y0 = wrap(int(fy), periodY), y1 = wrap(int(fy) + 1, periodY);
    const double a = Hash(x0, y0, seed) + sx * (Hash(x1, y0, seed) - Hash(x0, y0, seed));
    const double b = Hash(x0, y1, seed) + sx * (Hash(x1, y1, seed) - Hash(x0, y1, seed));
    return a + sy * (b - a);
}

// Octaves of noise over the unit square, about 0..1.
double Fractal(double u, double v, int cellsX, int cellsY, int octaves, int seed)
{
    double sum = 0.0, weight = 0.5, total = 0.0;
    for (int o = 0; o < octaves; ++o)
    {
        const int px = cellsX << o, py = cellsY << o;
        sum += weight * Noise(u * px, v * py, px, py, seed + o);
        total += weight;
        weight *= 0.5;
    }
    return sum / total;
}

uint8_t Byte(double c)
{
    return uint8_t(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

void Put(BuiltInTexturePixels& p, int x, int y, double r, double g, double b)
{
    uint8_t* t = &p.rgb[3 * (size_t(y) * p.width + x)];
    t[0] = Byte(r);
    t[1] = Byte(g);
    t[2] = Byte(b);
}

BuiltInTexturePixels Blank(int width, int height)
{
    BuiltInTexturePixels p;
    p.width = width;
    p.height = height;
    p.rgb.assign(size_t(width) * height * 3, 0);
    return p;
}

// The rod: white, which the rod's colour tints, with a dark ring and three bars on one side at the
// middle of its length. x runs along the rod, y round it.
BuiltInTexturePixels KitLogo()
{
    BuiltInTexturePixels p = Blank(kSide, 32);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const double u = (x + 0.5) / p.width, v = (y + 0.5) / p.height;
            bool mark = false;
            // The ring.
            const double dx = (u - 0.42) * p.width, dy = (v - 0.25) * p.height;
            const double r = std::sqrt(dx * dx + dy * dy);
            mark = r >= 3.0 && r <= 5.5;
            // The bars.
            if (u >= 0.47 && u <= 0.60)
                for (const double row : {0.14, 0.25, 0.36})
                    mark = mark || std::fabs(v - row) * p.height <= 1.2;
            const double c = mark ? 0.25 : 1.0;
            Put(p, x, y, c, c, c);
        }
    return p;
}

// A chrome ball's view of a bright sky over a darker ground, with the horizon's sharp edge, as the
// sphere map sees it: each texel is the colour reflected in the ball's normal at that point.
BuiltInTexturePixels Chrome()
{
    BuiltInTexturePixels p = Blank(kSide, kSide);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const double u = 2.0 * (x + 0.5) / p.width - 1.0, v = 1.0 - 2.0 * (y + 0.5) / p.height;
            const double r2 = std::min(u * u + v * v, 1.0);
            const double nz = std::sqrt(1.0 - r2);
            const double up = 2.0 * nz * v;  // the reflected ray's height
            double c;
            if (up >= 0.0)
                c = 0.72 + 0.28 * up + 0.25 * std::exp(-up * 30.0);
            else
                c = 0.30 + 0.15 * std::exp(up * 4.0);
            const double cloud = Fractal((u + 1.0) / 2.0, (v + 1.0) / 2.0, 4, 4, 3, 7) - 0.5;
            c += up >= 0.0 ? 0.08 * cloud : 0.05 * cloud;
            Put(p, x, y, c * 0.97, c * 0.98, std::min(1.0, c * 1.03));
        }
    return p;
}

// The grain runs along x: growth rings bent by noise, with fine streaks.
double WoodShade(int x, int y)
{
    const double u = (x + 0.5) / kSide, v = (y + 0.5) / kSide;
    const double bend = Fractal(u, v, 2, 4, 3, 11);
    const double rings = v * 7.0 + 1.6 * bend;
    const double ring = rings - std::floor(rings);
    const double late = std::pow(std::sin(ring * 3.14159265358979), 6.0);  // dark late wood
    const double streak = Fractal(u, v, 2, 32, 2, 23);
    return std::clamp(0.25 + 0.55 * (1.0 - late) + 0.35 * (streak - 0.5), 0.0, 1.0);
}

BuiltInTexturePixels Wood(bool grey)
{
    BuiltInTexturePixels p = Blank(kSide, kSide);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const double s = WoodShade(x, y);
            if (grey)
            {
                const double c = 0.35 + 0.65 * s;
                Put(p, x, y, c, c, c);
            }
            else
                Put(p, x, y, 0.45 + 0.50 * s, 0.25 + 0.42 * s, 0.10 + 0.25 * s);
        }
    return p;
}

// Grey marble: clouded stone crossed by thin dark veins.
BuiltInTexturePixels Stone()
{
    BuiltInTexturePixels p = Blank(kSide, kSide);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const double u = (x + 0.5) / kSide, v = (y + 0.5) / kSide;
            const double cloud = Fractal(u, v, 4, 4, 5, 31);
            const double turb = Fractal(u, v, 2, 2, 4, 41);
            const double vein = std::pow(std::fabs(std::sin((u + v) * 3.14159265358979 * 3.0 + turb * 9.0)), 0.35);
            const double c = std::clamp(0.40 + 0.45 * cloud + 0.30 * (vein - 0.7), 0.0, 1.0);
            Put(p, x, y, c, c, c);
        }
    return p;
}

GLuint sNames[kBuiltInTextureCount + 1] = {};

bool Upload(GLuint name, const BuiltInTexturePixels& p)
{
    FIBITMAP* image = FreeImage_Allocate(p.width, p.height, 24);
    if (!image)
        return false;
    for (int y = 0; y < p.height; ++y)
    {
        // FreeImage's rows run from the bottom.
        BYTE* row = FreeImage_GetScanLine(image, p.height - 1 - y);
        for (int x = 0; x < p.width; ++x)
        {
            const uint8_t* t = p.At(x, y);
            row[3 * x + FI_RGBA_RED] = t[0];
            row[3 * x + FI_RGBA_GREEN] = t[1];
            row[3 * x + FI_RGBA_BLUE] = t[2];
        }
    }
    TextureRequest r;
    r.name = name;
    r.image = image;
    r.flags = kTextureRepeatS | kTextureRepeatT | kTextureMipmaps;
    const int channels = PrepareTexture(r);
    FreeImage_Unload(image);
    return channels > 0;
}
}  // namespace

BuiltInTexturePixels MakeBuiltInTexturePixels(int number)
{
    switch (number)
    {
    case 1:
        return KitLogo();
    case 2:
        return Chrome();
    case 3:
        return Wood(false);
    case 4:
        return Wood(true);
    case 5:
        return Stone();
    default:
        return {};
    }
}

GLuint GetBuiltInTexture(int number)
{
    if (number < 1 || number > kBuiltInTextureCount)
        return 0;
    GLuint& name = sNames[number];
    if (name && glIsTexture(name))
        return name;
    glGenTextures(1, &name);
    if (!Upload(name, MakeBuiltInTexturePixels(number)))
    {
        glDeleteTextures(1, &name);
        name = 0;
    }
    return name;
}

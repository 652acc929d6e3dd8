#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

// The program's own pictures for materials, drawn by code at start so that nothing is loaded from
// disk: 1 the kit rod's logo, 2 a chrome reflection as a sphere map, 3 wood in colour, 4 the same
// wood in grey (for rainbow colouring, where the lights give the colour), 5 stone in grey.
inline constexpr int kBuiltInTextureCount = 5;

struct BuiltInTexturePixels
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows from the top, three bytes a texel

    const uint8_t* At(int x, int y) const { return &rgb[3 * (size_t(y) * width + x)]; }
};

// The texels of built-in texture 1..5; empty for any other number. The same every time.
BuiltInTexturePixels MakeBuiltInTexturePixels(int number);

// The GL name of built-in texture 1..5 in the current context, made when missing; 0 when it cannot be.
GLuint GetBuiltInTexture(int number);

/*
 * Draws one complete frame into whichever GL context is current, setting all the state it needs
 * each time, so callers need no setup of their own. The caller makes the context current first and
 * swaps buffers afterwards.
 */
#pragma once

// The frame both yardsticks of the start-up benchmark draw: a lit icosahedron, in the fixed pipeline.

#include <GL/gl.h>

#include <cmath>

namespace minimal_gl_scene
{
inline void DrawIcosahedron()
{
    const double p = (1.0 + std::sqrt(5.0)) / 2.0;
    const double v[12][3] = {{-1, p, 0}, {1, p, 0},  {-1, -p, 0}, {1, -p, 0}, {0, -1, p}, {0, 1, p},
                             {0, -1, -p}, {0, 1, -p}, {p, 0, -1},  {p, 0, 1},  {-p, 0, -1}, {-p, 0, 1}};
    const int f[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    glBegin(GL_TRIANGLES);
    for (const auto& face : f)
    {
        // The solid is centred on the origin, so the sum of a face's corners points straight out
        // of it. For {0, 11, 5} that is about (-2.62, 2.62, 2.62), not unit length; GL_NORMALIZE
        // in DrawFrame rescales it for lighting.
        double n[3] = {0, 0, 0};
        for (int c : face)
            for (int k = 0; k < 3; ++k)
                n[k] += v[c][k];
        glNormal3dv(n);
        for (int c : face)
            glVertex3d(v[c][0] / 2, v[c][1] / 2, v[c][2] / 2);
    }
    glEnd();
}

inline void DrawFrame(int width, int height)
{
    glViewport(0, 0, width, height);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = height > 0 ? double(width) / height : 1.0;
    glFrustum(-0.1 * aspect, 0.1 * aspect, -0.1, 0.1, 0.2, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The rotation is applied to the vertices first, so the solid turns about its own centre, 3
    // units ahead and well inside the 0.2 to 20 depth range.
    glTranslated(0, 0, -3);
    glRotated(20, 1, 1, 0);
    DrawIcosahedron();
}
}  // namespace minimal_gl_scene

/*
 * Passes each primitive straight to OpenGL or, while gathering is on, collects its corners in one
 * array that EndPrimitive draws with a single call. The mode, the array and the open flag are
 * shared by all callers, so primitives do not nest, and the gathering switch has to stay the same
 * from a begin to its end.
 */
#include "render/ImmediatePrimitives.h"

#include <GL/gl.h>

#include <vector>

namespace
{
bool gGathered = false;
bool gOpen = false;
GLenum gMode = GL_POINTS;
// Kept between primitives: a pick draws thousands.
std::vector<double> gCorners;
}  // namespace

void SetPrimitivesGathered(bool gathered)
{
    gGathered = gathered;
    gCorners.clear();
    if (!gathered)
        gCorners.shrink_to_fit();
}

bool ArePrimitivesGathered()
{
    return gGathered;
}

bool IsPrimitiveOpen()
{
    return gOpen;
}

void BeginPrimitive(unsigned mode)
{
    gOpen = true;
    if (!gGathered)
    {
        glBegin(mode);
        return;
    }
    gMode = mode;
    gCorners.clear();
}

void PrimitiveVertex(double x, double y, double z)
{
    if (!gGathered)
    {
        glVertex3d(x, y, z);
        return;
    }
    gCorners.insert(gCorners.end(), {x, y, z});
}

void EndPrimitive()
{
    gOpen = false;
    if (!gGathered)
    {
        glEnd();
        return;
    }
    if (gCorners.empty())
        return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // Only positions are gathered, so the other arrays are switched off for this draw; popping the
    // client attributes puts them back.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, gCorners.data());
    // Three doubles make a vertex: a quad's 12 values draw 4 vertices.
    glDrawArrays(gMode, 0, GLsizei(gCorners.size() / 3));
    glPopClientAttrib();
    gCorners.clear();
}

void PrimitiveRect(double x0, double y0, double x1, double y1)
{
    if (!gGathered)
    {
        glRectd(x0, y0, x1, y1);
        return;
    }
    BeginPrimitive(GL_QUADS);
    PrimitiveVertex(x0, y0);
    PrimitiveVertex(x1, y0);
    PrimitiveVertex(x1, y1);
    PrimitiveVertex(x0, y1);
    EndPrimitive();
}

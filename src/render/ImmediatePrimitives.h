#pragma once

// glBegin/glVertex/glEnd for drawings a pick may run. Mesa's selection mode keeps a reference to every
// vertex buffer that immediate-mode drawing fills and never lets it go: half a megabyte a buffer, for
// the life of the program, and a pick of a big model fills hundreds. While a pane picks, the vertices
// are gathered here and drawn from client memory, which selection reads without keeping anything.
// Colours, normals and texture coordinates set between Begin and End only matter to a frame drawn on
// screen, where the calls go straight to OpenGL.

// Set while a pane draws for a pick (glRenderMode(GL_SELECT)).
void SetPrimitivesGathered(bool gathered);
bool ArePrimitivesGathered();

void BeginPrimitive(unsigned mode);
void PrimitiveVertex(double x, double y, double z);
inline void PrimitiveVertex(double x, double y)
{
    PrimitiveVertex(x, y, 0.0);
}
void EndPrimitive();
// Between BeginPrimitive and EndPrimitive, where OpenGL takes only vertex data: a state call or query
// there fails and leaves an error for the next check to find.
bool IsPrimitiveOpen();
// glRect's quad (Mesa draws glRect as a glBegin/glEnd pair).
void PrimitiveRect(double x0, double y0, double x1, double y1);

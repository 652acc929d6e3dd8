#pragma once

class SimplePoly;
struct VertexPair;

// 3D exports of a plain model. Each writes the faces that are neither Temp nor Hidden, in the
// place they stand (the export command turns and sizes the model as its pane shows it first), with
// every coordinate and normal component within 1e-7 of zero written as 0, and answers whether the
// files were written; a file that cannot be opened gives false without a message. DXF and STL take
// triangles: of any other face the first three corners go out, and the first one is reported once.

// DXF R12: a layer of 3DFACEs per face colour, with kExport3DEdges the edges as LINEs in a
// layer "Edges" of their own.
bool ExportDxf(const SimplePoly& poly, const char* path, const char* title, const VertexPair* edges);
// ASCII STL, a solid named after the title.
bool ExportStl(const SimplePoly& poly, const char* path, const char* title);
// Wavefront OBJ with a material per face colour in the MTL file, which is written first.
bool ExportObj(const SimplePoly& poly, const char* objPath, const char* mtlPath, const char* title);
// OFF with the faces' colours.
bool ExportOff(const SimplePoly& poly, const char* path, const char* title);

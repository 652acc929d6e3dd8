#pragma once

class SimplePoly;
struct Export3DScene;
struct VertexPair;

// The scene exports of a plain model, with the conventions of library/SimplePolyExport.h.

// A VRML 2.0 world in metres: the faces, spheres at the vertices with kExport3DVerts, and with
// kExport3DEdges the edges as cylinders (with "SpheresAndCylinders") or lines, and four viewpoints
// from the scene's camera.
bool ExportVrml(const SimplePoly& poly, const char* path, const char* title, const VertexPair* edges,
                const Export3DScene& scene);
// A POV-Ray include file declaring the faces, vertex spheres and edge cylinders, and, unless
// scenePath is null, the scene that renders them on a checkered floor as the pane shows them.
// A scene file that cannot be written is reported here (reported, when given, says so).
bool ExportPov(const SimplePoly& poly, const char* includePath, const char* scenePath, const char* title,
               const VertexPair* edges, const Export3DScene& scene, bool* reported = nullptr);

#pragma once

#include "kernel/Vec3D.h"

#include <vector>

class FaceVert;

// A mesh cut into facelets over a Poly's elements (a stellation's surface), as the Poly's face
// drawing and selection use it. The mesh sits above the model: its owner hands it over through this
// face, and a Poly never builds one.
class FaceletMesh
{
public:
    virtual ~FaceletMesh() = default;

    // The facelets lying on the element, filled, at (position + offset) times scale; a negative
    // color[0] takes each facelet's own colour on the side it shows the viewer, and with pictures
    // a facelet shows its element's picture as the element's own face would.
    virtual void DrawElementFacelets(const FaceVert& element, const Vec3D& offset, double scale, const float color[4],
                                     bool pictures) const = 0;
    // The corners of the facelets lying on the elements, each once, added to points.
    virtual void CollectElementVertices(const std::vector<const FaceVert*>& elements, const Vec3D& offset,
                                        double scale, std::vector<Vec3D>& points) const = 0;
    // The sides of the facelets lying on the elements; reflex sides only in the dashed pass, the
    // others only in the solid one; with cutColours only the cuts, in their colours.
    // All elements in one draw: a ring of coplanar faces drawn member by member switched the line
    // pattern and made a draw call per side, which a software driver pays for dearly.
    virtual void DrawElementEdges(const std::vector<const FaceVert*>& elements, const Vec3D& offset, double scale,
                                  bool dashed, bool cutColours) const = 0;
    // The running index in the mesh of the first facelet lying on the element; -1 for none.
    virtual int GetFaceletIndex(const FaceVert& element) const = 0;
    // No edge of the mesh selected.
    virtual void ClearSelectedEdge() = 0;
};

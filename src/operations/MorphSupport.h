#pragma once

#include "kernel/ColorRGB.h"
#include "kernel/Vec3D.h"
#include "model/MorphGeometry.h"

#include <cstdint>
#include <memory>

class ElemList;
class FaceVert;
class SimpleFace;
class SimplePoly;
class SimpleVert;

// Collects the faces of one morph converter: corners merged within 1e-7, counts kept, the common
// ending applied by Finish. Owned by the converter for one call.
class MorphBuilder
{
public:
    // A model with room for the counts (it grows past them); false when memory runs out.
    bool Begin(int numVerts, int numFaces);
    // Null for a corner that is not finite: a piece with such a corner is left out.
    SimpleVert* Vertex(const Vec3D& pos);
    // A face of n corners with both colours, the opacity and the order of its rotational symmetry;
    // null, and nothing added, when a corner is not finite or there are fewer than 3. With sources
    // (one element per corner), each vertex takes the colours of the element of the first corner
    // merged into it.
    SimpleFace* Face(const Vec3D* corners, int n, const ColorRGB& color, float opacity, int rots,
                     const FaceVert* const* sources = nullptr);
    int NumFaces() const { return mNextFace; }
    std::unique_ptr<SimplePoly> Finish(double t, uint32_t extraFlags);

private:
    std::unique_ptr<SimplePoly> mModel;
    int mNextVert = 0;
    int mNextFace = 0;
};

// Names the morph "Dual Morph t%", adds the keep flags and checks the model (telling the user what
// is wrong); null when it is not valid.
std::unique_ptr<SimplePoly> FinishMorph(std::unique_ptr<SimplePoly> model, double t, uint32_t extraFlags);
// Tells the user (unless the flags ask for quiet) that a 4D model has no such morph.
void Message4DMorph(uint32_t flags);
// Twice the edge count of a closed side.
int CountSides(const ElemList& list);
// Both colours and the opacity of the element.
void SetVertexColor(SimpleVert* vert, const FaceVert& element);

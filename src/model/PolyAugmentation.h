#pragma once

class FaceVert;

// The augmentation a Poly carries while solids are added to its faces. The operations module
// defines it (its Augmenter) and makes it on a model's first use; the Poly owns it, clears it with
// the model, and asks it which faces its preview covers.
class PolyAugmentation
{
public:
    virtual ~PolyAugmentation() = default;

    // As when the model is made again or destroyed: nothing to add, no preview.
    virtual void Clear() = 0;
    // After the model's symmetry changed under a running preview: matches the faces again.
    virtual void Rebuild() = 0;
    // This view shows the preview, whose copies hide the faces they lie on.
    virtual bool PreviewHidesAttachFaces(const void* view) const = 0;
    // A copy of the preview lies on the face (the chosen face always counts).
    virtual bool PreviewCovers(const FaceVert* face) const = 0;
};

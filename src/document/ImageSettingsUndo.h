#pragma once

#include "document/UndoItem.h"
#include "kernel/Transform3D.h"

#include <cstdint>

// The placement settings of the image on the selected face, captured when a change of one image opens
// its step (move, scale, rotate, fit, flip, projection, orientation, boundary, border colour and the
// flags) and exchanged on undo and redo. Dropped at close when nothing changed.
class ImageSettingsUndo : public UndoItem
{
public:
    // Null without a model, for a 4D model and when the selected face (or the element in scope) has
    // no image.
    static ImageSettingsUndo* Capture(int kind);

    // While one lives, items capture the image of this element instead of the selected face's: the
    // image lists and Options for All Images change images of other faces.
    class ScopedElement
    {
    public:
        explicit ScopedElement(const void* element);
        ~ScopedElement();
        ScopedElement(const ScopedElement&) = delete;
        ScopedElement& operator=(const ScopedElement&) = delete;

    private:
        const void* mPrevious;
    };

    int32_t GetSize() const override { return 96; }
    bool CloseUndo() override;
    bool Apply(bool undo) override;

    struct Settings
    {
        int owner = -1;  // the element that places the image, faces first
        uint32_t flags = 0;
        int projection = 0;
        int wrap = 0;
        float borderColor[3] = {0, 0, 0};
        double uOffset = 0, vOffset = 0;
        double rotationAngle = 0, snappedAngle = 0;
        Transform3D placement;
        Transform3D rotation;
        double height = 0, stretch = 0;
    };

private:
    explicit ImageSettingsUndo(int kind) : UndoItem(kind) {}

    int mFace = -1;  // the element whose image it is, faces first
    Settings mSettings;
};

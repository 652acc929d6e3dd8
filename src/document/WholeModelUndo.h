#pragma once

#include "document/UndoItem.h"
#include "kernel/Mat4.h"
#include "render/ViewSnapshot.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ColorUndo;
class ImageUndo;
class Poly;
class TextListUndo;
class SimplePoly;
struct LibraryEntry;

// The whole model before a change that replaces it: a plain copy of the model, its library entry
// and the document's path texts. Applying it builds the stored copy into the current model (with
// the transition of the kind's occasion) and keeps the model it replaced instead, so the item then
// holds the other direction. A copy that cannot be rebuilt stays stored for a later try.
//
// With the program's own capture the item restores exactly what the user had: the base model in
// its role with the side shown and the panes' base and dual roles, the model scale, the names, and
// a model built from a vertex configuration built from it again (so its kind, midradius, dual and
// nets are those a fresh open gives), with its colours, texts and pictures.
class WholeModelUndo : public UndoItem
{
public:
    // The model as a plain model, marked to keep its orientation, centre, size and colours; null
    // when it cannot be converted.
    using CaptureFunction = std::function<std::unique_ptr<SimplePoly>(Poly& poly)>;
    // Makes the model from a plain model; false when it cannot.
    using RebuildFunction = std::function<bool(const SimplePoly& simplePoly, Poly& poly)>;
    // Null functions restore the program's own (rebuilding has none until models can be built from
    // plain models; until then nothing is recorded).
    static void SetModelFunctions(CaptureFunction capture, RebuildFunction rebuild);

    // The item for a change of the kind on the current model; null without a model, without a way
    // to rebuild it, or when it cannot be captured.
    static WholeModelUndo* Capture(int kind);

    WholeModelUndo(int kind, std::unique_ptr<SimplePoly> model, const LibraryEntry* entry, std::string pathName,
                   std::string ownFilePath);
    ~WholeModelUndo() override;

    int32_t GetSize() const override;
    bool Apply(bool undo) override;

    const SimplePoly* GetStoredModel() const { return mModel.get(); }
    const LibraryEntry* GetStoredEntry() const { return mEntry; }
    const std::string& GetStoredPathName() const { return mPathName; }

    // What the program's own capture keeps beside the plain copy.
    struct Roles
    {
        bool showDual = false;
        std::vector<int> paneTypes;  // the model panes' view types, in pane order
        // How the user had turned the model in 4D in each pane, and the cross-section's 4D frame.
        std::vector<Mat4> rotations4D;
        // Each pane's camera as the user saw it (invalid while a fit was pending) and its size then.
        struct Camera
        {
            ViewSnapshot snapshot;
            int width = 0, height = 0;
        };
        std::vector<Camera> cameras;
        // The settings the nets were cut by then: nets cut otherwise take other room.
        int32_t maxFacesPerNet = 0, coincEdgeMethod = 0, colorPagesMode = 0;
        Mat4 sliceFrame;
        double scale = 1.0;
        std::string baseName, dualName, comments, link;
        // A model built from a vertex configuration: its text and the build's flags.
        std::string configuration;
        uint32_t templateFlags = 0;
        // What a model matched again comes without: its colours, texts and pictures.
        std::unique_ptr<ColorUndo> colors;
        std::unique_ptr<TextListUndo> texts;
        std::unique_ptr<ImageUndo> images;
    };

private:
    std::unique_ptr<SimplePoly> mModel;
    const LibraryEntry* mEntry;
    std::string mPathName;
    std::string mOwnFilePath;
    std::unique_ptr<Roles> mRoles;  // null with a capture function of a test's
};

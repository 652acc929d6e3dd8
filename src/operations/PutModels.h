#pragma once

#include "kernel/ColorRGB.h"

#include <memory>
#include <string>

class FaceVert;
class Poly;
class SimplePoly;

// How Poly > Put Models on Faces/Vertices places its copies; the dialog keeps one set for the run.
struct PutModelsOptions
{
    static constexpr int kOnFaces = 0;
    static constexpr int kOnVerts = 1;

    static constexpr int kApplyOne = 0;
    static constexpr int kApplySameType = 1;
    static constexpr int kApplySameShapeAndSize = 2;
    static constexpr int kApplySameShape = 3;
    static constexpr int kApplyAll = 4;

    static constexpr int kColorFromSource = 0;
    static constexpr int kColorSingle = 1;
    static constexpr int kColorNew = 2;

    static constexpr int kSizeFitElement = 0;
    static constexpr int kSizeFitSmallest = 1;
    static constexpr int kSizeOfPart = 2;

    static constexpr int kHeightTightBox = 0;
    static constexpr int kHeightSphere = 1;

    int placement = kOnFaces;
    int applyTo = kApplyOne;
    int colorMode = kColorFromSource;
    ColorRGB singleColor{1.0f, 0.0f, 0.0f};
    int sizeMode = kSizeFitSmallest;
    std::string scale = "1.0";
    std::string height = "0";  // percent
    int heightReference = kHeightTightBox;
};

// The compound of base (the shown side of the current model, consumed) with copies of model, one
// on each element that the options choose starting from anchor (a face of the shown side, or a
// vertex of it): each copy turned to match its element, sized from it and lifted above it. The
// model's colours are set here; it stays the caller's. Null, after telling the user, when a copy
// would be scaled to nothing, and when nothing is served; a cancel keeps the copies made so far.
std::unique_ptr<SimplePoly> PutModelsOnElements(Poly& current, FaceVert* anchor, std::unique_ptr<SimplePoly> base,
                                                SimplePoly& model, const PutModelsOptions& options);

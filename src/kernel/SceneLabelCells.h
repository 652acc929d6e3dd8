#pragma once

#include "kernel/SceneTextReach.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// Keeps to each cell of the window one label of a list of scene texts, the nearest to the eye. A
// big model shown whole has tens of thousands of face and edge labels big enough to read piled on
// each other on screen, each laid out and drawn every frame; kept to one a cell, a frame draws no
// more labels than fit the pane, and zoomed in every label shows. The labels are offered first,
// then the kept ones are drawn. Made for one list in one frame by the code that draws it.
class SceneLabelCells
{
public:
    explicit SceneLabelCells(const SceneTextReach& reach) : mReach(reach) {}

    // Offers label number index (rising from call to call) of the size at the anchor. One that
    // cannot show is never kept; a selected one, or one the reach cannot place, always is.
    void Offer(int index, const Vec3D& anchor, double size, bool selected = false);
    // The labels kept, in the order offered.
    std::vector<int> Kept() const;

private:
    struct Holder
    {
        int index;
        double depth;
    };

    const SceneTextReach& mReach;
    std::unordered_map<int64_t, Holder> mCells;
    std::vector<int> mAlways;
};

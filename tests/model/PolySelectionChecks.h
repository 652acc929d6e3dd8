#pragma once

#include "ElementFixtures.h"

#include "kernel/Shell.h"
#include "model/Poly.h"
#include "support/PolyBuilder.h"
#include "support/RecordingShell.h"

#include <string>

// What the selection tests share: a shell that records the selections shown, a typed cube.
namespace poly_selection_test
{
// Records the Model Info selections and what the views are asked to do; two views, one of a type
// that shows the model's name.
class SelectionShell : public RecordingShell
{
public:
    void SelectInfoElementItem(int kind, int index, int flag) override
    {
        calls.push_back("Item " + std::to_string(kind) + " " + std::to_string(index) + " " + std::to_string(flag));
    }
    void InvalidateCrossSectionViews(int) override { calls.push_back("CrossSection"); }
    void* NextView(void* view) override
    {
        if (!view)
            return &mViews[0];
        return view == &mViews[0] ? &mViews[1] : nullptr;
    }
    int ViewTypeCode(void* view) override { return *static_cast<int*>(view); }
    void UpdateViewTitle(void* view) override { calls.push_back("Title " + std::to_string(ViewTypeCode(view))); }
    void RequestViewFit(void* view, int) override { calls.push_back("Fit " + std::to_string(ViewTypeCode(view))); }

    const std::string& Last(const std::string& prefix) const
    {
        static const std::string none;
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->compare(0, prefix.size(), prefix) == 0)
                return *it;
        return none;
    }

private:
    int mViews[2] = {0x4001, 0x2};
};

// The cube with edges and one face type and one vertex type.
inline void BuildTypedCube(Poly& poly)
{
    BuildPoly(poly, CubeSpec(), true);
    OneTypePerSide(poly);
}
}  // namespace poly_selection_test

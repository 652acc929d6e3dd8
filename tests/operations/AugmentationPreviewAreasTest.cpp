// The augmentation's preview leaves out the areas of the faces its copies stand on.

#include "FaceAreasFixture.h"

#include "kernel/ColorRGB.h"
#include "model/FaceType.h"
#include "model/StellationOptions.h"
#include "operations/Augmenter.h"

#include <gtest/gtest.h>

namespace loop_type_holder_faces_test
{
TEST_F(FaceAreasTest, AugmentationPreviewLeavesOutAreasOfTargetFacesOnly)
{
    int view = 0;
    FaceType* plain = AddFaceType(mPoly, false, {f}, 1);
    FaceType* target = AddFaceType(mPoly, false, {g}, 2);
    FaceType* mirror = AddFaceType(mPoly, false, {h}, 3);
    (void)plain;
    Augmenter& augmenter = GetAugmenter(mPoly);
    augmenter.mFace = h;
    // The address of a local int stands for a view; preview and drawer share it, so the rows are
    // drawn as the preview's own view.
    augmenter.mPreviewView = &view;
    mDrawer.shellView = &view;

    struct Case
    {
        const char* name;
        uint32_t augmenterFlags;
        bool targetFlag;        // g's own type is a target
        bool mirrorFlag;        // g's mirror type is a target
        bool reflexible;        // "Maintain Reflexibility"
        ColorRGB gColor;
        double drawnArea;
    };
    const ColorRGB grey{0.5f, 0.5f, 0.5f}, blue{0, 0, 1};
    const Case kCases[] = {
        {"g's type is a target", 0x4000, true, false, false, blue, 4.0},
        {"no face choice in the flags", 0, true, false, false, blue, 6.0},
        {"g's type is no target", 0x4000, false, false, false, blue, 6.0},
        {"mirror type a target, reflexibility kept", 0x8000, false, true, true, blue, 4.0},
        {"mirror type a target, reflexibility off", 0x8000, false, true, false, blue, 6.0},
        {"same colour asked, colours differ", 0x4000 | Augmenter::kOnlySameColor, true, false, false, blue, 6.0},
        {"same colour asked and given", 0x4000 | Augmenter::kOnlySameColor, true, false, false, grey, 4.0},
        {"coincident faces kept", 0x4000 | Augmenter::kKeepCoincidentFaces, true, false, false, blue, 6.0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        augmenter.mFlags = c.augmenterFlags;
        target->mFlags = c.targetFlag ? kFaceTypeAugmentTarget : 0u;
        // The link is set from g's type to h's; the mirror rows mark only h's type and need this
        // link to reach g.
        target->mMirrorFace = mirror;
        mirror->mFlags = c.mirrorFlag ? kFaceTypeAugmentTarget : 0u;
        StoreStellationOptions(c.reflexible ? kCriteriaReflexible : 0);
        g->mColor = c.gColor;
        Recolor();
        EXPECT_NEAR(TotalArea(Draw(false, false)), c.drawnArea, 1e-12);
    }
    // Another view than the preview's draws everything.
    int other = 0;
    // The last row left g's type a target, so with 0x4000 alone the settings equal the first
    // row's, which drew 4.0; only the view differs.
    mDrawer.shellView = &other;
    augmenter.mFlags = 0x4000;
    EXPECT_NEAR(TotalArea(Draw(false, false)), 6.0, 1e-12);
    // The augmenter is reached through the fixture's mPoly, which outlives this body, so the local
    // view's address must not stay in it.
    augmenter.mPreviewView = nullptr;
    augmenter.mFace = nullptr;
}
}  // namespace loop_type_holder_faces_test

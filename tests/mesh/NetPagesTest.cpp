// Nets laid out on printed pages and drawn on paper: the copies counted, the packer's rules, the fit
// questions, the paper-change warning, the invariants of real layouts, and what a page of nets draws.

#include "NetPagesFixture.h"

#include "kernel/IntersectionSphere.h"
#include "kernel/NetTabSettings.h"
#include "kernel/FaceImage.h"
#include "kernel/PaperOutput.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/RenderSettings.h"
#include "kernel/ScriptedServices.h"
#include "kernel/SphereOptions.h"
#include "kernel/UnitSettings.h"
#include "mesh/Net.h"
#include "mesh/StellationMesh.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/PolyElement.h"
#include "mesh/NetPagePrinting.h"
#include "mesh/NetPages.h"
#include "mesh/NetTab.h"
#include "kernel/Tolerance.h"
#include "model/StellationSettings.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace net_pages_test
{
namespace
{
using NetPagesTest = NetPagesTestFixture<>;
}  // namespace

// Checks both ways of choosing the number of copies: the model's own nets plus extras, and a fixed
// number for each type.
TEST_F(NetPagesTest, CopiesAreCountedAndSpareCopiesShowTheFirstNet)
{
    std::unique_ptr<Model3D> model = Synthetic({{3, 400, 400}, {1, 300, 300}});
    // The extras apply to each type separately: 3 + 2 = 5 copies of the first and 1 + 2 = 3 of the
    // second.
    GetUnitSettings().mNumExtraNets = 2;
    EXPECT_EQ(model->CountCopiesToPrint(nullptr, false), 5 + 3);
    NetType* type = model->mNetTypes;
    EXPECT_EQ(type->mNumToPlace, 5);
    int lowest = 0;
    // The page is large enough for all eight copies, so reading the items of the first page alone
    // sees every one.
    NetPage* pages = model->LayOutPages(PageRect{0, 100000, 100000, 0}, 8, lowest, nullptr, false);
    ASSERT_TRUE(pages);
    std::vector<const Net*> ofFirstType;
    for (const PageItem* item : Items(pages))
        if (item->mNet->mNetType == type)
            ofFirstType.push_back(item->mNet);
    // The spare copies do not cycle through the type's nets: the fourth and the fifth both show
    // net 0.
    const std::vector<const Net*> expected = {&type->mNets[0], &type->mNets[1], &type->mNets[2], &type->mNets[0],
                                              &type->mNets[0]};
    EXPECT_EQ(ofFirstType, expected);
    FreeNetPages(pages);

    GetUnitSettings().mPrintGivenNumNets = true;
    // The given number replaces both the type's own count and the extras, which are still set to
    // 2: 4 copies of each of 2 types make 8.
    GetUnitSettings().mNumNetsToPrint = 4;
    EXPECT_EQ(model->CountCopiesToPrint(nullptr, false), 8);
    for (const NetType* t = model->mNetTypes; t; t = t->mNext)
        EXPECT_EQ(t->mNumToPlace, 4);
}

TEST_F(NetPagesTest, NothingToPrintGivesOneEmptyPage)
{
    Built cube = BuildNets("Cube");
    ASSERT_TRUE(cube.mesh && cube.mesh->mNetTypes);
    // A colour the cube's facelets do not have, so the colour filter leaves no copy to place.
    const ColorRGB absent{0.123f, 0.456f, 0.789f};
    const int total = cube.mesh->CountCopiesToPrint(&absent, false);
    EXPECT_EQ(total, 0);
    int lowest = 0;
    NetPage* pages = cube.mesh->LayOutPages(PageRect{0, 10000, 10000, 0}, total, lowest, &absent, false);
    // The result is a real page rather than null, so code that walks the pages has one to work on.
    ASSERT_TRUE(pages);
    EXPECT_EQ(CountNetPages(pages), 1);
    EXPECT_EQ(pages->GetNumItems(), 0);
    FreeNetPages(pages);
}

// The packer's rules one at a time, each on a page small enough to work out by hand.
TEST_F(NetPagesTest, PlacementRules)
{
    int total = 0, lowest = 0;
    {
        SCOPED_TRACE("a net wider than the page that fits turned is placed turned");
        std::unique_ptr<Model3D> model = Synthetic({{1, 3000, 1000}});
        // The order is left, top, right, bottom. The box of 6000 x 2000 is wider than 5000, but
        // turned it takes 2100 x 6100 with its spacing and fits.
        const PageRect page{0, 10000, 5000, 0};
        EXPECT_EQ(CheckNetsFitPage(model.get(), page), 0);
        NetPage* pages = LayOutAll(*model, page, total, lowest);
        ASSERT_TRUE(pages);
        ASSERT_EQ(pages->GetNumItems(), 1);
        EXPECT_TRUE(pages->mFirst->mRotated);
        FreeNetPages(pages);
    }
    struct TieCase
    {
        const char* name;
        double rx, ry;
        bool turned;
    };
    // Cells of 1000 x 500 and 500 x 1000 (with the spacing) on a square page: one copy fits either way.
    const TieCase ties[] = {{"upright needs less height", 450, 200, false},
                            {"turned needs less height", 200, 450, true},
                            {"a tie keeps it upright", 450, 450, false}};
    for (const TieCase& c : ties)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Model3D> model = Synthetic({{1, c.rx, c.ry}});
        // The page is exactly as large as the longer side of the cell, so the packer must also
        // accept a cell that fills the page to the last twip.
        NetPage* pages = LayOutAll(*model, PageRect{0, 1000, 1000, 0}, total, lowest);
        ASSERT_TRUE(pages);
        ASSERT_EQ(pages->GetNumItems(), 1);
        // Turning must win by needing less height. With equal radii both ways need 1000, and the
        // copy stays upright.
        EXPECT_EQ(pages->mFirst->mRotated, c.turned);
        FreeNetPages(pages);
    }
    {
        SCOPED_TRACE("neighbouring boxes are a spacing apart, half a spacing from the edges");
        std::unique_ptr<Model3D> model = Synthetic({{2, 1000, 500}});
        // The left edge is 200 rather than 0, to show that positions are measured from the page
        // rectangle and not from the origin.
        NetPage* pages = LayOutAll(*model, PageRect{200, 9000, 20000, 0}, total, lowest);
        ASSERT_TRUE(pages);
        const std::vector<const PageItem*> items = Items(pages);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_FALSE(items[0]->mRotated);
        // The centre lies at 200 + 50 + 1000 = 1250.
        EXPECT_EQ(items[0]->mX, 200 + kSpacing / 2 + 1000);
        EXPECT_EQ(items[0]->mY, 9000 - kSpacing / 2 - 500);
        // Right edge of the first box to left edge of the second: the centres are 1250 and 3350,
        // so 2350 - 2250 = 100.
        EXPECT_EQ((items[1]->mX - 1000) - (items[0]->mX + 1000), kSpacing);
        EXPECT_EQ(items[1]->mY, items[0]->mY);
        // The lowest point used includes the spacing around the box: one row of 1000 + 100 below
        // 9000 ends at 7900.
        EXPECT_EQ(lowest, 9000 - (1000 + kSpacing));
        FreeNetPages(pages);
    }
    {
        SCOPED_TRACE("page 1 starts FirstPageTop lower");
        SetFirstPageTop(2000);
        // Cells of 1000 x 1000. The first page has only the lower 1000 of its 3000 left, one row
        // of three, so the fourth copy opens a second page.
        std::unique_ptr<Model3D> model = Synthetic({{4, 450, 450}});
        NetPage* pages = LayOutAll(*model, PageRect{0, 3000, 3000, 0}, total, lowest);
        ASSERT_TRUE(pages);
        ASSERT_GE(CountNetPages(pages), 2);
        // This comes to 500 on the first page against 2500 on the second, where the lowered top no
        // longer applies.
        EXPECT_EQ(pages->mFirst->mY, 3000 - 2000 - kSpacing / 2 - 450);
        EXPECT_EQ(pages->mNext->mFirst->mY, 3000 - kSpacing / 2 - 450);
        FreeNetPages(pages);
    }
}

TEST_F(NetPagesTest, TheSecondPackingPassStands)
{
    // Mixed sizes that leave copies over: the page holds what a second pass from scratch packs.
    std::unique_ptr<Model3D> model = Synthetic({{7, 1700, 900}, {9, 800, 700}, {20, 300, 250}});
    // The cells need 7 x 3500 x 1900 + 9 x 1700 x 1500 + 20 x 700 x 600 = 77.9 million square
    // twips and the page has 48 million, so copies must be left over.
    const PageRect page{0, 8000, 6000, 0};
    int total = 0, lowest = 0;
    NetPage* pages = LayOutAll(*model, page, total, lowest);
    ASSERT_TRUE(pages);
    ASSERT_GE(CountNetPages(pages), 2);
    const int onFirst = pages->GetNumItems();
    FreeNetPages(pages);

    // Counted again so that the direct packing starts with the same numbers to place as the layout
    // did.
    int remaining = model->CountCopiesToPrint(nullptr, false);
    // Lives on the stack, unlike the pages a layout returns, so it is not passed to FreeNetPages.
    NetPage fresh;
    PackNetsOnPage(&fresh, page.left, page.top, page.right, page.bottom, model->mNetTypes, remaining, false, nullptr, false);
    EXPECT_EQ(onFirst, fresh.GetNumItems());
}

// Follows one net that is too large through the fit check, a cancelled question, printing across
// pages and a refused layout.
TEST_F(NetPagesTest, NetsLargerThanThePageAskToScaleDownOrPrintAcrossPages)
{
    // A box of 12000 x 2000 beside two of 800 x 800, on pages of 5000 x 5000.
    std::unique_ptr<Model3D> model = Synthetic({{1, 6000, 1000}, {2, 400, 400}});
    const PageRect page{0, 5000, 5000, 0};
    // The fit check reads the number of copies to place for each type, so they must be counted
    // before it.
    model->CountCopiesToPrint(nullptr, false);
    // 2 means that a net about to be printed is too large, 1 that only a net with no copy to place
    // is, and 0 that all fit.
    EXPECT_EQ(CheckNetsFitPage(model.get(), page), 2);
    // With no copies of the large type to place, the same box drops from the first kind of misfit
    // to the second.
    model->mNetTypes->mNumToPlace = 0;
    EXPECT_EQ(CheckNetsFitPage(model.get(), page), 1);

    NetLayout layout;
    layout.mLayoutRect = page;
    const double scale = GetUnitSettings().mScale;
    // Cancel stops the job.
    mScripted.services.cancelUnanswered = true;
    // LayOut reports a cancelled job as -2 and must leave the scale alone.
    EXPECT_EQ(layout.LayOut(model.get(), false, false, 160), -2);
    EXPECT_EQ(GetUnitSettings().mScale, scale);
    // "Print full size": the small boxes share the first page; the large one takes a row of three
    // pages (4900 of its width on each), at full size.
    mScripted.services.Clear();
    // An answer is the index of the button: 0 scales down, 1 prints at full size, 2 cancels.
    mScripted.services.PushAnswer(1);
    // The zero put into the large type's count above does not carry over, because LayOut counts
    // the copies itself: one page for the small boxes and three for the large one.
    ASSERT_EQ(layout.LayOut(model.get(), false, false, 160), 4);
    ASSERT_EQ(mScripted.services.CountCalls("Question"), 1);
    const ScriptedServices::Call* call = mScripted.services.LastCall("Question");
    char expected[300];
    // CalcFitScale gives an absolute scale, so it is divided by the present one to get the factor
    // shown. The 0.99 leaves a margin of one percent.
    std::snprintf(expected, sizeof expected,
                  "Nets don't fit on pages.\nWould you like to scale down the model\nso that they just fit?\n\n(Will "
                  "be reduced by a factor of %g)\n[Scale down|Print full size|Cancel]",
                  0.99 * CalcFitScale(model.get(), page) / scale);
    EXPECT_EQ(call->text, expected);
    EXPECT_EQ(GetUnitSettings().mScale, scale);
    const NetType* large = model->mNetTypes;
    ASSERT_EQ(large->mRadiusX, 6000);
    const std::vector<const PageItem*> first = Items(layout.mPages);
    ASSERT_EQ(first.size(), 2u);
    for (const PageItem* item : first)
        EXPECT_NE(item->mNet->mNetType, large);
    // Every point of the large box lands inside some page, and only its part is on each.
    int pages = 1;
    // The pages after the first each hold one item for the same net, its centre shifted so that
    // another stretch falls on the paper.
    std::vector<const PageItem*> parts;
    for (const NetPage* p = layout.mPages->mNext; p; p = p->mNext, ++pages)
    {
        const std::vector<const PageItem*> items = Items(p);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->mNet, large->GetFirstNet());
        EXPECT_FALSE(items[0]->mRotated);
        EXPECT_EQ(items[0]->mY, 5000 - kSpacing / 2 - 1000);
        parts.push_back(items[0]);
    }
    EXPECT_EQ(pages, 4);
    ASSERT_EQ(parts.size(), 3u);
    // The centre is at 6050, so the box runs from 50 to 12050. At 4900 a page, 12000 twips need
    // three pages.
    EXPECT_EQ(parts[0]->mX, kSpacing / 2 + 6000);  // the box starts half a spacing in
    // Samples the box every 250 twips, 49 x 9 points with the corners included.
    for (double x = -6000; x <= 6000; x += 250)
        for (double y = -1000; y <= 1000; y += 250)
        {
            int shown = 0;
            for (const PageItem* item : parts)
            {
                const Vec2D q = item->ToPage(Vec2D{x, y});
                // Neighbouring parts may repeat a strip, so a point can count on more than one
                // page; the check below asks for at least one.
                shown += q.x >= page.left && q.x <= page.right && q.y >= page.bottom && q.y <= page.top;
            }
            EXPECT_GE(shown, 1) << x << ", " << y;
        }

    // More pages than a printout may take: refused with the message of a failed layout.
    GetUnitSettings().mScale = scale * 100.0;
    mScripted.services.Clear();
    NetLayout another;
    another.mLayoutRect = page;
    mScripted.services.PushAnswer(1);
    // The same -2 as for Cancel. What tells the two apart is the message box checked next.
    EXPECT_EQ(another.LayOut(model.get(), false, false, 160), -2);
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mScripted.services.LastCall("MessageBox")->text.rfind("Failed to fit nets on pages.", 0), 0u);
    EXPECT_FALSE(another.mPages);
}

TEST_F(NetPagesTest, NetsOfOtherColoursTooLargeAskWithNamedButtons)
{
    // One colour per page, and the large box is of no colour printed now: the other question.
    std::unique_ptr<Model3D> model = Synthetic({{1, 6000, 1000}});
    const PageRect page{0, 5000, 5000, 0};
    const double scale = GetUnitSettings().mScale;
    // Each case gives the button pressed, the value LayOut must return and whether the scale may
    // change.
    struct Case
    {
        const char* name;
        int answer;
        int pages;
        bool scaled;
    };
    // Going on returns a single page, as a layout with nothing to place does. Cancel returns -2.
    const Case cases[] = {{"Scale down", 0, 1, true}, {"Print full size", 1, 1, false}, {"Cancel", 2, -2, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first case scales the model down, so every case starts again from the full scale.
        GetUnitSettings().mScale = scale;
        mScripted.services.Clear();
        mScripted.services.PushAnswer(c.answer);
        NetLayout layout;
        layout.mLayoutRect = page;
        EXPECT_EQ(layout.LayOut(model.get(), true, false, 160), c.pages);
        ASSERT_EQ(mScripted.services.CountCalls("Question"), 1);
        const std::string& asked = mScripted.services.LastCall("Question")->text;
        // Searching backwards from position 0 can only match at the start, so this tests the
        // beginning of the text.
        EXPECT_EQ(asked.rfind("The nets you are currently printing fit on pages,", 0), 0u) << asked;
        EXPECT_NE(asked.find("[Scale down|Print full size|Cancel]"), std::string::npos) << asked;
        EXPECT_EQ(GetUnitSettings().mScale != scale, c.scaled);
    }
    GetUnitSettings().mScale = scale;
}

TEST_F(NetPagesTest, ANetWhoseDrawingFitsAPageIsPrintedWholeWithoutAsking)
{
    // The cube's net at 4 cm edges with its tabs; its cell adds the tab allowance on every side
    // and the spacing, more than what is drawn.
    Built cube = BuildNets("Cube");
    ASSERT_TRUE(cube.mesh && cube.mesh->mNetTypes);
    Model3D& mesh = *cube.mesh;
    // Every edge of a cube has the same length, so one edge sets the scale for the whole net.
    const Edge3D& edge = mesh.mNetTypes->GetFirstNet()->mFirstFace->mEdges[0];
    UnitSettings& units = GetUnitSettings();
    // 4 cm is about 2268 twips, at 1440 to the inch. Dividing by the edge's length in twips at
    // scale 1 gives the scale wanted.
    units.mScale = 2268.0 / (Vec3Distance(edge.mVert->mPos, edge.GetEndVert()->mPos) * units.mTwipsPerUnit);
    // The scale is set first, so the radii, the copied layouts and the tabs measured below all
    // belong to the 4 cm size.
    mesh.SetNetBBoxRadii();
    mesh.CopyNetLayouts();
    mesh.CreateTabs();
    // Every point that gets ink: the facelets' corners and the outlines of the tabs.
    std::vector<Vec2D> drawn;
    int tabs = 0;
    for (const Face3D* f = mesh.mNetTypes->GetFirstNet()->mFirstFace; f; f = f->mNextInNet)
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            const Edge3D& e = f->mEdges[size_t(k)];
            drawn.push_back(e.mNetPos);
            if (e.mTab)
                for (const Vec2D& p : e.mTab->GetOutline())
                    drawn.push_back(p);
            tabs += e.mTab != nullptr;
        }
    // Without tabs the drawing would be the bare facelets, and the test would miss the case it is
    // about.
    ASSERT_GT(tabs, 0);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const Vec2D& p : drawn)
    {
        minX = std::min(minX, units.ModelToTwips(p.x)), maxX = std::max(maxX, units.ModelToTwips(p.x));
        minY = std::min(minY, units.ModelToTwips(p.y)), maxY = std::max(maxY, units.ModelToTwips(p.y));
    }
    // The larger of width and height, rounded up, so that a square page of this side takes the
    // drawing either way up.
    const int drawing = int(std::ceil(std::max(maxX - minX, maxY - minY)));
    const double scale = units.mScale;

    // A square page a little larger than the drawing: too small for the cell, and no question.
    const PageRect fits{0, drawing + 2, drawing + 2, 0};
    mesh.CountCopiesToPrint(nullptr, false);
    const NetType& type = *mesh.mNetTypes;
    // A check of the setup: the cell must really be too large for this page, or the absence of a
    // question would show nothing.
    ASSERT_GT(units.ModelToTwipsRounded(2.0 * std::max(type.mRadiusX, type.mRadiusY)), fits.right - kSpacing);
    // If a question came up after all, it would count as cancelled and LayOut would return -2
    // instead of one page.
    mScripted.services.cancelUnanswered = true;
    NetLayout layout;
    layout.mLayoutRect = fits;
    ASSERT_EQ(layout.LayOut(&mesh, false, false, 160), 1);
    EXPECT_EQ(mScripted.services.CountCalls("Question"), 0);
    EXPECT_EQ(units.mScale, scale);
    const std::vector<const PageItem*> items = Items(layout.mPages);
    ASSERT_EQ(items.size(), 1u);
    // A net cut across pages has a text naming the part; a whole net has none.
    EXPECT_EQ(items[0]->GetPartText(), "");
    for (const Vec2D& p : drawn)
    {
        const Vec2D q = items[0]->ToPage(p);
        EXPECT_TRUE(q.x >= fits.left && q.x <= fits.right && q.y >= fits.bottom && q.y <= fits.top) << q.x << ", " << q.y;
    }

    // A page smaller than the drawing: the question, with its three answers; Cancel stops.
    const PageRect tooSmall{0, drawing - 20, drawing - 20, 0};
    // A new layout, so no answer or page from the first one can take part.
    NetLayout smaller;
    smaller.mLayoutRect = tooSmall;
    EXPECT_EQ(smaller.LayOut(&mesh, false, false, 160), -2);
    ASSERT_EQ(mScripted.services.CountCalls("Question"), 1);
    const std::string& asked = mScripted.services.LastCall("Question")->text;
    EXPECT_EQ(asked.rfind("Nets don't fit on pages.", 0), 0u) << asked;
    EXPECT_NE(asked.find("[Scale down|Print full size|Cancel]"), std::string::npos) << asked;
    EXPECT_EQ(units.mScale, scale);
}

// The page rectangle of a job can come out a few twips smaller at the next page or in the next
// printout of the job (another context's font metrics for the header): the answer given for the job
// holds, also when handed to another layout, and nothing is asked again.
TEST_F(NetPagesTest, AnAnswerToScaleDownHoldsWhenThePaperChangesALittle)
{
    // The answer is the button's index, and scaled says whether that button changes the scale.
    struct AnswerCase
    {
        const char* name;
        int answer;
        bool scaled;
    };
    // "Scale down" and "Print full size".
    const AnswerCase kCases[] = {{"scaled down", 0, true}, {"printed across pages", 1, false}};
    for (const AnswerCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Model3D> model = Synthetic({{1, 6000, 1000}});
        // Read inside the loop, which ends by putting this value back, so both cases start from
        // the same scale.
        const double scale = GetUnitSettings().mScale;
        RecordingShell shell;
        ScopedShell scopedShell(&shell);
        NetLayout layout;
        layout.mLayoutRect = PageRect{0, 5000, 5000, 0};
        mScripted.services.Clear();
        mScripted.services.PushAnswer(c.answer);
        ASSERT_GT(layout.LayOut(model.get(), false, false, 160), 0);
        const std::string& asked = mScripted.services.LastCall("Question")->text;
        // Skips the ten characters of "factor of " and reads the number after them; strtod stops
        // at the closing bracket.
        const double announced = std::strtod(asked.c_str() + asked.find("factor of ") + 10, nullptr);
        int maxPage = CountNetPages(layout.mPages);
        // Top 10 twips and right 5 twips less than the rectangle that was answered for.
        const PageRect smaller{0, 4990, 4995, 0};
        // The rectangle differs, so the pages are laid out anew. Only one answer was pushed, and
        // the count of questions must stay at one.
        ASSERT_TRUE(layout.CheckLayout(model.get(), smaller, maxPage, false, false, 160));
        EXPECT_EQ(mScripted.services.CountCalls("Question"), 1) << "asked again";
        NetLayout printed;
        // Handed over before LayOut, since that is where the question would be asked.
        printed.SetFitAnswer(layout.GetFitAnswer());
        // Smaller again, so the second layout cannot simply match either rectangle the first one
        // saw.
        printed.mLayoutRect = PageRect{0, 4980, 4990, 0};
        ASSERT_GT(printed.LayOut(model.get(), false, false, 160), 0);
        EXPECT_EQ(mScripted.services.CountCalls("Question"), 1) << "the printing layout asked again";
        if (c.scaled)
        {
            // The margin of one percent is about 50 twips of 5000, while the rectangle has lost at
            // most 20, so the scale chosen at the first answer still fits.
            EXPECT_EQ(CheckNetsFitPage(model.get(), printed.mLayoutRect), 0) << "scaled to an earlier rectangle";
            // One step to undo, by the factor the question named, and the Info bar told.
            EXPECT_EQ(shell.Count("Undo " + std::to_string(kUndoKindScale)), 1);
            // The message prints the factor with six significant digits, hence the tolerance. A
            // second scaling would move the ratio away from the announced value.
            EXPECT_NEAR(GetUnitSettings().mScale / scale, announced, 1e-5);
            EXPECT_GE(shell.Count("Info 1"), 1);
        }
        else
        {
            EXPECT_EQ(GetUnitSettings().mScale, scale);
            EXPECT_EQ(shell.Count("Undo " + std::to_string(kUndoKindScale)), 0);
        }
        GetUnitSettings().mScale = scale;
    }
}

TEST_F(NetPagesTest, APaperChangeIsToldWithBothPageCounts)
{
    // Cells of 1900 x 1900: two go side by side on a page 4000 wide and three on one 6000 wide,
    // all in a single row.
    std::unique_ptr<Model3D> model = Synthetic({{6, 900, 900}});
    NetLayout layout;
    int maxPage = 0;
    // The first layout of a job tells nothing.
    ASSERT_TRUE(layout.CheckLayout(model.get(), PageRect{0, 2000, 4000, 0}, maxPage, false, false, 160));
    // Six copies at two a page. The count comes back through maxPage.
    EXPECT_EQ(maxPage, 3);
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
    // The same paper again: nothing laid out again, nothing told.
    ASSERT_TRUE(layout.CheckLayout(model.get(), PageRect{0, 2000, 4000, 0}, maxPage, false, false, 160));
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
    ASSERT_TRUE(layout.CheckLayout(model.get(), PageRect{0, 2000, 6000, 0}, maxPage, false, false, 160));
    // Six copies at three a page.
    EXPECT_EQ(maxPage, 2);
    const ScriptedServices::Call* call = mScripted.services.LastCall("MessageBox");
    // Guards the use of the pointer below, which is null when no message was shown.
    ASSERT_TRUE(call);
    EXPECT_EQ(call->text, "Paper size has changed!\nPrintout will now take 2 pages (was 3).");
}

TEST_F(NetPagesTest, TheTwoDOutputClipsToThePrintableRectangle)
{
    RecordingDevice device;
    // The same order as a page rectangle: left, top, right, bottom.
    PaperOutput out(device, 0, 1000, 1000, 0);
    // A text is kept or dropped by its reference point. The edge itself counts as inside, so 1000
    // is printed and 1001 is not.
    out.DrawText2D(1001, 500, "outside");
    out.DrawText2D(1000, 500, "edge");
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_EQ(device.texts[0].text, "edge");

    // Both ends lie to the right of the rectangle, so nothing of the line may reach the device.
    out.DrawLine2DCoords(1100, -50, 1500, 2000);
    EXPECT_TRUE(device.lines.empty());
    // Crosses the left edge: the outer end is moved to x = 0 and the inner end stays where it is.
    out.DrawLine2DCoords(-500, 500, 500, 500);
    ASSERT_EQ(device.lines.size(), 1u);
    EXPECT_EQ(device.lines[0].x1, 0);
    EXPECT_EQ(device.lines[0].x2, 500);

    // A right triangle with legs of 1000. Its long side runs along x + y = 2000 and just touches
    // the corner (1000, 1000), so the clipped shape is a full square.
    const Vec2D triangle[3] = {{500, 500}, {1500, 500}, {500, 1500}};
    out.FillPolygon2D(3, triangle);
    ASSERT_EQ(device.polygons.size(), 1u);
    for (size_t k = 0; k < device.polygons[0].size(); ++k)
    {
        EXPECT_GE(device.polygons[0][k], 0);
        EXPECT_LE(device.polygons[0][k], 1000);
    }
    // The part inside: the triangle cut by x = 1000 and y = 1000, the square 500 .. 1000.
    const std::vector<int>& p = device.polygons[0];
    double area = 0.0;
    // Sums the cross products of successive corners. The list is flat, x then y, so the next
    // corner is two entries on and wraps at the end.
    for (size_t k = 0; k < p.size(); k += 2)
    {
        const size_t next = (k + 2) % p.size();
        area += double(p[k]) * p[next + 1] - double(p[next]) * p[k + 1];
    }
    // The sum is twice the area, signed by the direction of travel: 500 x 500 = 250000.
    EXPECT_DOUBLE_EQ(std::fabs(area) / 2.0, 250000.0);
}

TEST_F(NetPagesTest, GreyShadingByPlaneTypeAndNoneFillsNothing)
{
    // With a single plane type there is no range to spread, and the result is white.
    EXPECT_EQ(GreyOfPlaneType(0, 1, 0.25), 0xFFFFFFu);
    // The shade grows evenly from white to the maximum: with three types the middle one takes half
    // of 0.25, so 0.875 x 255 rounds to 223, and the darkest 0.75 x 255 to 191.
    const uint32_t mid = uint32_t(std::lround((1.0 - 0.25 / 2.0) * 255.0));
    const uint32_t dark = uint32_t(std::lround((1.0 - 0.25) * 255.0));
    // Triangles, squares and pentagons: three plane types.
    Built rid = BuildNets("Rhombicosidodecahedron");
    ASSERT_TRUE(rid.mesh && rid.mesh->mNetTypes);
    GetUnitSettings().mPrintShadeMax = 0.25f;
    GetUnitSettings().mScale = 3000.0 / GetUnitSettings().mTwipsPerUnit;
    PageItem item;
    item.mNet = rid.mesh->mNetTypes->GetFirstNet();
    // The middle of the paper, so the net has equal room on all sides.
    item.mX = item.mY = 20000;
    NetPrintOptions options;
    options.textFontHeight = 160;
    for (const int shading : {kPrintShadingNone, kPrintShadingGreyscale})
    {
        SCOPED_TRACE(shading);
        RecordingDevice device;
        PaperOutput out(device, 0, 40000, 40000, 0);
        options.shading = shading;
        PrintNetItem(out, item, options);
        // A set, because many facelets share a plane type. Repeating the grey in all three
        // channels turns 223 into 0xDFDFDF and 191 into 0xBFBFBF.
        std::set<uint32_t> greys(device.fills.begin(), device.fills.end());
        if (shading == kPrintShadingNone)
            EXPECT_TRUE(device.fills.empty());
        else
            EXPECT_EQ(greys, (std::set<uint32_t>{0xFFFFFFu, mid * 0x010101u, dark * 0x010101u}));
    }
}

TEST_F(NetPagesTest, FoldsAreDrawnOnceAndCutsFromBothSides)
{
    Built cube = BuildNets("Cube");
    ASSERT_TRUE(cube.mesh && cube.mesh->mNetTypes);
    GetUnitSettings().mScale = 3.0;
    // Switched on so that a concave fold would be dotted, which gives the check on the pen below
    // its meaning.
    GetUnitSettings().mPrintDashedLines = true;
    PageItem item;
    item.mNet = cube.mesh->mNetTypes->GetFirstNet();
    item.mX = item.mY = 30000;
    RecordingDevice device;
    PaperOutput out(device, 0, 60000, 60000, 0);
    PrintNetItem(out, item, NetPrintOptions{});
    // Each of the five folds once; the seven cut pairs from both sides: 5 + 14 edge lines.
    std::map<std::vector<int>, int> segments;
    for (const RecordingDevice::LineRec& l : device.lines)
    {
        // Leaves only the lines of the net's edges, which are drawn with either of these two pens.
        if (l.pen != kPaperPenEdge && l.pen != kPaperPenDot)
            continue;
        // The ends are sorted by coordinate, so a segment drawn in the opposite direction falls on
        // the same key and would raise its count to 2.
        ++segments[{std::min(l.x1, l.x2), std::min(l.y1, l.y2), std::max(l.x1, l.x2), std::max(l.y1, l.y2)}];
        EXPECT_EQ(l.pen, kPaperPenEdge);  // a cube's folds are all convex
    }
    // Six squares have 24 sides. Five folds take up ten of them, and the other 14 are cut, so 5 +
    // 14 = 19 different segments.
    EXPECT_EQ(segments.size(), 19u);
    for (const auto& [key, count] : segments)
        EXPECT_EQ(count, 1);
}

TEST_F(NetPagesTest, ConcaveFoldsAreDottedAndStraightRunsMarkedAtAnyScale)
{
    struct Case
    {
        const char* name;
        const char* model;
        // The highest layer number whose cells are kept; 99 takes in every layer.
        int lastLayer;
    };
    // Stellations: their facelets meet at concave folds, and some run straight through vertices.
    const Case cases[] = {{"small stellated dodecahedron", "Dodecahedron", 1},
                          {"great stellated dodecahedron", "Dodecahedron", 3},
                          {"echidnahedron", "Icosahedron", 99},
                          {"second stellation of the icosahedron", "Icosahedron", 2}};
    GetUnitSettings().mPrintDashedLines = true;
    int totalConcave = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto model = OpenNamed(c.model);
        ASSERT_TRUE(model);
        Stellation* st = GetFaceStellation(model->poly);
        // The cells walked below exist only once the stellation has been built.
        CreateStellation(model->poly, st, kStellationBuilt);
        ASSERT_TRUE(st->IsBuilt());
        // Sets every cell explicitly, so no earlier choice remains. A cell without a layer is left
        // out.
        for (StellationCell* cell = st->mFirstCell; cell; cell = cell->next)
            StellationCell::SetIncluded(cell, cell->mLayer && cell->mLayer->mNumber <= c.lastLayer);
        Model3D* mesh = GetStellationMesh(*st, false);
        ASSERT_TRUE(mesh);
        // Made without nets here, so they are created before the net types are read.
        mesh->CreateNets();
        ASSERT_TRUE(mesh->mNetTypes);
        for (const NetType* type = mesh->mNetTypes; type; type = type->mNext)
        {
            const Net* net = type->GetFirstNet();
            // What the drawing should contain, worked out from the mesh flags and net positions
            // and not from the drawing code.
            int straight = 0, concave = 0;
            for (const Face3D* f = net->mFirstFace; f; f = f->mNextInNet)
                for (int k = 0; k < f->mType->mNumSides; ++k)
                {
                    const Edge3D& e = f->mEdges[size_t(k)];
                    const Edge3D* n = e.GetNext();
                    const Edge3D* g = n->GetNext();
                    // a runs along this edge and d along the next one. Their cross product is zero
                    // when the corner between them lies on a straight line.
                    const Vec2D a{n->mNetPos.x - e.mNetPos.x, n->mNetPos.y - e.mNetPos.y};
                    const Vec2D d{g->mNetPos.x - n->mNetPos.x, g->mNetPos.y - n->mNetPos.y};
                    // Counts a corner only if both edges meeting there are cut, since only then is
                    // it on the outline.
                    straight += !((e.mFlags | n->mFlags) & kEdge3DJoinBits) && std::fabs(a.x * d.y - a.y * d.x) <= 1e-7;
                    // A fold is skipped on the side marked as already joined, so it counts once,
                    // while a cut counts from both facelets. A dihedral above pi is concave.
                    concave += !(e.mFlags & kEdge3DJoinedOtherSide) && e.mDihedral > kPi;
                }
            totalConcave += concave;
            // Two scales, because the marks keep their length on paper however large the net is
            // printed.
            for (const double cm : {2.0, 9.0})
            {
                SCOPED_TRACE(cm);
                GetUnitSettings().mScale = cm;
                PageItem item;
                item.mNet = type->GetFirstNet();
                item.mX = item.mY = 100000;
                RecordingDevice device;
                PaperOutput out(device, 0, 200000, 200000, 0);
                PrintNetItem(out, item, NetPrintOptions{});
                int marks = 0, dotted = 0;
                for (const RecordingDevice::LineRec& l : device.lines)
                {
                    dotted += l.pen == kPaperPenDot;
                    // One millimetre is 56.69 twips. Line ends are whole twips, so the measured
                    // length may be off by a little.
                    marks += l.pen == kPaperPenEdge && std::fabs(std::hypot(l.x2 - l.x1, l.y2 - l.y1) - 56.69) < 1.0;
                }
                EXPECT_EQ(marks, straight);
                EXPECT_EQ(dotted, concave);
            }
        }
    }
    // Without a concave edge in any of the models the dotted counts would agree at zero and show
    // nothing.
    EXPECT_GT(totalConcave, 0);
}

TEST_F(NetPagesTest, AVertexOnAStraightStretchOfTheOutlineGetsAMillimetreMark)
{
    // A square of the cube's net with its corner between two cut edges moved onto the line through
    // its neighbours: that corner now lies on a straight stretch of the outline.
    Built cube = BuildNets("Cube");
    ASSERT_TRUE(cube.mesh && cube.mesh->mNetTypes);
    Net* net = cube.mesh->mNetTypes->GetFirstNet();
    Edge3D* moved = nullptr;
    for (Face3D* f = net->mFirstFace; f && !moved; f = f->mNextInNet)
        for (int k = 0; k < 4 && !moved; ++k)
        {
            Edge3D& e = f->mEdges[size_t(k)];
            // Looks for a corner between two cut edges; moving a corner that belongs to a fold
            // would also disturb the neighbouring facelet.
            if (!((e.mFlags | e.GetNext()->mFlags) & kEdge3DJoinBits))
                moved = e.GetNext();
        }
    ASSERT_TRUE(moved);
    // Both neighbours are copied as values before the corner is moved to the midpoint between
    // them.
    const Vec2D a = moved->GetPrev()->mNetPos, c = moved->GetNext()->mNetPos;
    moved->mNetPos = Vec2D{(a.x + c.x) / 2.0, (a.y + c.y) / 2.0};
    for (const double cm : {1.0, 12.0})
    {
        SCOPED_TRACE(cm);
        GetUnitSettings().mScale = cm;
        PageItem item;
        item.mNet = net;
        item.mX = item.mY = 100000;
        RecordingDevice device;
        PaperOutput out(device, 0, 200000, 200000, 0);
        PrintNetItem(out, item, NetPrintOptions{});
        int x = 0, y = 0;
        // The mark starts at the corner itself, so its rounded page point is what picks the mark
        // out from the other edge lines.
        item.ToPageRounded(moved->mNetPos, x, y);
        // Counts marks at this one corner. The direction check uses the dot product with the
        // outline, which bounds the mark's drift along it to one twip.
        int marks = 0;
        for (const RecordingDevice::LineRec& l : device.lines)
            if (l.pen == kPaperPenEdge && l.x1 == x && l.y1 == y && std::fabs(std::hypot(l.x2 - l.x1, l.y2 - l.y1) - 56.69) < 1.0)
            {
                ++marks;
                // Square to the outline.
                EXPECT_NEAR((l.x2 - l.x1) * (c.x - a.x) + (l.y2 - l.y1) * (c.y - a.y), 0.0, 1.0 * std::hypot(c.x - a.x, c.y - a.y));
            }
        EXPECT_EQ(marks, 1);
    }
}

// Prints the same net upright and turned: the upright copy is checked for spacing, then serves as
// the reference for the turned one.
TEST_F(NetPagesTest, EdgeTextsStandALineApartAndTurnWithTheCopy)
{
    Built cube = BuildNets("Cube");
    ASSERT_TRUE(cube.mesh && cube.mesh->mNetTypes);
    GetUnitSettings().mScale = 3.0;
    NetPrintOptions options;
    options.textFontHeight = 160;
    // All three texts at once, so that each cut edge has several lines to set apart.
    options.printFlags = kPrintConnectionIds | kPrintDihedrals | kPrintLengths;
    std::vector<RecordingDevice::TextRec> upright;
    // Upright must come first, as the turned pass compares with the texts it stored.
    for (const bool turned : {false, true})
    {
        PageItem item;
        item.mNet = cube.mesh->mNetTypes->GetFirstNet();
        item.mRotated = turned;
        item.mX = item.mY = 30000;
        RecordingDevice device;
        PaperOutput out(device, 0, 60000, 60000, 0);
        PrintNetItem(out, item, options);
        ASSERT_FALSE(device.texts.empty());
        if (!turned)
        {
            upright = device.texts;
            // A cut edge writes its number, its dihedral and its length, each a line further out.
            for (size_t i = 0; i + 2 < device.texts.size(); ++i)
            {
                const auto& a = device.texts[i];
                const auto& b = device.texts[i + 1];
                // Keeps only a pair in which a plain number is followed by a text with a degree
                // sign, a connection number and its dihedral.
                if (a.text.find_first_not_of("0123456789") != std::string::npos || b.text.find("\xC2\xB0") == std::string::npos)
                    continue;
                // One font height apart. The tolerance covers the rounding of both reference
                // points.
                EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 160.0, 1.5);
                EXPECT_EQ(a.degrees, b.degrees);
                EXPECT_EQ(b.text, "90\xC2\xB0");
            }
            // The comparison below is for the turned copy only.
            continue;
        }
        ASSERT_EQ(device.texts.size(), upright.size());
        for (size_t i = 0; i < upright.size(); ++i)
        {
            EXPECT_EQ(device.texts[i].text, upright[i].text);
            // The texts come in the same order for both copies, so they can be compared by index,
            // and each has turned with the paper by a quarter turn.
            EXPECT_DOUBLE_EQ(device.texts[i].degrees, upright[i].degrees + 90.0);
        }
    }
}
TEST_F(NetPagesTest, AlikeNetsPrintedAsCopiesNumberEachCutOnBothItsSides)
{
    // Nets of five faces: two of them alike, laid on each other with facelets that sit on rotation
    // axes meeting from other corners.
    GetUnitSettings().mMaxFacesPerNet = 5;
    Built ti = BuildNets("Truncated Icosahedron");
    ASSERT_TRUE(ti.mesh && ti.mesh->mNetTypes);
    // Net 0 is the one the copies are laid on, so the search for a turned facelet starts at net 1.
    bool turned = false;
    for (const NetType* t = ti.mesh->mNetTypes; t; t = t->mNext)
        for (int k = 1; k < t->mNumNets; ++k)
            for (const Face3D* f = t->mNets[size_t(k)].mFirstFace; f; f = f->mNextInNet)
                turned = turned || f->mCopyTurn != 0;
    // A check of the setup: without a turned facelet the test would pass without touching the case
    // it is for.
    ASSERT_TRUE(turned);
    // Edges of 4 cm, with room for every number.
    const Edge3D& edge = ti.mesh->mNetTypes->GetFirstNet()->mFirstFace->mEdges[0];
    UnitSettings& units = GetUnitSettings();
    // 2268 twips are 4 cm, and the edges of this solid are all equal.
    units.mScale = 2268.0 / (Vec3Distance(edge.mVert->mPos, edge.GetEndVert()->mPos) * units.mTwipsPerUnit);
    NetPrintOptions options;
    options.textFontHeight = 160;
    options.printFlags = kPrintConnectionIds;
    // Tallied over all the nets together, because the two sides of a cut can lie in different
    // nets.
    std::map<std::string, int> printed;
    int copies = 0;
    // Prints each net of a type and not only the first: alike nets share a shape, but their cuts
    // carry their own numbers.
    for (const NetType* t = ti.mesh->mNetTypes; t; t = t->mNext)
        for (int k = 0; k < t->mNumNets; ++k, ++copies)
        {
            PageItem item;
            item.mNet = &t->mNets[size_t(k)];
            item.mX = item.mY = 200000;
            RecordingDevice device;
            PaperOutput out(device, 0, 400000, 400000, 0);
            PrintNetItem(out, item, options);
            for (const auto& text : device.texts)
                ++printed[text.text];
        }
    // 32 faces at no more than five to a net need at least seven nets.
    EXPECT_EQ(copies, 7);
    // 32 faces in 7 nets leave 90 - 25 = 65 cuts, numbered 0 to 64, each written on its two sides.
    ASSERT_EQ(printed.size(), 65u);
    // Looks each number up by its text, so a gap in the numbering shows as 0 and a repeated number
    // as more than 2.
    for (int n = 0; n < 65; ++n)
        EXPECT_EQ(printed[std::to_string(n)], 2) << n;
}

// The page rectangle a recorded text covers: its width along its direction about the reference
// point (the baseline's centre) and from the baseline to most of the font's height above it.
std::vector<Vec2D> TextCover(const RecordingDevice::TextRec& t, RecordingDevice& device)
{
    const double a = t.degrees * kPi / 180.0;
    const Vec2D dir{std::cos(a), std::sin(a)}, up{-std::sin(a), std::cos(a)};
    // Slightly less than the full half width and height, so texts that merely touch do not count
    // as overlapping. "Length 4" has 8 bytes, so w = 0.48 x 800 = 384, and h = 0.7 x 160 = 112.
    const double w = 0.48 * device.TextWidth(t.text), h = 0.7 * device.FontHeight(kPaperFontText);
    // Turns a distance along the text and a distance above its baseline into a page point.
    auto at = [&](double s, double u) { return Vec2D{t.x + s * dir.x + u * up.x, t.y + s * dir.y + u * up.y}; };
    // The corners go round the rectangle in order, as the convex overlap test takes a polygon.
    return {at(-w, 0.0), at(w, 0.0), at(w, h), at(-w, h)};
}

TEST_F(NetPagesTest, EdgeTextsNeverOverlapEachOtherOrTheLinesOfTheNet)
{
    // The truncated icosahedron's one-net and five-face nets leave gaps of 12 degrees between
    // faces, where texts written outside both edges would meet; the corners' angles stand inside.
    for (const uint32_t flags : {kPrintLengths, kPrintLengths | kPrintFaceAngles})
        for (const int maxFaces : {1000000, 5})
        {
            // Names the combination in a failure, as the checks are the same for all four.
            SCOPED_TRACE(std::to_string(maxFaces) + (flags & kPrintFaceAngles ? " with angles" : ""));
            GetUnitSettings().mMaxFacesPerNet = maxFaces;
            Built ti = BuildNets("Truncated Icosahedron");
            ASSERT_TRUE(ti.mesh && ti.mesh->mNetTypes);
            const Edge3D& edge = ti.mesh->GetFace(0)->mEdges[0];
            // Scales the edges to length 4, so every length label reads "Length 4" and can be
            // recognised by its text.
            GetUnitSettings().mScale = 4.0 / Vec3Distance(edge.mVert->mPos, edge.GetEndVert()->mPos);
            NetPrintOptions options;
            options.textFontHeight = 160;
            options.printFlags = flags;
            for (const NetType* type = ti.mesh->mNetTypes; type; type = type->mNext)
            {
                PageItem item;
                item.mNet = type->GetFirstNet();
                item.mX = item.mY = 100000;
                RecordingDevice device;
                PaperOutput out(device, 0, 200000, 200000, 0);
                PrintNetItem(out, item, options);
                // Every edge once: a fold from one side, each side of a cut from its own face;
                // every corner of every face.
                int labelled = 0, corners = 0;
                // Each side of every facelet as a segment on the page, with folds entered from
                // both facelets.
                std::vector<std::vector<Vec2D>> lines;
                for (const Face3D* f = item.mNet->mFirstFace; f; f = f->mNextInNet)
                    for (int k = 0; k < f->mType->mNumSides; ++k)
                    {
                        const Edge3D& e = f->mEdges[size_t(k)];
                        // The solid has 12 x 5 + 20 x 6 = 180 sides. Its single net has 31 folds,
                        // each labelled from one side only, which leaves 149 labels.
                        labelled += !(e.mFlags & kEdge3DJoinedOtherSide);
                        ++corners;
                        lines.push_back({item.ToPage(e.mNetPos), item.ToPage(e.GetNext()->mNetPos)});
                    }
                int lengths = 0, angles = 0, overlaps = 0, crossings = 0;
                std::vector<std::vector<Vec2D>> covers;
                for (const RecordingDevice::TextRec& t : device.texts)
                {
                    const bool length = t.text == "Length 4";
                    lengths += length;
                    // The corner angles of the regular pentagon and the regular hexagon, the only
                    // faces of this solid.
                    angles += t.text == "108\xC2\xB0" || t.text == "120\xC2\xB0";
                    covers.push_back(TextCover(t, device));
                    // Only the length texts are held against the lines. The angles are checked
                    // against the other texts further down.
                    if (length)
                        for (const auto& line : lines)
                            crossings += ConvexOverlap(covers.back(), line, 1e-9);
                }
                EXPECT_EQ(lengths, labelled);
                EXPECT_EQ(angles, flags & kPrintFaceAngles ? corners : 0);
                // Accounts for every text recorded, so an unexpected label cannot slip past the
                // two counts.
                EXPECT_EQ(int(device.texts.size()), lengths + angles);
                // Compares each pair once, angles included.
                for (size_t i = 0; i < covers.size(); ++i)
                    for (size_t j = i + 1; j < covers.size(); ++j)
                        overlaps += ConvexOverlap(covers[i], covers[j], 1e-9);
                EXPECT_EQ(overlaps, 0);
                EXPECT_EQ(crossings, 0);
            }
        }
}

// The sphere list and the cell-line switches are program-wide.
class PrintedOverlaysTest : public NetPagesTest
{
protected:
    void SetUp() override
    {
        // The base fixture prepares the unit settings first; TearDown undoes the steps in the
        // opposite order.
        NetPagesTest::SetUp();
        mSpheres = GetSphereOptions();
        mStellation = GetStellationSettings();
    }
    void TearDown() override
    {
        // Empties the sphere list, which is not part of the saved options and would otherwise
        // carry over to the next test.
        FreeIntersectionSpheres();
        GetSphereOptions() = mSpheres;
        GetStellationSettings() = mStellation;
        NetPagesTest::TearDown();
    }

private:
    SphereOptions mSpheres;
    StellationSettings mStellation;
};

// Signed distance of p from the line through a and b, positive on the left.
double LeftOf(const Vec2D& a, const Vec2D& b, const Vec2D& p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The cross product divided by the length of the line, which gives a true distance. The points
    // a and b must differ.
    return (dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
}

// Works out where each sphere cuts the plane of a facelet, then checks the recorded arcs and rings
// against those circles.
TEST_F(PrintedOverlaysTest, SphereCirclesArePrintedInsideEachFaceletWithRingsAtTheirCentres)
{
    Built octa = BuildNets("Octahedron");
    ASSERT_TRUE(octa.mesh && octa.mesh->mNetTypes);
    const double twipsPerUnit = 1000.0;
    GetUnitSettings().mScale = twipsPerUnit / GetUnitSettings().mTwipsPerUnit;
    const Net* net = octa.mesh->mNetTypes->GetFirstNet();
    const Face3D* first = net->mFirstFace;
    // The distance from the origin to the face's plane. It is the same for all eight faces of the
    // octahedron.
    const double d = Vec3Length(first->mElement->mCentre);
    const Vec2D* q[3] = {&first->mEdges[0].mNetPos, &first->mEdges[1].mNetPos, &first->mEdges[2].mNetPos};
    const Vec2D mid{(q[0]->x + q[1]->x + q[2]->x) / 3, (q[0]->y + q[1]->y + q[2]->y) / 3};
    // The distance from a triangle's centre to its side. For these equal-sided triangles the
    // corners are twice as far away.
    const double inRadius = std::fabs(LeftOf(*q[0], *q[1], mid));
    struct Case
    {
        const char* name;
        // Given as the circle on the plane, because that decides how the facelet cuts it; the
        // sphere's radius is derived from it.
        double circle;  // in model units; < 0: a sphere that just touches the planes
        bool show, turned;
        int arcs;
    };
    // Half the inner radius stays clear of the sides. One and a half lies between the sides at 1
    // and the corners at 2, so each side cuts the circle and three arcs remain, one towards each
    // corner.
    const Case kCases[] = {
        {"inside every face", 0.5 * inRadius, true, false, 1},
        {"cut by the three sides", 1.5 * inRadius, true, false, 3},
        {"cut by the three sides, turned copy", 1.5 * inRadius, true, true, 3},
        {"touching the planes", -1.0, true, false, 0},
        {"intersections off", 0.5 * inRadius, false, false, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Removes the previous case's sphere, whose circles would otherwise be printed as well.
        FreeIntersectionSpheres();
        // Pythagoras: a sphere of this radius about the origin meets a plane at distance d in a
        // circle of radius c.circle. With radius d it only touches.
        const double radius = c.circle < 0.0 ? d : std::sqrt(d * d + c.circle * c.circle);
        AppendIntersectionSphere(radius * GetUnitSettings().GetScale(), d * d);
        GetSphereOptions().showIntersectionsOnNets = c.show;
        GetSphereOptions().showCircleCentresOnNets = true;
        PageItem item;
        item.mNet = octa.mesh->mNetTypes->GetFirstNet();
        item.mRotated = c.turned;
        item.mX = item.mY = 20000;
        RecordingDevice device;
        PaperOutput out(device, 0, 40000, 40000, 0);
        PrintNetItem(out, item, NetPrintOptions{});
        int arcLines = 0;
        for (const RecordingDevice::LineRec& l : device.lines)
            arcLines += l.pen == kPaperPenCell;
        const int faces = octa.mesh->GetNumFaces();
        // A whole circle and a cut piece are both drawn as 120 segments: 8 x 120 = 960 lines for
        // the full circles and 2880 for three arcs a face.
        EXPECT_EQ(arcLines, c.arcs * 120 * faces);
        const bool marked = c.show && c.circle > 0.0;
        // Three rings for each face, 24 in all. The touching sphere leaves a point and no rings,
        // even with the centres switched on.
        ASSERT_EQ(device.ellipses.size(), marked ? 3u * size_t(faces) : 0u);
        // Each face's corners on the page and its centre, the foot of the spheres' centre.
        struct Placed { Vec2D corner[3]; Vec2D centre; double sign; int lines = 0; };
        std::vector<Placed> placed;
        for (const Face3D* f = net->mFirstFace; f; f = f->mNextInNet)
        {
            Placed p;
            for (int k = 0; k < 3; ++k)
                p.corner[k] = item.ToPage(f->mEdges[size_t(k)].mNetPos);
            p.centre = Vec2D{(p.corner[0].x + p.corner[1].x + p.corner[2].x) / 3,
                             (p.corner[0].y + p.corner[1].y + p.corner[2].y) / 3};
            // Makes the inside positive whichever way round the corners run on the page.
            p.sign = LeftOf(p.corner[0], p.corner[1], p.centre) > 0.0 ? 1.0 : -1.0;
            int rings = 0;
            for (const RecordingDevice::EllipseRec& e : device.ellipses)
                if (std::hypot(e.x - p.centre.x, e.y - p.centre.y) <= 1.0)
                {
                    EXPECT_EQ(e.pen, kPaperPenCell);
                    EXPECT_EQ(e.brush, kPaperBrushHollow);
                    // The rings are expected in the order of the radii table, so the count so far
                    // picks the radius.
                    EXPECT_EQ(e.r, kPaperMarkRadii[rings % 3]);
                    ++rings;
                }
            EXPECT_EQ(rings, marked ? 3 : 0);
            placed.push_back(p);
        }
        // Each segment belongs to the face whose centre is nearest its middle: both its ends lie on
        // that face's circle (whole twips) and inside the face.
        for (const RecordingDevice::LineRec& l : device.lines)
        {
            if (l.pen != kPaperPenCell)
                continue;
            // Facelets joined at a fold mirror each other across it, so a point inside one is
            // nearer to its own centre than to the neighbour's.
            const Vec2D mid{(l.x1 + l.x2) / 2.0, (l.y1 + l.y2) / 2.0};
            Placed* owner = &placed[0];
            for (Placed& p : placed)
                if (std::hypot(p.centre.x - mid.x, p.centre.y - mid.y) <
                    std::hypot(owner->centre.x - mid.x, owner->centre.y - mid.y))
                    owner = &p;
            ++owner->lines;
            for (const Vec2D& p : {Vec2D{double(l.x1), double(l.y1)}, Vec2D{double(l.x2), double(l.y2)}})
            {
                // The ends were rounded to whole twips, so they may miss the exact circle by a
                // little.
                EXPECT_NEAR(std::hypot(p.x - owner->centre.x, p.y - owner->centre.y), c.circle * twipsPerUnit, 1.5);
                for (int k = 0; k < 3; ++k)
                    EXPECT_GE(owner->sign * LeftOf(owner->corner[k], owner->corner[(k + 1) % 3], p), -1.5);
            }
        }
        // The total could be right with segments piled on one face; this checks the share of each.
        for (const Placed& p : placed)
            EXPECT_EQ(p.lines, c.arcs * 120);
    }
}

// The pentagonal prism's first stellation caps each end with a pentagram facelet whose five cell
// lines are the sides of the prism's own pentagon.
TEST_F(PrintedOverlaysTest, CellLinesArePrintedByTheirOwnSwitch)
{
    auto row = OpenNamed("Pentagonal Prism");
    Stellation* st = GetFaceStellation(row->poly);
    CreateStellation(row->poly, st, kStellationBuilt);
    ASSERT_TRUE(st->IsBuilt());
    // Keeps the cells of layers up to 1, the core and the first shell around it.
    for (StellationCell* cell = st->mFirstCell; cell; cell = cell->next)
        StellationCell::SetIncluded(cell, cell->mLayer && cell->mLayer->mNumber <= 1);
    // Asked for with true, and its net types are used at once, with no separate call to create
    // nets.
    Model3D* mesh = GetStellationMesh(*st, true);
    ASSERT_TRUE(mesh && mesh->mNetTypes);
    Built prism = BuildNets("Pentagonal Prism");
    // Measured on the plain prism, so the expected length does not come from the mesh being
    // tested.
    double capEdge = 0.0;
    for (int i = 0; i < prism.mesh->GetNumFaces(); ++i)
        if (const Face3D* f = prism.mesh->GetFace(i); f->mType->mNumSides == 5)
            capEdge = Vec3Distance(f->mEdges[0].mVert->mPos, f->mEdges[1].mVert->mPos);
    ASSERT_GT(capEdge, 0.0);
    const double twipsPerUnit = 1000.0;
    GetUnitSettings().mScale = twipsPerUnit / GetUnitSettings().mTwipsPerUnit;
    // print is 1 for yes, 0 for no and 2 to follow the screen. The first two cases set the screen
    // the opposite way, to show that it is then ignored.
    struct Case { const char* name; int print; bool onScreen; bool drawn; } const kCases[] = {
        {"yes", 1, false, true},
        {"no", 0, true, false},
        {"as on screen, shown", 2, true, true},
        {"as on screen, hidden", 2, false, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GetUnitSettings().mPrintCellLines = c.print;
        GetStellationSettings().showCellLines = c.onScreen;
        // Totals over every net of the mesh, since the two caps may lie in the same net or in
        // different ones.
        int pentagrams = 0, lines = 0;
        for (NetType* type = mesh->mNetTypes; type; type = type->mNext)
            for (int n = 0; n < type->mNumNets; ++n)
            {
                PageItem item;
                item.mNet = &type->mNets[size_t(n)];
                item.mX = item.mY = 30000;
                RecordingDevice device;
                PaperOutput out(device, 0, 60000, 60000, 0);
                PrintNetItem(out, item, NetPrintOptions{});
                // The corners of the pentagrams on this page, the places where a cell line may
                // end.
                std::vector<Vec2D> corners;
                for (const Face3D* f = type->GetFirstNet()->mFirstFace; f; f = f->mNextInNet)
                    if (f->mType->mNumSides == 10)
                    {
                        ++pentagrams;
                        for (int k = 0; k < 10; ++k)
                            corners.push_back(item.ToPage(f->mEdges[size_t(k)].mNetPos));
                    }
                for (const RecordingDevice::LineRec& l : device.lines)
                {
                    if (l.pen != kPaperPenCell)
                        continue;
                    ++lines;
                    // Each line must be as long as a side of the prism's pentagon, here 1000 twips
                    // to the unit.
                    EXPECT_NEAR(std::hypot(l.x2 - l.x1, l.y2 - l.y1), capEdge * twipsPerUnit, 2.0);
                    // Both ends on the pentagram's inner corners.
                    for (const Vec2D& end : {Vec2D{double(l.x1), double(l.y1)}, Vec2D{double(l.x2), double(l.y2)}})
                    {
                        // Set when some pentagram corner lies within a twip of this end of the
                        // line.
                        bool corner = false;
                        for (const Vec2D& p : corners)
                            corner = corner || std::hypot(p.x - end.x, p.y - end.y) <= 1.0;
                        EXPECT_TRUE(corner);
                    }
                }
            }
        // Two caps with five cell lines each make ten.
        EXPECT_EQ(pentagrams, 2);
        EXPECT_EQ(lines, c.drawn ? 10 : 0);
    }
}
// A printed face page labels the facelets lying on its face at their centroids, counted as on
// screen: every facelet, or every type.
TEST_F(PrintedOverlaysTest, FaceletNumbersStandAtTheCentroidsOfThePrintedFacesFacelets)
{
    Built pyramid = BuildNets("Square Pyramid");
    ASSERT_TRUE(pyramid.mesh);
    const Model3D& mesh = *pyramid.mesh;
    // Neither fixture saves the display options, so the test keeps the flags and puts them back
    // itself.
    const int savedFlags = GetElementDisplayOptions().mDiagnosticLabelFlags;
    // A turn with scaling, then a shift: x' = 2x - 0.5y + 1000 and y' = 0.5x + 2y + 500. The
    // unequal terms would expose swapped axes or a wrong sign.
    const double page[6] = {2.0, 0.5, -0.5, 2.0, 1000.0, 500.0};
    struct Case { const char* name; int flags; bool byType; } const kCases[] = {
        {"facelet numbers", kDiagnosticFaceletNumbers, false},
        {"type numbers", kDiagnosticFaceletTypeNumbers, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GetElementDisplayOptions().mDiagnosticLabelFlags = c.flags;
        for (int i = 0; i < mesh.GetNumFaces(); ++i)
        {
            const Face3D* f = mesh.GetFace(i);
            const FaceVert* element = f->mElement;
            ASSERT_TRUE(element);
            RecordingDevice device;
            // Reaches far on both sides of the origin, so no label is clipped away.
            PaperOutput out(device, -100000, 100000, 100000, -100000);
            mesh.DrawFaceNumbersOnPage(element, element->GetWorldToLocal(false), page, out);
            // The pyramid's faces are convex: one facelet each.
            ASSERT_EQ(device.texts.size(), 1u);
            // The number is the facelet's own index, or the index of its type, which alike
            // facelets share.
            const int expected = c.byType ? Face3DType::GetIndex(f->mType) : Face3D::GetIndex(f);
            EXPECT_EQ(device.texts[0].text, std::to_string(expected));
            // The facelet's centroid in the face's own axes, about the foot of its plane.
            Vec3D d;
            Vec3Sub(d, f->GetCentroid(), element->mCentre);
            // Projects the offset from the foot of the plane onto the face's two axes, the
            // coordinates that the page transform takes.
            const double x = Vec3Dot(d, element->mXAxis), y = Vec3Dot(d, element->mYAxis);
            // Label positions are whole twips, so each coordinate may be off by half a twip.
            EXPECT_NEAR(device.texts[0].x, 1000.0 + 2.0 * x - 0.5 * y, 0.5 + 1e-9);
            EXPECT_NEAR(device.texts[0].y, 500.0 + 0.5 * x + 2.0 * y, 0.5 + 1e-9);
        }
    }
    GetElementDisplayOptions().mDiagnosticLabelFlags = savedFlags;
    // The triangles' centroids lie off their planes' feet, so the labels do not sit at the origin.
    int offFoot = 0;
    for (int i = 0; i < mesh.GetNumFaces(); ++i)
        offFoot += !Vec3Equal(mesh.GetFace(i)->GetCentroid(), mesh.GetFace(i)->mElement->mCentre, 1e-3);
    // Only the four triangles. For the square base the centroid and the foot coincide.
    EXPECT_EQ(offFoot, 4);
}
// What the renderer paints into a printed page: only the faces with a picture or a text, at their
// page points, the picture following the copy's own corners in the model, the text lying flat at
// the face's label point; an unshaded page paints no face without a picture.
TEST_F(PrintedOverlaysTest, TheRendererPaintsOnlyFacesWithPicturesOrTextsAtTheirPagePoints)
{
    Built cube = BuildNets("Cube");
    ASSERT_TRUE(cube.mesh && cube.mesh->mNetTypes);
    // One model unit becomes 1000 twips.
    GetUnitSettings().mScale = 1000.0 / GetUnitSettings().mTwipsPerUnit;
    ElementDisplayOptions& display = GetElementDisplayOptions();
    // A full copy taken before any change and put back at the end, as the fixtures do not cover
    // these options.
    const ElementDisplayOptions savedDisplay = display;
    display.mShowText = true;
    display.mDiagnosticLabelFlags = 0;
    // Remembered to show that drawing leaves the setting as it found it, and as the basis of the
    // value expected for the text.
    const uint32_t textSettings = GetRenderSettings().faceTextSettings;
    Net* net = cube.mesh->mNetTypes->GetFirstNet();
    Face3D* pictured = net->mFirstFace;
    // One facelet gets a picture and its neighbour in the net a text, so the two kinds can be told
    // apart. The cube's other four faces have neither.
    Face3D* written = pictured->mNextInNet;
    ASSERT_TRUE(written);
    FaceImage* image = FaceImage::Create(nullptr, FaceImage::kProjectEachFace, FaceImage::kWrapClamp, nullptr, false);
    pictured->mElement->mImage.Set(image);
    PolyElement::SetText(written->mElement, "glue here");
    PageItem item;
    item.mNet = net;
    // A turned copy at an uneven position, so a swapped axis or a missed turn would move every
    // point.
    item.mRotated = true;
    item.mX = 20000;
    item.mY = 15000;
    // A square is painted as two triangles, so two faces give four. Unshaded, the written face
    // loses its surface and only its text is drawn.
    struct Case { const char* name; bool unshaded; int triangles; } const kCases[] = {
        {"shaded: both faces painted", false, 4},
        {"unshaded: the picture only", true, 2},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        RecordingSceneDrawer drawer;
        {
            // The inner block ends the replacement right after the drawing, before the recorded
            // calls are examined.
            ScopedSceneDrawer scope(&drawer);
            item.DrawGL(c.unshaded, false);
        }
        EXPECT_EQ(GetRenderSettings().faceTextSettings, textSettings);
        int triangles = 0;
        for (size_t i = 0; i < drawer.calls.size(); ++i)
        {
            const RecordingSceneDrawer::Call& call = drawer.calls[i];
            if (call.name != "AddTriangle")
                continue;
            ++triangles;
            // A triangle recorded with the text "image" carries the picture; any other must belong
            // to the written face.
            const bool picture = call.text == "image";
            const Face3D* face = picture ? pictured : written;
            for (int k = 0; k < 3; ++k)
            {
                // Three values for each corner, x, y and z, with z expected to be 0 on the flat
                // page.
                const Vec2D p{call.values[size_t(3 * k)], call.values[size_t(3 * k + 1)]};
                EXPECT_EQ(call.values[size_t(3 * k + 2)], 0.0);
                // A corner of its face on the page, and with a picture the same corner in the model.
                int corner = -1;
                for (int e = 0; e < 4; ++e)
                {
                    const Vec2D q = item.ToPage(face->mEdges[size_t(e)].mNetPos);
                    if (std::hypot(q.x - p.x, q.y - p.y) < 1e-6)
                        corner = e;
                }
                // A point that matches none of the four corners leaves -1. The page points here
                // are not rounded, hence the narrow tolerance.
                ASSERT_GE(corner, 0);
                if (!picture)
                    continue;
                // The picture's points must come in the very next call, or they could not be
                // paired with this triangle.
                ASSERT_EQ(drawer.calls[i + 1].name, "TexPoints");
                const std::vector<double>& t = drawer.calls[i + 1].values;
                // Compares with the corner's place in the solid: the picture is mapped from the
                // model and stays right however the net is unfolded or turned.
                EXPECT_TRUE(Vec3Equal(Vec3D{t[size_t(3 * k)], t[size_t(3 * k + 1)], t[size_t(3 * k + 2)]},
                                      face->mEdges[size_t(corner)].mVert->mPos, 1e-9));
            }
        }
        EXPECT_EQ(triangles, c.triangles);
        const RecordingSceneDrawer::Call* text = drawer.LastCall("DrawSceneText");
        ASSERT_NE(text, nullptr);
        // One text in both cases, so leaving out the shading does not leave out the writing.
        EXPECT_EQ(drawer.CountCalls("DrawSceneText"), 1);
        EXPECT_NE(text->text.find("glue here"), std::string::npos);
        // At the mean of the face's corners on the page, along the page, out of the paper.
        Vec2D mean{0, 0};
        for (int e = 0; e < 4; ++e)
        {
            const Vec2D q = item.ToPage(written->mEdges[size_t(e)].mNetPos);
            // Adds a quarter of each corner, so after four rounds it is the centre of the square.
            mean = Vec2D{mean.x + q.x / 4, mean.y + q.y / 4};
        }
        EXPECT_NEAR(text->values[1], mean.x, 1e-6);
        EXPECT_NEAR(text->values[2], mean.y, 1e-6);
        EXPECT_EQ(text->values[3], 0.0);
        EXPECT_EQ((std::vector<double>(text->values.begin() + 6, text->values.begin() + 9)), (std::vector<double>{0, 0, 1}));
        // The text uses the user's settings with the bits of 0x20E cleared and the lowest bit set.
        EXPECT_EQ(uint32_t(text->values[0]), (textSettings & ~0x20Eu) | 0x1u);
    }
    // Takes the picture and the text off the elements again before the cube is destroyed.
    pictured->mElement->mImage.Set(nullptr);
    PolyElement::SetText(written->mElement, nullptr);
    display = savedDisplay;
}
}  // namespace net_pages_test

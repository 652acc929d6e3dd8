/*
 * Supplies the page layout tests with inputs and with ways to read the results back. The fixture
 * saves the program-wide unit settings and first page top, sets values that give round numbers in
 * twips, and restores them after the test. Nets come either from bare radii, for exact packing
 * arithmetic, or from a named solid whose mesh has been cut into nets. A layout counts the copies
 * first and then fills a linked list of pages, whose items can be gathered into a vector. Drawing
 * goes to a recording device that keeps each line, polygon, ellipse and text for inspection.
 */
#pragma once

#include "MeshFixtures.h"

#include "kernel/FaceImage.h"
#include "kernel/IntersectionSphere.h"
#include "kernel/NetTabSettings.h"
#include "kernel/PaperOutput.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/RenderSettings.h"
#include "kernel/ScriptedServices.h"
#include "kernel/SphereOptions.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "mesh/Net.h"
#include "mesh/NetPagePrinting.h"
#include "mesh/NetPages.h"
#include "mesh/StellationMesh.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/PolyElement.h"
#include "model/StellationSettings.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

// What the page layout tests share: the settings put back, nets of named solids, pages read back.
namespace net_pages_test
{
// In twips. It is even, so the half spacing used at page edges is exactly 50 in integer
// arithmetic.
constexpr int kSpacing = 100;

// The unit and print settings are program-wide: each test puts them back. Lengths are set so that
// one model unit prints as one twip.
template <class Base = ::testing::Test>
class NetPagesTestFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        mSaved = GetUnitSettings();
        mFirstPageTop = GetFirstPageTop();
        UnitSettings& units = GetUnitSettings();
        units.mScale = 1.0 / units.mTwipsPerUnit;
        units.mNetSpacing = kSpacing;
        units.mNumExtraNets = 0;
        units.mPrintGivenNumNets = false;
        // High enough that this limit does not split the solids used here. A test that wants small
        // nets lowers it before building them.
        units.mMaxFacesPerNet = 1000000;
        units.mColorPagesMode = kMultiColorPages;
        SetFirstPageTop(0);
    }
    void TearDown() override
    {
        // Copies the whole struct back, so a test may change fields that SetUp does not touch,
        // such as the shading or cell line settings.
        GetUnitSettings() = mSaved;
        SetFirstPageTop(mFirstPageTop);
        Base::TearDown();
    }

    // A member of the fixture, so it is in place before SetUp and outlives TearDown. Tests push an
    // answer before the call that asks the question.
    ScopedScriptedServices mScripted;

private:
    // The initial value is a placeholder: SetUp overwrites it before a test body runs.
    UnitSettings mSaved{false};
    int32_t mFirstPageTop = 0;
};

struct TypeSpec
{
    // How many nets the type has of its own, before spare copies are added.
    int nets;
    double rx, ry;
};

// Net types without facelets: only their radii and copies matter to the packer.
inline std::unique_ptr<Model3D> Synthetic(const std::vector<TypeSpec>& specs)
{
    auto model = std::make_unique<Model3D>(nullptr, nullptr);
    for (const TypeSpec& spec : specs)
    {
        auto* type = new NetType(1, spec.nets);
        type->mRadiusX = spec.rx;
        type->mRadiusY = spec.ry;
        // Each net points back to its type, which is how tests tell from a page item which spec it
        // came from.
        for (int i = 0; i < spec.nets; ++i)
            type->mNets[size_t(i)].mNetType = type;
        // Appending at the tail keeps the order of the specs, so mNetTypes is the first spec.
        type->Append(model->mNetTypes, model->mLastNetType);
    }
    // Empty specs leave the list null, so there is no first net to take.
    model->mCurrentNet = model->mNetTypes ? model->mNetTypes->GetFirstNet() : nullptr;
    return model;
}

inline std::vector<const PageItem*> Items(const NetPage* page)
{
    // A null page gives an empty vector. The pointers are borrowed from the page and end with it.
    std::vector<const PageItem*> items;
    for (const PageItem* item = page ? page->mFirst : nullptr; item; item = item->mNext)
        items.push_back(item);
    return items;
}

struct Built
{
    // Declared before the mesh so that it is destroyed after it: the mesh is made from this row's
    // poly.
    std::unique_ptr<RowModel> row;
    std::unique_ptr<Model3D> mesh;
};

inline Built BuildNets(const char* name)
{
    // Each step runs only if the one before succeeded, so callers test the mesh and its net types
    // before use.
    Built b;
    b.row = OpenNamed(name);
    if (b.row)
        b.mesh = Model3D::CreateFromPoly(&b.row->poly, false);
    if (b.mesh)
        b.mesh->CreateNets();
    return b;
}

// The cell of an item: its net's box widened by half a spacing on every side, less a twip for the
// rounding of the packer's whole twips.
struct CellBox
{
    double left, top, right, bottom;
};
inline CellBox Cell(const PageItem& item)
{
    double rx = 0, ry = 0;
    item.GetRadii(rx, ry);
    const UnitSettings& units = GetUnitSettings();
    // With a radius of 1000 twips and a spacing of 100 this is 1000 + 50 - 1 = 1049.
    const double hx = units.ModelToTwips(rx) + units.mNetSpacing / 2 - 1;
    const double hy = units.ModelToTwips(ry) + units.mNetSpacing / 2 - 1;
    // Page y grows upwards, so top is the larger y.
    return CellBox{item.mX - hx, item.mY + hy, item.mX + hx, item.mY - hy};
}

// What a page of nets draws, as the device received it.
class RecordingDevice : public PaperDevice
{
public:
    struct LineRec { int pen, x1, y1, x2, y2; };
    struct TextRec { int x, y; std::string text; double degrees; };
    void SelectPen(int p) override { pen = p; }
    // Wide pens are recorded as 100 plus their width, so width 3 shows up as pen 103.
    void SelectWidePen(int width) override { pen = 100 + width; }
    void SelectBrush(uint32_t rgb) override { brush = rgb; }
    void SelectFont(int) override {}
    void SetTextAlign(int) override {}
    void Line(int x1, int y1, int x2, int y2) override { lines.push_back({pen, x1, y1, x2, y2}); }
    void Polygon(const int* xy, int n) override
    {
        // Kept in step with polygons: fills[i] is the brush that polygons[i] was filled with.
        fills.push_back(brush);
        polygons.emplace_back(xy, xy + 2 * n);
    }
    void Ellipse(int left, int bottom, int right, int top) override
    {
        // Stored as centre and radius. The radius comes from the width alone, which is enough for
        // circles.
        ellipses.push_back({pen, brush, (left + right) / 2, (bottom + top) / 2, (right - left) / 2});
    }
    void Text(int x, int y, const std::string& text, double degrees) override { texts.push_back({x, y, text, degrees}); }
    // Counts bytes, not characters: a degree sign takes two bytes in UTF-8, so "90" with its sign
    // measures 400.
    int TextWidth(const std::string& text) override { return int(text.size()) * 100; }
    int FontHeight(int) override { return 160; }

    int pen = -1;
    uint32_t brush = 0;
    std::vector<LineRec> lines;
    std::vector<uint32_t> fills;
    std::vector<std::vector<int>> polygons;
    std::vector<TextRec> texts;
    struct EllipseRec { int pen; uint32_t brush; int x, y, r; };
    std::vector<EllipseRec> ellipses;
};

inline NetPage* LayOutAll(Model3D& model, const PageRect& rect, int& total, int& lowest)
{
    // Counting comes first because the layout takes the total and places what each type was given.
    // The caller frees the returned pages.
    total = model.CountCopiesToPrint(nullptr, false);
    return model.LayOutPages(rect, total, lowest, nullptr, false);
}
}  // namespace net_pages_test

// The colour undo item: every face, vertex and edge colour of the current model comes back through
// the packed form.

#include "document/DocumentSettings.h"
#include "document/PolyDoc.h"
#include "document/UndoList.h"
#include "kernel/UndoKinds.h"
#include "library/LibraryEntry.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/ColorSchemes.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/PolyTemplate.h"
#include "polytope4d/Polytope4D.h"
#include "support/PolyBuilder.h"
#include "support/RecordingShell.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace color_undo_test
{
namespace
{
std::vector<ColorRGB> AllColors(Poly& poly)
{
    std::vector<ColorRGB> colors;
    for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        colors.push_back(f->mColor);
        colors.push_back(f->mBackColor);
    }
    for (FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
    {
        colors.push_back(v->mColor);
        colors.push_back(v->mBackColor);
    }
    for (int i = 0; i < poly.mNumEdges; ++i)
        colors.push_back(poly.mEdges[i].mColor);
    return colors;
}

// Distinct colours per element, some between the 1/255 steps.
void Paint(Poly& poly, float shift)
{
    float k = 0.0f;
    auto next = [&] {
        k += 1.0f;
        return ColorRGB{std::fmod(0.013f * k + shift, 1.0f), std::fmod(0.37f * k, 1.0f), 0.5f + shift / 2};
    };
    for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        f->mColor = next();
        f->mBackColor = next();
    }
    for (FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
    {
        v->mColor = next();
        v->mBackColor = next();
    }
    for (int i = 0; i < poly.mNumEdges; ++i)
        poly.mEdges[i].mColor = next();
}

std::vector<uint32_t> Packed(const std::vector<ColorRGB>& colors)
{
    std::vector<uint32_t> packed;
    for (const ColorRGB& c : colors)
        packed.push_back(ColorToRGB(c));
    return packed;
}

TEST(ColorUndo, UndoAndRedoRestoreEveryColourToTheNearestStep)
{
    if (!WxTestAppRunning())
        GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
    const DocumentSettings saved = GetDocumentSettings();
    RecordingShell shell;
    ScopedShell scope(&shell);
    ClearUndoList();
    SetUndoItemMaker(nullptr);
    auto doc = std::make_unique<CPolyDoc>();
    Poly& poly = doc->GetCurrentRecord()->mPoly;

    AddUndo(kUndoColorChange, false);
    EXPECT_TRUE(IsUndoListEmpty()) << "a model without elements has no colours to record";

    BuildPoly(poly, CubeSpec(), true);
    ASSERT_EQ(poly.mNumEdges, 12);
    Paint(poly, 0.1f);
    const std::vector<uint32_t> before = Packed(AllColors(poly));
    AddUndo(kUndoColorChange, false);
    // 6 faces and 8 vertices with two colours, a hidden mark and an opacity each, 12 edges with a
    // colour and a hidden mark: 16 bytes a piece.
    EXPECT_EQ(GetUndoSize(), (6 + 8 + 12) * 16 + 28);
    Paint(poly, 0.4f);
    const std::vector<uint32_t> after = Packed(AllColors(poly));
    ASSERT_NE(before, after);

    UndoList::Undo();
    const std::vector<ColorRGB> undone = AllColors(poly);
    EXPECT_EQ(Packed(undone), before);
    // Each channel is a whole number of 1/255 steps.
    for (const ColorRGB& c : undone)
        for (float channel : {c.r, c.g, c.b})
            EXPECT_FLOAT_EQ(channel * 255.0f, std::round(channel * 255.0f));

    UndoList::Redo();
    EXPECT_EQ(Packed(AllColors(poly)), after);

    doc.reset();
    ClearUndoList();
    GetDocumentSettings() = saved;
}

// Hidden marks and opacities of faces, vertices and edges, with opacities no 1/255 step gives.
struct Look3D
{
    std::vector<uint32_t> hidden;
    std::vector<float> opacity;
    bool operator==(const Look3D&) const = default;
};

Look3D LookOf(Poly& poly)
{
    Look3D look;
    for (ElemList* list : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
        for (FaceVert* e = list->mFirst; e; e = e->mNext)
        {
            look.hidden.push_back(e->mFlags & FaceVert::kHidden);
            look.opacity.push_back(e->mOpacity);
        }
    for (int i = 0; i < poly.mNumEdges; ++i)
        look.hidden.push_back(poly.mEdges[i].mFlags & Edge::kHidden);
    return look;
}

void HideAndFade(Poly& poly, int every, float opacity)
{
    int k = 0;
    for (ElemList* list : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
        for (FaceVert* e = list->mFirst; e; e = e->mNext, ++k)
        {
            e->mFlags = k % every == 0 ? e->mFlags | FaceVert::kHidden : e->mFlags & ~FaceVert::kHidden;
            e->SetOpacity(k % every == 1 ? opacity : 1.0f);
        }
    for (int i = 0; i < poly.mNumEdges; ++i, ++k)
    {
        Edge& edge = poly.mEdges[i];
        edge.mFlags = k % every == 0 ? edge.mFlags | Edge::kHidden : edge.mFlags & ~Edge::kHidden;
    }
}

TEST(ColorUndo, AShowHideStepBringsBackHiddenMarksAndOpacitiesExactly)
{
    if (!WxTestAppRunning())
        GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
    const DocumentSettings saved = GetDocumentSettings();
    RecordingShell shell;
    ScopedShell scope(&shell);
    ClearUndoList();
    SetUndoItemMaker(nullptr);
    auto doc = std::make_unique<CPolyDoc>();
    Poly& poly = doc->GetCurrentRecord()->mPoly;
    BuildPoly(poly, CubeSpec(), true);
    ASSERT_EQ(poly.mNumEdges, 12);

    HideAndFade(poly, 3, 0.3137f);
    const Look3D before = LookOf(poly);
    AddUndo(kUndoShowHide, false);
    EXPECT_EQ(UndoMenuText(false), "&Undo Show/Hide");
    HideAndFade(poly, 2, 0.6001f);
    const Look3D after = LookOf(poly);
    ASSERT_NE(before, after);

    UndoList::Undo();
    EXPECT_EQ(LookOf(poly), before);
    EXPECT_EQ(poly.mFaces.mNumTranslucent, 2) << "the list counts its see-through faces again";
    UndoList::Redo();
    EXPECT_EQ(LookOf(poly), after);

    doc.reset();
    ClearUndoList();
    GetDocumentSettings() = saved;
}

// Every colour of a polytope and of its dual, each kind in turn.
std::vector<uint32_t> AllColors4D(Polytope4D& p)
{
    std::vector<uint32_t> colors;
    for (Polytope4D* side : {&p, p.GetDualIfBuilt()})
        for (Element4D* list : {side->mFirstCell, side->mFirstFace, side->mFirstEdge, side->mFirstVert})
            for (Element4D* e = list; e; e = e->next)
                colors.push_back(e->mColor);
    return colors;
}

TEST(ColorUndo, ASchemeChangeOnA4DModelIsUndoneOnBothSides)
{
    if (!WxTestAppRunning())
        GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
    const DocumentSettings saved = GetDocumentSettings();
    const uint32_t savedFaceScheme = FaceColorScheme();
    const int savedEdgeScheme = EdgeColorScheme();
    // The model's undo requests reach the undo list.
    struct UndoingShell : RecordingShell
    {
        void AddUndo(int kind, bool join) override { ::AddUndo(kind, join); }
    } shell;
    ScopedShell scope(&shell);
    ClearUndoList();
    SetUndoItemMaker(nullptr);
    auto doc = std::make_unique<CPolyDoc>();
    Poly& poly = doc->GetCurrentRecord()->mPoly;
    PolyTemplate templ;
    const LibraryEntry* row = nullptr;
    for (const LibraryEntry& r : GetLibraryTable())
        if (r.mName && std::strncmp(r.mName, "2-Tes", 5) == 0)
            row = &r;
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, row, false));
    ASSERT_NE(poly.mPolytope, nullptr);
    Polytope4D& p = *poly.mPolytope;
    ASSERT_NE(p.GetDual(), nullptr);
    // Colours of every element, the dual's among them, that no scheme gives.
    uint32_t k = 0x10203;
    for (Polytope4D* side : {&p, p.GetDualIfBuilt()})
        for (Element4D* list : {side->mFirstCell, side->mFirstFace, side->mFirstEdge, side->mFirstVert})
            for (Element4D* e = list; e; e = e->next)
                e->mColor = (k += 0x10101) & 0xffffff;
    // The dual's cells and edges are the polytope's vertices and faces.
    p.CopyColorsToDual();
    const std::vector<uint32_t> before = AllColors4D(p);

    EdgeColorScheme() = kEdgeColorParallel;
    poly.SetFaceColorScheme(kFaceColorPerFace, kFaceColorBasicMask);
    const std::vector<uint32_t> after = AllColors4D(p);
    ASSERT_NE(before, after);

    UndoList::Undo();
    EXPECT_EQ(AllColors4D(p), before);
    UndoList::Redo();
    EXPECT_EQ(AllColors4D(p), after);

    doc.reset();
    ClearUndoList();
    GetDocumentSettings() = saved;
    FaceColorScheme() = savedFaceScheme;
    EdgeColorScheme() = savedEdgeScheme;
}
}  // namespace
}  // namespace color_undo_test

#include "PaneFixture.h"

#include "document/UndoList.h"
#include "model/FaceVert.h"
#include "model/TextList.h"
#include "render/GLSelection.h"
#include "render/HtmlText.h"
#include "view/Picking.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace scene_text_pane_test
{
namespace
{
class SceneTextPaneTest : public PaneFixture
{
protected:
    // Picks the face under the middle of the first pane (face on to the viewer in a fresh cube).
    static PolyElement* SelectFaceInTheMiddle(Poly& poly)
    {
        CPolyView* pane = Pane(0);
        if (!pane)
            return nullptr;
        const PaneFrame frame = DrawAndRead(pane);
        PickRequest request;
        request.x = frame.width / 2;
        request.y = frame.height / 2;
        pane->PickAt(request, nullptr);
        return poly.mSelectedElement;
    }
};

// Writes the frame as a PPM when ORVANE_DUMP_DIR names a folder, for looking at.
void Dump(const PaneFrame& frame, const char* name)
{
    const char* dir = std::getenv("ORVANE_DUMP_DIR");
    if (!dir)
        return;
    const std::string path = std::string(dir) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fprintf(f, "P6\n%d %d\n255\n", frame.width, frame.height);
        for (int y = 0; y < frame.height; ++y)
            std::fwrite(frame.At(0, y), 3, size_t(frame.width), f);
        std::fclose(f);
    }
}

TEST_F(SceneTextPaneTest, TextPutOnACubeFaceIsDrawnOnThatFace)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    ASSERT_NE(pane, nullptr);
    PolyElement* face = SelectFaceInTheMiddle(*poly);
    ASSERT_NE(face, nullptr);

    mScripted.services.PushText("<b>Top</b> face");
    ASSERT_TRUE(mDocument->EditElementText());
    EXPECT_STREQ(face->GetText(), "<b>Top</b> face");
    // The selection's highlight would hide white letters.
    poly->ClearSelection();
    const PaneFrame text = DrawAndRead(pane);
    PolyElement::SetText(face, "");
    const PaneFrame plain = DrawAndRead(pane);
    Dump(text, "cube-face-text.ppm");

    // The letters change pixels near the middle of the face only, and the face shows between them.
    int changed = 0, outside = 0, minX = text.width, maxX = -1;
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x)
        {
            const unsigned char* a = text.At(x, y);
            const unsigned char* b = plain.At(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 60)
                continue;
            ++changed;
            if (!plain.Covered(x, y))
                ++outside;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
    EXPECT_GT(changed, 50);
    EXPECT_EQ(outside, 0) << "text inked outside the face";
    EXPECT_LT(minX, text.width / 2);
    EXPECT_GT(maxX, text.width / 2);
}

// Each text typed is its own step: undo takes the texts back one by one and stops before the
// model's opening; redo puts them back.
TEST_F(SceneTextPaneTest, EachTextTypedIsItsOwnUndoStep)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    PolyElement* face = SelectFaceInTheMiddle(*poly);
    ASSERT_NE(face, nullptr);

    mScripted.services.PushText("First");
    ASSERT_TRUE(mDocument->EditElementText());
    mScripted.services.PushText("Second");
    ASSERT_TRUE(mDocument->EditElementText());
    // The same text again changes nothing and adds no step.
    mScripted.services.PushText("Second");
    ASSERT_TRUE(mDocument->EditElementText());
    EXPECT_STREQ(face->GetText(), "Second");

    UndoList::Undo();
    EXPECT_STREQ(face->GetText(), "First");
    EXPECT_EQ(pane->GetMessage(), "Undid Text Change");
    UndoList::Undo();
    EXPECT_EQ(face->GetText(), nullptr);
    EXPECT_EQ(GetCurrentPoly(), poly) << "undo went past the texts into the model's opening";
    UndoList::Redo();
    EXPECT_STREQ(face->GetText(), "First");
    UndoList::Redo();
    EXPECT_STREQ(face->GetText(), "Second");
    EXPECT_EQ(pane->GetMessage(), "Redid Text Change");
}

// A text list read onto the faces is one step, whatever it changes: undo puts back exactly the texts
// before it (a face the list leaves blank keeps its own), redo the list's. A list that changes
// nothing, or cannot be read, adds no step.
TEST_F(SceneTextPaneTest, ALoadedTextListIsOneUndoStep)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    FaceVert* faces[3] = {poly->mFaces.mFirst, nullptr, nullptr};
    ASSERT_NE(faces[0], nullptr);
    faces[1] = faces[0]->mNext;
    faces[2] = faces[1] ? faces[1]->mNext : nullptr;
    ASSERT_NE(faces[2], nullptr);
    PolyElement::SetText(faces[1], "Kept");
    PolyElement::SetText(faces[2], "Old");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orvane-text-lists-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string list = (dir / "faces.txt").string(), same = (dir / "same.txt").string();
    std::ofstream(list) << "One\n\nThree<br>lines\n";
    std::ofstream(same) << "\nKept\nThree<br>lines\n";

    const int steps = GetUndoStepCount();
    mScripted.services.PushText(list);
    ASSERT_TRUE(mDocument->LoadTextList(TextListKind::Faces));
    EXPECT_STREQ(faces[0]->GetText(), "One");
    EXPECT_STREQ(faces[1]->GetText(), "Kept");
    EXPECT_STREQ(faces[2]->GetText(), "Three\nlines");
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    mScripted.services.PushText(same);
    ASSERT_TRUE(mDocument->LoadTextList(TextListKind::Faces));
    mScripted.services.PushText((dir / "missing.txt").string());
    EXPECT_FALSE(mDocument->LoadTextList(TextListKind::Faces));
    EXPECT_EQ(GetUndoStepCount(), steps + 1) << "a list that changed nothing made a step";

    UndoList::Undo();
    EXPECT_EQ(pane->GetMessage(), "Undid Load Text List");
    EXPECT_EQ(faces[0]->GetText(), nullptr);
    EXPECT_STREQ(faces[1]->GetText(), "Kept");
    EXPECT_STREQ(faces[2]->GetText(), "Old");
    EXPECT_EQ(GetCurrentPoly(), poly) << "undo went past the list into the model's opening";
    UndoList::Redo();
    EXPECT_EQ(pane->GetMessage(), "Redid Load Text List");
    EXPECT_STREQ(faces[0]->GetText(), "One");
    EXPECT_STREQ(faces[2]->GetText(), "Three\nlines");
    std::filesystem::remove_all(dir);
}

TEST_F(SceneTextPaneTest, ShapeLinksOpenTheirLibraryModel)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* pane = Pane(0);
    // A picking pass names the links of the texts it draws, in order.
    Poly* poly = GetCurrentPoly();
    const PaneFrame frame = DrawAndRead(pane);
    PickRequest request;
    request.x = frame.width / 2;
    request.y = frame.height / 2;
    pane->PickAt(request, nullptr);
    ASSERT_NE(poly->mSelectedElement, nullptr);
    PolyElement::SetText(poly->mSelectedElement, "<a href=\"shape:Icosahedron\">ICO</a> <a href=\"shape:/NoSuch\">X</a>");
    DrawAndRead(pane);
    PickResult result;
    pane->PickAt(request, &result);
    // Every pass over the layers names the links it draws, numbering on.
    ASSERT_GE(CountHtmlLinks(), 2);
    ASSERT_EQ(CountHtmlLinks() % 2, 0);
    EXPECT_EQ(GetHtmlLink(0)->target, "shape:Icosahedron");
    EXPECT_EQ(GetHtmlLink(1)->target, "shape:/NoSuch");
    pane->FollowTextLink(1);
    bool reported = false;
    for (const ScriptedServices::Call& call : mScripted.services.calls)
        reported = reported || call.text == "Couldn't find shape 'NoSuch'.";
    EXPECT_TRUE(reported);
    pane->FollowTextLink(0);
    mDocument->FinishAllTransitions();
    EXPECT_EQ(GetCurrentPoly()->mFaces.mCount, 20);
}
}  // namespace
}  // namespace scene_text_pane_test

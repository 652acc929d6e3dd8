// The Poly menu's constructions from the main window: the dialogs' checks of Create Torus..., Create
// X x Y x Z Block... and Zonohedrify, and every result (compounds, parts, hull, core, projections,
// new centres) checked against known solids and adopted as one undo step.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/UnitSettings.h"
#include "library/LibraryLookup.h"
#include "model/CreatePoly.h"
#include "model/Edge.h"
#include "model/Face.h"
#include "model/Vert.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/PolyPolytope4D.h"
#include "polytope4d/Polytope4D.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/DialogDriver.h"
#include "ui/CreateBlockDialog.h"
#include "ui/TorusDialog.h"
#include "kernel/ViewTypes.h"
#include "view/PolyView.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/ZonohedrifyDialog.h"

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace poly_constructions_test
{
namespace
{
const double kGolden = (1.0 + std::sqrt(5.0)) / 2.0;

// A model of the faces (corners by index), each turned to face away from the origin: right for
// convex solids and for compounds of solids centred there.
std::unique_ptr<SimplePoly> FacedModel(const std::vector<Vec3D>& verts, std::vector<std::vector<int>> faces)
{
    auto model = std::make_unique<SimplePoly>(int(verts.size()), int(faces.size()));
    model->mNumVerts = int(verts.size());
    model->mNumFaces = int(faces.size());
    for (size_t i = 0; i < verts.size(); ++i)
        model->mVerts[int(i)].SetPos(verts[i]);
    for (size_t f = 0; f < faces.size(); ++f)
    {
        std::vector<int>& corners = faces[f];
        Vec3D a, b, n, centre;
        Vec3Sub(a, verts[size_t(corners[1])], verts[size_t(corners[0])]);
        Vec3Sub(b, verts[size_t(corners[2])], verts[size_t(corners[0])]);
        Vec3Cross(n, a, b);
        for (int c : corners)
            Vec3AddTo(centre, verts[size_t(c)]);
        if (Vec3Dot(n, centre) < 0.0)
            std::reverse(corners.begin(), corners.end());
        SimpleFace& face = model->mFaces[int(f)];
        face.SetNumVerts(int(corners.size()));
        for (size_t k = 0; k < corners.size(); ++k)
            face.SetVert(int(k), &model->mVerts[corners[k]]);
    }
    return model;
}

// Tetrahedra, each given by its corners.
std::unique_ptr<SimplePoly> Tetrahedra(const std::vector<std::array<Vec3D, 4>>& solids)
{
    std::vector<Vec3D> verts;
    std::vector<std::vector<int>> faces;
    for (const auto& corners : solids)
    {
        const int first = int(verts.size());
        verts.insert(verts.end(), corners.begin(), corners.end());
        for (int skip = 0; skip < 4; ++skip)
        {
            std::vector<int> face;
            for (int k = 0; k < 4; ++k)
                if (k != skip)
                    face.push_back(first + k);
            faces.push_back(face);
        }
    }
    return FacedModel(verts, faces);
}

const std::array<Vec3D, 4> kTetrahedron = {Vec3D{1, 1, 1}, Vec3D{1, -1, -1}, Vec3D{-1, 1, -1}, Vec3D{-1, -1, 1}};

std::unique_ptr<SimplePoly> StellaOctangula()
{
    std::array<Vec3D, 4> other = kTetrahedron;
    for (Vec3D& p : other)
        Vec3Negate(p);
    return Tetrahedra({kTetrahedron, other});
}

// The tetrahedron turned by fifths of a turn about a 5-fold axis of the icosahedral group that holds
// its own rotations: the five inscribed in the dodecahedron (+-1, +-1, +-1), (0, +-1/g, +-g) ...
std::unique_ptr<SimplePoly> FiveTetrahedra()
{
    Vec3D axis{0.0, 1.0, kGolden};
    Vec3Normalize(axis);
    std::vector<std::array<Vec3D, 4>> solids;
    for (int k = 0; k < 5; ++k)
    {
        const double angle = 2.0 * M_PI * k / 5.0;
        std::array<Vec3D, 4> turned;
        for (int i = 0; i < 4; ++i)
        {
            // Rodrigues' formula.
            const Vec3D& p = kTetrahedron[size_t(i)];
            Vec3D cross;
            Vec3Cross(cross, axis, p);
            Vec3D q;
            Vec3Scale(q, p, std::cos(angle));
            Vec3AddScaledTo(q, std::sin(angle), cross);
            Vec3AddScaledTo(q, Vec3Dot(axis, p) * (1.0 - std::cos(angle)), axis);
            turned[size_t(i)] = q;
        }
        solids.push_back(turned);
    }
    return Tetrahedra(solids);
}

// The cube's faces with pyramids of height h - 1 (all triangles), or the rhombic dodecahedron when
// the pyramids' sides become coplanar in pairs (h = 2, joined into rhombi).
std::unique_ptr<SimplePoly> CubeWithPyramids(double h, bool rhombi)
{
    std::vector<Vec3D> verts;
    for (int i = 0; i < 8; ++i)
        verts.push_back(Vec3D{i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
    auto corner = [](const int c[3]) { return (c[0] > 0 ? 1 : 0) | (c[1] > 0 ? 2 : 0) | (c[2] > 0 ? 4 : 0); };
    std::vector<std::vector<int>> faces;
    for (int axis = 0; axis < 3; ++axis)
    {
        for (int s : {1, -1})
        {
            verts.push_back(Vec3D{axis == 0 ? s * h : 0.0, axis == 1 ? s * h : 0.0, axis == 2 ? s * h : 0.0});
            const int j = (axis + 1) % 3;
            const int k = (axis + 2) % 3;
            const int around[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
            for (int m = 0; m < 4; ++m)
            {
                int c0[3], c1[3];
                c0[axis] = c1[axis] = s;
                c0[j] = around[m][0];
                c0[k] = around[m][1];
                c1[j] = around[(m + 1) % 4][0];
                c1[k] = around[(m + 1) % 4][1];
                faces.push_back({int(verts.size()) - 1, corner(c0), corner(c1)});
            }
        }
    }
    if (!rhombi)
        return FacedModel(verts, faces);
    // Each cube edge joins the two triangles on it into a rhombus: apex, corner, other apex, corner.
    std::vector<std::vector<int>> rhombusFaces;
    for (size_t a = 0; a < faces.size(); ++a)
        for (size_t b = a + 1; b < faces.size(); ++b)
            if (std::minmax(faces[a][1], faces[a][2]) == std::minmax(faces[b][1], faces[b][2]))
                rhombusFaces.push_back({faces[a][0], faces[a][1], faces[b][0], faces[a][2]});
    return FacedModel(verts, rhombusFaces);
}

// Two rhombic bipyramids on the x axis, mirror images through the centre, each with its tips on
// one ray: (+-12, 0, 0) and (+-4, 0, 0) about the rhombus (+-6, 0, +-6), (+-6, +-3, 0). Projected
// from the centre, each tip's cone falls onto the other's.
std::unique_ptr<SimplePoly> SpindlesWithTipsOnOneRay()
{
    std::vector<Vec3D> verts;
    std::vector<std::vector<int>> faces;
    for (double s : {1.0, -1.0})
    {
        const int first = int(verts.size());
        const Vec3D ring[4] = {{6 * s, 0, -6}, {6 * s, -3, 0}, {6 * s, 0, 6}, {6 * s, 3, 0}};
        verts.insert(verts.end(), ring, ring + 4);
        verts.push_back(Vec3D{12 * s, 0, 0});
        verts.push_back(Vec3D{4 * s, 0, 0});
        const Vec3D middle{6 * s, 0, 0};
        for (int tip : {first + 4, first + 5})
            for (int k = 0; k < 4; ++k)
            {
                std::vector<int> face = {tip, first + k, first + (k + 1) % 4};
                // Each turned away from the middle of its own bipyramid.
                Vec3D a, b, n, centre;
                Vec3Sub(a, verts[size_t(face[1])], verts[size_t(face[0])]);
                Vec3Sub(b, verts[size_t(face[2])], verts[size_t(face[0])]);
                Vec3Cross(n, a, b);
                Vec3Sub(centre, verts[size_t(tip)], middle);
                if (Vec3Dot(n, centre) < 0.0)
                    std::swap(face[1], face[2]);
                faces.push_back(face);
            }
    }
    auto model = std::make_unique<SimplePoly>(int(verts.size()), int(faces.size()));
    for (size_t i = 0; i < verts.size(); ++i)
        model->mVerts[int(i)].SetPos(verts[i]);
    for (size_t f = 0; f < faces.size(); ++f)
    {
        SimpleFace& face = model->mFaces[int(f)];
        face.SetNumVerts(3);
        for (int k = 0; k < 3; ++k)
            face.SetVert(k, &model->mVerts[faces[f][size_t(k)]]);
    }
    return model;
}

double MaxRadiusSpread(const Poly& poly, const Vec3D& centre)
{
    double lo = 1e300, hi = 0.0;
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
    {
        Vec3D d;
        Vec3Sub(d, v->mPoint, centre);
        lo = std::min(lo, Vec3Length(d));
        hi = std::max(hi, Vec3Length(d));
    }
    return hi - lo;
}
class PolyConstructionsTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        mSavedScale = GetUnitSettings().GetScale();
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
        ClearUndoList();
        mServices.services.Clear();
    }
    void TearDown() override
    {
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        if (!IsSkipped())
        {
            GetDocumentSettings() = mSaved;
            GetUnitSettings().SetScale(mSavedScale, false);
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }

    // The model becomes the current one, with no undo step and no message left behind.
    void Adopt(std::unique_ptr<SimplePoly> model)
    {
        ASSERT_TRUE(SetModelFromSimplePoly(model.get(), GetCurrentPoly(), -1, false, false));
        ClearUndoList();
        mServices.services.Clear();
    }

    bool MenuItemEnabled(int command) const
    {
        mFrame->GetMenuBar()->UpdateMenus();
        return mFrame->GetMenuBar()->FindItem(command)->IsEnabled();
    }

    const char* Group() const { return SymGroup::GetSchoenflies(Current().GetSymGroup()); }

    // Runs the command with one step against its dialog, which the step ends.
    template <class Dialog>
    void RunWithDialog(int command, std::function<void(Dialog&)> step)
    {
        DialogDriver driver({DialogDriver::On<Dialog>(step)});
        RunCommand(command);
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_EQ(driver.opened.size(), 1u);
    }

    // A tick as the user's click gives it: the value, then the event.
    static void Tick(wxCheckBox* box)
    {
        box->SetValue(true);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(1);
        box->ProcessWindowEvent(event);
    }

    std::string LastMessage() const
    {
        const ScriptedServices::Call* call = mServices.services.LastCall("MessageBox");
        return call ? call->text : std::string();
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    double mSavedScale = 1.0;
};

TEST_F(PolyConstructionsTest, BlockDimensionsFollowXWhileLinkedAndMustBePositive)
{
    CreateBlockDialog dialog(mFrame);
    EXPECT_EQ(dialog.GetTitle(), "Create Block");
    ASSERT_TRUE(dialog.LinkBox()->GetValue());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(dialog.DimensionBox(axis)->GetValue(), "3");
    EXPECT_FALSE(dialog.DimensionBox(1)->IsEnabled());
    EXPECT_FALSE(dialog.DimensionBox(2)->IsEnabled());

    dialog.DimensionBox(0)->SetValue("5");
    EXPECT_EQ(dialog.DimensionBox(1)->GetValue(), "5");
    EXPECT_EQ(dialog.DimensionBox(2)->GetValue(), "5");

    dialog.LinkBox()->SetValue(false);
    wxCommandEvent untick(wxEVT_CHECKBOX, dialog.LinkBox()->GetId());
    untick.SetEventObject(dialog.LinkBox());
    dialog.LinkBox()->ProcessWindowEvent(untick);
    EXPECT_TRUE(dialog.DimensionBox(1)->IsEnabled());
    EXPECT_TRUE(dialog.DimensionBox(2)->IsEnabled());
    EXPECT_EQ(dialog.DimensionBox(1)->GetValue(), "5");
    dialog.DimensionBox(0)->SetValue("7");
    EXPECT_EQ(dialog.DimensionBox(1)->GetValue(), "5");

    for (const char* bad : {"0", "-2", "", "x"})
    {
        SCOPED_TRACE(bad);
        mServices.services.Clear();
        dialog.DimensionBox(2)->SetValue(bad);
        EXPECT_FALSE(dialog.Commit());
        EXPECT_EQ(LastMessage(), "Dimensions must all be greater than zero");
    }
    dialog.DimensionBox(2)->SetValue("2");
    ASSERT_TRUE(dialog.Commit());
    EXPECT_EQ(CreateBlockDialog::GetDimension(0), 7);
    EXPECT_EQ(CreateBlockDialog::GetDimension(1), 5);
    EXPECT_EQ(CreateBlockDialog::GetDimension(2), 2);
    EXPECT_FALSE(CreateBlockDialog::GetLinked());
}

TEST_F(PolyConstructionsTest, TheBlockCommandMakesTheBlockAsOneUndoStep)
{
    mFrame->GetMenuBar()->UpdateMenus();
    EXPECT_TRUE(mFrame->GetMenuBar()->FindItem(kCmdCreateBlock)->IsEnabled());
    RunWithDialog<CreateBlockDialog>(kCmdCreateBlock, [](CreateBlockDialog& dialog) {
        dialog.LinkBox()->SetValue(false);
        dialog.DimensionBox(0)->SetValue("2");
        dialog.DimensionBox(1)->SetValue("1");
        dialog.DimensionBox(2)->SetValue("1");
        DialogDriver::Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    // 2 x 1 x 1 cubes: 10 squares and 12 corners.
    EXPECT_EQ(Current().mFaces.mCount, 10);
    EXPECT_EQ(Current().mVerts.mCount, 12);
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Create Block");
    UndoList::Undo();
    EXPECT_EQ(Current().mFaces.mCount, 6);
}

TEST_F(PolyConstructionsTest, TorusDialogKeepsItselfOpenUntilTheTorusCanBeMade)
{
    TorusDialog dialog(mFrame);
    EXPECT_EQ(dialog.GetTitle(), "Create a torus");
    EXPECT_EQ(dialog.SegmentsBox()->GetValue(), "24");
    EXPECT_EQ(dialog.ArmSegmentsBox()->GetValue(), "12");
    EXPECT_EQ(dialog.RadiusBox()->GetValue(), "0.5");
    struct Case
    {
        const char* segments;
        const char* armSegments;
        const char* radius;
        const char* message;
    };
    const Case refused[] = {
        {"2", "12", "0.5", "Torus must have at least 3 segments"},
        {"abc", "12", "0.5", "Torus must have at least 3 segments"},
        {"3", "2", "0.5", "Torus arm must have at least 3 segments"},
        {"3", "3", "0", "Torus arm must not have zero radius"},
        {"3", "3", "1/2 - 0.5", "Torus arm must not have zero radius"},
        // A wider arm crosses the axis and the torus cuts through itself; an arm of the loop's
        // radius pinches the hole to a point on the axis (the horn torus), no torus either.
        {"3", "3", "2", "Torus arm radius must be less than 1 (the radius of the loop)"},
        {"3", "3", "-1.5", "Torus arm radius must be less than 1 (the radius of the loop)"},
        {"24", "12", "1", "Torus arm radius must be less than 1 (the radius of the loop)"},
        {"24", "12", "-1", "Torus arm radius must be less than 1 (the radius of the loop)"},
        {"24", "12", "2/2", "Torus arm radius must be less than 1 (the radius of the loop)"},
        {"3", "3", "0.5 +", nullptr},  // the expression's own error
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(std::string(c.segments) + " " + c.armSegments + " " + c.radius);
        mServices.services.Clear();
        dialog.SegmentsBox()->SetValue(c.segments);
        dialog.ArmSegmentsBox()->SetValue(c.armSegments);
        dialog.RadiusBox()->SetValue(c.radius);
        EXPECT_FALSE(dialog.Commit());
        EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 1);
        if (c.message)
            EXPECT_EQ(LastMessage(), c.message);
        else
            EXPECT_EQ(LastMessage().rfind("Error in equation:", 0), 0u) << LastMessage();
    }
    dialog.SegmentsBox()->SetValue("3");
    dialog.ArmSegmentsBox()->SetValue("3");
    dialog.RadiusBox()->SetValue("0.5");
    EXPECT_TRUE(dialog.Commit());
    EXPECT_EQ(TorusDialog::GetSegments(), 3);
    EXPECT_EQ(TorusDialog::GetArmSegments(), 3);
    EXPECT_EQ(TorusDialog::GetRadiusText(), "0.5");
}

TEST_F(PolyConstructionsTest, TheTorusCommandMakesTheTorus)
{
    RunWithDialog<TorusDialog>(kCmdCreateTorus, [](TorusDialog& dialog) {
        dialog.SegmentsBox()->SetValue("8");
        dialog.ArmSegmentsBox()->SetValue("6");
        dialog.RadiusBox()->SetValue("1/4");
        DialogDriver::Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(Current().mFaces.mCount, 48);
    EXPECT_EQ(Current().mVerts.mCount, 48);
    EXPECT_EQ(UndoMenuText(false), "&Undo Create New Model");

    // An arm as wide as the loop pinches the hole to a point (the horn torus), a wider one crosses
    // the axis: both are refused with the dialog left open, and Cancel then leaves the torus made.
    for (const char* radius : {"1", "2"})
    {
        SCOPED_TRACE(radius);
        mServices.services.Clear();
        bool stayedOpen = false;
        RunWithDialog<TorusDialog>(kCmdCreateTorus, [&stayedOpen, radius](TorusDialog& dialog) {
            dialog.RadiusBox()->SetValue(radius);
            DialogDriver::Click(dialog.FindWindow(wxID_OK));
            stayedOpen = dialog.IsModal();
            DialogDriver::Click(dialog.FindWindow(wxID_CANCEL));
        });
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 1);
        EXPECT_EQ(LastMessage(), "Torus arm radius must be less than 1 (the radius of the loop)");
        EXPECT_EQ(Current().mFaces.mCount, 48);
        EXPECT_EQ(Current().mVerts.mCount, 48);
        EXPECT_EQ(GetUndoStepCount(), 1);
    }
}

// A torus made while a pane shows the vertex figure: nothing shows a stellation, so none is built
// and the complexity question is never asked; the panes and the Info bar describe the torus.
TEST_F(PolyConstructionsTest, ATorusBesideAVertexFigurePaneAsksNoStellationQuestion)
{
    const std::vector<ModelPane*> panes = Panes();
    ASSERT_GE(panes.size(), 2u);
    auto* figure = dynamic_cast<CPolyView*>(panes[1]);
    ASSERT_NE(figure, nullptr);
    figure->SetViewType(kViewTypeVertexFigure, false);
    for (const bool transitions : {false, true})
    {
        SCOPED_TRACE(transitions ? "with transitions" : "without transitions");
        GetDocumentSettings().enableTransitions = transitions;
        mServices.services.Clear();
        RunWithDialog<TorusDialog>(kCmdCreateTorus, [](TorusDialog& dialog) {
            dialog.SegmentsBox()->SetValue("24");
            dialog.ArmSegmentsBox()->SetValue("12");
            dialog.RadiusBox()->SetValue("0.99");
            DialogDriver::Click(dialog.FindWindow(wxID_OK));
        });
        for (int i = 0; i < 20; ++i)
        {
            for (ModelPane* pane : Panes())
                if (auto* view = dynamic_cast<CPolyView*>(pane))
                    view->OnDraw();
            Pump();
        }
        mDocument->FinishAllTransitions();
        for (ModelPane* pane : Panes())
            if (auto* view = dynamic_cast<CPolyView*>(pane))
                view->OnDraw();
        EXPECT_EQ(mServices.services.CountCalls("Question"), 0);
        EXPECT_EQ(Current().mFaces.mCount, 24 * 12);
    }
}

TEST_F(PolyConstructionsTest, ZonohedrifyDialogShowsTheModelsAxisClassesAndOneChoicePerRow)
{
    // The cube's octahedral group: three classes, 4-fold first.
    {
        ZonohedrifyDialog dialog(mFrame, Current().GetSymGroup(), false);
        EXPECT_EQ(dialog.GetTitle(), "Zonohedrify");
        int shown = 0;
        for (int set = 0; set < 3; ++set)
            shown += dialog.AxisBox(set) != nullptr;
        EXPECT_EQ(shown, 3);
        EXPECT_EQ(dialog.AxisBox(0)->GetLabel(), "4-fold symmetry axis (3 zones)");
        EXPECT_TRUE(dialog.ModeButton(0)->GetValue());
        EXPECT_FALSE(dialog.EdgeScaleBox()->IsEnabled());
        EXPECT_TRUE(dialog.GridBox(0, 0)->GetValue());

        Tick(dialog.GridBox(1, 0));
        Tick(dialog.GridBox(1, 2));
        EXPECT_FALSE(dialog.GridBox(1, 0)->GetValue());
        EXPECT_FALSE(dialog.GridBox(1, 1)->GetValue());
        EXPECT_TRUE(dialog.GridBox(1, 2)->GetValue());
        // Other rows keep their own.
        EXPECT_TRUE(dialog.GridBox(0, 0)->GetValue());

        dialog.EdgeScaleBox()->SetValue("2 *");
        mServices.services.Clear();
        EXPECT_FALSE(dialog.Commit());
        EXPECT_EQ(LastMessage().rfind("Error in equation:", 0), 0u) << LastMessage();
    }

    // A pentagonal pyramid (C5v): two classes, the 5-fold axis's two ends, and only the first box
    // shows.
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Pentagonal Pyramid", nullptr, false)));
    const SymGroup* group = Current().GetSymGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->mNumAxisSets, 2);
    ZonohedrifyDialog dialog(mFrame, group, false);
    ASSERT_NE(dialog.AxisBox(0), nullptr);
    EXPECT_EQ(dialog.AxisBox(0)->GetLabel(), "5-fold symmetry axis (1 zones)");
    EXPECT_EQ(dialog.AxisBox(1), nullptr);
    EXPECT_EQ(dialog.AxisBox(2), nullptr);
}

TEST_F(PolyConstructionsTest, TheZonohedrifyCommandMakesTheRhombicDodecahedronOfTheCube)
{
    mFrame->GetMenuBar()->UpdateMenus();
    EXPECT_TRUE(mFrame->GetMenuBar()->FindItem(kCmdZonohedrify)->IsEnabled());
    RunWithDialog<ZonohedrifyDialog>(kCmdZonohedrify, [](ZonohedrifyDialog& dialog) {
        dialog.ModeButton(0)->SetValue(true);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                dialog.GridBox(row, column)->SetValue(row == 0 && column == 0);
        DialogDriver::Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(Current().mFaces.mCount, 12);
    EXPECT_EQ(Current().mVerts.mCount, 14);
    EXPECT_STREQ(SymGroup::GetSchoenflies(Current().GetSymGroup()), "Oh");
    EXPECT_EQ(UndoMenuText(false), "&Undo Zonohedrify");

    // Zones that span no solid: refused, the cube kept and no undo step added.
    UndoList::Undo();
    ClearUndoList();
    RunWithDialog<ZonohedrifyDialog>(kCmdZonohedrify, [](ZonohedrifyDialog& dialog) {
        dialog.MaxZonesBox()->SetValue(2);
        DialogDriver::Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(LastMessage(), "The zone vectors all lie in one plane, so they make no zonohedron.");
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(GetUndoStepCount(), 0);
}

// Subdivide Faces... keeps the colours and adds no transition; Create Geodesic Sphere... makes a
// new model. Each offers the number given last.
TEST_F(PolyConstructionsTest, SubdivisionCommandsAskForTheirFrequency)
{
    mFrame->GetMenuBar()->UpdateMenus();
    EXPECT_TRUE(mFrame->GetMenuBar()->FindItem(kCmdCreateGeodesicSphere)->IsEnabled());
    EXPECT_TRUE(mFrame->GetMenuBar()->FindItem(kCmdSubdivideFaces)->IsEnabled());
    mServices.services.PushAnswer(3);
    RunCommand(kCmdSubdivideFaces);
    ASSERT_EQ(mServices.services.CountCalls("Integer"), 1);
    EXPECT_EQ(mServices.services.LastCall("Integer")->text, "Enter number of edge subdivisions");
    EXPECT_EQ(mServices.services.promptStarts.back(), "2");
    // Six squares, each fanned into four triangles of nine: 216 triangles, 8 + 12 x 2 + 6 x 13 points.
    EXPECT_EQ(Current().mFaces.mCount, 216);
    EXPECT_EQ(Current().mVerts.mCount, 110);
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Subdivide Faces");

    // 0 is refused by the construction, and nothing is recorded.
    mServices.services.PushAnswer(0);
    RunCommand(kCmdCreateGeodesicSphere);
    EXPECT_EQ(mServices.services.LastCall("Integer")->text, "Enter frequency of geodesic sphere");
    EXPECT_EQ(LastMessage(), "The frequency of a geodesic sphere must be at least 1.");
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(Current().mFaces.mCount, 216);

    UndoList::Undo();
    ClearUndoList();
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false)));
    ClearUndoList();
    mServices.services.PushAnswer(4);
    RunCommand(kCmdCreateGeodesicSphere);
    EXPECT_EQ(mServices.services.promptStarts.back(), "0");
    EXPECT_EQ(Current().mFaces.mCount, 320);
    EXPECT_EQ(Current().mVerts.mCount, 162);
    EXPECT_STREQ(SymGroup::GetSchoenflies(Current().GetSymGroup()), "Ih");
    EXPECT_EQ(UndoMenuText(false), "&Undo Geodesic Sphere");

    // The number given last is offered again; Cancel changes nothing.
    mServices.services.cancelUnanswered = true;
    RunCommand(kCmdCreateGeodesicSphere);
    EXPECT_EQ(mServices.services.promptStarts.back(), "4");
    EXPECT_EQ(Current().mFaces.mCount, 320);
    EXPECT_EQ(GetUndoStepCount(), 1);
}

// The small icosihemidodecahedron's six decagons pass through the centre: fanned from it, each is
// forty triangles in one plane, and the midpoint of each spoke from the centre to a corner lies in
// two of those planes. Each triangle of the model becomes four, each decagon forty: 80 + 240
// triangles, 480 edges, on 30 corners, 60 edge midpoints, 30 spoke midpoints and the centre; the
// model is analysed as it is, with no complaint.
TEST_F(PolyConstructionsTest, SubdividedHemiFacesThroughTheCentreAreAnalysedQuietly)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Small Icosihemidodecahedron", nullptr, false)));
    ClearUndoList();
    mServices.services.Clear();
    ASSERT_EQ(Current().mFaces.mCount, 26);
    mServices.services.PushAnswer(2);
    RunCommand(kCmdSubdivideFaces);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0) << LastMessage();
    EXPECT_EQ(Current().mFaces.mCount, 20 * 4 + 6 * 10 * 4);
    EXPECT_EQ(Current().mEdges.count, 480);
    std::vector<Vec3D> points;
    for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
        if (std::none_of(points.begin(), points.end(), [v](const Vec3D& p) { return Vec3Equal(p, v->mPoint, 1e-9); }))
            points.push_back(v->mPoint);
    EXPECT_EQ(points.size(), 30u + 60u + 30u + 1u);
    EXPECT_STREQ(Group(), "Ih");
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Subdivide Faces");
}

// 4D > Create Uniform Polychoron from 3D Vertex Figure: the cube is the 24-cell's vertex figure. A
// figure whose copies cannot be fitted round some vertex stops the growth with one message naming
// why, and the open part grown so far becomes the model as one undo step.
TEST_F(PolyConstructionsTest, APolychoronGrowsFromItsVertexFigureOrStopsWithOneMessage)
{
    RunCommand(kCmdCreatePolychoron);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0) << LastMessage();
    ASSERT_NE(Current().mPolytope, nullptr);
    const Polytope4D& cell24 = *Current().mPolytope;
    EXPECT_EQ(cell24.mNumVerts, 24);
    EXPECT_EQ(cell24.mNumEdges, 96);
    EXPECT_EQ(cell24.mNumFaces, 96);
    EXPECT_EQ(cell24.mNumCells, 24);
    EXPECT_FALSE(cell24.mFlags & Polytope4D::kNotClosed);
    EXPECT_EQ(GetUndoStepCount(), 1);

    for (const char* model : {"Elongated Square Cupola", "Pentagrammic Pyramid"})
    {
        SCOPED_TRACE(model);
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(model, nullptr, false)));
        ClearUndoList();
        mServices.services.Clear();
        RunCommand(kCmdCreatePolychoron);
        ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 1);
        EXPECT_EQ(mServices.services.LastCall("MessageBox")->caption, "Error");
        EXPECT_EQ(LastMessage(), "Copies of this vertex figure don't fit together around every vertex, so no uniform "
                                 "polychoron closes up.\nThe part grown so far is kept.");
        ASSERT_NE(Current().mPolytope, nullptr);
        EXPECT_TRUE(Current().mPolytope->mFlags & Polytope4D::kNotClosed);
        EXPECT_EQ(GetUndoStepCount(), 1);
    }
}

// A cancelled subdivision leaves the model and the undo list as they were.
TEST_F(PolyConstructionsTest, ACancelledSubdivisionAddsNoUndoStep)
{
    static int64_t now = 0;
    const ProgressClock previous = SetProgressClock([] { return now += 2000; });
    mServices.services.cancelAtPump = 2;
    mServices.services.PushAnswer(30);
    RunCommand(kCmdSubdivideFaces);
    SetProgressClock(previous);
    EXPECT_GE(mServices.services.progressOpened, 1);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(GetUndoStepCount(), 0);
    EXPECT_FALSE(CanUndo());
}

// The cube and its dual reciprocated in the midsphere: the octahedron's edges cross the cube's at
// their midpoints, so its corners lie 2/sqrt(3) times as far out as the cube's.
TEST_F(PolyConstructionsTest, AddBaseModelAndDualMakesTheCompoundOfCubeAndOctahedron)
{
    ASSERT_TRUE(MenuItemEnabled(kCmdAddBaseAndDual));
    RunCommand(kCmdAddBaseAndDual);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    Poly& compound = Current();
    EXPECT_EQ(compound.mVerts.mCount, 14);
    EXPECT_EQ(compound.mNumEdges, 24);
    EXPECT_EQ(compound.mFaces.mCount, 14);
    EXPECT_EQ(compound.GetNumParts(), 2);
    EXPECT_STREQ(Group(), "Oh");
    EXPECT_EQ(compound.mBaseName, "Compound of Cube and dual");
    EXPECT_EQ(compound.mDualName, "Compound of Cube and dual");
    double cubeRadius = 0.0, octaRadius = 0.0;
    int cubeCorners = 0, octaCorners = 0;
    for (const FaceVert* v = compound.mVerts.mFirst; v; v = v->mNext)
    {
        const double r = Vec3Length(v->mPoint);
        (v->mNumSides == 3 ? cubeRadius : octaRadius) = r;
        ++(v->mNumSides == 3 ? cubeCorners : octaCorners);
    }
    EXPECT_EQ(cubeCorners, 8);
    EXPECT_EQ(octaCorners, 6);
    EXPECT_NEAR(octaRadius / cubeRadius, 2.0 / std::sqrt(3.0), 1e-9);
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Add to Dual");
    UndoList::Undo();
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_FALSE(Current().IsCompound());
}

// The hull of the stella octangula is the cube of its corners; its core, bounded by its face planes,
// the octahedron.
TEST_F(PolyConstructionsTest, HullAndCoreOfTheStellaOctangula)
{
    struct Case
    {
        int command;
        int v, e, f;
        int sides;  // of every face
        const char* undo;
    };
    const Case cases[] = {
        {kCmdCreateConvexHull, 8, 12, 6, 4, "&Undo Convex Hull"},
        {kCmdCreateConvexCore, 6, 12, 8, 3, "&Undo Convex Core"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.undo);
        Adopt(StellaOctangula());
        ASSERT_EQ(Current().GetNumParts(), 2);
        ASSERT_TRUE(MenuItemEnabled(c.command));
        RunCommand(c.command);
        EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
        EXPECT_EQ(Current().mVerts.mCount, c.v);
        EXPECT_EQ(Current().mNumEdges, c.e);
        EXPECT_EQ(Current().mFaces.mCount, c.f);
        for (const FaceVert* face = Current().mFaces.mFirst; face; face = face->mNext)
            EXPECT_EQ(face->mNumSides, c.sides);
        EXPECT_STREQ(Group(), "Oh");
        EXPECT_EQ(UndoMenuText(false), c.undo);
        UndoList::Undo();
        EXPECT_EQ(Current().mFaces.mCount, 8);
        EXPECT_EQ(Current().GetNumParts(), 2);
    }
}

// Delete and Keep One Part of Compound on the five tetrahedra: refused without a selected face,
// then four tetrahedra, or one.
TEST_F(PolyConstructionsTest, DeleteAndKeepOnePartOfTheFiveTetrahedra)
{
    EXPECT_FALSE(MenuItemEnabled(kCmdDeleteCompoundPart));  // the cube has one part
    EXPECT_FALSE(MenuItemEnabled(kCmdKeepCompoundPart));
    Adopt(FiveTetrahedra());
    ASSERT_EQ(Current().mVerts.mCount, 20);
    ASSERT_EQ(Current().GetNumParts(), 5);
    EXPECT_STREQ(Group(), "I");
    EXPECT_TRUE(MenuItemEnabled(kCmdDeleteCompoundPart));
    EXPECT_TRUE(MenuItemEnabled(kCmdKeepCompoundPart));

    const char* const kDeleteRefusal =
        "You must select a face first\n(using Shift + Left mouse button).\nThen the part containing that\nface can be "
        "removed.";
    const char* const kKeepRefusal = "You must select a face first\n(using Shift + Left mouse button).\nThen the part "
                                     "containing that face\ncan be kept (and the rest removed).";
    struct Case
    {
        int command;
        bool dualSide;  // a face of the dual selected: the dual, five tetrahedra too, is cut
        const char* refusal;
        int v, f, parts;
        const char* group;
        const char* undo;
    };
    const Case cases[] = {
        {kCmdDeleteCompoundPart, false, kDeleteRefusal, 16, 16, 4, "T", "&Undo Delete Part"},
        {kCmdKeepCompoundPart, false, kKeepRefusal, 4, 4, 1, "Td", "&Undo Keep Part"},
        {kCmdDeleteCompoundPart, true, kDeleteRefusal, 16, 16, 4, "T", "&Undo Delete Part"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.undo);
        Current().SelectElement(nullptr, false);
        mServices.services.Clear();
        RunCommand(c.command);
        EXPECT_EQ(LastMessage(), c.refusal);
        EXPECT_EQ(Current().mVerts.mCount, 20);
        EXPECT_EQ(GetUndoStepCount(), 0);

        if (c.dualSide)
            Current().SelectElement(Current().GetNthVert(5), false);
        else
            Current().SelectElement(Current().GetNthFace(5), false);
        ASSERT_EQ(Current().mShowDual, c.dualSide);
        mServices.services.Clear();
        RunCommand(c.command);
        EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
        EXPECT_EQ(Current().mVerts.mCount, c.v);
        EXPECT_EQ(Current().mFaces.mCount, c.f);
        EXPECT_EQ(Current().GetNumParts(), c.parts);
        EXPECT_STREQ(Group(), c.group);
        EXPECT_EQ(UndoMenuText(false), c.undo);
        UndoList::Undo();
        ClearUndoList();
        EXPECT_EQ(Current().GetNumParts(), 5);
        Current().SetShowDual(false);
    }
}

// The snub cube and its mirror image make a reflexible compound; a reflexible model is not offered.
TEST_F(PolyConstructionsTest, AddModelToMirrorImageMakesTheEnantiomorphicPair)
{
    EXPECT_FALSE(MenuItemEnabled(kCmdAddMirrorImage));
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Snub Cube", nullptr, false)));
    ClearUndoList();
    ASSERT_STREQ(Group(), "O");
    ASSERT_TRUE(MenuItemEnabled(kCmdAddMirrorImage));
    RunCommand(kCmdAddMirrorImage);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(Current().mVerts.mCount, 48);
    EXPECT_EQ(Current().mFaces.mCount, 76);
    EXPECT_EQ(Current().GetNumParts(), 2);
    EXPECT_STREQ(Group(), "Oh");
    EXPECT_EQ(Current().mBaseName, "Compound of enantiomorphic pair");
    EXPECT_EQ(Current().mDualName, "Compound of enantiomorphic pair");
    EXPECT_EQ(UndoMenuText(false), "&Undo Add Enantiomorphs");
    EXPECT_FALSE(MenuItemEnabled(kCmdAddMirrorImage));
}

// Project onto Sphere: the tetrakis hexahedron's corners come to one radius; the rhombic
// dodecahedron's rhombi would bend, and spindles with both tips on one ray would fold onto
// themselves, which is refused without an undo step.
TEST_F(PolyConstructionsTest, ProjectOntoSphereEvensTheRadiiOrRefuses)
{
    Adopt(CubeWithPyramids(1.5, false));
    ASSERT_EQ(Current().mFaces.mCount, 24);
    ASSERT_GT(MaxRadiusSpread(Current(), Vec3D{}), 0.1);
    RunCommand(kCmdProjectOntoSphere);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(Current().mVerts.mCount, 14);
    EXPECT_LT(MaxRadiusSpread(Current(), Vec3D{}), 1e-9);
    EXPECT_EQ(UndoMenuText(false), "&Undo Project onto Sphere");

    Adopt(CubeWithPyramids(2.0, true));
    ASSERT_EQ(Current().mFaces.mCount, 12);
    RunCommand(kCmdProjectOntoSphere);
    EXPECT_EQ(LastMessage(),
              "After projecting vertices onto a sphere,\nsome of the faces would no longer be planar.\nSo the "
              "operation is not allowed for this model.");
    EXPECT_EQ(GetUndoStepCount(), 0);
    EXPECT_GT(MaxRadiusSpread(Current(), Vec3D{}), 0.1);

    // Surfaces that fold onto themselves are refused in one message; the analysis never sees them.
    Adopt(SpindlesWithTipsOnOneRay());
    ASSERT_EQ(Current().mFaces.mCount, 16);
    RunCommand(kCmdProjectOntoSphere);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(LastMessage(),
              "After projecting vertices onto a sphere,\nsome of the faces would lie on one another.\nSo the "
              "operation is not allowed for this model.");
    EXPECT_EQ(GetUndoStepCount(), 0);
    EXPECT_EQ(Current().mVerts.mCount, 12);
}

// Centre for Reciprocation on the square pyramid with equal edges, checked against each centre's
// definition: the mean of the corners, the mean of the edge midpoints, and the circumcentre (the
// middle of the base, as the apex is as high as half the base's diagonal).
TEST_F(PolyConstructionsTest, CentreForReciprocationMovesTheCentreToEachPoint)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Square Pyramid", nullptr, false)));
    ClearUndoList();
    ASSERT_EQ(Current().mVerts.mCount, 5);
    auto apex = [this]() -> FaceVert* {
        for (FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
            if (v->mNumSides == 4)
                return v;
        return nullptr;
    };
    auto vertexMean = [this](bool skipApex) {
        Vec3D sum;
        int n = 0;
        for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
            if (!skipApex || v->mNumSides != 4)
            {
                Vec3AddTo(sum, v->mPoint);
                ++n;
            }
        Vec3Scale(sum, sum, 1.0 / n);
        return sum;
    };
    auto edgeMidpointMean = [this] {
        Vec3D sum;
        int n = 0;
        for (int i = 0; const Edge* edge = Current().GetEdge(i); ++i)
        {
            Vec3AddTo(sum, edge->GetEnd(false, 0)->mPoint);
            Vec3AddTo(sum, edge->GetEnd(false, 1)->mPoint);
            n += 2;
        }
        Vec3Scale(sum, sum, 1.0 / n);
        return sum;
    };
    auto apexHeight = [&] {
        const FaceVert* top = apex();
        return top ? Vec3Length(top->mPoint) : -1.0;
    };
    auto sideOf = [&] { return Current().GetEdge(0) ? Current().GetEdge(0)->GetLength(false) : 0.0; };

    ASSERT_TRUE(MenuItemEnabled(kCmdCentreAtVertexCentroid));
    RunCommand(kCmdCentreAtVertexCentroid);
    EXPECT_LT(Vec3Length(vertexMean(false)), 1e-9);
    EXPECT_NEAR(apexHeight() / sideOf(), 4.0 / 5.0 / std::sqrt(2.0), 1e-9);
    EXPECT_EQ(UndoMenuText(false), "&Undo Change Centre");

    RunCommand(kCmdCentreAtEdgeCentroid);
    EXPECT_LT(Vec3Length(edgeMidpointMean()), 1e-9);
    // Corners weighted by their edges: 4 x 3 in the base, 4 at the apex.
    EXPECT_NEAR(apexHeight() / sideOf(), 3.0 / 4.0 / std::sqrt(2.0), 1e-9);

    RunCommand(kCmdCentreAtCircumcentre);
    EXPECT_LT(MaxRadiusSpread(Current(), Vec3D{}), 1e-9);
    EXPECT_NEAR(apexHeight() / sideOf(), 1.0 / std::sqrt(2.0), 1e-9);
    EXPECT_EQ(GetUndoStepCount(), 3);

    // A corner flagged Skip is left out of the mean.
    UndoList::Undo();
    ASSERT_NE(apex(), nullptr);
    apex()->mFlags |= FaceVert::kSkip;
    RunCommand(kCmdCentreAtVertexCentroid);
    EXPECT_LT(Vec3Length(vertexMean(true)), 1e-9);
    EXPECT_NEAR(apexHeight() / sideOf(), 1.0 / std::sqrt(2.0), 1e-9);

    // No sphere passes through the rhombic dodecahedron's corners.
    Adopt(CubeWithPyramids(2.0, true));
    RunCommand(kCmdCentreAtCircumcentre);
    EXPECT_EQ(LastMessage(), "Model does not have a circumcentre.");
    EXPECT_EQ(GetUndoStepCount(), 0);
}

// A 4D compound, the tesseract with its dual 16-cell: its parts go or stay by the selected cell.
TEST_F(PolyConstructionsTest, ThePartsOfA4DCompoundGoOrStayByTheSelectedCell)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("2-Tes, 8-cell, Tesseract", nullptr, false)));
    ClearUndoList();
    EXPECT_FALSE(MenuItemEnabled(kCmdDeleteCompoundPart));
    EXPECT_FALSE(MenuItemEnabled(kCmdCreateConvexHull));
    RunCommand(kCmdAddBaseAndDual);
    ASSERT_NE(Current().mPolytope, nullptr);
    ASSERT_EQ(Current().mPolytope->mNumVerts, 24);
    ASSERT_EQ(Current().mPolytope->mNumCells, 24);
    ASSERT_EQ(Current().GetNumParts(), 2);
    EXPECT_EQ(UndoMenuText(false), "&Undo Add to Dual");
    ClearUndoList();
    ASSERT_TRUE(MenuItemEnabled(kCmdDeleteCompoundPart));

    struct Case
    {
        int command;
        const char* refusal;
        int verts, cells;
        const char* undo;
    };
    const Case cases[] = {
        {kCmdDeleteCompoundPart,
         "You must select a cell first\n(using Shift + Left mouse button).\nThen the part containing that\ncell can be "
         "removed.",
         8, 16, "&Undo Delete Part"},
        {kCmdKeepCompoundPart,
         "You must select a cell first\n(using Shift + Left mouse button).\nThen the part containing that cell\ncan be "
         "kept (and the rest removed).",
         16, 8, "&Undo Keep Part"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.undo);
        Cell4D::Select(nullptr);
        mServices.services.Clear();
        RunCommand(c.command);
        EXPECT_EQ(LastMessage(), c.refusal);
        EXPECT_EQ(GetUndoStepCount(), 0);

        // A cube of the tesseract.
        Polytope4D* shown = GetShownPolytope4D(Current());
        Cell4D* cube = nullptr;
        for (Element4D* e = shown->mFirstCell; e && !cube; e = e->next)
            if (static_cast<Cell4D*>(e)->mNumFaces == 6)
                cube = static_cast<Cell4D*>(e);
        ASSERT_NE(cube, nullptr);
        Cell4D::Select(cube);
        mServices.services.Clear();
        RunCommand(c.command);
        EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
        EXPECT_EQ(Current().mPolytope->mNumVerts, c.verts);
        EXPECT_EQ(Current().mPolytope->mNumCells, c.cells);
        EXPECT_EQ(Current().GetNumParts(), 1);
        EXPECT_EQ(UndoMenuText(false), c.undo);
        UndoList::Undo();
        ClearUndoList();
        EXPECT_EQ(Current().mPolytope->mNumCells, 24);
    }
}
}  // namespace
}  // namespace poly_constructions_test

// File > 3D Export...'s Export Options: the controls each format shows, what OK stores, and the
// ticks that exclude each other.

#include "MainFrameFixture.h"

#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "kernel/UnitSettings.h"
#include "library/Export3DOptions.h"
#include "model/ElementDisplayOptions.h"
#include "platform/DialogDriver.h"
#include "ui/ExportOptionsDialog.h"
#include "view/PolyView.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>

#include <string>

namespace export_options_dialog_test
{
namespace
{
// Checks the Export Options dialog against the global export settings it edits. A typical test
// sets the globals, builds a dialog for one format, works its controls, then calls Commit and
// reads the globals back; one test goes through AskExportOptions instead, with a driver clicking
// the buttons. The dialog takes up the settings as it is built, so they must be in place before
// its constructor runs. The globals outlive a test, so SetUp copies them and TearDown puts them
// back.
class ExportOptionsDialogTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        mOptions = gExport3DOptions;
        mSegments = gExport3DCylinderSegments;
        mSubdivisions = gExport3DSphereSubdivisions;
        // Held by value: a reference would follow the changes a test makes, and there would be
        // nothing to restore from.
        mDisplay = GetElementDisplayOptions();
    }
    void TearDown() override
    {
        gExport3DOptions = mOptions;
        gExport3DCylinderSegments = mSegments;
        gExport3DSphereSubdivisions = mSubdivisions;
        // The orientation and the two axis classes go back to 0 rather than to a saved value, so a
        // test that needs another start must set it itself.
        gExport3DOrientation = 0;
        gExport3DLookDownClass = 0;
        gExport3DSitOnClass = 0;
        GetElementDisplayOptions() = mDisplay;
        MainFrameFixture::TearDown();
    }

    // A control that the format lacks comes back as a null pointer. Turning that into "(none)"
    // lets a table row hold one expected string whether the control is there or not, and keeps a
    // missing control apart from one with an empty label.
    static std::string Label(wxWindow* window) { return window ? window->GetLabel().ToStdString() : "(none)"; }

    ScopedScriptedServices mServices;
    uint32_t mOptions = 0;
    int mSegments = 0;
    int mSubdivisions = 0;
    ElementDisplayOptions mDisplay;
};

// Sends the click's event as the control's own handler would receive it.
void Toggle(wxCheckBox* box)
{
    // SetValue sends no event in wxWidgets, so the box is flipped first and the event is made by
    // hand. The order matters: a handler that asks the box for its state must see the new one, as
    // after a real click.
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    // wxCommandEvent::IsChecked reads this number, so it has to agree with the box.
    event.SetInt(box->GetValue() ? 1 : 0);
    box->ProcessWindowEvent(event);
}
}  // namespace

TEST_F(ExportOptionsDialogTest, EachFormatShowsTheControlsItCanUse)
{
    struct Case
    {
        const char* name;
        int format;
        // The one input besides the format; the members after it are what the dialog should show,
        // with "(none)" for a control that must be absent.
        bool spheresAndCylinders;
        const char* launch;
        const char* edges;
        const char* verts;
        bool triangulation;
    };
    // VRML is listed twice because its edge label follows the display option: cylinders in one
    // row, lines in the other. The VRML cylinder row must stay ahead of STL, whose height is
    // compared with it.
    const Case kCases[] = {
        {"VRML cylinders", CPolyView::kExportVrml, true, "Launch viewer (requires VRML viewer)",
         "Export native VRML edge-cylinders", "Export native VRML vertex-spheres", true},
        {"VRML lines", CPolyView::kExportVrml, false, "Launch viewer (requires VRML viewer)",
         "Export native VRML edge-lines", "Export native VRML vertex-spheres", true},
        {"POV-Ray", CPolyView::kExportPovRay, true, "Launch renderer (requires POV-Ray to be installed)",
         "Export native POV-Ray edge-cylinders", "Export native POV-Ray vertex-spheres", false},
        {"DXF", CPolyView::kExportDxf, true, "(none)", "Export edge-lines (in a separate layer)", "(none)", false},
        {"OBJ", CPolyView::kExportObj, true, "(none)", "(none)", "(none)", true},
        {"OFF", CPolyView::kExportOff, true, "(none)", "(none)", "(none)", true},
        {"STL", CPolyView::kExportStl, true, "(none)", "(none)", "(none)", false},
    };
    // Filled by the VRML cylinder row. If the STL row ran first, this would still be 0 and the
    // comparison would ask for a height below -20.
    int vrmlHeight = 0;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GetElementDisplayOptions().mSpheresAndCylinders = c.spheresAndCylinders;
        ExportOptionsDialog dialog(mFrame, c.format, false);
        EXPECT_EQ(dialog.GetTitle(), "Export Options");
        EXPECT_EQ(Label(dialog.Launch()), c.launch);
        EXPECT_EQ(Label(dialog.NativeEdges()), c.edges);
        EXPECT_EQ(Label(dialog.NativeVerts()), c.verts);
        EXPECT_EQ(dialog.TriangulationBox() != nullptr, c.triangulation);
        // Every format offers the orientation and the flat cylinders and spheres.
        EXPECT_EQ(Label(dialog.OrientationButton(0)), "Current");
        EXPECT_EQ(Label(dialog.OrientationButton(1)), "Default");
        EXPECT_EQ(Label(dialog.OrientationButton(2)), "Look down...");
        EXPECT_EQ(Label(dialog.OrientationButton(3)), "Sit on...");
        EXPECT_EQ(Label(dialog.OrientationButton(4)), "Look at current face/edge/vertex/symmetry");
        EXPECT_EQ(Label(dialog.OrientationButton(5)), "Sit on current face/edge/vertex/symmetry");
        EXPECT_EQ(Label(dialog.FlatCylinders()), "Export edge-cylinders using flat geometry");
        EXPECT_EQ(Label(dialog.Caps()), "Include cylinder caps");
        EXPECT_EQ(Label(dialog.FlatSpheres()), "Export vertex-spheres using flat geometry");
        // An ASSERT, because the next line reads entry 3 and needs four entries to do so.
        ASSERT_EQ(dialog.Subdivisions()->GetCount(), 4u);
        EXPECT_EQ(dialog.Subdivisions()->GetString(3), "8: 1280 faces");
        EXPECT_EQ(Label(dialog.FindWindow(wxID_OK)), "Export...");
        // The dialog holds what it shows and no more.
        const int height = dialog.GetSize().y;
        if (c.format == CPolyView::kExportVrml && c.spheresAndCylinders)
            vrmlHeight = height;
        // STL's surface choice and unit note take less room than VRML's own edges, vertices,
        // launch box and triangulation.
        if (c.format == CPolyView::kExportStl)
        {
            // The margin of 20 pixels makes this more than a rounding difference: a dialog that
            // kept room for the hidden VRML controls would fail here.
            EXPECT_LT(height, vrmlHeight - 20);
        }
    }
}

// The last constructor argument decides whether the middle choice, button 1, exists. The choice is
// stored in the low three bits of gExport3DOptions, hence the mask 7: 0x11A holds 2 there and
// 0x11C holds 4.
TEST_F(ExportOptionsDialogTest, TriangulationChoicesFollowTheStellationFlag)
{
    gExport3DOptions = 0x11A;
    {
        ExportOptionsDialog dialog(mFrame, CPolyView::kExportObj, false);
        EXPECT_EQ(Label(dialog.TriangulationButton(0)), "Triangulate all faces");
        EXPECT_EQ(dialog.TriangulationButton(1), nullptr);
        EXPECT_EQ(Label(dialog.TriangulationButton(2)), "Don't triangulate faces");
        // The initial non-convex choice has no button here: all faces.
        EXPECT_TRUE(dialog.TriangulationButton(0)->GetValue());
        dialog.TriangulationButton(2)->SetValue(true);
        dialog.Commit();
        // Button 2 stores the same value here as its differently worded twin stands for under the
        // stellation flag, so a label change alone does not mean another stored value.
        EXPECT_EQ(gExport3DOptions & 7u, kExport3DTriangulateHoles);
    }
    {
        // The Commit above changed the low bits, so the starting value is set again before the
        // second dialog reads it.
        gExport3DOptions = 0x11A;
        ExportOptionsDialog dialog(mFrame, CPolyView::kExportOff, true);
        EXPECT_EQ(Label(dialog.TriangulationButton(1)), "Triangulate non-convex faces");
        EXPECT_EQ(Label(dialog.TriangulationButton(2)), "Only triangulate faces with holes");
        EXPECT_TRUE(dialog.TriangulationButton(1)->GetValue());
        dialog.TriangulationButton(0)->SetValue(true);
        dialog.Commit();
        EXPECT_EQ(gExport3DOptions & 7u, kExport3DTriangulateAll);
    }
    // A format that always takes triangles leaves the choice as it was.
    gExport3DOptions = 0x11C;
    // This dialog has no triangulation buttons to read. Commit must therefore leave the low three
    // bits alone, so the 4 from 0x11C is still there afterwards.
    ExportOptionsDialog dialog(mFrame, CPolyView::kExportStl, false);
    dialog.Commit();
    EXPECT_EQ(gExport3DOptions & 7u, kExport3DTriangulateHoles);
}

// A printer needs a closed solid: STL offers the outer surface first, and remembers the choice.
TEST_F(ExportOptionsDialogTest, StlOffersTheClosedOuterSurfaceFirst)
{
    gExport3DOptions = 0x11A;
    {
        ExportOptionsDialog dialog(mFrame, CPolyView::kExportStl, false);
        ASSERT_NE(dialog.StlSurfaceButton(0), nullptr);
        EXPECT_EQ(Label(dialog.StlSurfaceButton(0)), "Outer surface only, closed (for 3D printing)");
        EXPECT_EQ(Label(dialog.StlSurfaceButton(1)), "Every face as drawn (faces may cross)");
        EXPECT_TRUE(dialog.StlSurfaceButton(0)->GetValue());
        // Ticking one radio button clears the others of its group, and Commit reads the buttons
        // themselves, so no event has to be sent.
        dialog.StlSurfaceButton(1)->SetValue(true);
        dialog.Commit();
    }
    EXPECT_NE(gExport3DOptions & kExport3DStlEveryFace, 0u);
    // A second dialog shows that the choice comes back from the stored flag and not from the first
    // dialog's controls.
    ExportOptionsDialog again(mFrame, CPolyView::kExportStl, false);
    EXPECT_TRUE(again.StlSurfaceButton(1)->GetValue());
    ExportOptionsDialog obj(mFrame, CPolyView::kExportObj, false);
    EXPECT_EQ(obj.StlSurfaceButton(0), nullptr);
}

// STL is always in millimetres; OBJ in the unit shown, and each says so.
TEST_F(ExportOptionsDialogTest, StlAndObjNameTheUnitTheyWriteIn)
{
    // The fixture does not restore the distance unit, so this test does it on its last line. The
    // checks in between are EXPECTs, which carry on after a failure; an ASSERT would return early
    // and leave the wrong unit for later tests.
    const int saved = GetUnitSettings().GetDistanceUnit();
    struct Case
    {
        int unit;
        const char* obj;
    };
    const Case kCases[] = {{kUnitCm, "Sizes are written in centimetres, the unit shown."},
                           {kUnitInches, "Sizes are written in inches, the unit shown."},
                           {kUnitMm, "Sizes are written in millimetres, the unit shown."}};
    for (const Case& c : kCases)
    {
        // Set before both dialogs are built, since their notes are read straight after
        // construction. The STL text must stay the same for the three units while the OBJ text
        // changes.
        GetUnitSettings().SetDistanceUnit(c.unit);
        ExportOptionsDialog stl(mFrame, CPolyView::kExportStl, false);
        EXPECT_EQ(Label(stl.UnitNote()), "Sizes are written in millimetres.");
        ExportOptionsDialog obj(mFrame, CPolyView::kExportObj, false);
        EXPECT_EQ(Label(obj.UnitNote()), c.obj);
    }
    ExportOptionsDialog vrml(mFrame, CPolyView::kExportVrml, false);
    EXPECT_EQ(vrml.UnitNote(), nullptr);
    GetUnitSettings().SetDistanceUnit(saved);
}

TEST_F(ExportOptionsDialogTest, TheFormatsOwnAndTheFlatEdgesAndVerticesExcludeEachOther)
{
    // Starts with both flat choices on and both native ones off, so the first tick of a native box
    // has something to switch off.
    gExport3DOptions = kExport3DTriangulateNonConvex | kExport3DFlatCylinders | kExport3DFlatSpheres |
                       kExport3DCylinderCaps;
    ExportOptionsDialog dialog(mFrame, CPolyView::kExportVrml, false);
    EXPECT_TRUE(dialog.FlatCylinders()->GetValue());
    EXPECT_TRUE(dialog.Segments()->IsEnabled());
    EXPECT_TRUE(dialog.Caps()->IsEnabled());
    EXPECT_TRUE(dialog.Subdivisions()->IsEnabled());

    Toggle(dialog.NativeEdges());
    EXPECT_TRUE(dialog.NativeEdges()->GetValue());
    EXPECT_FALSE(dialog.FlatCylinders()->GetValue());
    // Segments and caps describe the flat cylinders, so they go grey together with that tick.
    EXPECT_FALSE(dialog.Segments()->IsEnabled());
    EXPECT_FALSE(dialog.Caps()->IsEnabled());

    Toggle(dialog.NativeVerts());
    EXPECT_FALSE(dialog.FlatSpheres()->GetValue());
    EXPECT_FALSE(dialog.Subdivisions()->IsEnabled());
    // The exclusion is tried in the other direction too. The edges are left native and the
    // vertices flat, so Commit has to store one pair each way.
    Toggle(dialog.FlatSpheres());
    EXPECT_FALSE(dialog.NativeVerts()->GetValue());
    EXPECT_TRUE(dialog.Subdivisions()->IsEnabled());

    // Entry 3 is the one labelled with 8, and 8 is what must be stored: the subdivision itself,
    // not the list index.
    dialog.Subdivisions()->SetSelection(3);
    dialog.Launch()->SetValue(true);
    dialog.Commit();
    // Masking with both bits of a pair checks two things at once: the wanted bit is set and its
    // rival is clear.
    EXPECT_EQ(gExport3DOptions & (kExport3DEdges | kExport3DFlatCylinders), kExport3DEdges);
    EXPECT_EQ(gExport3DOptions & (kExport3DVerts | kExport3DFlatSpheres), kExport3DFlatSpheres);
    EXPECT_TRUE(gExport3DOptions & kExport3DLaunch);
    EXPECT_EQ(gExport3DSphereSubdivisions, 8);
}

TEST_F(ExportOptionsDialogTest, SegmentsAreKeptWithinTheRange)
{
    // One value below the range, one above and one inside: 2 is stored as 3, 20000 as 9999, and 7
    // stays 7.
    for (const int typed : {2, 20000, 7})
    {
        SCOPED_TRACE(typed);
        ExportOptionsDialog dialog(mFrame, CPolyView::kExportStl, false);
        EXPECT_EQ(dialog.Segments()->GetMin(), 3);
        EXPECT_EQ(dialog.Segments()->GetMax(), 9999);
        // The text form of SetValue is used to stand for typing, where a number outside the range
        // can be entered.
        dialog.Segments()->SetValue(wxString::Format("%d", typed));
        dialog.Commit();
        EXPECT_EQ(gExport3DCylinderSegments, typed < 3 ? 3 : typed > 9999 ? 9999 : typed);
    }
}

TEST_F(ExportOptionsDialogTest, OkThroughTheWindowStoresTheChoicesAndCancelNothing)
{
    gExport3DOptions = 0x11A;
    gExport3DOrientation = 0;
    // The driver is set up before AskExportOptions, because that call returns only once the dialog
    // has been answered. The step returns false if the dialog on top is not the expected one.
    DialogDriver cancel({[](wxDialog& top) {
        auto* dialog = dynamic_cast<ExportOptionsDialog*>(&top);
        if (!dialog)
            return false;
        // Two choices are changed before Cancel, one for each global compared below. POV-Ray is
        // used because it has a native vertex box; for DXF that pointer would be null.
        dialog->OrientationButton(1)->SetValue(true);
        dialog->NativeVerts()->SetValue(false);
        DialogDriver::Click(dialog->FindWindow(wxID_CANCEL));
        return true;
    }});
    EXPECT_FALSE(AskExportOptions(mFrame, CPolyView::kExportPovRay, false));
    // Tells a real Cancel from a driver that gave up waiting, as a false return alone would not.
    EXPECT_FALSE(cancel.TimedOut());
    EXPECT_EQ(gExport3DOptions, 0x11Au);
    EXPECT_EQ(gExport3DOrientation, 0);

    DialogDriver ok({[](wxDialog& top) {
        auto* dialog = dynamic_cast<ExportOptionsDialog*>(&top);
        if (!dialog)
            return false;
        dialog->OrientationButton(1)->SetValue(true);
        DialogDriver::Click(dialog->FindWindow(wxID_OK));
        return true;
    }});
    EXPECT_TRUE(AskExportOptions(mFrame, CPolyView::kExportPovRay, false));
    EXPECT_FALSE(ok.TimedOut());
    EXPECT_EQ(gExport3DOrientation, 1);
    // The orientation is offered again.
    ExportOptionsDialog again(mFrame, CPolyView::kExportDxf, false);
    EXPECT_TRUE(again.OrientationButton(1)->GetValue());
}

TEST_F(ExportOptionsDialogTest, TheAxisListsHoldTheModelsClassesAndChoosingOneChoosesItsOrientation)
{
    // The axis lists are built from the open model, so the icosahedron has to be loaded, and its
    // transitions finished, before the dialog is made.
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false)));
    mDocument->FinishAllTransitions();
    gExport3DOrientation = 3;
    gExport3DLookDownClass = 7;  // no such class: the first
    gExport3DSitOnClass = 2;
    ExportOptionsDialog dialog(mFrame, CPolyView::kExportStl, false);
    EXPECT_TRUE(dialog.OrientationButton(3)->GetValue());
    // Both lists are enabled although only "Sit on..." is ticked, so the user can pick an axis
    // without first choosing its radio button.
    for (wxChoice* list : {dialog.LookDownList(), dialog.SitOnList()})
    {
        ASSERT_EQ(list->GetCount(), 3u);
        EXPECT_EQ(list->GetString(0), "5-fold Axis");
        EXPECT_EQ(list->GetString(1), "3-fold Axis");
        EXPECT_EQ(list->GetString(2), "2-fold Axis");
        EXPECT_TRUE(list->IsEnabled());
    }
    EXPECT_EQ(dialog.LookDownList()->GetSelection(), 0);
    EXPECT_EQ(dialog.SitOnList()->GetSelection(), 2);

    // SetSelection sends no event either, so the choice event is built by hand; its handler is
    // what moves the tick from button 3 to button 2.
    dialog.LookDownList()->SetSelection(1);
    wxCommandEvent event(wxEVT_CHOICE, dialog.LookDownList()->GetId());
    event.SetEventObject(dialog.LookDownList());
    event.SetInt(1);
    dialog.LookDownList()->ProcessWindowEvent(event);
    EXPECT_TRUE(dialog.OrientationButton(2)->GetValue());
    EXPECT_FALSE(dialog.OrientationButton(3)->GetValue());
    dialog.Commit();
    EXPECT_EQ(gExport3DOrientation, 2);
    // The invalid 7 has given way to the entry picked, while the other list's class is stored
    // unchanged even though its orientation is no longer chosen.
    EXPECT_EQ(gExport3DLookDownClass, 1);
    EXPECT_EQ(gExport3DSitOnClass, 2);
}
}  // namespace export_options_dialog_test

/*
 * Builds the options dialog shown before a 3D export, with the controls chosen by format, and
 * carries its choices to and from the program-wide gExport3D... settings. The constructor reads
 * those settings once to fill the controls; Commit writes them back when OK is pressed, so
 * cancelling leaves them as they were. A control that the format has no use for is not created and
 * its member pointer stays null, which Commit takes as a sign to leave the matching option bit
 * alone. The format's own edges or vertices and the flat ones exclude each other, both while the
 * user clicks and again in Commit.
 */
#include "ui/ExportOptionsDialog.h"

#include "document/ModelRecord.h"
#include "kernel/UnitSettings.h"
#include "library/Export3DOptions.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "view/PolyView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>

namespace
{
constexpr int kBorder = 6;

// What differs between the formats. A null text means that the constructor skips the control, so
// its member stays null too.
struct FormatTexts
{
    const char* launch;       // null: no launch box
    const char* nativeEdges;  // null: no box for the format's own edges
    const char* nativeVerts;
    bool triangulation;       // the user chooses; the others always take triangles
};

FormatTexts TextsFor(int format)
{
    switch (format)
    {
    case CPolyView::kExportVrml:
        // The edge text follows the display option at the moment the dialog opens, because the
        // native VRML edges are named as cylinders or as lines depending on it.
        return {"Launch viewer (requires VRML viewer)",
                GetElementDisplayOptions().mSpheresAndCylinders ? "Export native VRML edge-cylinders"
                                                                : "Export native VRML edge-lines",
                "Export native VRML vertex-spheres", true};
    case CPolyView::kExportPovRay:
        return {"Launch renderer (requires POV-Ray to be installed)", "Export native POV-Ray edge-cylinders",
                "Export native POV-Ray vertex-spheres", false};
    case CPolyView::kExportDxf:
        return {nullptr, "Export edge-lines (in a separate layer)", nullptr, false};
    case CPolyView::kExportStl:
        return {nullptr, nullptr, nullptr, false};
    default:  // OBJ, OFF
        return {nullptr, nullptr, nullptr, true};
    }
}

// The subdivision list's place of a frequency: how often it halves down to 1.
int SubdivisionIndex(int frequency)
{
    // The list offers 1, 2, 4 and 8, so 8 halves three times and gives index 3, while 1 or less
    // gives 0. A value in between goes to the power of two below it (5, 2, 1 gives index 2, the
    // entry for 4), and the limit of 3 keeps larger values on the last entry. Commit turns the
    // index back with a shift.
    int index = 0;
    while (frequency > 1 && index < 3)
    {
        frequency >>= 1;
        ++index;
    }
    return index;
}

void SetBit(uint32_t& word, uint32_t bit, bool on)
{
    word = on ? (word | bit) : (word & ~bit);
}
}  // namespace

ExportOptionsDialog::ExportOptionsDialog(wxWindow* parent, int format, bool stellation)
    : wxDialog(parent, wxID_ANY, "Export Options"), mFormat(format)
{
    const FormatTexts texts = TextsFor(format);
    const uint32_t options = gExport3DOptions;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* orientation = new wxStaticBoxSizer(wxVERTICAL, this, "Orientation");
    wxWindow* orientationBox = orientation->GetStaticBox();
    const char* const orientationTexts[kNumOrientations] = {
        "Current", "Default", "Look down...", "Sit on...", "Look at current face/edge/vertex/symmetry",
        "Sit on current face/edge/vertex/symmetry"};
    // The axis classes of the model's group, in both lists.
    wxArrayString classes;
    const Poly* poly = GetCurrentPoly();
    const SymGroup* group = poly ? poly->GetSymGroup() : nullptr;
    std::string text;
    // Classes are added in index order until GetAxisText returns false, so a position in either
    // list is also the class index that Commit stores.
    for (int i = 0; SymGroup::GetAxisText(group, text, "", i); ++i)
        classes.Add(wxString::FromUTF8(text));
    // These positions outlive the dialog and may lie beyond the list of the present model; the
    // loop below then selects the first entry instead.
    const int remembered[2] = {gExport3DLookDownClass, gExport3DSitOnClass};
    // A stored orientation out of range falls back to 0, "Current". So do 2 and 3 when there are
    // no axis classes, as their buttons are disabled below and must not end up selected.
    int chosen = gExport3DOrientation >= 0 && gExport3DOrientation < kNumOrientations ? gExport3DOrientation : 0;
    if ((chosen == 2 || chosen == 3) && classes.IsEmpty())
        chosen = 0;
    for (int i = 0; i < kNumOrientations; ++i)
    {
        // The first button opens the radio group and the others join it, including the two that
        // share a row with a list.
        mOrientation[i] = new wxRadioButton(orientationBox, wxID_ANY, orientationTexts[i], wxDefaultPosition,
                                            wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        if (i != 2 && i != 3)
        {
            orientation->Add(mOrientation[i], 0, wxALL, 2);
            continue;
        }
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(mOrientation[i], 1, wxALIGN_CENTER_VERTICAL);
        // The reference makes the new list land in the member array: orientation 2 fills
        // mAxisLists[0] and orientation 3 fills mAxisLists[1].
        wxChoice*& list = mAxisLists[i - 2];
        list = new wxChoice(orientationBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, classes);
        row->Add(list, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kBorder);
        orientation->Add(row, 0, wxEXPAND | wxALL, 2);
        if (classes.IsEmpty())
        {
            list->Disable();
            mOrientation[i]->Disable();
        }
        else
            list->SetSelection(remembered[i - 2] >= 0 && remembered[i - 2] < int(classes.size()) ? remembered[i - 2] : 0);
        // Choosing a class chooses its orientation.
        list->Bind(wxEVT_CHOICE, [this, i](wxCommandEvent&) { mOrientation[i]->SetValue(true); });
    }
    mOrientation[chosen]->SetValue(true);
    top->Add(orientation, 0, wxEXPAND | wxALL, kBorder);

    if (texts.triangulation)
    {
        mTriangulationBox = new wxStaticBoxSizer(wxVERTICAL, this, "Triangulation");
        wxWindow* box = mTriangulationBox->GetStaticBox();
        // Faces other than stellation cells' are convex or stars, which stay whole unless all are cut.
        const char* const labels[3] = {"Triangulate all faces", "Triangulate non-convex faces",
                                       stellation ? "Only triangulate faces with holes" : "Don't triangulate faces"};
        for (int i = 0; i < 3; ++i)
        {
            // The middle choice exists for stellations alone. For other models mTriangulation[1]
            // stays null, and code using it has to check.
            if (i == 1 && !stellation)
                continue;
            mTriangulation[i] =
                new wxRadioButton(box, wxID_ANY, labels[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
            mTriangulationBox->Add(mTriangulation[i], 0, wxALL, 2);
        }
        // The holes bit is tested first and wins. A non-convex bit left from a stellation counts
        // as "all faces" for an ordinary model, which also keeps the next line from using the
        // missing middle button.
        const int chosen = (options & kExport3DTriangulateHoles)                    ? 2
                           : (options & kExport3DTriangulateNonConvex) && stellation ? 1
                                                                                     : 0;
        mTriangulation[chosen]->SetValue(true);
        top->Add(mTriangulationBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    }

    auto* edges = new wxStaticBoxSizer(wxVERTICAL, this, "Edges");
    wxWindow* edgeBox = edges->GetStaticBox();
    if (texts.nativeEdges)
    {
        mNativeEdges = new wxCheckBox(edgeBox, wxID_ANY, texts.nativeEdges);
        mNativeEdges->SetValue((options & kExport3DEdges) != 0);
        edges->Add(mNativeEdges, 0, wxALL, 2);
    }
    mFlatCylinders = new wxCheckBox(edgeBox, wxID_ANY, "Export edge-cylinders using flat geometry");
    mFlatCylinders->SetValue((options & kExport3DFlatCylinders) != 0);
    edges->Add(mFlatCylinders, 0, wxALL, 2);
    auto* segmentsRow = new wxBoxSizer(wxHORIZONTAL);
    segmentsRow->Add(new wxStaticText(edgeBox, wxID_ANY, "Cylinder segments:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                     kBorder);
    // Three is the fewest sides that can enclose a cylinder. The count is held in the low 16 bits,
    // and Commit applies the same mask.
    mSegments = new wxSpinCtrl(edgeBox, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 3,
                               9999, gExport3DCylinderSegments & 0xFFFF);
    segmentsRow->Add(mSegments, 0, wxALIGN_CENTER_VERTICAL);
    edges->Add(segmentsRow, 0, wxLEFT | wxALL, 2);
    mCaps = new wxCheckBox(edgeBox, wxID_ANY, "Include cylinder caps");
    mCaps->SetValue((options & kExport3DCylinderCaps) != 0);
    edges->Add(mCaps, 0, wxALL, 2);
    top->Add(edges, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);

    auto* verts = new wxStaticBoxSizer(wxVERTICAL, this, "Vertices");
    wxWindow* vertBox = verts->GetStaticBox();
    if (texts.nativeVerts)
    {
        mNativeVerts = new wxCheckBox(vertBox, wxID_ANY, texts.nativeVerts);
        mNativeVerts->SetValue((options & kExport3DVerts) != 0);
        verts->Add(mNativeVerts, 0, wxALL, 2);
    }
    mFlatSpheres = new wxCheckBox(vertBox, wxID_ANY, "Export vertex-spheres using flat geometry");
    mFlatSpheres->SetValue((options & kExport3DFlatSpheres) != 0);
    verts->Add(mFlatSpheres, 0, wxALL, 2);
    auto* subdivisionsRow = new wxBoxSizer(wxHORIZONTAL);
    subdivisionsRow->Add(new wxStaticText(vertBox, wxID_ANY, "Sphere subdivisions:"), 0,
                         wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
    // Doubling the frequency gives four times the faces, 20 * n * n: 4 gives 320 and 8 gives 1280.
    // The order has to match SubdivisionIndex and the shift in Commit, as both work by position.
    const wxString subdivisions[4] = {"1: 20 faces", "2: 80 faces", "4: 320 faces", "8: 1280 faces"};
    mSubdivisions = new wxChoice(vertBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, 4, subdivisions);
    mSubdivisions->SetSelection(SubdivisionIndex(gExport3DSphereSubdivisions));
    subdivisionsRow->Add(mSubdivisions, 0, wxALIGN_CENTER_VERTICAL);
    verts->Add(subdivisionsRow, 0, wxALL, 2);
    top->Add(verts, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);

    if (format == CPolyView::kExportStl)
    {
        auto* surface = new wxStaticBoxSizer(wxVERTICAL, this, "Surface");
        wxWindow* surfaceBox = surface->GetStaticBox();
        mStlSurface[0] = new wxRadioButton(surfaceBox, wxID_ANY, "Outer surface only, closed (for 3D printing)",
                                           wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        mStlSurface[0]->SetToolTip("Faces that cross each other, as in star polyhedra and compounds, are cut where "
                                   "they cross, and only the parts on the outside are written: one solid a slicer "
                                   "can print.");
        mStlSurface[1] = new wxRadioButton(surfaceBox, wxID_ANY, "Every face as drawn (faces may cross)");
        mStlSurface[1]->SetToolTip("Each face whole, also where it runs inside the model.");
        // Both buttons exist for STL alone; for other formats they stay null and Commit keeps the
        // stored surface bit.
        mStlSurface[(options & kExport3DStlEveryFace) ? 1 : 0]->SetValue(true);
        surface->Add(mStlSurface[0], 0, wxALL, 2);
        surface->Add(mStlSurface[1], 0, wxALL, 2);
        top->Add(surface, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
        // Printers and slicers read STL numbers as millimetres, whatever unit the program shows.
        mUnitNote = new wxStaticText(this, wxID_ANY, "Sizes are written in millimetres.");
        top->Add(mUnitNote, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    }
    if (format == CPolyView::kExportObj)
    {
        // OBJ has no unit of its own: a modeller reading it must be told which one the numbers are in.
        static constexpr const char* kUnitWords[] = {"millimetres", "centimetres", "metres", "inches", "feet"};
        // The clamp keeps the index within the five unit words whatever number the settings
        // return.
        const int unit = std::clamp(GetUnitSettings().GetDistanceUnit(), 0, 4);
        mUnitNote = new wxStaticText(this, wxID_ANY,
                                     std::string("Sizes are written in ") + kUnitWords[unit] + ", the unit shown.");
        top->Add(mUnitNote, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    }

    if (texts.launch)
    {
        mLaunch = new wxCheckBox(this, wxID_ANY, texts.launch);
        mLaunch->SetValue((options & kExport3DLaunch) != 0);
        top->Add(mLaunch, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    }

    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK, "Export..."));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, kBorder);
    SetSizerAndFit(top);

    // The format's own edges (or vertices) and the flat ones exclude each other.
    const auto pair = [this](wxCheckBox* clicked, wxCheckBox* other) {
        // The pairs are passed in without regard to the format, so either box may be null: without
        // the clicked one there is nothing to bind, without the other there is nothing to clear.
        if (!clicked)
            return;
        // A click clears the other box whether this one was ticked or unticked, so both can be off
        // but a click cannot leave both on. SetValue sends no checkbox event, so the two handlers
        // do not set each other off.
        clicked->Bind(wxEVT_CHECKBOX, [this, other](wxCommandEvent&) {
            if (other)
                other->SetValue(false);
            UpdateEnabling();
        });
    };
    pair(mNativeEdges, mFlatCylinders);
    pair(mFlatCylinders, mNativeEdges);
    pair(mNativeVerts, mFlatSpheres);
    pair(mFlatSpheres, mNativeVerts);
    // The handlers run on clicks alone, so the starting state of the dependent controls has to be
    // set once here.
    UpdateEnabling();
    Bind(wxEVT_BUTTON, &ExportOptionsDialog::OnOk, this, wxID_OK);
}

wxWindow* ExportOptionsDialog::TriangulationBox() const
{
    return mTriangulationBox ? mTriangulationBox->GetStaticBox() : nullptr;
}

// The controls used here are created for all formats, so no null checks are needed. The segment,
// cap and subdivision settings matter to flat geometry and follow the flat boxes, not the native
// ones.
void ExportOptionsDialog::UpdateEnabling()
{
    const bool cylinders = mFlatCylinders->GetValue();
    mSegments->Enable(cylinders);
    mCaps->Enable(cylinders);
    mSubdivisions->Enable(mFlatSpheres->GetValue());
}

void ExportOptionsDialog::Commit()
{
    // Work starts from a copy of the stored options, so bits without a control in this format keep
    // their value, and the global is replaced in one go once the bits are settled.
    uint32_t options = gExport3DOptions;
    if (mTriangulationBox)
    {
        // The three bits stand for one choice: all are cleared and then exactly one is set, with
        // "all faces" as the remaining case.
        options &= ~(kExport3DTriangulateAll | kExport3DTriangulateNonConvex | kExport3DTriangulateHoles);
        if (mTriangulation[1] && mTriangulation[1]->GetValue())
            options |= kExport3DTriangulateNonConvex;
        else if (mTriangulation[2]->GetValue())
            options |= kExport3DTriangulateHoles;
        else
            options |= kExport3DTriangulateAll;
    }
    if (mNativeEdges)
    {
        SetBit(options, kExport3DEdges, mNativeEdges->GetValue());
        if (mNativeEdges->GetValue())
            options &= ~kExport3DFlatCylinders;
    }
    // The flat box is written after the native one and wins: if both are ticked, the flat bit
    // stays and the native bit is cleared. This also clears a stored native bit when the format
    // shows no native box. The vertex bits below follow the same order.
    SetBit(options, kExport3DFlatCylinders, mFlatCylinders->GetValue());
    if (options & kExport3DFlatCylinders)
        options &= ~kExport3DEdges;
    SetBit(options, kExport3DCylinderCaps, mCaps->GetValue());
    gExport3DCylinderSegments = mSegments->GetValue() & 0xFFFF;
    if (mNativeVerts)
    {
        SetBit(options, kExport3DVerts, mNativeVerts->GetValue());
        if (mNativeVerts->GetValue())
            options &= ~kExport3DFlatSpheres;
    }
    SetBit(options, kExport3DFlatSpheres, mFlatSpheres->GetValue());
    if (options & kExport3DFlatSpheres)
        options &= ~kExport3DVerts;
    // Without a selection GetSelection returns -1, and a shift by a negative count is undefined,
    // so it is raised to 0. Index 3 gives 1 << 3 = 8.
    gExport3DSphereSubdivisions = 1 << std::max(mSubdivisions->GetSelection(), 0);
    if (mLaunch)
        SetBit(options, kExport3DLaunch, mLaunch->GetValue());
    if (mStlSurface[1])
        SetBit(options, kExport3DStlEveryFace, mStlSurface[1]->GetValue());
    gExport3DOptions = options;
    for (int i = 0; i < kNumOrientations; ++i)
        if (mOrientation[i]->GetValue())
            gExport3DOrientation = i;
    // An empty list has no selection and returns -1, which is stored as class 0.
    gExport3DLookDownClass = std::max(mAxisLists[0]->GetSelection(), 0);
    gExport3DSitOnClass = std::max(mAxisLists[1]->GetSelection(), 0);
}

void ExportOptionsDialog::OnOk(wxCommandEvent& /*event*/)
{
    // The options are written before the modal loop ends, so they are in place when
    // AskExportOptions returns true.
    Commit();
    EndModal(wxID_OK);
}

bool AskExportOptions(wxWindow* parent, int format, bool stellation)
{
    ExportOptionsDialog dialog(parent, format, stellation);
    return dialog.ShowModal() == wxID_OK;
}

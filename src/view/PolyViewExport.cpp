// The export commands of the model pane.

#include "library/SimplePolyExport.h"
#include "library/SimplePolyExportScenes.h"
#include "operations/PolyConversion.h"
#include "operations/PolyMorphs.h"
#include "view/PolyView.h"
#include "mesh/StellationMesh.h"
#include "view/PolyPrintout.h"
#include "document/ModelFileNames.h"

#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "kernel/FileDialog.h"
#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/Paths.h"
#include "kernel/Progress.h"
#include "kernel/SceneParameters.h"
#include "kernel/Strings.h"
#include "kernel/UnitSettings.h"
#include "kernel/VertexPair.h"
#include "kernel/ViewTypes.h"
#include "library/Export3DOptions.h"
#include "library/Export3DScene.h"
#include "library/ExportFileNames.h"
#include "library/FlatExportGeometry.h"
#include "library/LibraryEntry.h"
#include "library/LibraryFileNames.h"
#include "library/OuterSurface.h"
#include "mesh/Model3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "platform/CommandIds.h"
#include "platform/OpenLink.h"
#include "polytope4d/PolyPolytope4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Projection4D.h"
#include "render/KitStyle.h"
#include "render/ViewSnapshot.h"
#include "stellation/Stellation.h"
#include "view/ViewOrientation.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace
{
constexpr char kTextFileFilter[] = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";

struct Export3DFormat
{
    int format;
    int command;
    const char* extension;
    const char* caption;
    const char* filter;
    uint32_t request;  // the triangulation the writer needs whatever the options say
};

constexpr Export3DFormat kExport3DFormats[] = {
    {CPolyView::kExportDxf, kCmdExportDxf, "dxf", "Export to DXF format", "DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*||",
     uint32_t(SimplePoly::kTriangulateAll)},
    {CPolyView::kExportVrml, kCmdExportVrml, "wrl", "Export to VRML format",
     "VRML Files (*.wrl)|*.wrl|All Files (*.*)|*.*||", 0},
    {CPolyView::kExportPovRay, kCmdExportPovRay, "pov", "Export to POV-Ray format",
     "POV-Ray Files (*.pov)|*.pov|All Files (*.*)|*.*||", uint32_t(SimplePoly::kTriangulateAll)},
    {CPolyView::kExportObj, kCmdExportObj, "obj", "Export to Alias|Wavefront format",
     "Wavefront Files (*.obj)|*.obj|All Files (*.*)|*.*||", 0},
    {CPolyView::kExportOff, kCmdExportOff, "off", "Export to OFF format", "OFF Files (*.off)|*.off|All Files (*.*)|*.*||",
     0},
    {CPolyView::kExportStl, kCmdExportStl, "stl", "Export to STL format", "STL Files (*.stl)|*.stl|All Files (*.*)|*.*||",
     uint32_t(SimplePoly::kTriangulateAll)},
};

ExportOptionsAsker gExportOptionsAsker = nullptr;

const Export3DFormat* FindFormat(int format)
{
    for (const Export3DFormat& f : kExport3DFormats)
        if (f.format == format)
            return &f;
    return nullptr;
}

// The conversion's triangulation bit for the export options' choice.
uint32_t TriangulationRequest(uint32_t options)
{
    if (options & kExport3DTriangulateHoles)
        return 0x80;
    if (options & kExport3DTriangulateNonConvex)
        return 0x40;
    return 0x20;
}

// A face of a mirrored part runs the other way round: its corners are put back in order, the first
// kept in place.
void TurnMirroredFaces(SimplePoly& poly)
{
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        SimpleFace& face = poly.mFaces[f];
        if (!(face.mFlags & SimpleElem::kReversed) || face.mNum < 3)
            continue;
        for (int i = 1; i < (face.mNum + 1) / 2; ++i)
            std::swap(face.mList[i], face.mList[face.mNum - i]);
    }
}

// The polytope a 4D model's pane shows, as the 3D exports take it; temporary owns a compound made
// for the occasion.
Polytope4D* ShownTope4D(const CPolyView& view, Poly& poly, std::unique_ptr<Polytope4D>& temporary)
{
    const double ratio = GetSceneParameters().morphRatio;
    switch (view.GetViewType())
    {
    case kViewTypeMorphWithRects:
        return GetMorph(poly, ratio);
    case kViewTypeMorphTiltQuads:
        return GetMorphDual(poly, ratio);
    case kViewTypeMorphSizing:
        temporary = GetMorphCompound(poly, ratio);
        return temporary.get();
    case kViewTypePolyAndDual:
        temporary = GetMorphCompound(poly, 0.5);
        return temporary.get();
    default:
        return view.GetViewPolytope4D();
    }
}

// The balls' size before the perspective shrinks them, sized as for the polytope's edges.
double TopeSphereRadius(const CPolyView& view, Poly& poly, const Polytope4D& tope)
{
    double total = 0.0;
    int numEdges = 0;
    for (const Element4D* e = tope.mFirstEdge; e; e = e->next, ++numEdges)
        total += std::sqrt(static_cast<const Edge4D*>(e)->GetLengthSq());
    const double meanEdge = numEdges > 0 ? tope.mScale * total / numEdges : 0.0;
    return poly.GetVertexSphereRadius(view.ShowsDual() ? 1 : 0, meanEdge, tope.GetSizingCount());
}

// A 4D model's projection holds the shrunk cells' corners, which are not where its edges run: the
// polytope's own edges and vertices, projected as the pane draws them, stand in for them. Each new
// vertex keeps its perspective factor, so that rods and balls shrink with depth as in the pane.
// False only when memory runs out; simplePoly may be null on entry (the polytope's vertices alone
// then). sphereRadius becomes the polytope's ball size.
bool Add4DEdges(const CPolyView& view, Poly& poly, std::unique_ptr<SimplePoly>& simplePoly, VertexPair** edges,
                double& sphereRadius)
{
    std::unique_ptr<Polytope4D> temporary;
    Polytope4D* tope = ShownTope4D(view, poly, temporary);
    if (!tope)
        return true;
    sphereRadius = TopeSphereRadius(view, poly, *tope);
    const View4D view4D = view.MakeView4D();
    if (!*edges)
        *edges = tope->GetVisibleEdgeList(&view4D);
    tope->EnsureIndices(Element4D::kVertKind);

    const int first = simplePoly ? simplePoly->mNumVerts : 0;
    if (!simplePoly)
        simplePoly = std::make_unique<SimplePoly>(tope->mNumVerts, 0);
    else
    {
        for (int i = 0; i < first; ++i)
            simplePoly->mVerts[i].mFlags |= SimpleVert::kHidden;
        if (!simplePoly->Grow(first + tope->mNumVerts, simplePoly->mNumFaces))
            return false;
    }
    if (simplePoly->mNumVerts < first + tope->mNumVerts)
        return false;
    for (VertexPair* e = *edges; e; e = e->mNext)
    {
        e->mLow += first;
        e->mHigh += first;
    }
    const double scale = Calc4DProjectionScale(view4D.radius);
    int k = first;
    for (const Element4D* e = tope->mFirstVert; e; e = e->next, ++k)
    {
        const auto* vert = static_cast<const Vert4D*>(e);
        SimpleVert& out = simplePoly->mVerts[k];
        Vec3D p;
        out.mSizeFactor = view.Project4DPoint(p, vert->mPos, scale, tope);
        out.SetPos(p);
        out.mColor = Vert4D::GetColor(vert);
        if (vert->mFlags & Element4D::kHidden)
            out.mFlags |= SimpleVert::kHidden;
    }
    return true;
}
}  // namespace

void CPolyView::BindExportCommands()
{
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ExportMetricData(); }, kCmdExportMetricData);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ExportImage(); }, kCmdExportImage);
    BindPrintCommands(*this);
    for (const Export3DFormat& f : kExport3DFormats)
    {
        const int format = f.format;
        Bind(wxEVT_MENU, [this, format](wxCommandEvent&) { Export3D(format); }, f.command);
        // A faceting diagram is a picture of facets, not a solid.
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(mViewType != kViewTypeFacetDiagram); },
             f.command);
    }
}

Model3D* CPolyView::GetStellationModel3D(bool withNets) const
{
    Stellation* stellation = GetStellation();
    return stellation ? GetStellationMesh(*stellation, withNets) : nullptr;
}

bool CPolyView::ExportMetricData()
{
    Model3D* model = StellationMeshForCommand(*this, false, "Couldn't create 3D model");
    if (!model)
        return false;
    // The model file's name, else the model's, as a text file.
    std::string path;
    if (const CPolyDoc* doc = GetPolyDoc(); doc && !IsBlank(doc->GetFilePath()))
        path = WithExtension(GetFileNamePart(doc->GetFilePath().c_str()), "txt");
    else
    {
        path = GetShownModelName(false, false);
        if (IsBlank(path))
            path = "Untitled";
        ToSemicolonNames(path);
        path += ".txt";
    }
    if (!AskSaveFile("Save Face Table Data", path, "txt", kTextFileFilter, &gBrowseExport))
        return false;
    model->ExportMetricData(path.c_str(), GetStellationName().c_str());
    return true;
}

std::string CPolyView::ViewTypeFileSuffix() const
{
    const Poly* poly = GetCurrentPoly();
    const SceneParameters& scene = GetSceneParameters();
    return ::ViewTypeFileSuffix(mViewType, scene.morphRatio, scene.sliceRatio, poly && (poly->mFlags & Poly::kIs4D));
}

std::string CPolyView::DefaultExportFileName(const char* extension, bool useRemembered) const
{
    // The name the last picture export was given, else the model file's, else the model's.
    std::string name;
    const CPolyDoc* doc = GetPolyDoc();
    std::string source = doc ? doc->GetFilePath() : std::string();
    if (useRemembered && doc && !IsBlank(doc->GetExportName()))
        source = doc->GetExportName();
    if (!IsBlank(source))
    {
        name = GetFileNamePart(source.c_str());
        name.resize(size_t(GetExtension(name.c_str()) - name.c_str()));
    }
    else
    {
        const Poly* poly = GetCurrentPoly();
        const LibraryEntry* entry = poly ? poly->mLibraryEntry : nullptr;
        const std::string baseName = entry && entry->mCategory == LibraryEntry::kCategoryJohnson
                                         ? LibraryEntry::GetSymbol(entry)
                                         : GetModelName(false, false);
        if (!ShowsDual())
            name = baseName;
        else
        {
            name = GetDualName(false, false);
            if (name.empty())
                name = "D-" + baseName;
        }
        ToSemicolonNames(name);
        ModelNameForFile(name);
    }
    return name + ViewTypeFileSuffix() + "." + extension;
}

std::unique_ptr<SimplePoly> CPolyView::PrepareExport3D(uint32_t request, VertexPair** edges) const
{
    Poly* poly = GetCurrentPoly();
    if (edges)
        *edges = nullptr;
    if (!poly)
        return nullptr;
    // Flat cylinders need the edges whether or not the caller does.
    struct OwnEdges
    {
        VertexPair* list = nullptr;
        ~OwnEdges() { FreeVertexPairs(list); }
    } own;
    if (!edges && (gExport3DOptions & kExport3DFlatCylinders))
        edges = &own.list;
    const uint32_t flags =
        request | Poly::kConvertNoHolesWarning | Poly::kConvertFolded | TriangulationRequest(gExport3DOptions);
    bool fromModel = false;
    std::unique_ptr<SimplePoly> simplePoly = CreateSimplePolyFromView(
        *poly, flags, edges, &fromModel, static_cast<NewView*>(const_cast<CPolyView*>(this)));
    double sphereRadius = GetVertexSphereRadius(true);
    if (edges && (poly->mFlags & Poly::kIs4D) && ViewTypeHasAll(mViewType, kViewFamily3D) &&
        (gExport3DOptions & (kExport3DEdges | kExport3DVerts | kExport3DFlatSpheres | kExport3DFlatCylinders)))
    {
        if (!Add4DEdges(*this, *poly, simplePoly, edges, sphereRadius))
        {
            ErrorMessage("Out of memory");
            return nullptr;
        }
    }
    if (!simplePoly)
        return nullptr;
    // The model's own conversions triangulate as asked; any other result is triangulated here.
    if (!fromModel)
    {
        simplePoly = SimplePoly::CopyTriangulated(simplePoly.get(), int(flags), edges);
        if (!simplePoly)
            return nullptr;
    }
    TurnMirroredFaces(*simplePoly);

    // Edges and vertices as plain geometry, as large as the pane draws its rods and balls.
    const int numModelVerts = simplePoly->mNumVerts;
    if (edges && *edges && (gExport3DOptions & kExport3DFlatCylinders) &&
        !AddFlatEdgeCylinders(*simplePoly, *edges, sphereRadius * GetElementDisplayOptions().mCylinderRad,
                              gExport3DCylinderSegments, (gExport3DOptions & kExport3DCylinderCaps) != 0,
                              (flags & SimplePoly::kTriangulateAll) != 0))
        return nullptr;
    if ((gExport3DOptions & kExport3DFlatSpheres) &&
        !AddFlatVertexSpheres(*simplePoly, numModelVerts, sphereRadius, gExport3DSphereSubdivisions))
        return nullptr;

    // Into the pane's view, x to the right, y up, z towards the viewer, in the current unit.
    double matrix[9];
    GetViewRotationMatrix(matrix, nullptr, false);
    Mat3 turn;
    turn.SetRows(Vec3D{matrix[0], matrix[3], matrix[6]}, Vec3D{matrix[1], matrix[4], matrix[7]},
                 Vec3D{matrix[2], matrix[5], matrix[8]});
    simplePoly->Rotate(turn);
    simplePoly->Scale(GetUnitSettings().GetScale());
    return simplePoly;
}

bool CPolyView::Export3D(int format)
{
    const Export3DFormat* f = FindFormat(format);
    if (!f)
    {
        InternalError("CPolyView::Export3D(): no writer for format %d", format);
        return false;
    }
    if (gExportOptionsAsker && !gExportOptionsAsker(this, format, ViewTypeHasAll(mViewType, kViewFamilyStellation)))
        return false;
    std::string path = DefaultExportFileName(f->extension, false);
    // The OBJ material file or the POV-Ray include file beside the chosen one.
    std::string companionPath;
    // The OFF dialog tells what an existing file holds before it is replaced.
    std::optional<FileDialogInfoScope> info;
    if (format == kExportOff)
        info.emplace([](const std::string& selected) {
            std::string text;
            ModelFileInfoText(selected.c_str(), text);
            return text;
        });
    for (;;)
    {
        if (!AskSaveFile(f->caption, path, f->extension, f->filter, &gBrowseExport))
            return false;
        if (format == kExportObj)
        {
            companionPath = WithExtension(path.c_str(), "mtl");
            if (!PathExists(companionPath.c_str()) ||
                AskYesNo("Material file '%s' exists.  Overwrite?", companionPath.c_str()))
                break;
        }
        else if (format == kExportPovRay)
        {
            companionPath = WithExtension(path.c_str(), "inc");
            if (!PathExists(companionPath.c_str()) ||
                AskYesNo("POV included file '%s' exists.  Overwrite?", companionPath.c_str()))
                break;
        }
        else
            break;
    }

    // The pane turns as the options ask while the file is written, and back afterwards, whatever
    // happens.
    struct Turned
    {
        CPolyView& view;
        ViewSnapshot store;
        ~Turned() { view.RestoreAfterExport3D(store); }
    } turned{*this, {}};
    OrientForExport3D(ExportOrientation3D{gExport3DOrientation, gExport3DLookDownClass, gExport3DSitOnClass},
                      turned.store);

    // A big model's surface takes a while: the progress window shows it and can stop it.
    ProgressScope progress;
    VertexPair* edges = nullptr;
    std::unique_ptr<SimplePoly> simplePoly = PrepareExport3D(f->request, &edges);
    if (!simplePoly)
    {
        FreeVertexPairs(edges);
        return false;
    }
    const std::string title = GetExportTitle();
    bool written = false;
    bool reported = false;
    switch (format)
    {
    case kExportVrml:
        written = ExportVrml(*simplePoly, path.c_str(), title.c_str(), edges, GetExport3DScene());
        break;
    case kExportPovRay:
        written = ExportPov(*simplePoly, companionPath.c_str(), path.c_str(), title.c_str(), edges, GetExport3DScene(),
                            &reported);
        break;
    case kExportDxf:
        written = ExportDxf(*simplePoly, path.c_str(), title.c_str(), edges);
        break;
    case kExportObj:
        written = ExportObj(*simplePoly, path.c_str(), companionPath.c_str(), title.c_str());
        break;
    case kExportOff:
        written = ExportOff(*simplePoly, path.c_str(), title.c_str());
        break;
    case kExportStl:
        // A printer needs the solid a person sees: faces that cross (stars, compounds) become
        // their outer surface, closed. Plain rods and balls stay closed parts of their own, which
        // slicers join.
        if (!(gExport3DOptions & (kExport3DStlEveryFace | kExport3DFlatCylinders | kExport3DFlatSpheres)))
        {
            bool cancelled = !ShowProgress(0.0, "Finding the outer surface");
            if (!cancelled)
                if (std::unique_ptr<SimplePoly> outer = MakeOuterSurface(*simplePoly, &cancelled))
                    simplePoly = std::move(outer);
            if (cancelled)
            {
                // Stopped by the user, who needs no message: nothing is written.
                FreeVertexPairs(edges);
                return false;
            }
        }
        // In millimetres: what printers and slicers take the numbers for.
        simplePoly->Scale(GetUnitSettings().UnitsToTwips(1.0) / UnitSettings::TwipsPerUnit(kUnitMm));
        // A model sat on an axis stands on the print bed: the pane's up (y) is a printer's z, and
        // its lowest point lies on z = 0.
        if (gExport3DOrientation == 3 || gExport3DOrientation == 5)
        {
            Mat3 standUp;
            standUp.SetRows(Vec3D{1, 0, 0}, Vec3D{0, 0, -1}, Vec3D{0, 1, 0});
            simplePoly->Rotate(standUp);
            double lowest = 0.0;
            for (int i = 0; i < simplePoly->mNumVerts; ++i)
                lowest = i == 0 ? simplePoly->GetVert(i)->mPos.z : std::min(lowest, simplePoly->GetVert(i)->mPos.z);
            // Translate takes the model's new origin.
            simplePoly->Translate(Vec3D{0, 0, lowest});
        }
        // A Cancel pressed since the last report is answered before the file is begun.
        if (!ShowProgress(0.95, "Writing the STL file"))
        {
            FreeVertexPairs(edges);
            return false;
        }
        written = ExportStl(*simplePoly, path.c_str(), title.c_str());
        break;
    default:
        break;
    }
    FreeVertexPairs(edges);
    if (!written)
    {
        // The POV-Ray scene is written after its include file, which is the one that failed here.
        if (!reported)
            ErrorMessage("Couldn't write '%s'.", (format == kExportPovRay ? companionPath : path).c_str());
        return false;
    }
    if ((format == kExportVrml || format == kExportPovRay) && (gExport3DOptions & kExport3DLaunch) &&
        !OpenLink(path, LinkKind::kProgramFile))
    {
        if (format == kExportVrml)
            ErrorMessage("Couldn't launch '%s'.  Make sure you have a VRML\nviewer installed and that it is associated "
                         "with\n.wrl files.",
                         path.c_str());
        else
            ErrorMessage("Couldn't launch '%s'.  Make sure POV-Ray is\ninstalled and associated with .pov files.",
                         path.c_str());
    }
    return true;
}

ExportOptionsAsker SetExportOptionsAsker(ExportOptionsAsker asker)
{
    const ExportOptionsAsker previous = gExportOptionsAsker;
    gExportOptionsAsker = asker;
    return previous;
}

double CPolyView::GetSphereScaleLength() const
{
    Poly* poly = GetCurrentPoly();
    if (!poly || !(poly->mFlags & Poly::kIs4D))
        return GetVertexSphereRadius(true);
    std::unique_ptr<Polytope4D> temporary;
    const Polytope4D* tope = ShownTope4D(*this, *poly, temporary);
    return tope ? TopeSphereRadius(*this, *poly, *tope) : 0.0;
}

Export3DScene CPolyView::GetExport3DScene() const
{
    Export3DScene scene;
    scene.hasView = true;
    scene.background = GetBackgroundColor();
    // The camera goes where the model goes: into the pane's view, sized by the model scale.
    double m[9];
    GetViewRotationMatrix(m, nullptr, true);
    const auto turn = [&m](const Vec3D& p) {
        return Vec3D{m[0] * p.x + m[3] * p.y + m[6] * p.z, m[1] * p.x + m[4] * p.y + m[7] * p.z,
                     m[2] * p.x + m[5] * p.y + m[8] * p.z};
    };
    Vec3D backward = GetBackward();
    Vec3Normalize(backward);
    scene.eye = turn(GetEye());
    scene.viewVector = turn(backward);
    scene.verticalFov = GetVerticalFOV();
    scene.width = GetWidth();
    scene.height = GetHeight();
    // The user's own spheres, not the kit's.
    const bool kitSuspended = SuspendKitStyle();
    scene.sphereLength = GetSphereScaleLength() * GetUnitSettings().GetScale();
    ResumeKitStyle(kitSuspended);
    return scene;
}

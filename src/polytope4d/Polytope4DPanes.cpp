// Drawing the panes of one element of a 4D polytope: the meshes of the cell, the vertex figure and
// the cross-section, the vertices near the slice, and the slice inside the projection pane.

#include "kernel/Mat4.h"
#include "kernel/SceneDrawer.h"
#include "kernel/SceneParameters.h"
#include "kernel/View4D.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/RenderMesh.h"
#include "model/SectionSettings.h"
#include "polytope4d/Draw4DSupport.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/PaneMeshes4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Projection4D.h"

#include <cmath>

using namespace Lists4D;

namespace
{
// What the slice's points need to reach the projection pane.
struct SliceMapping
{
    View4D view;
    // The first three columns span the slice; the fourth is the direction along which depth is
    // measured.
    Mat4 frame;
    double depth = 0.0;
    double scale = 1.0;
    const Polytope4D* polytope = nullptr;
};

// Rebuilds the 4D point from slice coordinates, then projects it like the rest of the pane. With
// an identity frame and depth 0.5, the point (1, 2, 3) becomes (1, 2, 3, 0.5). The user data must
// be a SliceMapping that lives until the mesh has been drawn.
void SectionPointTo4DView(Vec3D& out, const Vec3D& in, const MeshFace*, void* userData)
{
    const auto& m = *static_cast<const SliceMapping*>(userData);
    Vec4D c0, c1, c2, c3, p;
    m.frame.GetColumn(c0, 0);
    m.frame.GetColumn(c1, 1);
    m.frame.GetColumn(c2, 2);
    m.frame.GetColumn(c3, 3);
    Vec4ScaleTo(p, c3, m.depth);
    Vec4AddScaledTo(p, in.x, c0);
    Vec4AddScaledTo(p, in.y, c1);
    Vec4AddScaledTo(p, in.z, c2);
    Project4DPoint(m.view, out, p, m.scale, m.polytope);
}

double SectionSphereRadius(RenderMesh& mesh)
{
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    if (!o.mSpheresAndCylinders || !o.mShowVerts)
        return 0.0;
    const SceneDrawer& drawer = CurrentSceneDrawer();
    Poly* poly = drawer.DrawnModel();
    // The lengths must be up to date before they are read for the radius below.
    mesh.EnsureLengths();
    const int side = drawer.ShowsDual() ? 1 : 0;
    return poly ? poly->GetVertexSphereRadius(side, mesh.mRelativeSphereSize, mesh.mSizingCount, mesh.mBaseLength,
                                              mesh.mSecondLength)
                : 0.0;
}
}  // namespace

// Averages the corners of the picked faces that are not hidden. A corner counts once for each face
// that uses it, so a triangle and a square divide by 7 even if they share a side. Nothing is built
// here: an invalid mesh, or no picked corner, returns false and leaves out unchanged.
bool MeshFacesCentre(const RenderMesh& mesh, const std::function<bool(const MeshFace&)>& picks, Vec3D& out)
{
    if (!mesh.IsValid())
        return false;
    Vec3D sum{0.0, 0.0, 0.0};
    int count = 0;
    for (int fi = 0; fi < mesh.mNumFaces; ++fi)
    {
        const MeshFace& face = mesh.mFaces[size_t(fi)];
        if ((mesh.mCallbacks.faceHidden && mesh.mCallbacks.faceHidden(face)) || !picks(face))
            continue;
        for (int i = 0; i < face.mNumVerts; ++i)
            Vec3Add(sum, sum, mesh.mVerts[size_t(face.mFirstVert + i)].mPos);
        count += face.mNumVerts;
    }
    if (count == 0)
        return false;
    Vec3Scale(out, sum, 1.0 / count);
    return true;
}

void DrawCellView4D(Polytope4D* polytope, double explode)
{
    if (!polytope || !polytope->BuildCellMesh(polytope->mCurrentCell))
        return;
    polytope->mCellMesh->Draw(explode, nullptr, nullptr);
}

void DrawVertexFigureView4D(Polytope4D* polytope, double explode)
{
    if (!polytope || !polytope->mCurrentVert)
        return;
    polytope->BuildVertFigureMesh(polytope->mCurrentVert);
    polytope->mVertFigureMesh->Draw(explode, nullptr, nullptr);
}

void DrawCrossSectionView4D(Polytope4D* polytope, double explode)
{
    if (!polytope)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    polytope->CreateCrossSection(drawer.ShellView());
    RenderMesh& mesh = *polytope->mSectionMesh;
    mesh.Draw(explode, nullptr, nullptr);
    // While picking, only the mesh itself is drawn, so the marker spheres cannot take a hit.
    if (!GetSectionSettings().showNearVerts || drawer.IsPicking())
        return;
    // The reach within which a vertex counts as near: 4% of the view radius, plus the sphere
    // radius when spheres are shown. A view radius of 5 without spheres gives 0.2.
    double b = drawer.GetViewRadius(0) * 0.04;
    b += SectionSphereRadius(mesh);
    Hyperplane plane;
    polytope->GetSectionHyperplane(plane);
    const Mat4& frame = GetSceneParameters().sliceMatrix;
    Vec4D c0, c1, c2;
    frame.GetColumn(c0, 0);
    frame.GetColumn(c1, 1);
    frame.GetColumn(c2, 2);
    const Poly* poly = drawer.DrawnModel();
    const double scale = poly ? poly->mDisplayScale : 1.0;
    for (const Vert4D* v = FirstVert(*polytope); v; v = Next(v))
    {
        if (v->mFlags & Element4D::kHidden)
            continue;
        const double distance = std::fabs(HyperplaneDistance(plane, v->mPos));
        // The pane's radius is in drawn units, the polytope's distances are not.
        const double drawn = distance * scale;
        if (drawn >= b)
            continue;
        // This test uses the unscaled distance, so the choice of colour does not change with the
        // display scale.
        const float* c = distance <= 1e-7 ? kOnSliceColor : kNearSliceColor;
        drawer.SetMaterialColor4f(c[0], c[1], c[2], 1.0f);
        const Vec3D at{Vec4Dot(v->mPos, c0) * scale, Vec4Dot(v->mPos, c1) * scale, Vec4Dot(v->mPos, c2) * scale};
        // The radius is that of a 4D ball of radius b where the slice cuts it: b = 0.5 at a
        // distance of 0.3 gives 0.4. It shrinks towards nothing as the vertex nears the limit, and
        // the test above keeps the root's argument positive.
        drawer.DrawSphere(at, std::sqrt(b * b - drawn * drawn));
    }
}

// Changes the global display options for the time of the drawing and puts them back at the end. A
// return added in between would leave every later drawing with the changed options.
void DrawSectionIn4DView(Polytope4D* polytope)
{
    if (!polytope)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const bool showVerts = options.mShowVerts;
    const bool showEdges = options.mShowEdges;
    const bool spheres = options.mSpheresAndCylinders;
    options.mShowVerts = options.mShowEdges = true;
    options.mSpheresAndCylinders = false;

    SliceMapping mapping;
    mapping.view = CurrentView4D(drawer);
    mapping.frame = GetSceneParameters().sliceMatrix;
    mapping.depth = polytope->GetSectionDepth();
    mapping.scale = Calc4DProjectionScale(mapping.view.radius);
    mapping.polytope = polytope;
    // The section must be made before the mesh is drawn, and the mapping's depth and frame must
    // describe the same slice, or the points would land off it.
    polytope->CreateCrossSection(drawer.ShellView());
    RenderMesh& mesh = *polytope->mSectionMesh;
    mesh.Draw(1.0, &SectionPointTo4DView, &mapping);
    // Once more through everything, faces only, so that the slice shows inside the model.
    options.mShowVerts = options.mShowEdges = false;
    if (!drawer.IsPicking())
    {
        const int blend = drawer.SetBlendMode(1);
        // Without this the model's depths would still cover the second pass. Anything drawn in the
        // pane afterwards is no longer hidden by what came before.
        drawer.ClearDepthBuffer();
        mesh.Draw(1.0, &SectionPointTo4DView, &mapping);
        drawer.SetBlendMode(blend);
    }
    options.mShowVerts = showVerts;
    options.mShowEdges = showEdges;
    options.mSpheresAndCylinders = spheres;
}

void HighlightInCellView(Polytope4D* polytope, double explode)
{
    const Selection4D& sel = GetSelection4D();
    // Highlighting does not build the mesh; until the pane has been drawn there is nothing to
    // mark.
    if (!polytope || !polytope->mCellMesh->IsValid() || (!sel.mCell && !sel.mFace))
        return;
    polytope->mCellMesh->DrawHighlightedFaces(explode, false, nullptr, nullptr);
}

void HighlightInVertexFigureView(Polytope4D* polytope, double explode)
{
    // Faces of this mesh stand for cells, so only a selected cell matters here; a selected face is
    // one of its sides.
    if (!polytope || !polytope->mVertFigureMesh->IsValid() || !GetSelection4D().mCell)
        return;
    polytope->mVertFigureMesh->DrawHighlightedFaces(explode, true, nullptr, nullptr);
}

void HighlightInSectionView(Polytope4D* polytope, double explode)
{
    if (!polytope || !polytope->mSectionMesh->IsValid() || !GetSelection4D().mCell)
        return;
    polytope->mSectionMesh->DrawHighlightedFaces(explode, true, nullptr, nullptr);
}

// The mesh's vertices, facelet numbers and selected facelets, drawn through the scene drawer.

#include "mesh/Model3D.h"

#include "kernel/PageMapping.h"
#include "kernel/PaperOutput.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/SceneLabelCells.h"
#include "kernel/Transform3D.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Vert3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"

#include <cstdio>
#include <vector>

namespace
{
// Selected facelets show through what lies in front of them, as in the model panes.
constexpr int kSelectedFaceletBlend = 2;
constexpr ColorRGB kFaceNumberColor{1.0f, 1.0f, 0.7f};
// Up to this many facelet numbers are all drawn, each kept off the others by the raster text.
constexpr size_t kFewFaceletNumbers = 1000;
}  // namespace

// Works out where each vertex is marked and which vertex each mark belongs to. The two vectors
// grow together, so numbers[k] is the index in mVerts of points[k]. Both are appended to, never
// cleared. The points come out with the display scale already applied, so a caller must not scale
// them again.
void Model3D::CollectVertexMarks(double explosion, std::vector<Vec3D>& points, std::vector<int>& numbers) const
{
    const double scale = mPoly ? mPoly->mDisplayScale : 1.0;
    const bool exploded = explosion != 1.0;
    const bool balls = GetElementDisplayOptions().mSpheresAndCylinders;
    for (int i = 0; i < mNumVerts; ++i)
    {
        const Vert3D& v = mVerts[size_t(i)];
        const auto add = [&](const Face3D* f) {
            // The shift comes before the scaling because element centroids are in the model's own
            // units. With explosion 1.5 and a centroid at (0, 0, 2), the vertex moves by (0, 0,
            // 1), and at a display scale of 3 that shift becomes 3. A facelet without an element
            // leaves the vertex where it is.
            Vec3D p = v.mPos;
            if (f && f->mElement)
                Vec3AddScaledTo(p, explosion - 1.0, f->mElement->mCentroid);
            Vec3Scale(p, p, scale);
            points.push_back(p);
            numbers.push_back(i);
        };
        // Pulled apart, a vertex no longer has a single place: it gets one mark for each edge in
        // its list, moved with that edge's facelet, so its number repeats. Kit style with balls
        // keeps a single ball, which goes with the first edge's facelet. Unexploded, or without
        // edges, the vertex is marked once at its own position.
        if (!exploded || !v.mFirstEdge)
            add(nullptr);
        else if (IsKitStyle() && balls)
            add(v.mFirstEdge->mFace);
        else
            for (const Edge3D* e = v.mFirstEdge; e; e = e->mNextAtVert)
                add(e->mFace);
    }
}

void Model3D::DrawVertices(double explosion)
{
    std::vector<Vec3D> points;
    std::vector<int> numbers;
    CollectVertexMarks(explosion, points, numbers);
    if (points.empty())
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const bool picking = drawer.IsPicking();
    if (options.mSpheresAndCylinders && mPoly)
    {
        const double scale = mPoly->mDisplayScale;
        // The points already carry the display scale, so the radius needs it too to stay in
        // proportion.
        const double radius = mPoly->GetVertexSphereRadius(IsDual() ? 1 : 0, GetMeanEdgeLength()) * scale;
        int pass = 0;
        while (drawer.NextElementMaterialPass(true, pass))
        {
            // One call a pass: the view places a big mesh's balls together, where one call a ball
            // took a draw of its own.
            if (!picking)
            {
                drawer.DrawSpheres(points.data(), int(points.size()), radius);
                continue;
            }
            for (size_t k = 0; k < points.size(); ++k)
            {
                // A pick needs a name for each ball, which the single call above can't give.
                // Copies of one vertex share its number, so hitting any of them picks the same
                // vertex.
                drawer.SetGLSelectionItem(32, numbers[k]);
                drawer.DrawSphere(points[k], radius);
            }
        }
        if (picking)
            drawer.ClearGLSelectionItem();
        return;
    }
    const bool lighting = drawer.SetLighting(false);
    const float oldSize = drawer.SetPointSize(options.mVertSize * drawer.PointScale());
    const ColorRGB& c = options.mDefaultVertColor;
    drawer.SetColor3f(c.r, c.g, c.b);
    if (picking)
    {
        for (size_t k = 0; k < points.size(); ++k)
        {
            drawer.SetGLSelectionItem(32, numbers[k]);
            drawer.DrawPoints(&points[k], 1);
        }
        drawer.ClearGLSelectionItem();
    }
    else
        drawer.DrawPoints(points.data(), int(points.size()));
    drawer.SetPointSize(oldSize);
    drawer.SetLighting(lighting);
}

// Numbers the facelets by walking the types in order. In mode 1 only those on the Poly's
// stellation face get a label, but the others are still counted, so a facelet has the same number
// in either case.
void Model3D::DrawFaceNumbers(const Transform3D& toScene, int mode)
{
    const int flags = GetDiagnosticLabelFlags();
    const FaceVert* shown = mode == 1 && mPoly ? mPoly->GetStellationFace() : nullptr;
    const std::vector<Vec3D>& centroids = GetFaceletCentroids();
    struct Label
    {
        int number;
        Vec3D at;
    };
    std::vector<Label> labels;
    int counter = 0;
    // Runs apart from counter: it is the place in centroids, which follow this same walk, and so
    // must advance once per facelet whatever the flags say.
    size_t index = 0;
    for (const Face3DType* type = mFaceTypes; type; type = type->mNext)
    {
        for (int i = 0; i < type->mNumFaces; ++i, ++index)
        {
            // The test for an element matters when shown is null: without it, facelets that have
            // no element would match and be labelled.
            if (mode != 1 || (type->mFaces[size_t(i)].mElement && type->mFaces[size_t(i)].mElement == shown))
            {
                Label label{counter, {}};
                toScene.Apply(label.at, centroids[index]);
                labels.push_back(label);
            }
            // With facelet numbers alone, types of 3 and 2 facelets give 0 to 2 and 3 to 4. With
            // type numbers alone they give 0 for the first three and 1 for the other two. With
            // both, the step after each type leaves a gap: 0 to 2, then 4 to 5.
            if (flags & kDiagnosticFaceletNumbers)
                ++counter;
        }
        if (flags & kDiagnosticFaceletTypeNumbers)
            ++counter;
    }
    SceneDrawer& drawer = CurrentSceneDrawer();
    // Thousands of numbers pile up on screen: only the nearest of each cell of the window is made.
    std::vector<int> kept;
    if (labels.size() > kFewFaceletNumbers)
    {
        const SceneTextReach reach = drawer.GetRasterTextReach();
        SceneLabelCells cells(reach);
        for (size_t i = 0; i < labels.size(); ++i)
            cells.Offer(int(i), labels[i].at, 1.0);
        kept = cells.Kept();
    }
    else
        for (size_t i = 0; i < labels.size(); ++i)
            kept.push_back(int(i));
    const bool lighting = drawer.SetLighting(false);
    drawer.SetColor3f(kFaceNumberColor.r, kFaceNumberColor.g, kFaceNumberColor.b);
    ScopedRasterTextBatch batch;
    char text[32];
    for (const int i : kept)
    {
        std::snprintf(text, sizeof text, "%d", labels[size_t(i)].number);
        drawer.DrawRasterText(text, labels[size_t(i)].at);
    }
    drawer.SetLighting(lighting);
}

// Counts exactly as DrawFaceNumbers does, stepping past facelets of other elements too, so that
// page and scene show the same number for a facelet. A change to the counting in one has to be
// made in the other. A null element draws nothing.
void Model3D::DrawFaceNumbersOnPage(const FaceVert* element, const Transform3D& toElement, const double page[6],
                                    PaperOutput& out) const
{
    const int flags = GetDiagnosticLabelFlags();
    int counter = 0;
    char text[32];
    for (const Face3DType* type = mFaceTypes; type; type = type->mNext)
    {
        for (int i = 0; i < type->mNumFaces; ++i)
        {
            const Face3D& f = type->mFaces[size_t(i)];
            if (element && f.mElement == element)
            {
                Vec3D at;
                toElement.Apply(at, f.GetCentroid());
                std::snprintf(text, sizeof text, "%d", counter);
                // Once in the element's frame only x and y are used; page then maps them to the
                // paper.
                out.DrawText2D(ApplyAffine2D(page, Vec2D{at.x, at.y}), text);
            }
            if (flags & kDiagnosticFaceletNumbers)
                ++counter;
        }
        if (flags & kDiagnosticFaceletTypeNumbers)
            ++counter;
    }
}

void Model3D::DrawSelectedFacelets()
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const Vec3D zero{0.0, 0.0, 0.0};
    const double scale = mPoly ? mPoly->mDisplayScale : 1.0;
    bool any = false;
    // Looks for a selected facelet first and stops at the first one found, so that with none
    // selected the drawer's state isn't touched.
    for (Face3DType* type = mFaceTypes; type && !any; type = type->mNext)
        for (int i = 0; i < type->mNumFaces && !any; ++i)
            any = type->mFaces[size_t(i)].IsSelected();
    if (!any)
        return;
    // Each setter hands back the previous value, which is put back after the loop; a return added
    // in between would leave later drawing blended, without depth test and highlighted.
    const int blend = drawer.SetBlendMode(kSelectedFaceletBlend);
    const bool depthTest = drawer.SetDepthTest(false);
    const bool highlight = SetFaceletHighlight(true);
    for (Face3DType* type = mFaceTypes; type; type = type->mNext)
        for (int i = 0; i < type->mNumFaces; ++i)
        {
            const Face3D& f = type->mFaces[size_t(i)];
            if (f.IsSelected())
                f.Draw(kFaceDrawFolded, zero, scale, nullptr);
        }
    SetFaceletHighlight(highlight);
    drawer.SetDepthTest(depthTest);
    drawer.SetBlendMode(blend);
}

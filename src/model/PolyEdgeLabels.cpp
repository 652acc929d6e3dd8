// Labels on edges and the angles at the selected vertex, drawn over the faces.

#include "kernel/ColorToHtml.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/SceneLabelCells.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/LabelText.h"
#include "model/Poly.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The longest label drawn; a longer one is cut and ends in "...".
constexpr size_t kEdgeLabelLimit = 1227;
constexpr int kEdgeLabelBits = kDiagnosticEdgeNumbers | kDiagnosticEdgeTypeNumbers;


// A missing face counts as not visible, so callers can pass the sides of a border edge unchecked.
bool IsVisible(const FaceVert* face)
{
    return face && !(face->mFlags & FaceVert::kHidden);
}

// The angle between two unit vectors, kept accurate near 0 and pi.
double UnitAngle(const Vec3D& a, const Vec3D& b)
{
    // Uses the chord between the unit vectors, whose length is 2 sin(angle / 2), as acos loses
    // digits where the dot product nears 1 or -1. Perpendicular vectors have a chord of 1.414, and
    // 2 asin(0.707) is pi / 2. Past a right angle the chord to the opposite vector is measured and
    // taken from pi. The min keeps rounding from pushing asin out of its range.
    Vec3D d;
    if (Vec3Dot(a, b) >= 0.0)
    {
        Vec3Sub(d, a, b);
        return 2.0 * std::asin(std::min(1.0, Vec3Length(d) / 2.0));
    }
    Vec3Add(d, a, b);
    return kPi - 2.0 * std::asin(std::min(1.0, Vec3Length(d) / 2.0));
}

// A zero vector comes back unchanged, so callers get no division by zero for edges without length.
Vec3D Unit(const Vec3D& v)
{
    Vec3D u = v;
    const double length = Vec3Length(u);
    if (length > 0.0)
        Vec3Scale(u, u, 1.0 / length);
    return u;
}

// The vertices joined to v by an edge, in the order of v's corner elements: within each corner
// element the one before v.
std::vector<const FaceVert*> JoinedVertices(const FaceVert* v)
{
    std::vector<const FaceVert*> joined;
    for (int j = 0; j < v->mNumSides; ++j)
    {
        const FaceVert* corner = v->mNeighbours[j];
        if (!corner || corner->mNumSides <= 0)
            continue;
        for (int k = 0; k < corner->mNumSides; ++k)
            if (corner->mNeighbours[k] == v)
            {
                // Adding the side count before the modulo wraps the first slot to the last: in a
                // triangle, k = 0 gives slot 2 and k = 1 gives slot 0.
                joined.push_back(corner->mNeighbours[(k + corner->mNumSides - 1) % corner->mNumSides]);
                break;
            }
    }
    return joined;
}

// Type and edge numbers as asked, then the edge's text: after ":" inside "<in>" when it follows a
// number.
std::string EdgeLabelText(const Poly* poly, const Edge& edge, bool types, bool numbers, bool withText)
{
    // Type index 2, number 7 and text x give "3-7:<in>x</in>"; with both numbers off the label is
    // just x. An empty result means the edge has nothing to show.
    std::string label;
    if (types)
        label += std::to_string(edge.mType + 1);
    if (numbers)
    {
        if (!label.empty())
            label += '-';
        label += std::to_string(Edge::GetNumber(&edge, poly));
    }
    const char* text = withText ? edge.GetText() : nullptr;
    if (text)
    {
        if (label.empty())
            label = text;
        else
            label += std::string(":<in>") + text + "</in>";
    }
    return label;
}
}  // namespace

void Poly::DrawEdgeLabels(int side, double scale, double explodeScale)
{
    if ((mFlags & kIs4D) || mEdges.count == 0)
        return;
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const int bits = GetDiagnosticLabelFlags();
    if (!(bits & kEdgeLabelBits) && !(mNumEdgeTypes > 0 && mNumEdgeTexts > 0 && options.mShowText))
        return;
    const bool dual = side == 1;
    const bool types = (bits & kDiagnosticEdgeTypeNumbers) != 0;
    const bool numbers = (bits & kDiagnosticEdgeNumbers) != 0;
    const bool showTexts = options.mShowText;
    SceneDrawer& drawer = CurrentSceneDrawer();
    LabelDrawState state(this);

    const double mean = GetSide(dual).GetMeanEdgeLength();
    // Stays 0 when no cylinders are drawn; otherwise labels are moved out by this radius so that
    // they don't sit inside the rod.
    double rod = 0.0;
    if (DrawCylindersAtEdges() && (options.mShowEdges || options.mShowStelEdges))
        rod = GetCylinderRadius(side, mean, -1, -1.0, -1.0);
    double size = GetTextSize(side, mean);
    if (drawer.DrawsPageUnits())
        size = GetUnitSettings().ModelToTwips(size);
    const uint32_t settings = GetRenderSettings().edgeTextSettings;
    const bool screenAligned = (settings & 0xf) == 3;
    const std::string selectionColor = "<color=" + ColorToHtml(ColorRGB{state.UserColor()[0], state.UserColor()[1],
                                                                        state.UserColor()[2]}) + ">";
    // On the dual side the model's faces act as vertices, so the selected element counts only if
    // it is a vertex of the side being drawn.
    const FaceVert* selectedVertex = mSelectedFace && mSelectedFace->IsVert() != dual ? mSelectedFace : nullptr;
    // A label too small to read is left out: a big model's labels would otherwise cost seconds a
    // frame and show as a smudge.
    const SceneTextReach reach = drawer.DrawsPageUnits() ? SceneTextReach() : drawer.GetSceneTextReach(settings);
    // Kept in model units, since size may have been turned into twips above while the reach and
    // cell tests work with model positions.
    const double readSize = GetTextSize(side, mean);

    // Offered first: only a label alone in its cell of the window, or nearest the eye, is drawn.
    SceneLabelCells cells(reach);
    // One spot where a label could go. The two spots of an exploded edge share one entry in
    // labels, so label is an index and not the text itself.
    struct Place
    {
        int edge;
        int label;
        Vec3D at;
    };
    std::vector<Place> offered;
    std::vector<std::string> labels;
    for (int i = 0; i < mEdges.count; ++i)
    {
        const Edge& edge = mEdges[i];
        if (edge.mFlags & Edge::kHidden)
            continue;
        const auto faces = edge.GetFaces(dual);
        // With edges switched off, a label still needs at least one visible face beside it.
        if (!options.mShowEdges && !IsVisible(faces[0]) && !IsVisible(faces[1]))
            continue;
        const auto ends = edge.GetVerts(dual);
        // An end flagged kHemi holds a direction and not a position, so there is no segment to
        // place a label on.
        if (!ends[0] || !ends[1] || (ends[0]->mFlags & FaceVert::kHemi) || (ends[1]->mFlags & FaceVert::kHemi))
            continue;
        Vec3D along;
        Vec3Sub(along, ends[1]->mPoint, ends[0]->mPoint);
        Vec3D anchor = ends[0]->mPoint;
        // Starts 0.4 of the way along: for ends at x = 0 and x = 10 the anchor is at x = 4.
        Vec3AddScaledTo(anchor, 0.4, along);
        if (rod != 0.0)
            Vec3AddScaledTo(anchor, rod, edge.GetMidNormal(dual));
        const bool concerns = &edge == mSelectedEdge ||
                              (selectedVertex && (ends[0] == selectedVertex || ends[1] == selectedVertex));
        int label = -1;
        // Unexploded, the edge gets one label and the loop ends after its first pass, even if that
        // face is missing. Exploded, the two faces draw apart, so each existing face offers its
        // own place.
        for (const FaceVert* face : faces)
        {
            if (explodeScale != 1.0 && !face)
                continue;
            Vec3D at = anchor;
            // The same shift as the face gets: a factor of 1.5 adds half the face's centre. The
            // overall scale comes after it.
            if (explodeScale != 1.0)
                Vec3AddScaledTo(at, explodeScale - 1.0, face->mCentre);
            Vec3Scale(at, at, scale);
            const bool shows = reach.Shows(at, readSize);
            if (shows && label < 0)
            {
                // Built only once a place is found to be readable, then reused for the other face,
                // which saves making strings for labels that are left out.
                std::string text = EdgeLabelText(this, edge, types, numbers, showTexts);
                if (text.empty())
                    break;
                if (concerns)
                    text = selectionColor + text;
                if (text.size() > kEdgeLabelLimit)
                {
                    // Leaves 1224 bytes and three dots, 1227 in all, counting any colour tag in
                    // front.
                    text.resize(kEdgeLabelLimit - 3);
                    text += "...";
                }
                else if (concerns)
                    text += "</font>";
                label = int(labels.size());
                labels.push_back(std::move(text));
            }
            if (shows)
            {
                // The id offered is the index the place is about to take in offered, so this has
                // to come before the push_back; Kept hands the same ids back below.
                cells.Offer(int(offered.size()), at, readSize, concerns);
                offered.push_back({i, label, at});
            }
            if (explodeScale == 1.0)
                break;
        }
    }

    for (const int k : cells.Kept())
    {
        const Place& place = offered[size_t(k)];
        const Edge& edge = mEdges[place.edge];
        // Both ends were checked before the place was offered, so they are used here without a
        // test.
        const auto ends = edge.GetVerts(dual);
        Vec3D along;
        Vec3Sub(along, ends[1]->mPoint, ends[0]->mPoint);
        // Has to be set before the draw call below, since it depends on the length of this one
        // edge.
        if (screenAligned)
            SetTextOffset(0.5 * Vec3Length(along) * scale, 1);
        const Vec3D direction = Unit(along);
        const int flags = &edge == mSelectedEdge && CurrentSceneDrawer().ShowsSelection() ? kSceneTextSelected : 0;
        drawer.DrawSceneText(settings, place.at, size, labels[size_t(place.label)].c_str(), flags,
                             edge.GetMidNormal(dual), &direction);
    }
}

// Draws a fan round the vertex: its neighbours, their projections onto the plane through the
// vertex square to its normal, and two angles for each neighbour, one from edge to plane and one
// between neighbouring projections. Does nothing for a vertex at infinity or one without joined
// vertices.
void Poly::DrawVertexAngles(const FaceVert* vertex, double scale)
{
    if (!vertex || (vertex->mFlags & (FaceVert::kHemi | FaceVert::kInf)))
        return;
    const std::vector<const FaceVert*> joined = JoinedVertices(vertex);
    const size_t n = joined.size();
    if (n == 0)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    // The old state is put back at the end; the early returns all come before this change.
    const bool wasLit = drawer.SetLighting(false);
    const Vec3D v = vertex->mPoint;
    Vec3D normal = vertex->GetNormal();
    // A vertex without a usable normal takes the direction from the origin to itself.
    if (Vec3Length(normal) < kTol)
        normal = v;
    normal = Unit(normal);

    std::vector<Vec3D> projected(n);
    for (size_t i = 0; i < n; ++i)
    {
        const Vec3D& ni = joined[i]->mPoint;
        Vec3D toV;
        Vec3Sub(toV, v, ni);
        projected[i] = ni;
        // Moves the neighbour along the normal into the vertex's plane. With normal (0, 0, 1), the
        // vertex at (0, 0, 2) and a neighbour at (1, 0, 0) the dot product is 2, and the
        // projection is (1, 0, 2).
        Vec3AddScaledTo(projected[i], Vec3Dot(toV, normal), normal);
    }
    auto scaled = [scale](const Vec3D& p) {
        Vec3D out;
        Vec3Scale(out, p, scale);
        return out;
    };

    const float* title = GetRenderSettings().sceneTextColor;
    const UnitSettings& units = GetUnitSettings();
    char text[64];
    for (size_t i = 0; i < n; ++i)
    {
        const Vec3D& ni = joined[i]->mPoint;
        const Vec3D& pi = projected[i];
        const Vec3D& pNext = projected[(i + 1) % n];
        // Wraps round the ring, so the rim lines drawn one per neighbour close into a loop.
        const Vec3D& pPrevious = projected[(i + n - 1) % n];
        drawer.SetColor3f(1.0f, 1.0f, 1.0f);
        const Vec3D strip[3] = {scaled(pi), scaled(ni), scaled(v)};
        drawer.DrawLineStrip(strip, 3);
        drawer.SetColor3f(1.0f, 1.0f, 0.5f);
        const Vec3D rim[2] = {scaled(pPrevious), scaled(pi)};
        drawer.DrawLineStrip(rim, 2);

        Vec3D edge, flat, flatNext;
        Vec3Sub(edge, ni, v);
        Vec3Sub(flat, pi, v);
        Vec3Sub(flatNext, pNext, v);
        const Vec3D edgeUnit = Unit(edge), flatUnit = Unit(flat), nextUnit = Unit(flatNext);

        // Between the edge and its projection, 0.2 of the edge's length out from v.
        Vec3D at = v;
        Vec3D between;
        Vec3Add(between, edgeUnit, flatUnit);
        Vec3AddScaledTo(at, 0.2 * Vec3Length(edge), Unit(between));
        units.FormatAngle(text, sizeof text, UnitAngle(edgeUnit, flatUnit), "\xC2\xB0");
        drawer.SetColor3f(title[0], title[1], title[2]);
        drawer.DrawRasterText(text, scaled(at));

        // Between neighbouring projections, in the title colour with its blue turned over.
        at = v;
        Vec3Add(between, flatUnit, nextUnit);
        // The sum of the two unit vectors is not scaled back to length 1, so the distance depends
        // on the angle: at 90 degrees the sum is 1.414 long and the label lies 0.28 of the shorter
        // projection out, and wider angles bring it nearer the vertex.
        Vec3AddScaledTo(at, 0.2 * std::min(Vec3Length(flat), Vec3Length(flatNext)), between);
        units.FormatAngle(text, sizeof text, UnitAngle(flatUnit, nextUnit), "\xC2\xB0");
        drawer.SetColor3f(title[0], title[1], 1.0f - title[2]);
        drawer.DrawRasterText(text, scaled(at));
    }
    drawer.SetLighting(wasLit);
}

/*
 * Judges whether a polyhedral model is a closed surface by counting the faces that meet at its
 * edges, and draws the suspect edges. CountFacesAtEdge does the counting for the fault search, for
 * the validity test with its questions to the user, and for the edge drawing. It walks the
 * vertices' face lists, so its callers have those lists made first. A separate test looks for live
 * faces that use vertices flagged kTemp.
 */
#include "kernel/AskQuestion.h"
#include "kernel/Messages.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/Tolerance.h"
#include "kernel/WorkThreads.h"
#include "model/SimplePoly.h"

#include <algorithm>
#include <atomic>
#include <vector>

// Sets k to the number of live faces with a side between a and b, and c to how many of those have
// a normal along f's, facing either way. f itself counts when it is in a's list, so at a cube's
// edge k is 2 and c is 1.
void CountFacesAtEdge(const SimpleFace& f, SimpleVert& a, const SimpleVert& b, bool countCoplanar, int& k, int& c)
{
    k = 0;
    c = 0;
    for (int i = 0; i < a.mNum; ++i)
    {
        SimpleFace* g = a.GetFace(i);
        if (!g || (g->mFlags & (SimpleElem::kTemp | SimpleElem::kDone)))
            continue;
        // Marks the face as counted, so one listed twice at a adds nothing the second time. The
        // flag must be clear on entry, since a face carrying it is passed over.
        g->mFlags |= SimpleElem::kDone;
        for (int j = 0; j < g->mNum; ++j)
        {
            if (g->mList[j] != &a)
                continue;
            // The corners form a ring. Adding mNum - 1 keeps the index from going negative: in a
            // triangle the corner before 0 is (0 + 2) % 3 = 2.
            const SimpleElem* before = g->mList[(j + g->mNum - 1) % g->mNum];
            const SimpleElem* after = g->mList[(j + 1) % g->mNum];
            if (before != &b && after != &b)
                continue;
            ++k;
            if (countCoplanar && (Vec3Equal(g->mNormal, f.mNormal, kTol) || Vec3EqualNeg(g->mNormal, f.mNormal, kTol)))
                ++c;
        }
    }
    // Without this clearing, the next edge that shares one of these faces would get too low a
    // count.
    for (int i = 0; i < a.mNum; ++i)
    {
        if (a.mList[i])
            a.mList[i]->mFlags &= ~SimpleElem::kDone;
    }
}

// Repeated corners are looked for before edges, and two null corners in one face count as a
// repeat. Four faces at an edge are no fault here, because only the parity is tested.
SurfaceFault FindSurfaceFault(SimplePoly& poly)
{
    for (int fi = 0; fi < poly.mNumFaces; ++fi)
    {
        const SimpleFace& f = poly.mFaces[fi];
        if (f.mFlags & SimpleElem::kTemp)
            continue;
        for (int j = 1; j < f.mNum; ++j)
            for (int i = 0; i < j; ++i)
                if (f.mList[i] == f.mList[j])
                    return SurfaceFault::kRepeatedCorner;
    }
    // Made anew: a caller that changed faces may have left the lists as they were.
    poly.CreateVertexFaceLists(true);
    const bool even = ForEachFaceSide(poly, [](const SimpleFace& f, SimpleVert& a, const SimpleVert& b) {
        int k, c;
        CountFacesAtEdge(f, a, b, false, k, c);
        return (k & 1) == 0;
    });
    return even ? SurfaceFault::kNone : SurfaceFault::kOddEdge;
}

namespace
{
// Asks whether to replace the faces by the hull of the vertices; true when the user chose the hull.
bool OfferHull(const char* text)
{
    return AskQuestion(0, "Error", {"+Create convex hull instead", "-Cancel"}, "%s", text) == 0;
}
}  // namespace

// An error ends in false, or in the result of the hull when kValidityOfferHull is set and the user
// accepts it. Warnings leave the decision to the user.
bool SimplePoly::CheckValidity(SimplePoly* poly, uint32_t flags)
{
    if (!poly)
    {
        ErrorMessage("Invalid model: there are no faces or vertices.");
        return false;
    }
    poly->CreateVertexFaceLists(false);

    const char* error = nullptr;
    int maxFaces = 0;
    int maxCoplanar = 0;
    if (poly->mNumFaces < 1)
        error = "Invalid model: there are no faces.";
    else
    {
        bool odd = false;
        const bool countCoplanar = !(flags & kValidityNoCoplanarCount);
        // Faces built corner by corner have no normal yet: unset normals would all read as one plane.
        if (countCoplanar)
            poly->SetNormals(false);
        ForEachFaceSide(*poly, [&](const SimpleFace& f, SimpleVert& a, const SimpleVert& b) {
            int k, c;
            CountFacesAtEdge(f, a, b, countCoplanar, k, c);
            if (k & 1)
            {
                odd = true;
                DebugTrace("%d faces around edge between vertices %d and %d\n", k, a.GetIndex(), b.GetIndex());
            }
            maxFaces = std::max(maxFaces, k);
            maxCoplanar = std::max(maxCoplanar, c);
            return true;
        });
        // Faces can exist and yet all be flagged kTemp; no edge then counts any, which is treated
        // like having no faces.
        if (maxFaces == 0)
            error = "Invalid model: there are no faces.";
        else if (odd)
            error = "Invalid model: an odd number of faces meet at some edges.\nFaces must meet in pairs.";
    }

    if (error)
    {
        if (!(flags & kValidityOfferHull))
        {
            ErrorMessage("%s", error);
            return false;
        }
        if (!OfferHull(error))
            return false;
        // The old faces and the lists pointing at them go before the hull is built. Clearing kTemp
        // as well means that no vertex enters the hull still flagged.
        poly->DropEdges();
        poly->AllocateFaces(0);
        poly->mFlags &= ~kHasVertFaceLists;
        for (int i = 0; i < poly->mNumVerts; ++i)
        {
            SimpleVert& v = poly->mVerts[i];
            v.mList.reset();  // it pointed at the faces just freed
            v.mNum = 0;
            v.mFlags &= ~SimpleElem::kTemp;
        }
        return poly->ComputeConvexHull(0);
    }

    // The count includes the face being looked at, so 1 is ordinary and 2 means another face in
    // the same plane.
    if (maxCoplanar > 1 && !(flags & (kValidityNoCoplanarCount | kValidityNoCoplanarWarning)) &&
        !AskOkCancel("WARNING: coplanar faces meet at some edges.\nThis is usually undesirable.\n\n"
                     "Would you like to create the model anyway?"))
        return false;
    // Odd counts have already ended in an error, so more than two means at least four.
    // kValidityNoCoplanarWarning does not silence this question, but kValidityNoCoplanarCount
    // does.
    if (maxFaces > 2 && !(flags & kValidityNoCoplanarCount) &&
        !AskOkCancel("WARNING: more than two faces meet at some edges.\nTraversal of faces at edges is therefore "
                     "ambiguous.\nThis is usually undesirable.\n\nWould you like to create the model anyway?"))
        return false;
    return true;
}

// False when a live face has a corner flagged kTemp. A null model passes, as does a flagged vertex
// that only kTemp faces use.
bool CheckTemporaryVerts(const SimplePoly* poly)
{
    if (!poly)
        return true;
    // Corners name the model's own vertices: where none of them is Temp, no face need be read. The
    // vertices lie in order where the faces' corners lie scattered over them.
    std::atomic<bool> anyTemp{false};
    // The clamp matters because a count of -1 would turn into a huge size_t. Relaxed order
    // suffices within the runs: seeing the flag late costs only extra reading.
    RunInEqualRuns(size_t(std::max(poly->mNumVerts, 0)), 16384, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end && !anyTemp.load(std::memory_order_relaxed); ++i)
        {
            if (poly->mVerts[i].mFlags & SimpleElem::kTemp)
                anyTemp.store(true, std::memory_order_relaxed);
        }
    });
    if (!anyTemp.load())
        return true;
    bool ok = true;
    for (int fi = 0; fi < poly->mNumFaces; ++fi)
    {
        const SimpleFace& f = poly->mFaces[fi];
        if (f.mFlags & SimpleElem::kTemp)
            continue;
        for (int k = 0; k < f.mNum; ++k)
        {
            if (f.mList[k] && (f.mList[k]->mFlags & SimpleElem::kTemp))
                ok = false;
        }
    }
    return ok;
}

// Appends to ends and colors without clearing them. A negative face takes the whole model, and an
// index past the last face yields no lines.
void SimplePoly::CollectEdgeCheck(int face, double explode, double scale, std::vector<Vec3D>& ends,
                                  std::vector<float>& colors)
{
    CreateVertexFaceLists(false);
    const RenderSettings& settings = GetRenderSettings();
    const bool stereo = (settings.renderFlags & RenderSettings::kStereoGlasses) != 0;

    for (int fi = face < 0 ? 0 : face; fi < (face < 0 ? mNumFaces : std::min(face + 1, mNumFaces)); ++fi)
    {
        const SimpleFace& f = mFaces[fi];
        if (f.mFlags & SimpleElem::kTemp)
            continue;
        Vec3D offset;
        // Moves the face along its normal in proportion to its plane's distance from the origin:
        // at distance 2, an explode of 1.5 shifts it by 1, to distance 3.
        if (explode != 1.0 && f.mNum > 0 && f.mList[0])
            Vec3Scale(offset, f.mNormal, (explode - 1.0) * Vec3Dot(f.mNormal, f.GetVert(0)->mPos));
        for (int j = 0; j < f.mNum; ++j)
        {
            SimpleVert* a = f.GetVert(j);
            const SimpleVert* b = f.GetVert((j + 1) % f.mNum);
            if (!a || !b)
                continue;
            int k, c;
            CountFacesAtEdge(f, *a, *b, true, k, c);
            // Two faces at an angle are the sound case and give no line; two in one plane give c =
            // 2 and are drawn.
            if (k == 2 && c != 2)
                continue;
            // With no explosion every face at the edge draws the same line.
            const float alpha = explode == 1.0 ? 0.2f / float(k) : 0.2f;
            float rgb[3] = {1.0f, 1.0f, 1.0f};
            if (!stereo)
            {
                // Green for a lone face, orange for other odd counts, purple for coplanar pairs,
                // red for even crowds.
                static const float kColors[4][3] = {{0.5f, 1.0f, 0.5f}, {1.0f, 0.7f, 0.2f}, {0.5f, 0.0f, 1.0f},
                                                    {1.0f, 0.2f, 0.2f}};
                static const uint32_t kKinds[4] = {kDrewSingleEdges, kDrewOddEdges, kDrewCoplanarEdges,
                                                   kDrewEvenEdges};
                // Counts of 1, 2, 3 and 4 pick rows 0, 2, 1 and 3.
                const int which = k == 1 ? 0 : (k & 1) ? 1 : k == 2 ? 2 : 3;
                std::copy(kColors[which], kColors[which] + 3, rgb);
                // The kinds accumulate, as nothing here clears them. In stereo the lines stay
                // white and no kind is recorded.
                mFlags |= kKinds[which];
            }
            Vec3D from, to;
            Vec3Add(from, a->mPos, offset);
            Vec3Add(to, b->mPos, offset);
            // Scaling follows the shift, so the explosion offset grows with the model.
            Vec3Scale(from, from, scale);
            Vec3Scale(to, to, scale);
            ends.push_back(from);
            ends.push_back(to);
            colors.insert(colors.end(), {rgb[0], rgb[1], rgb[2], alpha});
        }
    }
}

void SimplePoly::DrawEdgeCheck(double explode, double scale)
{
    std::vector<Vec3D> ends;
    std::vector<float> colors;  // RGBA per line
    CollectEdgeCheck(-1, explode, scale, ends, colors);
    DrawCheckLines(ends, colors);
}

void SimplePoly::DrawCheckLines(const std::vector<Vec3D>& ends, const std::vector<float>& colors)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const RenderSettings& settings = GetRenderSettings();
    // The setters hand back the previous values, which are restored after drawing so that later
    // drawing keeps its state.
    const bool lit = drawer.SetLighting(false);
    const float width = drawer.SetLineWidth((settings.edgeWidth + 2.0f) * drawer.LineScale());
    // Each line takes four colour values and two points, so 12 values mean 3 lines and ends must
    // hold 6 points.
    drawer.DrawLines(ends.data(), colors.data(), int(colors.size() / 4));
    drawer.SetLineWidth(width);
    drawer.SetLighting(lit);
}

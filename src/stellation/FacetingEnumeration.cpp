/*
 * Runs the search for facetings to its end or until it is cancelled, then reports the counts and
 * leaves one faceting drawn. RunFacetingEnumeration calls EnumerateFacetings, which takes
 * facetings one at a time from FindNext and sorts them into the total, chiral and compound counts
 * that the report reads. These counts live in the Faceting, so a cancelled run can be continued: a
 * total of zero is what makes the next run start afresh. The functions at the end change the
 * global faceting settings and clear or reset both sides of the model to suit.
 */
#include "kernel/Messages.h"
#include "kernel/Polygon3D.h"
#include "kernel/Progress.h"
#include "kernel/RingVert.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "model/FacetingSettings.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/StellationOptions.h"
#include "model/SymGroup.h"
#include "stellation/Faceting.h"
#include "stellation/FacetingEdge.h"
#include "stellation/FacetingFace.h"
#include "stellation/FacetPlane.h"
#include "stellation/FacetPlaneVert.h"
#include "stellation/Stellation.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kReportEvery = 10000;
// Search steps between two reports, however few facetings they found.
constexpr int64_t kSearchStepsPerReport = 100;
constexpr int kCountTextSize = 128;

std::string CountText(const BigUInt& count)
{
    char text[kCountTextSize];
    return count.ToText(text, kCountTextSize);
}

std::string Cut(const std::string& text, size_t length)
{
    return text.size() > length ? text.substr(0, length) : text;
}

void TraceFound(const Faceting& f)
{
    // Built for every faceting found, the text took most of an enumeration's time, and nobody
    // reads it without a trace sink.
    if (!IsTraceSinkSet())
        return;
    // Facets whose mirror images are all present leave no unmatched chirals, so such a faceting is
    // traced as reflexible.
    std::string text = f.mNumUnmatchedChirals > 0 ? "\nFound Chiral:" : "\nFound Reflex:";
    for (const FacetingFace* face = f.mFirstFacet; face; face = face->mNextFacet)
        text += std::string(" ") + FacetingFace::GetLabel(face) + ",";
    char tail[64];
    std::snprintf(tail, sizeof(tail), " (united %d%s)\n", f.mUnitingFace, f.mIsChiralCompound ? ", chiralCombo" : "");
    text += tail;
    if (f.mNumUnmatchedChirals > 0)
    {
        text += " Mirror:";
        for (const FacetingFace* face = f.mFirstFacet; face; face = face->mNextFacet)
            text += std::string(" ") + FacetingFace::GetLabel(face->mMirror) + ",";
        text += "\n";
    }
    text += " " + f.DumpState() + "\n";
    DebugTrace("%s", text.c_str());
}

// Both sides of the model.
template <typename Action>
void ForBothSides(Poly* poly, Action action)
{
    if (!poly)
        return;
    action(GetFaceStellation(*poly)->mFaceting);
    action(GetVertStellation(*poly)->mFaceting);
}
}  // namespace

std::string Faceting::ListCurrentFacets(size_t length) const
{
    std::string text;
    for (const FacetingFace* f = mFirstFacet; f; f = f->mNextFacet)
    {
        const bool chiral = f->mMirror && f->mMirror != f;
        const std::string piece = std::string(" ") + FacetingFace::GetLabel(f) + (chiral ? "'" : "") + ",";
        // Four characters are kept back for the dots and a terminator: with length 128 the pieces
        // stop at 124 and the result has at most 127. The test for less than 4 comes first because
        // length - 4 is unsigned and would wrap.
        if (length < 4 || text.size() + piece.size() > length - 4)
        {
            text += "...";
            break;
        }
        text += piece;
    }
    return text;
}

std::string Faceting::DumpState() const
{
    char line[256];
    std::snprintf(line, sizeof(line), "UnitingFace %d, isChiralCompound %d, %d facets, %d unmatched chirals, %d used verts:\n",
                  mUnitingFace, mIsChiralCompound ? 1 : 0, mNumFacets, mNumUnmatchedChirals, mNumVertexTypesUsed);
    std::string text = line;
    // The first facet is paired with stack entry 1, not 0; a facet beyond the stack's end, or an
    // entry without an edge, prints e-1.
    int depth = 1;
    for (const FacetingFace* f = mFirstFacet; f; f = f->mNextFacet, ++depth)
    {
        const FacetingEdge* edge = size_t(depth) < mStack.size() ? mStack[size_t(depth)].mEdge : nullptr;
        std::snprintf(line, sizeof(line), " e%d,f%s (depth %d%s)\n", edge ? edge->mIndex : -1,
                      FacetingFace::GetLabel(f), f->mDepth, (f->mFlags & kFacetingFaceUnreached) ? ", unreached" : "");
        text += line;
    }
    text += "  Used faces:" + ListCurrentFacets(4096);
    text += "\n  Done face depths:";
    for (const FacetingFace* f = GetFirstFace(); f; f = f->GetNext())
    {
        if (f->mDepth == -1)
            continue;
        std::snprintf(line, sizeof(line), " %s (%d),", FacetingFace::GetLabel(f), f->mDepth);
        text += line;
    }
    return text;
}

void Faceting::ShowCurrent()
{
    std::vector<FacetingFace*> facets;
    for (FacetingFace* f = mFirstFacet; f; f = f->mNextFacet)
        facets.push_back(f);
    ShowFacets(facets);
}

void Faceting::ShowFacets(const std::vector<FacetingFace*>& facets)
{
    // In the other step modes the drawn polygons are left as they are.
    if (GetFacetingSettings().stepMode != kFacetingStepFacetings || !mPoly)
        return;
    mPoly->ClearDrawnPolygons(false);
    for (const FacetingFace* f : facets)
    {
        Polygon3D* polygon = mPoly->mCurrentDrawnPolygon;
        if (!polygon)
            break;
        for (const FacetPlaneVert* v : f->mVerts)
            AddRingVert(0.0, 0.0, nullptr, &v->mVert->mPoint, polygon->mRing);
        polygon->mFromFaceting = true;
        polygon->Prepare();
        mPoly->CloseDrawnPolygon(false, false);
    }
    GetShell().InvalidateAllViews(false, 0);
}

namespace
{
// Whether some pane shows the facets that the enumeration leaves drawn (the net panes leave them out).
bool FacetsShownInAPane()
{
    Shell& shell = GetShell();
    for (void* view = shell.NextView(nullptr); view; view = shell.NextView(view))
    {
        const int code = shell.ViewTypeCode(view);
        if (IsFacetViewType(code) && code != kViewTypeNet2D)
            return true;
    }
    return false;
}
}  // namespace

// Returns true only when the search ran to its end. False stands for a null faceting, planes that
// could not be made, or a cancel from FindNext or the progress window.
bool EnumerateFacetings(Faceting* faceting)
{
    if (!faceting)
        return false;
    TraceScope trace("Enumerate facetings");
    if (!faceting->mFirstPlane && !faceting->CreateForModel())
        return false;
    if (faceting->mTotalCount.IsZero())
        faceting->Reset(false, false);
    ProgressScope progress(faceting->mTime);
    // The faceting left shown is a step to undo only where a pane shows it.
    if (FacetsShownInAPane())
        GetShell().AddUndo(kUndoFacetingChange, false);

    bool cancelled = false;
    int sinceReport = 0;
    int64_t stepsAtReport = faceting->mSearchSteps;
    // A run to the end leaves the search reset: the last faceting found is kept to be shown.
    std::vector<FacetingFace*> last;
    for (;;)
    {
        // False means either the end of the search or a cancel inside it; mCancelled tells them
        // apart.
        if (!faceting->FindNext())
        {
            cancelled = faceting->mCancelled;
            break;
        }
        last.clear();
        for (FacetingFace* f = faceting->mFirstFacet; f; f = f->mNextFacet)
            last.push_back(f);
        // The compound test comes first, so a compound is never added to the chiral count; the
        // report therefore finds it among the reflexible ones.
        if (faceting->mIsChiralCompound)
            faceting->mCompoundCount.AddWord(1);
        else if (faceting->mNumUnmatchedChirals > 0)
            faceting->mChiralCount.AddWord(1);
        faceting->mTotalCount.AddWord(1);
        TraceFound(*faceting);
        const bool tenThousandth = ++sinceReport == kReportEvery;
        if (tenThousandth)
            sinceReport = 0;
        // Two triggers: the number found and the steps taken. If the last report was at step 250,
        // the next is due at the first faceting found at step 350 or later, or sooner if the
        // ten-thousandth turns up.
        if (tenThousandth || faceting->mSearchSteps - stepsAtReport >= kSearchStepsPerReport)
        {
            stepsAtReport = faceting->mSearchSteps;
            const FacetingFace* first = faceting->mFirstFacet;
            // Progress is judged by the first facet's place among all faces: index 30 of 120 gives
            // 0.25. Without a facet or faces it is 0.
            const double fraction =
                first && faceting->mNumFaces > 0 ? double(first->GetGlobalIndex()) / double(faceting->mNumFaces) : 0.0;
            const std::string found = Cut(CountText(faceting->mTotalCount), 128);
            const std::string facets = Cut(faceting->ListCurrentFacets(128), 128);
            if (!ShowProgress(fraction, "Enumerating facetings.  Found %s so far.\nCurrent facet%s", found.c_str(),
                              facets.c_str()))
            {
                // The faceting just found is already counted, so a continued run does not miss it.
                cancelled = true;
                break;
            }
        }
    }
    // Stored for the report and handed to the ProgressScope of a continued run.
    faceting->mTime = GetProgressElapsed();
    if (!cancelled && faceting->mNumUnmatchedChirals != 0)
        DebugTrace("mNumUnmatchedChirals %d should be 0", faceting->mNumUnmatchedChirals);
    // After a cancel the facet list still holds the search's current state, which can be drawn
    // directly.
    if (cancelled)
        faceting->ShowCurrent();
    else
        faceting->ShowFacets(last);
    return !cancelled;
}

namespace
{
bool IsOne(const BigUInt& count)
{
    // The number of words is checked too, because a longer number can also hold a 1 in word 0.
    return count.NumWords() == 1 && count.Word(0) == 1;
}

// "1 faceting", "2 facetings": the count with its noun, which takes an s unless the count is one.
std::string Counted(const BigUInt& count, const char* noun)
{
    return CountText(count) + " " + noun + (IsOne(count) ? "" : "s");
}
}  // namespace

std::string FacetingEnumerationReport(const Faceting& faceting, bool completed)
{
    const std::string prefix = completed ? "" : "WARNING!  Enumeration was not completed.\n\n";
    const std::string took = faceting.mTime.Format();
    const SymGroup* group = faceting.GetGroup();
    std::string text = prefix;
    // A chiral group has no mirror images: every faceting would count as reflexible.
    if (!group || group->mKind == SymGroup::kNoSymmetry || group->mReflection == SymGroup::kChiral)
        text += "Found " + Counted(faceting.mTotalCount, "faceting") + "\n";
    else if (IsReflexibilityMaintained())
        text += "Found " + Counted(faceting.mTotalCount, "reflexible faceting") + ".\n";
    else
    {
        // The search counts the chiral facetings; the rest are reflexible.
        BigUInt reflexible = faceting.mTotalCount;
        // With 10 found, 4 of them chiral and 1 a compound, this gives 6 reflexible, and the
        // compound is among those 6.
        reflexible -= faceting.mChiralCount;
        text += "Found " + Counted(faceting.mTotalCount, "faceting") + ": " + CountText(reflexible) + " reflexible, " +
                CountText(faceting.mChiralCount) + " chiral.\n";
        // Nothing is said of compounds there are none of.
        if (!faceting.mCompoundCount.IsZero())
            text += "Reflexible count includes " + Counted(faceting.mCompoundCount, "compound") +
                    " of chiral pairs.\n";
    }
    return text + "Took " + took + ".";
}

// The return value says whether the search completed, not whether a report was shown: a cancelled
// run is reported too, with a warning, and returns false.
bool RunFacetingEnumeration(Faceting* faceting)
{
    if (!faceting)
        return false;
    const bool completed = EnumerateFacetings(faceting);
    // A model without symmetry has nothing to facet: the plain report says so with its zero.
    const bool noSymmetry = !faceting->GetGroup();
    if (!faceting->mFirstPlane && !noSymmetry)
        return false;
    InfoMessage("%s", FacetingEnumerationReport(*faceting, completed || noSymmetry).c_str());
    if (completed)
    {
        // The last faceting found is the one shown.
        const BigUInt& total = faceting->mTotalCount;
        // A total of more than one word is stored as -1, which sets mShownNumber to 0 and so keeps
        // FacetingPositionText empty.
        faceting->mKnownTotal = total.NumWords() <= 1 ? int64_t(total.IsZero() ? 0 : total.Word(0)) : -1;
        faceting->mShownNumber = faceting->mKnownTotal > 0 ? faceting->mKnownTotal : 0;
        // Cleared only after a completed run, and after the report has read them. A cancelled run
        // keeps them, so that its continuation adds to them.
        faceting->mTotalCount = BigUInt();
        faceting->mChiralCount = BigUInt();
        faceting->mCompoundCount = BigUInt();
        faceting->mTime = Duration();
    }
    return completed;
}

std::string FacetingPositionText(const Faceting& faceting)
{
    if (GetFacetingSettings().stepMode != kFacetingStepFacetings || faceting.mShownNumber <= 0)
        return std::string();
    const int criterion = GetFacetingSettings().criterion;
    // A criterion outside these four leaves the name null, and the text then ends after the
    // number, as in Faceting 12 of 12.
    const char* name = criterion == kFacetingIsohedral     ? "Isohedral"
                       : criterion == kFacetingDualTidy    ? "Tidy Facetings & Duals"
                       : criterion == kFacetingTidy        ? "Tidy Facetings"
                       : criterion == kFacetingCoplanarVerts ? "Coplanar Faces Sharing Vertices"
                                                             : nullptr;
    std::string text = "Faceting " + std::to_string(faceting.mShownNumber);
    if (faceting.mKnownTotal > 0)
        text += " of " + std::to_string(faceting.mKnownTotal);
    if (name)
        text += std::string(" (") + name + ")";
    return text;
}

void SetFacetingCriteria(Poly* poly, int criterion)
{
    FacetingSettings& s = GetFacetingSettings();
    if (s.criterion == criterion)
        return;
    s.criterion = criterion;
    // The candidate planes depend on the criterion.
    ForBothSides(poly, [](Faceting& f) { f.Clear(); });
}

void SetFacetingOptions(Poly* poly, int options, bool noReset)
{
    FacetingSettings& s = GetFacetingSettings();
    if (s.options == options)
        return;
    s.options = options;
    // With noReset the search goes on under the new options, with counts gathered under the old
    // ones; the caller has to reset it when that is not wanted.
    if (!noReset)
        ResetAllFacetings(poly);
}

void ToggleFacetingOption(Poly* poly, int bit)
{
    // Exclusive or flips just the given bit: options 5 with bit 4 become 1, with bit 2 become 7.
    SetFacetingOptions(poly, GetFacetingSettings().options ^ bit, false);
}

void ResetAllFacetings(Poly* poly)
{
    ForBothSides(poly, [](Faceting& f) { f.Reset(false, false); });
}

// Passes null through when there is no current faceting, so the caller must test the result.
Faceting* GetCurrentFacetingCleared(Poly* poly)
{
    Faceting* f = GetCurrentFaceting(poly);
    if (f)
    {
        f->mCurrentEdge = nullptr;
        f->mCurrentFace = nullptr;
    }
    return f;
}

// Reading a scene: the settings, the elements' colours, texts and selections, the stellation
// sections, the images and the drawn facets.

#include "library/SceneReadState.h"

#include "kernel/ColorRGB.h"
#include "kernel/NetTabSettings.h"
#include "kernel/Polygon3D.h"
#include "kernel/RingVert.h"
#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "kernel/Shell.h"
#include "kernel/UnitSettings.h"
#include "library/ColorList.h"
#include "library/SceneTokens.h"
#include "model/Edge.h"
#include "model/ElemList.h"
#include "model/FacetingSettings.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Polytope4DOptions.h"
#include "stellation/Stellation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The command Display > Show/Hide All Faces, named in the note about hidden faces.
constexpr int kShowHideAllFacesCommand = 32928;
// A big count is written into 512 bytes.
constexpr size_t kMaxBigCountText = 512;
}  // namespace

template <class Apply>
void SceneReader::ReadColorList(int count, Apply apply)
{
    int32_t lastColor = -1;
    int32_t countLeft = 0;
    for (int i = 0; i < count; ++i)
    {
        const int32_t color = ReadColorListEntry(F(), lastColor, countLeft);
        // A run of no elements ends what the list can say.
        if (color < 0 || F()->mValueMissing)
            return;
        apply(i, uint32_t(color));
    }
}

Duration SceneReader::ReadDuration()
{
    ioFile* f = F();
    // Before 1.1 a time was its milliseconds alone.
    const int64_t days = ioCompareVersion(f, 1, 1) >= 0 ? ioReadInt(f) : 0;
    const int64_t ms = ioReadInt(f);
    return Duration(days, ms);
}

BigUInt SceneReader::ReadBigCount()
{
    const std::string text = ioReadString(F(), false);
    BigUInt value;
    if (text.size() < kMaxBigCountText)
        value.FromText(text.c_str());
    return value;
}

std::vector<uint32_t> SceneReader::ReadCountedColors()
{
    ioFile* f = F();
    const int count = ioReadInt(f);
    std::vector<uint32_t> colors;
    if (f->mValueMissing || count <= 0)
        return colors;
    if (!StreamHolds(f, count, 4))
    {
        Corrupt();
        return colors;
    }
    colors.resize(size_t(count));
    for (uint32_t& c : colors)
        c = uint32_t(ioReadInt(f));
    return colors;
}

void SceneReader::ReadElementItem(int token)
{
    ioFile* f = F();
    switch (token)
    {
    case kTokEdgeColors:
    {
        if (Polytope4D* p = mPoly->mPolytope.get())
        {
            ReadColorList(p->mNumEdges, [p](int i, uint32_t color) {
                if (Edge4D* e = p->GetEdge(i))
                    Edge4D::SetColor(e, color);
            });
            return;
        }
        ReadColorList(mPoly->mEdges.count, [this](int i, uint32_t color) { ColorFromRGB(mPoly->mEdges[i].mColor, color); });
        return;
    }
    case kTokDualEdgeColors:
    {
        // Only a 4D model has them: without one the list is read over no elements.
        Polytope4D* p = mPoly->mPolytope.get();
        ReadColorList(p ? p->mNumFaces : 0, [p](int i, uint32_t color) {
            if (Face4D* e = p->GetFace(i))
                Face4D::SetColor(e, color);
        });
        return;
    }
    case kTokEdgeText:
    {
        const int index = ioReadInt(f);
        const std::string text = ioReadString(f, true);
        if (!ValueMissing())
            if (Edge* edge = mPoly->GetEdge(index); edge && index >= 0)
                PolyElement::SetText(edge, text.c_str());
        return;
    }
    case kTokBaseFace:
    case kTokDualFace:
    {
        const int index = ioReadInt(f);
        if (ValueMissing())
            return;
        const bool dual = token == kTokDualFace;
        if (Polytope4D* p = mPoly->mPolytope.get())
        {
            // The model may not be the current one yet: its own current elements, not the selection.
            if (!dual)
            {
                if (Cell4D* cell = p->GetCell(index))
                    p->mCurrentCell = cell;
            }
            else if (Vert4D* vert = p->GetVert(index))
                p->mCurrentVert = vert;
            return;
        }
        if (FaceVert* element = Element(dual ? static_cast<ElemList&>(mPoly->mVerts) : mPoly->mFaces, index))
            (dual ? GetVertStellation(*mPoly) : GetFaceStellation(*mPoly))->SetSelectedFace(element);
        return;
    }
    default:
        return;
    }
}

void SceneReader::NoteHiddenFaces()
{
    std::string menu = mHost.GetCommandMenuText(kShowHideAllFacesCommand);
    if (menu.empty())
        menu = "Display->Show/Hide All Faces";
    mNotes.push_back("Note: Some faces are hidden\nTo unhide all faces use \"" + menu + "\"");
}

void SceneReader::NoteHiddenCells()
{
    mNotes.push_back("Note: Some cells are hidden\nTo unhide all cells use \"Display->Show/Hide All Cells\"");
}

void SceneReader::ShowNotes()
{
    if (mNotes.empty())
        return;
    Shell& shell = GetShell();
    // One pane shows one note: the last one read.
    shell.SetViewMessage(shell.NextView(nullptr), mNotes.back());
    shell.InvalidateAllViews(false, 1);
}

Polytope4D* SceneReader::SectionPolytope()
{
    Polytope4D* p = mPoly->mPolytope.get();
    if (!p || mSection < 0)
        return nullptr;
    return mSection == 0 ? p : p->GetDual();
}

bool SceneReader::ReadSectionItem4D(int token)
{
    ioFile* f = F();
    Polytope4D* base = mPoly->mPolytope.get();
    switch (token)
    {
    case kTokFaceColor:
    {
        if (mSection >= 0)
            mSections[mSection].colored = true;
        if (mSection == 1)
        {
            // The dual's cells are the polytope's vertices.
            ReadColorList(base->mNumVerts, [base](int i, uint32_t color) {
                if (Vert4D* v = base->GetVert(i))
                    v->mColor = color;
            });
            base->CopyColorsToDual();
        }
        else
            ReadColorList(mSection == 0 ? base->mNumCells : 0, [base](int i, uint32_t color) {
                if (Cell4D* c = base->GetCell(i))
                    Cell4D::SetColor(c, color);
            });
        return true;
    }
    case kTokAlpha:
    {
        const float alpha = ioReadFloat(f);
        const bool usable = std::isfinite(alpha) && alpha >= 0.0f && alpha <= 1.0f;
        Polytope4D* p = SectionPolytope();
        ReadRuns(usable && p ? p->mNumCells : 0, [p, alpha](int i) {
            if (Cell4D* c = p->GetCell(i))
                c->SetOpacity(alpha);
        });
        return true;
    }
    case kTokHidden:
    {
        Polytope4D* p = SectionPolytope();
        bool any = false;
        ReadRuns(p ? p->mNumCells : 0, [&](int i) {
            if (Cell4D* c = p->GetCell(i))
            {
                Cell4D::SetHidden(c, true);
                any = true;
            }
        });
        if (any)
            NoteHiddenCells();
        return true;
    }
    case kTokHiddenEdges:
    {
        Polytope4D* p = SectionPolytope();
        bool any = false;
        ReadRuns(p ? p->mNumEdges : 0, [&](int i) {
            if (Edge4D* e = p->GetEdge(i))
            {
                e->mFlags |= Element4D::kHidden;
                any = true;
            }
        });
        if (any)
            GetShell().InvalidateAllViews(false, 1);
        return true;
    }
    case kTokNetCells:
        ReadNetCells(SectionPolytope());
        return true;
    case kTokGluedFaces:
    {
        Polytope4D* p = SectionPolytope();
        const bool awaited = p && p == mNetsAwaitingFaces;
        ReadRuns(awaited ? p->mNumFaces : 0, [p](int i) {
            if (Face4D* face = p->GetFace(i))
                face->mFlags |= Polytope4D::kFaceGlued;
        });
        if (awaited)
        {
            mNetsAwaitingFaces = nullptr;
            // Glued faces that do not fit the nets free them; the pane makes them afresh.
            p->FinishNetsViaGluedFaces();
        }
        return true;
    }
    default:
        return false;
    }
}

void SceneReader::ReadNetCells(Polytope4D* p)
{
    ioFile* f = F();
    const int pairs = ioReadInt(f);
    if (f->mValueMissing || pairs < 0 || !StreamHolds(f, int64_t(pairs) * 2, 4))
    {
        Corrupt();
        return;
    }
    // Only as many pairs as the polytope has cells are kept; the rest are read and dropped.
    const int keep = p ? std::min(pairs, p->mNumCells) : 0;
    std::vector<int32_t> roots(static_cast<size_t>(keep)), ends(static_cast<size_t>(keep));
    for (int i = 0; i < pairs; ++i)
    {
        const int root = ioReadInt(f);
        const int end = ioReadInt(f);
        if (i < keep)
        {
            roots[size_t(i)] = root;
            ends[size_t(i)] = end;
        }
    }
    if (!p || f->mValueMissing)
        return;
    p->FreeNets();
    // Each net holds its root and ends after the last; the last ends with the cells.
    bool fits = pairs > 0 && pairs == keep && ends.back() == p->mNumCells;
    std::vector<char> rootSeen(static_cast<size_t>(p->mNumCells), 0);
    for (int k = 0; fits && k < keep; ++k)
    {
        const int begin = k > 0 ? ends[size_t(k - 1)] : 0;
        const int root = roots[size_t(k)];
        fits = ends[size_t(k)] > begin && ends[size_t(k)] <= p->mNumCells && root >= 0 && root < p->mNumCells &&
               !rootSeen[size_t(root)];
        if (fits)
            rootSeen[size_t(root)] = 1;
    }
    if (!fits || !p->AllocNetRecords())
    {
        DebugTrace("NetCells: %d pairs do not fit %d cells", pairs, p->mNumCells);
        return;
    }
    p->mNetEndIndices.assign(ends.begin(), ends.end());
    p->mNumNets = keep;
    for (int k = 0; k < keep; ++k)
    {
        Cell4D* root = p->GetCell(roots[size_t(k)]);
        const int begin = k > 0 ? ends[size_t(k - 1)] : 0;
        root->SwapNetRecords(p->mNetRecords[size_t(begin)].mCell);
        p->PlaceRootCell(*root->mNetRecord);
    }
    mNetsAwaitingFaces = p;
}

void SceneReader::ReadSectionItem(int token)
{
    ioFile* f = F();
    if (mPoly->mPolytope && ReadSectionItem4D(token))
        return;
    SceneStellationState* section = mSection >= 0 ? &mSections[mSection] : nullptr;
    // Without a section the items are read and dropped: no list receives them.
    ElemList* list = nullptr;
    if (section)
        list = mSection == 0 ? static_cast<ElemList*>(&mPoly->mFaces) : static_cast<ElemList*>(&mPoly->mVerts);
    const int count = list && !mPoly->mPolytope ? list->mCount : 0;
    switch (token)
    {
    case kTokFaceColor:
    case kTokBackFaceColor:
    {
        const bool front = token == kTokFaceColor;
        if (section)
            section->colored = true;
        ReadColorList(count, [&](int i, uint32_t color) {
            if (FaceVert* e = Element(*list, i))
            {
                if (front)
                    ColorFromRGB(e->mColor, color);
                ColorFromRGB(e->mBackColor, color);
            }
        });
        return;
    }
    case kTokFaceColors:
    case kTokBackFaceColors:
    {
        const std::vector<uint32_t> colors = ReadCountedColors();
        const bool front = token == kTokFaceColors;
        if (section && front)
            section->colored = true;
        for (int i = 0; i < count && i < int(colors.size()); ++i)
            if (FaceVert* e = Element(*list, i))
                ColorFromRGB(front ? e->mColor : e->mBackColor, colors[size_t(i)]);
        return;
    }
    case kTokFaceTypeColors:
    case kTokBackFaceTypeColors:
    {
        std::vector<uint32_t> colors = ReadCountedColors();
        if (!section || f->mValueMissing)
            return;
        section->faceTypeColorCount = int(colors.size());
        (token == kTokFaceTypeColors ? section->faceTypeColors : section->backFaceTypeColors) = std::move(colors);
        return;
    }
    case kTokAlpha:
    {
        const float alpha = ioReadFloat(f);
        const bool usable = std::isfinite(alpha) && alpha >= 0.0f && alpha <= 1.0f;
        ReadRuns(usable ? count : 0, [&](int i) {
            if (FaceVert* e = Element(*list, i))
                e->SetOpacity(alpha);
        });
        return;
    }
    case kTokHidden:
    {
        bool any = false;
        ReadRuns(count, [&](int i) {
            if (FaceVert* e = Element(*list, i))
            {
                e->mFlags |= FaceVert::kHidden;
                any = true;
            }
        });
        if (any)
            NoteHiddenFaces();
        return;
    }
    case kTokSmoothFaces:
    case kTokFrontHidden:
        ReadRuns(count, [&](int i) {
            if (FaceVert* e = Element(*list, i))
                e->mFlags |= FaceVert::kSmooth;
        });
        return;
    case kTokHiddenEdges:
    {
        bool any = false;
        ReadRuns(mPoly->mPolytope ? 0 : mPoly->mEdges.count, [&](int i) {
            mPoly->mEdges[i].mFlags |= Edge::kHidden;
            any = true;
        });
        if (any)
            GetShell().InvalidateAllViews(false, 1);
        return;
    }
    case kTokNetCells:
    {
        // Pairs of cell numbers of a 4D polytope's net: read and dropped until polytopes have nets.
        const int pairs = ioReadInt(f);
        if (f->mValueMissing || pairs < 0 || !StreamHolds(f, int64_t(pairs) * 2, 4))
        {
            Corrupt();
            return;
        }
        for (int i = 0; i < 2 * pairs; ++i)
            ioReadInt(f);
        return;
    }
    case kTokGluedFaces:
        ReadRuns(0, [](int) {});
        return;
    case kTokFaceText:
    {
        const int index = ioReadInt(f);
        const std::string text = ioReadString(f, true);
        if (list && !f->mValueMissing && index >= 0 && index < count)
            if (FaceVert* e = Element(*list, index))
                PolyElement::SetText(e, text.c_str());
        return;
    }
    case kTokUsedCellRanges:
    case kTokEnumCellRanges:
    {
        int runCount = 0;
        std::unique_ptr<RangePair[]> runs = ReadRangeList(f, runCount);
        if (!section || f->mValueMissing)
            return;
        if (token == kTokUsedCellRanges)
        {
            section->usedCellCount = runCount;
            section->usedCells = std::move(runs);
        }
        else
        {
            section->enumCellCount = runCount;
            section->enumCells = std::move(runs);
        }
        return;
    }
    case kTokNumStellations:
    case kTokNumChirals:
    case kTokNumMillerExceptions:
    case kTokFacetingTotalNum:
    case kTokFacetingNumChirals:
    case kTokFacetingNumCompounds:
    {
        BigUInt value = ReadBigCount();
        if (!section)
            return;
        switch (token)
        {
        case kTokNumStellations:
            section->enumerationRead = true;
            section->numStellations = std::move(value);
            break;
        case kTokNumChirals:
            section->numChirals = std::move(value);
            break;
        case kTokNumMillerExceptions:
            section->numMillerExceptions = std::move(value);
            break;
        case kTokFacetingTotalNum:
            section->facetingTotal = std::move(value);
            break;
        case kTokFacetingNumChirals:
            section->facetingChirals = std::move(value);
            break;
        default:
            section->facetingCompounds = std::move(value);
            break;
        }
        return;
    }
    case kTokMaxCellSoFar:
    case kTokMaxNumCells:
    {
        const int value = ioReadInt(f);
        if (section)
            (token == kTokMaxCellSoFar ? section->maxCellSoFar : section->maxNumCells) = value;
        return;
    }
    case kTokTimeTaken:
    case kTokStartSubTime:
    case kTokEndSubTime:
    case kTokEndTime:
    case kTokFacetingTime:
    {
        const Duration time = ReadDuration();
        if (!section)
            return;
        (token == kTokTimeTaken      ? section->timeTaken
         : token == kTokStartSubTime ? section->startSubTime
         : token == kTokEndSubTime   ? section->endSubTime
         : token == kTokEndTime      ? section->endTime
                                     : section->facetingTime) = time;
        return;
    }
    default:
        return;
    }
}

void SceneReader::ReadFacet(bool partial)
{
    ioFile* f = F();
    const int count = ioReadInt(f);
    if (f->mValueMissing || count < 0 || !StreamHolds(f, int64_t(count) * 3, 8))
    {
        Corrupt();
        return;
    }
    std::vector<Vec3D> points(static_cast<size_t>(count));
    for (Vec3D& p : points)
    {
        ioReadVec3(f, p);
        if (!AllSceneCoordinates(p))
        {
            Corrupt();
            return;
        }
    }
    if ((mOptions & kSceneModelOnly) || f->mValueMissing)
        return;
    Polygon3D* polygon = mPoly->mCurrentDrawnPolygon;
    if (!polygon)
        return;
    for (const Vec3D& p : points)
        AddRingVert(0.0, 0.0, nullptr, &p, polygon->mRing);
    polygon->Prepare();
    if (!partial)
        mPoly->CloseDrawnPolygon(true, false);
}

void SceneReader::ReadSettingItem(int token)
{
    ioFile* f = F();
    const bool modelOnly = (mOptions & kSceneModelOnly) != 0;
    SceneParameters& scene = GetSceneParameters();
    UnitSettings& units = GetUnitSettings();
    FacetingSettings& faceting = GetFacetingSettings();
    switch (token)
    {
    case kTokHideCells:
    {
        const int mode = ioReadEnum(f, kHideCellsNames);
        if (!mPreserveViews && !f->mValueMissing)
            SetCellHidingMode4D(mode);
        return;
    }
    case kTokMorphRatio:
    case kTokFoldRatio:
    case kTokShrink4D:
    case kTokNetShrink4D:
    case kTokSliceRatio:
    {
        const double value = ioReadDouble(f);
        if (mPreserveViews || f->mValueMissing || !std::isfinite(value))
            return;
        if (token == kTokMorphRatio)
            SetMorphRatio(value, false);
        else if (token == kTokNetShrink4D)
            SetNetShrink4D(value, false);
        else if (token == kTokFoldRatio)
            scene.foldRatio = value;
        else if (token == kTokShrink4D)
            scene.shrink4D = value;
        else
            scene.sliceRatio = value;
        return;
    }
    case kTokSliceSameAsProj:
    {
        const bool same = ioReadBool(f);
        if (!mPreserveViews)
            scene.sliceSameAsProj = same;
        return;
    }
    case kTokSliceMat:
    {
        // Taken also when the panes keep their state: the cross-section belongs to the model.
        Mat4 m;
        if (ReadSceneMatrix(f, m))
            scene.sliceMatrix = m;
        return;
    }
    case kTokCriteria:
    {
        const int criterion = ioReadEnum(f, kStellationCriterionNames);
        if (!modelOnly)
            mStellationCriterion = criterion;
        return;
    }
    case kTokCriteriaAllFaceTypes:
        mStellationOptions |= 0x2;
        return;
    case kTokCriteriaFullSupNeedsCore:
        mStellationOptions |= 0x4;
        return;
    case kTokCriteriaReflexible:
        mStellationOptions |= 0x1;
        return;
    case kTokShowCellLines:
        if (!modelOnly)
            mShowCellLines = true;
        return;
    case kTokFacetingCriteria:
    {
        const int criterion = ioReadEnum(f, kFacetingCriterionNames);
        if (!modelOnly && criterion >= kFacetingIsohedral && criterion <= kFacetingCoplanarVerts)
            faceting.criterion = criterion;
        return;
    }
    case kTokMinFacets:
    case kTokMaxFacets:
    {
        const int value = ioReadInt(f);
        if (modelOnly || f->mValueMissing || value < 0)
            return;
        (token == kTokMinFacets ? faceting.minFacets : faceting.maxFacets) = value;
        return;
    }
    case kTokPartialFacetingOK:
        mFacetingOptions |= kFacetingPartialOK;
        return;
    case kTokSpikyFaceting:
        mFacetingOptions |= kFacetingSpikyOnly;
        return;
    case kTokMaxFacesPerNet:
    {
        int value = ioReadInt(f);
        // Before 5.2 a thousand stood for no limit.
        if (value == 1000 && ioCompareVersion(f, 5, 2) < 0)
            value = 1000000;
        if (!mPreserveViews && !f->mValueMissing && value > 0)
            units.mMaxFacesPerNet = value;
        return;
    }
    case kTokCoincEdgeMethod:
    {
        const int method = ioReadEnum(f, kCoincEdgeMethodNames);
        if (ioEnumIndex(kCoincEdgeMethodNames, method) >= 0)
            units.mCoincEdgeMethod = method;
        return;
    }
    case kTokSingleColorPages:
        units.mColorPagesMode = kSingleColorPages;
        return;
    case kTokMultiColorPages:
        units.mColorPagesMode = kMultiColorPages;
        return;
    case kTokNetSpacing:
    {
        int spacing = ioReadInt(f);
        // Before 8.8 the spacing held the tabs on both sides.
        if (ioCompareVersion(f, 8, 8) < 0)
            spacing = std::max(0, int(std::lround(double(spacing) - 2.0 * GetNetTabSettings().tabSize)));
        if (!f->mValueMissing && spacing >= 0)
            units.mNetSpacing = spacing;
        return;
    }
    case kTokPrintDashedLines:
        units.mPrintDashedLines = true;
        return;
    case kTokPrintGivenNumNets:
        units.mPrintGivenNumNets = true;
        return;
    case kTokPrintCellLines:
        units.mPrintCellLines = ioReadBool(f) ? 1 : 0;
        return;
    case kTokNumExtraNets:
    case kTokNumNetsToPrint:
    {
        const int value = ioReadInt(f);
        if (!f->mValueMissing && value >= 0)
            (token == kTokNumExtraNets ? units.mNumExtraNets : units.mNumNetsToPrint) = value;
        return;
    }
    case kTokPrintShading:
    {
        const int shading = ioReadEnum(f, kPrintShadingNames);
        if (shading >= kPrintShadingAuto && shading <= kPrintShadingColor)
            units.mPrintShading = shading;
        return;
    }
    case kTokPrintShadeMax:
    {
        const float value = ioReadFloat(f);
        if (std::isfinite(value))
            units.mPrintShadeMax = value;
        return;
    }
    default:
        return;
    }
}


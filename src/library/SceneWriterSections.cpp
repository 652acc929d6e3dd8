// Writing a scene: the two stellation sections (the colours and flags of one side's elements, its
// faceting and stellation state, or a 4D polytope's cells), the 4D geometry and the cut edges and
// tabs of the nets.

#include "library/SceneWriter.h"

#include "kernel/ColorRGB.h"
#include "kernel/FaceImage.h"
#include "kernel/Paths.h"
#include "kernel/Strings.h"
#include "kernel/TokenFile.h"
#include "library/ColorList.h"
#include "library/RangeList.h"
#include "library/SceneHost.h"
#include "library/SceneTokens.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "model/ElemList.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/Polytope4D.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"

#include <map>
#include <string>
#include <vector>

using namespace Lists4D;

namespace
{
// A big count is at most this long in a file.
constexpr int kBigCountText = 512;

void WriteBigCount(ioFile* f, int indent, int token, const char* prefix, const BigUInt& value)
{
    char text[kBigCountText];
    value.ToText(text, int(sizeof text));
    ioWriteToken(f, token, indent);
    ioWriteString(f, prefix, text, "\n", -1);
}

void WriteDuration(ioFile* f, int indent, int token, const Duration& time)
{
    ioWriteToken(f, token, indent);
    ioPrintf(f, "\t\t%d\t%d\n", int(time.Days()), int(time.Milliseconds()));
}

// The runs of the cells whose flags share a bit with the mask, under the token.
void WriteCellRuns(ioFile* f, int indent, int token, const Stellation& stellation, uint32_t mask)
{
    const int count = CountRangesFromFlags(stellation.mFirstCell, mask);
    std::vector<RangePair> runs(size_t(count > 0 ? count : 1));
    MakeRangesFromFlags(count, stellation.mFirstCell, mask, runs.data());
    ioWriteToken(f, token, indent);
    WriteRangeArray(f, indent, count, runs.data());
}

template <class Elem>
void WriteColors4D(ioFile* f, int indent, int token, Elem* first)
{
    ioWriteToken(f, token, indent);
    ColorListState state;
    for (Elem* e = first; e; e = Next(e))
        WriteColorList(f, indent + 2, e->mColor & 0xFFFFFFu, state, !e->next);
    ioPrintf(f, "\n");
}

// The cells' transparencies, hidden cells and edges, and the polytope's net of cells.
void WriteCellSection(ioFile* f, int indent, Polytope4D& p)
{
    p.EnsureIndices(Element4D::kCellKind);
    p.EnsureIndices(Element4D::kEdgeKind);
    ValueRangeGroups alpha;
    RangeList hidden;
    for (Cell4D* cell = FirstCell(p); cell; cell = Next(cell))
    {
        if (cell->mOpacity < 1.0f)
            alpha.Add(cell->mOpacity, cell->mIndex);
        if (cell->mFlags & Element4D::kHidden)
            hidden.Add(cell->mIndex);
    }
    WriteValueRangeGroups(alpha.first, f, indent, kTokAlpha);
    WriteRangeList(hidden.head, f, kTokHidden, indent);
    RangeList hiddenEdges;
    for (Edge4D* edge = FirstEdge(p); edge; edge = Next(edge))
        if (edge->mFlags & Element4D::kHidden)
            hiddenEdges.Add(edge->mIndex);
    WriteRangeList(hiddenEdges.head, f, kTokHiddenEdges, indent);
    // The net of cells: each net's root and end, and the glued faces that place the rest.
    if (p.mNumNets <= 0 || p.mNetRecords.size() != size_t(p.mNumCells))
        return;
    p.EnsureIndices(Element4D::kFaceKind);
    ioWriteToken(f, kTokNetCells, indent);
    ioPrintf(f, "\t%d\n", p.mNumNets);
    int first = 0;
    for (int k = 0; k < p.mNumNets; ++k)
    {
        ioIndent(f, indent + 1);
        ioPrintf(f, "  %d %d\n", p.mNetRecords[size_t(first)].mCell->mIndex, p.mNetEndIndices[size_t(k)]);
        first = p.mNetEndIndices[size_t(k)];
    }
    // Runs of glued faces, written even when empty: the reader places the nets when it meets them.
    std::vector<RangePair> glued;
    for (Face4D* face = FirstFace(p); face; face = Next(face))
    {
        if (!(face->mFlags & Polytope4D::kFaceGlued))
            continue;
        if (!glued.empty() && glued.back().last == face->mIndex - 1)
            glued.back().last = face->mIndex;
        else
            glued.push_back(RangePair{face->mIndex, face->mIndex});
    }
    ioWriteToken(f, kTokGluedFaces, indent);
    WriteRangeArray(f, indent, int(glued.size()), glued.data());
}

bool WriteStellation4D(ioFile* f, int indent, Poly& poly, bool dual)
{
    Polytope4D* p = poly.mPolytope.get();
    if (dual)
    {
        if (p->mFlags & Polytope4D::kDualColored)
            p->CopyColorsFromDual();
        WriteColors4D(f, indent, kTokFaceColor, FirstVert(*p));
        p = p->GetDualIfBuilt();
        if (!p)
            return ioGood(f);
    }
    else
        WriteColors4D(f, indent, kTokFaceColor, FirstCell(*p));
    WriteCellSection(f, indent, *p);
    return ioGood(f);
}
}  // namespace

bool WriteStellation(ioFile* f, int indent, Poly& poly, bool dual)
{
    if (poly.mPolytope)
        return WriteStellation4D(f, indent, poly, dual);
    const ElemList& faces = dual ? static_cast<const ElemList&>(poly.mVerts) : poly.mFaces;
    const Stellation& stellation = dual ? *GetVertStellation(poly) : *GetFaceStellation(poly);
    bool ok = ioWriteToken(f, kTokFaceColor, indent);
    ColorListState front;
    bool twoSided = false;
    for (const FaceVert* e = faces.mFirst; e; e = e->mNext)
    {
        WriteColorList(f, indent + 2, ColorToRGB(e->mColor), front, !e->mNext);
        twoSided = twoSided || ColorToRGB(e->mBackColor) != ColorToRGB(e->mColor);
    }
    ioPrintf(f, "\n");
    if (twoSided)
    {
        ioWriteToken(f, kTokBackFaceColor, indent);
        ColorListState back;
        for (const FaceVert* e = faces.mFirst; e; e = e->mNext)
            WriteColorList(f, indent + 2, ColorToRGB(e->mBackColor), back, !e->mNext);
        ioPrintf(f, "\n");
    }

    ValueRangeGroups alpha;
    RangeList hidden;
    RangeList smooth;
    for (const FaceVert* e = faces.mFirst; e; e = e->mNext)
    {
        if (e->mOpacity < 1.0f)
            alpha.Add(e->mOpacity, e->mIndex);
        if (e->mFlags & FaceVert::kHidden)
            hidden.Add(e->mIndex);
        if (e->mFlags & FaceVert::kSmooth)
            smooth.Add(e->mIndex);
    }
    WriteValueRangeGroups(alpha.first, f, indent, kTokAlpha);
    WriteRangeList(hidden.head, f, kTokHidden, indent);
    WriteRangeList(smooth.head, f, kTokSmoothFaces, indent);

    if (faces.HasTexts())
    {
        for (const FaceVert* e = faces.mFirst; e; e = e->mNext)
        {
            if (IsBlank(e->mText))
                continue;
            ioWriteToken(f, kTokFaceText, indent);
            ioPrintf(f, "\t%d", e->mIndex);
            ok = ioWriteString(f, "\t", e->mText.c_str(), "\n", indent + 2) && ok;
        }
    }

    const Faceting& faceting = stellation.mFaceting;
    if (!faceting.mTotalCount.IsZero())
    {
        WriteBigCount(f, indent, kTokFacetingTotalNum, "\t\t", faceting.mTotalCount);
        WriteBigCount(f, indent, kTokFacetingNumChirals, "\t\t", faceting.mChiralCount);
        WriteBigCount(f, indent, kTokFacetingNumCompounds, "\t\t", faceting.mCompoundCount);
        WriteDuration(f, indent, kTokFacetingTime, faceting.mTime);
    }

    if (stellation.IsBuilt() && !stellation.IsOriginal())
    {
        WriteCellRuns(f, indent, kTokUsedCellRanges, stellation, kCellIncluded);
        if (!stellation.mNumStellations.IsZero())
        {
            WriteBigCount(f, indent, kTokNumStellations, "\t", stellation.mNumStellations);
            WriteBigCount(f, indent, kTokNumChirals, "\t\t", stellation.mNumChirals);
            if (stellation.mNumMillerExceptions.NumWords() > 0)
                WriteBigCount(f, indent, kTokNumMillerExceptions, "\t", stellation.mNumMillerExceptions);
            ioWriteToken(f, kTokMaxCellSoFar, indent);
            ioPrintf(f, "\t%d\n", StellationCell::GetIndex(stellation.mMaxCellSoFar));
            ioWriteToken(f, kTokMaxNumCells, indent);
            ioPrintf(f, "\t\t%d\n", int(stellation.mMaxNumCells));
            WriteDuration(f, indent, kTokTimeTaken, stellation.mTimeTaken);
            WriteDuration(f, indent, kTokStartSubTime, stellation.mStartSubTime);
            WriteDuration(f, indent, kTokEndSubTime, stellation.mEndSubTime);
            WriteDuration(f, indent, kTokEndTime, stellation.mEndTime);
            WriteCellRuns(f, indent, kTokEnumCellRanges, stellation, kCellEnumerated);
        }
    }
    return ok && ioGood(f);
}

bool WriteModel3DEdges(ioFile* f, int indent, int token, const Stellation& stellation)
{
    const Model3D* model = stellation.PeekModel3D();
    if (!model)
        return true;
    bool opened = false;
    int number = 0;
    for (const Face3DType* type = model->mFaceTypes; type; type = type->mNext)
        for (int i = 0; i < type->mNumFaces; ++i)
        {
            const Face3D& face = type->mFaces[size_t(i)];
            for (int k = 0; k < type->mNumSides; ++k, ++number)
            {
                const uint32_t flags = face.mEdges[size_t(k)].mFlags;
                const bool cut = (flags & kEdge3DUserCut) != 0;
                const uint32_t tab = flags & (kEdge3DTabNone | kEdge3DTabSingle | kEdge3DTabDouble);
                if (!cut && !tab)
                    continue;
                if (!opened)
                {
                    ioWriteToken(f, token, indent);
                    ioPrintf(f, "\n");
                    opened = true;
                }
                if (cut)
                {
                    ioWriteToken(f, kTokEdgeCut, indent + 2);
                    ioPrintf(f, "\t%d\n", number);
                }
                if (tab)
                {
                    const int kind = (flags & kEdge3DTabNone)                                ? kTokEdgeTabNone
                                     : (flags & kEdge3DTabSingle) && (flags & kEdge3DTabSide) ? kTokEdgeTabSingleWith
                                     : (flags & kEdge3DTabSingle)                             ? kTokEdgeTabSingleWithout
                                                                                              : kTokEdgeTabDouble;
                    ioWriteToken(f, kind, indent + 2);
                    ioPrintf(f, "\t%d\n", number);
                }
            }
        }
    return ioGood(f);
}

void WritePolytopeGeometry(ioFile* f, int indent, Polytope4D& p)
{
    p.EnsureIndices(Element4D::kVertKind);
    p.EnsureIndices(Element4D::kFaceKind);
    ioWriteToken(f, kTokTope, indent);
    ioPrintf(f, "\t%d\t%d\t%d\t# #verts, #faces, #cells\n", p.mNumVerts, p.mNumFaces, p.mNumCells);
    for (Vert4D* v = FirstVert(p); v; v = Next(v))
    {
        const double coords[4] = {v->mPos.x, v->mPos.y, v->mPos.z, v->mPos.w};
        WriteVertexLine(f, indent + 1, coords, 4);
    }
    ioPrintf(f, "# Faces\n");
    for (Face4D* face = FirstFace(p); face; face = Next(face))
    {
        ioIndent(f, indent + 1);
        ioPrintf(f, "%d", face->mNumSides);
        for (int k = 0; k < face->mNumSides; ++k)
            ioPrintf(f, " %d", Vert4D::GetIndex(face->mVerts[k]));
        ioPrintf(f, "\n");
    }
    ioPrintf(f, "# Cells\n");
    for (Cell4D* cell = FirstCell(p); cell; cell = Next(cell))
    {
        ioIndent(f, indent + 1);
        ioPrintf(f, "%d", cell->mNumFaces);
        for (int k = 0; k < cell->mNumFaces; ++k)
            ioPrintf(f, " %d", Face4D::GetIndex(cell->mFaces[k]));
        ioPrintf(f, "\n");
    }
}

bool WriteImages(ioFile* f, const char* basePath, int indent, Poly& poly)
{
    // The images the model's faces and vertices carry, with the elements of each (faces numbered
    // first, then the vertices), in ascending order.
    std::map<const FaceImage*, RangeList> users;
    std::map<const void*, int> numbers;
    int number = 0;
    for (const ElemList* list : {static_cast<const ElemList*>(&poly.mFaces), static_cast<const ElemList*>(&poly.mVerts)})
        for (const FaceVert* e = list->mFirst; e; e = e->mNext, ++number)
        {
            numbers[e] = number;
            if (const FaceImage* image = e->mImage.Get())
                users[image].Add(number);
        }
    if (users.empty())
        return true;

    SceneHost& host = GetSceneHost();
    for (const FaceImage* image = GetFirstFaceImage(); image; image = image->next)
    {
        const auto used = users.find(image);
        if (used == users.end() || (image->mFlags & FaceImage::kOwnerIsCell))
            continue;
        std::string path;
        int border = -1;
        if (!host.GetFaceImageFile(image, path, border))
            continue;
        // A file beside the model file is kept by its name relative to it, so the two move together.
        const std::string relative = basePath && *basePath ? MakeRelativePath(path.c_str(), basePath) : path;
        const auto owner = numbers.find(image->mOwner);
        ioWriteToken(f, border >= 0 ? kTokImageWithBorder : kTokImage, indent);
        ioWriteString(f, "\t", relative.c_str(), "\t", -1);
        ioWriteEnum(f, image->mProjection, kImageProjectionNames, "\t", "");
        ioWriteEnum(f, image->mWrap, kImageBoundaryNames, "\t", "");
        ioPrintf(f, "\t%d", owner != numbers.end() ? owner->second : used->second.head->first);
        if (border >= 0)
            ioPrintf(f, "\t%d", border);
        ioPrintf(f, "\n");

        const int sub = indent + 1;
        Vec3D a, b;
        image->mPlacement.m.GetColumn(a, 0);
        image->mPlacement.m.GetColumn(b, 2);
        ioWriteToken(f, kTokImageAxes, sub);
        ioPrintf(f, "\t%.17g\t%.17g\t%.17g", a.x, a.y, a.z);
        ioPrintf(f, "\t%.17g\t%.17g\t%.17g\n", b.x, b.y, b.z);
        const std::pair<uint32_t, int> flags[] = {
            {FaceImage::kKeepUpright, kTokKeepImageUpright}, {FaceImage::kUseFaceColor, kTokUseColorToo}, {FaceImage::kFlip, kTokImageFlip}};
        for (const auto& [bit, token] : flags)
            if (image->mFlags & bit)
            {
                ioWriteToken(f, token, sub);
                ioPrintf(f, "\n");
            }
        ioWriteToken(f, kTokImageOffset, sub);
        ioPrintf(f, "\t%.13lg\t%.13lg\n", image->mUOffset, image->mVOffset);
        ioWriteToken(f, kTokImageRotation, sub);
        ioPrintf(f, "\t%.13lg\n", image->mRotationAngle);
        ioWriteToken(f, kTokImageHeight, sub);
        ioPrintf(f, "\t%.13lg\n", image->mHeight);
        if (image->mStretch != 1.0)
        {
            ioWriteToken(f, kTokImageStretch, sub);
            ioPrintf(f, "\t%.13lg\n", image->mStretch);
        }
        WriteRangeList(used->second.head, f, kTokImageFaces, sub);
    }
    return ioGood(f);
}

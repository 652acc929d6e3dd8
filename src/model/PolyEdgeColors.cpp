/*
 * Colours edges by the scheme in force and swaps one edge or vertex colour for another.
 * SetEdgeColorScheme overwrites the colour of each edge, while the Replace methods touch only
 * elements that match the old colour; the SetDefault methods run a replacement first if given an
 * old colour, then store the new default in the shared display options. A model with mPolytope set
 * has its element colours changed through Polytope4DCalls instead of the loops here. Undo steps
 * are recorded before the colours change, and the shell is told afterwards.
 */
#include "kernel/Palette.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "kernel/UndoKinds.h"
#include "model/ColorSchemes.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/Polytope4DCalls.h"
#include "kernel/ColorRGB.h"

#include <vector>

namespace
{
// A negative red marks an edge that has no colour yet in the current pass.
constexpr float kColorNotSet = -1.0f;

// Schemes 8 and 16: edges whose vectors are multiples of each other share the next colour of the
// side's palette cursor.
void ColorEdgesByDirection(CountedArray<Edge>& edges, bool dual, bool otherSide)
{
    // Great circles need the vectors of the side not shown, so the flag is turned over: with dual
    // false and otherSide true the dual edges are compared.
    const bool vectorSide = otherSide ? !dual : dual;
    std::vector<Vec3D> vectors(size_t(edges.count));
    for (int i = 0; i < edges.count; ++i)
    {
        edges[i].mColor.r = kColorNotSet;
        vectors[size_t(i)] = edges[i].GetVector(vectorSide);
    }
    const int cursor = dual ? 3 : 2;
    NextPaletteColor(nullptr, cursor);
    for (int i = 0; i < edges.count; ++i)
    {
        if (edges[i].mColor.r >= 0.0f)
            continue;
        ColorRGB color;
        NextPaletteColor(&color, cursor);
        edges[i].mColor = color;
        const Vec3D& v = vectors[size_t(i)];
        // Edges before i already have a colour, so only later ones are compared. Vectors x, y, 2x
        // give edges 0 and 2 the first colour and edge 1 the second. With few parallel edges the
        // work grows with the square of the edge count.
        for (int j = i + 1; j < edges.count; ++j)
        {
            Edge& later = edges[j];
            if (later.mColor.r < 0.0f && Vec3Parallel(v, vectors[size_t(j)], kTol))
                later.mColor = color;
        }
    }
}
}  // namespace

void Poly::SetEdgeColorScheme(bool undo)
{
    if (undo)
        GetShell().AddUndo(kUndoColorChange, false);
    const int scheme = EdgeColorScheme();
    if (mPolytope)
    {
        GetPolytope4DCalls().setEdgeColors(*this, scheme);
        if (undo)
            GetShell().EdgeColorsChanged();
        return;
    }
    const bool dual = mShowDual;
    if (scheme == kEdgeColorParallel || scheme == kEdgeColorGreatCircles)
    {
        // Edges on one great circle have parallel dual edges.
        ColorEdgesByDirection(mEdges, dual, scheme == kEdgeColorGreatCircles);
        if (undo)
            GetShell().EdgeColorsChanged();
        return;
    }
    const ColorRGB& defaultColor = GetElementDisplayOptions().mDefaultEdgeColor;
    int counter = 0;
    // Matches no edge, not even one without a type (-1), so the first edge starts a type without
    // moving the counter on from 0.
    int lastType = -2;
    for (int i = 0; i < mEdges.count; ++i)
    {
        Edge& e = mEdges[i];
        switch (scheme)
        {
        case kEdgeColorByTypeWithReflections:
        case kEdgeColorByType:
            // Counts changes of type along the array, so it relies on the edges of one type lying
            // side by side, as MakeEdges places them.
            if (e.mType != lastType)
            {
                // A mirror orbit directly follows the orbit it reflects and can keep its colour.
                // For types 0, 1 and 2 with 1 the mirror of 0, the counters are 0, 0, 1 here and
                // 0, 1, 2 in the plain type scheme.
                const bool reflection = scheme == kEdgeColorByTypeWithReflections && (e.mFlags & Edge::kMirrorSecond);
                if (lastType != -2 && !reflection)
                    ++counter;
                lastType = e.mType;
            }
            GetPaletteColor(counter, e.mColor, dual ? 3 : 2);
            break;
        case kEdgeColorFromFaces:
        case kEdgeColorFromFacesComplement:
        {
            const auto sides = e.GetFaces(dual);
            // An edge with a face on one side only has no pair to average.
            if (!sides[0] || !sides[1])
            {
                e.mColor = defaultColor;
                break;
            }
            // Red (1, 0, 0) beside blue (0, 0, 1) gives (0.5, 0, 0.5), and its complement is (0.5,
            // 1, 0.5).
            ColorRGB mean{(sides[0]->mColor.r + sides[1]->mColor.r) / 2, (sides[0]->mColor.g + sides[1]->mColor.g) / 2,
                          (sides[0]->mColor.b + sides[1]->mColor.b) / 2};
            if (scheme == kEdgeColorFromFacesComplement)
                mean = ColorRGB{1 - mean.r, 1 - mean.g, 1 - mean.b};
            e.mColor = mean;
            break;
        }
        default:
            e.mColor = defaultColor;
            break;
        }
    }
    if (undo)
        GetShell().EdgeColorsChanged();
}

bool Poly::HasEdgeTypes() const
{
    return mNumEdgeTypes > 0 && mEdges.count > 0;
}

void Poly::ReplaceVertexColor(uint32_t newColor, uint32_t oldColor)
{
    if (oldColor == kSelectedElementColor)
        oldColor = GetVertColorRef();
    // Only the low 24 bits take part in the comparison with the vertex colours.
    oldColor &= 0xffffff;
    ElementDisplayOptions& options = GetElementDisplayOptions();
    // Vertices drawn in the default colour: that is the only colour to change.
    if (!options.mColorVertsSameAsDualFace)
    {
        // The old colour plays no part in this case, and no undo step is recorded.
        ColorFromRGB(options.mDefaultVertColor, newColor);
        GetShell().InvalidateAllViews(false, 1);
        return;
    }
    GetShell().AddUndo(kUndoColorChange, false);
    if (mPolytope)
    {
        GetPolytope4DCalls().replaceVertColor(*this, newColor, oldColor);
        GetShell().FaceColorsChanged(this, false);
        return;
    }
    // The vertices of the dual are the model's faces, so with the dual shown the face list is
    // recoloured.
    ElemList* verts = mShowDual ? static_cast<ElemList*>(&mFaces) : &mVerts;
    for (FaceVert* v = verts->mFirst; v; v = v->mNext)
        if (ColorToRGB(v->mColor) == oldColor)
            ColorFromRGB(v->mColor, newColor);
    mFlags |= kRecolorFaceDiagrams;
    GetShell().FaceColorsChanged(this, false);
}

void Poly::SetDefaultVertexColor(const ColorRGB& color, const ColorRGB* oldColor)
{
    if (oldColor)
        ReplaceVertexColor(ColorToRGB(color), ColorToRGB(*oldColor));
    GetElementDisplayOptions().mDefaultVertColor = color;
    GetShell().InvalidateAllViews(false, 1);
}

void Poly::ReplaceEdgeColor(uint32_t newColor, uint32_t oldColor)
{
    if (oldColor == kSelectedElementColor)
        oldColor = GetSelectedEdgeColorRef();
    GetShell().AddUndo(kUndoColorChange, false);
    ColorRGB oldFloats, newFloats;
    ColorFromRGB(oldFloats, oldColor);
    ColorFromRGB(newFloats, newColor);
    ColorRGB& defaultColor = GetElementDisplayOptions().mDefaultEdgeColor;
    // Done before the 4D branch, so the default follows the replacement for both kinds of model.
    if (ColorEqual(defaultColor, oldFloats))
        defaultColor = newFloats;
    if (mPolytope)
    {
        GetPolytope4DCalls().replaceEdgeColor(*this, newColor, oldColor);
        GetShell().EdgeColorsChanged();
        return;
    }
    for (int i = 0; i < mEdges.count; ++i)
        if (ColorEqual(mEdges[i].mColor, oldFloats))
            mEdges[i].mColor = newFloats;
    GetShell().EdgeColorsChanged();
}

void Poly::SetDefaultEdgeColor(const ColorRGB& color, const ColorRGB* oldColor)
{
    if (oldColor)
        ReplaceEdgeColor(ColorToRGB(color), ColorToRGB(*oldColor));
    // ReplaceEdgeColor changes the default only if it equalled the old colour; this sets it in
    // either case.
    GetElementDisplayOptions().mDefaultEdgeColor = color;
    GetShell().InvalidateAllViews(false, 1);
}

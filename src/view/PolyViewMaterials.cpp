/*
 * Draws the balls at vertices and the rods at edges in as many passes as their material needs,
 * setting colour, shine, textures and blending for each pass. A Begin call fills a MaterialPass
 * and sets the diffuse colour. ApplyMaterial then goes before each drawing of the shapes: it
 * undoes the pass before, sets up the next and returns false when none is left, after which the
 * End call puts back the usual finish. Such a loop must run until that false, because the last
 * call is the one that undoes the final pass and turns culling off.
 */
#include "kernel/KitPalette.h"
#include "kernel/RenderSettings.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/KitRod.h"
#include "model/Poly.h"
#include "render/BuiltInTextures.h"
#include "render/GLContextState.h"
#include "render/PrepareTexture.h"
#include "stellation/Stellation.h"
#include "view/PolyView.h"

#include <GL/gl.h>

#include <vector>

namespace
{
bool RainbowMode()
{
    return (GetRenderFlags() & RenderSettings::kRainbowColors) != 0;
}

int KitEdgeStyle()
{
    return GetKitEdgeStyle();
}

}  // namespace

// Kit style overrides the chosen material with silver. The kind returned is the one really in use,
// which DrawVertexSpheres needs to decide whether the balls are coloured one by one.
int CPolyView::BeginSphereMaterial(MaterialPass& record)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const int kind = IsKitStyle() ? kMaterialSilver : options.mSphereMaterial;
    float diffuse[4];
    SetElementMaterialColors(kind, options.mSphereColor, 1.0f, record, diffuse);
    SetMaterialColor4f(diffuse[0], diffuse[1], diffuse[2], diffuse[3]);
    return kind;
}

// In kit style the finish is left as it stands; EndCylinderMaterial then sets the usual 0.5 and 90
// itself.
void CPolyView::EndSphereMaterial()
{
    if (IsKitStyle())
        return;
    // In rainbow mode the current colour goes back to white, or the last ball's or rod's colour
    // would stay set for what is drawn next.
    if (RainbowMode())
        SetMaterialColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    SetMaterialSpecular(0.5f);
    SetMaterialShininess(90.0f);
}

void CPolyView::BeginCylinderMaterial(MaterialPass& record)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    float diffuse[4];
    if (IsKitStyle())
    {
        // The kit's rods take the colour of the edge style.
        ColorRGB rod;
        ColorFromRGB(rod, GetKitEdgeStyleColor(GetKitEdgeStyle()));
        SetElementMaterialColors(kMaterialSolid, rod, 1.0f, record, diffuse);
    }
    else
        SetElementMaterialColors(options.mCylinderMaterial, options.mCylinderColor, 1.0f, record, diffuse);
    SetMaterialColor4f(diffuse[0], diffuse[1], diffuse[2], diffuse[3]);
}

void CPolyView::EndCylinderMaterial()
{
    if (!IsKitStyle())
    {
        EndSphereMaterial();
        return;
    }
    // The rods' finish would stay on the faces drawn next, and on every face once the kit is off.
    if (KitEdgeStyle() == kKitEdgeGlow)
        ClearMaterialEmission();
    SetMaterialSpecular(0.5f);
    SetMaterialShininess(90.0f);
}

// The record carries the state between calls: passes holds the bits of all planned passes and
// current the bit of the one just drawn. A current of 1 marks a record that has not started, so
// the passes are planned on that call alone.
bool CPolyView::ApplyMaterial(bool sphere, MaterialPass& record)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    if (record.current == 1)
    {
        const GLCapabilities& caps = GetGLCapabilities();
        PlanMaterialPasses(record, sphere ? options.mSphereMaterial : options.mCylinderMaterial, sphere, IsKitStyle(),
                           KitEdgeStyle(), RainbowMode(), caps.textureUnits, caps.separateSpecular);
        // With a highlight pass to come, the earlier passes are drawn without shine, so that the
        // highlight is not laid on twice.
        if (record.passes & kPassHighlight)
            SetMaterialSpecular(0.0f);
        else
        {
            SetMaterialSpecularColor(record.specular);
            SetMaterialShininess(record.shininess);
        }
        SetCullMode(1);
    }
    else
    {
        // The pass just drawn is undone here before the next is chosen, so each case has to mirror
        // what the second switch set for it.
        const bool highlight = record.passes & kPassHighlight;
        const bool onlyPass = record.passes == record.current;
        switch (record.current)
        {
        case kPassReflection:
            if (!highlight)
            {
                SetMaterialSpecular(0.5f);
                SetMaterialShininess(90.0f);
            }
            DisableSphereMapTexture();
            break;
        case kPassTexture:
            DisableTexture();
            // Blending was turned on only if a reflection lay underneath. When a highlight
            // follows, that pass sets its own blend mode and returns to 0 afterwards, so nothing
            // is reset here.
            if ((record.passes & kPassReflection) && !highlight)
                SetBlendMode(0);
            if (record.combined)
                DisableSphereMapTexture();
            break;
        case kPassHighlight:
            if (!onlyPass)
                SetBlendMode(0);
            // The highlight pass left the colour black, which would darken what follows in rainbow
            // mode.
            if (RainbowMode())
                SetMaterialColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            break;
        default:
            break;
        }
    }
    const unsigned pass = NextMaterialPass(record);
    switch (pass)
    {
    case 0:
        SetCullMode(0);
        return false;
    case kPassReflection:
        BindSphereMapTexture(GetBuiltInTexture(kTextureChrome));
        break;
    case kPassTexture:
        // Over a reflection the texture has to blend, or it would cover the chrome; with no
        // reflection pass before it, it is drawn with blending unchanged.
        if (record.passes & kPassReflection)
            SetBlendMode(2);
        if (!(record.passes & kPassHighlight))
        {
            SetMaterialSpecularColor(record.specular);
            SetMaterialShininess(record.shininess);
        }
        BindTexture(GetBuiltInTexture(record.texture));
        // A combined record puts the chrome map on together with the texture, in one pass, instead
        // of drawing the shapes again for it.
        if (record.combined)
        {
            BindSphereMapTexture(GetBuiltInTexture(kTextureChrome));
            CombineSphereMapByAlpha();
        }
        break;
    case kPassHighlight:
        // Black diffuse colour leaves the specular light as what this pass contributes. It is
        // blended over the earlier passes, unless it is the only pass and has nothing beneath it.
        SetMaterialColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        SetMaterialSpecularColor(record.specular);
        SetMaterialShininess(record.shininess);
        if (record.passes != kPassHighlight)
            SetBlendMode(3);
        break;
    default:
        break;
    }
    return true;
}

// Wraps Begin, ApplyMaterial and End into one loop condition. The caller starts pass at 0, which
// makes the first call begin the material, and draws the shapes after each true. The record lives
// in the view, so two such loops must not be nested.
bool CPolyView::NextElementMaterialPass(bool sphere, int& pass)
{
    if (pass++ == 0)
    {
        mElementMaterial.Reset();
        if (sphere)
            BeginSphereMaterial(mElementMaterial);
        else
            BeginCylinderMaterial(mElementMaterial);
    }
    if (ApplyMaterial(sphere, mElementMaterial))
        return true;
    if (sphere)
        EndSphereMaterial();
    else
        EndCylinderMaterial();
    return false;
}

void CPolyView::DrawVertexSpheres(Poly& poly, bool dual)
{
    std::vector<Vec3D> points;
    std::vector<const FaceVert*> elements;
    poly.CollectVertexPoints(dual, 1.0, mExplosion, points, elements);
    if (points.empty())
        return;
    Stellation* stellation = dual ? GetVertStellation(poly) : GetFaceStellation(poly);
    const double radius = poly.GetVertexSphereRadius(dual ? 1 : 0, stellation->GetMeanEdgeLength(), -1, -1.0, -1.0);
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    MaterialPass record;
    const int kind = BeginSphereMaterial(record);
    while (ApplyMaterial(true, record))
    {
        // One colour for all lets the balls go out in a single call. Balls with their own colours
        // are drawn singly, except in the highlight pass, whose black must not be replaced by a
        // vertex colour.
        if (kind != kMaterialSameColor || record.current == kPassHighlight)
        {
            DrawSpheres(points.data(), int(points.size()), radius);
            continue;
        }
        for (size_t i = 0; i < points.size(); ++i)
        {
            const ColorRGB& c = options.mColorVertsSameAsDualFace ? elements[i]->mColor : options.mDefaultVertColor;
            SetMaterialColor4f(c.r, c.g, c.b, 1.0f);
            DrawSphere(points[i], radius);
        }
    }
    EndSphereMaterial();
}

// Returns the radius of the rods drawn, or 0 when there are no edges or the kit style is on.
double CPolyView::DrawEdgeCylinders(Poly& poly, bool dual)
{
    std::vector<Vec3D> ends;
    std::vector<const Edge*> edges;
    poly.CollectRodSegments(dual, mExplosion, ends, edges);
    if (edges.empty())
        return 0.0;
    Stellation* stellation = dual ? GetVertStellation(poly) : GetFaceStellation(poly);
    double inset = 0.0;
    const double radius = poly.GetCylinderRadius(dual ? 1 : 0, stellation->GetMeanEdgeLength(), inset);
    const bool sameColor = !IsKitStyle() && GetElementDisplayOptions().mCylinderMaterial == kMaterialSameColor;
    MaterialPass record;
    BeginCylinderMaterial(record);
    while (ApplyMaterial(false, record))
    {
        const bool colored = sameColor && record.current != kPassHighlight;
        // The batch call may decline by returning false; the rods are then drawn one at a time
        // below, as they also are when each needs its own colour.
        if (!colored && DrawKitRods(ends.data(), int(edges.size()), radius, inset, nullptr))
            continue;
        for (size_t i = 0; i < edges.size(); ++i)
        {
            if (colored)
                SetMaterialColor4f(edges[i]->mColor.r, edges[i]->mColor.g, edges[i]->mColor.b, 1.0f);
            // The ends lie in pairs in the order of the edges: edge 3 runs from ends[6] to
            // ends[7].
            DrawKitRod(ends[2 * i], ends[2 * i + 1], radius, inset, nullptr, false);
        }
    }
    EndCylinderMaterial();
    return IsKitStyle() ? 0.0 : radius;
}

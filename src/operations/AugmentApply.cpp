#include "kernel/ColorRGB.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "kernel/UnitSettings.h"
#include "kernel/WaitCursor.h"
#include "model/CreatePoly.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/AugmentNaming.h"
#include "operations/Augmenter.h"
#include "operations/PolyConversion.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{
AugmentAppliedHook gAppliedHook = nullptr;

uint32_t NewFaceColor(const Augmenter& augmenter, const Augmenter::Copy& copy, const SimpleElem& source,
                      uint32_t flags)
{
    if (flags & Augmenter::kKeepModelColors)
        return source.mColor;
    if (flags & (Augmenter::kSingleNewColor | Augmenter::kAnyNewColor))
        return augmenter.mNewColor;
    return ColorToRGB(copy.face->mColor);
}

// Appends one copy of the added solid into the room made for it.
void AppendCopy(SimplePoly& result, const SimplePoly& added, const Augmenter& augmenter, const Augmenter::Copy& copy,
                uint32_t flags)
{
    const int firstVert = result.mNumVerts;
    const int firstFace = result.mNumFaces;
    const bool keepColors = (flags & Augmenter::kKeepModelColors) != 0;
    for (int v = 0; v < added.mNumVerts; ++v)
    {
        SimpleVert* vert = &result.mVerts[firstVert + v];
        const SimpleVert& source = added.mVerts[v];
        Vec3D p;
        copy.transform.Apply(p, source.mPos);
        vert->mFlags = source.mFlags & SimpleElem::kTemp;
        vert->mColor = vert->mBackColor = NewFaceColor(augmenter, copy, source, flags);
        vert->mOpacity = keepColors ? source.mOpacity : copy.face->mOpacity;
        result.mNumVerts = firstVert + v + 1;
        vert->SetPos(p);
    }
    int f = firstFace;
    for (int a = 0; a < added.mNumFaces; ++a)
    {
        const SimpleFace& source = added.mFaces[a];
        if (source.mFlags & SimpleElem::kTemp)
            continue;
        SimpleFace* face = &result.mFaces[f];
        face->SetNumVerts(source.mNum);
        for (int k = 0; k < source.mNum; ++k)
        {
            // A mirrored copy runs its corners backwards so that its faces still face out.
            const int from = copy.mirrored ? (source.mNum - k) % source.mNum : k;
            const SimpleVert* corner = source.GetVert(from);
            if (corner)
                face->SetVert(k, &result.mVerts[firstVert + corner->GetIndex()]);
        }
        face->mColor = face->mBackColor = NewFaceColor(augmenter, copy, source, flags);
        face->mOpacity = keepColors ? source.mOpacity : copy.face->mOpacity;
        face->mNormal = Vec3D{-2.0, -2.0, -2.0};
        result.mNumFaces = ++f;
    }
}
}  // namespace

AugmentAppliedHook SetAugmentAppliedHook(AugmentAppliedHook hook)
{
    AugmentAppliedHook previous = gAppliedHook;
    gAppliedHook = hook;
    return previous;
}

std::unique_ptr<SimplePoly> CreateAugmentedPoly(uint32_t flags, Augmenter& augmenter)
{
    Poly* poly = augmenter.mPoly;
    if (!poly || !augmenter.mFace)
        return nullptr;
    if (!augmenter.mAddedModel && !GetAugmentationHeight(*poly, flags, augmenter.mFace, augmenter))
        return nullptr;
    if (!augmenter.mAddedModel)
        return nullptr;
    flags = augmenter.mFlags;
    ScopedWaitCursor wait;
    ProgressScope progress;

    const SimplePoly& added = *augmenter.mAddedModel;
    const std::vector<Augmenter::Copy> copies = augmenter.CollectCopies(flags);
    const int numCopies = int(copies.size());
    const bool dual = augmenter.mFace->IsVert();
    const uint32_t side = dual ? Poly::kConvertDual : Poly::kConvertBase;
    std::unique_ptr<SimplePoly> result = CreateSimplePoly(*poly, side | Poly::kConvertQuiet, nullptr, nullptr);
    if (!result)
        return nullptr;
    const int64_t numVerts = int64_t(result->mNumVerts) + int64_t(numCopies) * added.mNumVerts;
    const int64_t numFaces = int64_t(result->mNumFaces) + int64_t(numCopies) * added.mNumFaces;
    const int modelVerts = result->mNumVerts;
    const int modelFaces = result->mNumFaces;
    if (!SimplePoly::CheckSize(numVerts, numFaces) || !result->Grow(int(numVerts), int(numFaces)))
        return nullptr;
    // The copies fill the room one by one: the counts say how far.
    result->mNumVerts = modelVerts;
    result->mNumFaces = modelFaces;
    result->SetNormals(true);
    const bool keepCoincident = (flags & Augmenter::kKeepCoincidentFaces) != 0;
    const uint32_t mark = keepCoincident ? 0x40 : SimpleElem::kTemp;

    int done = 0;
    for (const Augmenter::Copy& copy : copies)
    {
        if (!ShowProgress(numCopies > 0 ? double(done) / numCopies : 0.0, "Augmented %d of %d faces", done, numCopies))
            return nullptr;
        ++done;
        if (!copy.colorMatches)
            continue;
        result->mFlags &= ~(SimplePoly::kHasVertFaceLists | SimplePoly::kSortedFaceLists);
        const int firstVert = result->mNumVerts;
        const int firstFace = result->mNumFaces;
        AppendCopy(*result, added, augmenter, copy, flags);
        if (!RemoveCoincidentFaces(*result, firstFace, firstVert, modelFaces, false, mark))
            return nullptr;
    }
    if (!keepCoincident)
        result->BlendCoplanarFaces(SimplePoly::kBlendAsk, nullptr, nullptr);
    result->mFlags |= SimplePoly::kKeepOrientation | SimplePoly::kKeepRealSize;
    const char* name = poly->GetNameFor(dual);
    const bool excavated = (flags & Augmenter::kExcavate) != 0;
    if (name && *name)
        result->NameAsNewModel(
            (excavated ? ExcavatedModelName(name, copies) : AugmentedModelName(*poly, name, copies)).c_str());
    else
        result->NameAsNewModel("", excavated ? "Excavated " : "Augmented ", true);
    if (poly->mFlags & Poly::kIs4D)
        result->mFlags |= SimplePoly::kFrom4D;
    return result;
}

bool Augmenter::Apply()
{
    Poly* poly = mPoly;
    if (!poly)
        return false;
    std::unique_ptr<SimplePoly> result = CreateAugmentedPoly(mFlags, *this);
    if (!result)
        return false;
    void* view = mPreviewView;
    const uint32_t flags = mFlags;
    Shell& shell = GetShell();
    shell.AddUndo(kUndoAugmentation, false);
    const double scaleBefore = GetUnitSettings().GetScale();
    // The new model clears this augmenter: nothing of it is used after here.
    Clear();
    if (!CreatePoly(result.get(), poly, (flags & kColorMask) != 0, true))
    {
        shell.DiscardLastUndo();
        return false;
    }
    shell.RefreshDocument(1);
    const double scaleAfter = GetUnitSettings().GetScale();
    if (gAppliedHook)
        gAppliedHook(view, scaleAfter != 0.0 ? scaleBefore / scaleAfter : 1.0);
    return true;
}

double Augmenter::GetPreviewRadius() const
{
    if (!mAddedModel || !mPoly)
        return 0.0;
    double radius = 0.0;
    for (const Copy& copy : CollectCopies(mFlags))
        for (int i = 0; i < mAddedModel->mNumVerts; ++i)
        {
            Vec3D p;
            copy.transform.Apply(p, mAddedModel->GetVert(i)->mPos);
            radius = std::max(radius, Vec3Length(p));
        }
    return radius;
}

void Augmenter::DrawPreview(int pass)
{
    if (!mAddedModel || !mPoly)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    SimplePoly& added = *mAddedModel;
    const double scale = mPoly->mDisplayScale;
    const bool lighting = drawer.SetLighting(pass == 0);
    const bool showAttach = (mFlags & kKeepCoincidentFaces) || mExplosion > 1e-7 || mExplosion < -1e-7;
    const SimpleFace* attach = mAttachRing ? mAttachRing->mFace : nullptr;
    const std::vector<Copy> copies = CollectCopies(mFlags);
    if (pass == 0)
    {
        if (mFlags & kBuiltSolids)
        {
            // A drag may have reshaped the solid since the last picture.
            added.SetNormals(true);
            mTriangulations.clear();
        }
        if (mTriangulations.size() != size_t(added.mNumFaces))
        {
            mTriangulations.assign(size_t(added.mNumFaces), {});
            for (int f = 0; f < added.mNumFaces; ++f)
            {
                std::unique_ptr<Vec3D[]> points;
                std::unique_ptr<int32_t[]> indices;
                const int count = added.mFaces[f].ResolveOutline(points, indices);
                for (int i = 0; i < count; ++i)
                    mTriangulations[size_t(f)].push_back(points[indices[i]]);
            }
        }
        const bool newColor = (mFlags & (kInheritFaceColors | kSingleNewColor | kAnyNewColor)) != 0;
        for (const Copy& copy : copies)
        {
            if (!copy.colorMatches)
                continue;
            for (int f = 0; f < added.mNumFaces; ++f)
            {
                const SimpleFace& face = added.mFaces[f];
                if ((face.mFlags & SimpleElem::kTemp) || (&face == attach && !showAttach))
                    continue;
                ColorRGB color;
                ColorFromRGB(color, newColor ? (mFlags & kInheritFaceColors ? ColorToRGB(copy.face->mColor) : mNewColor)
                                             : face.mColor);
                const float rgba[4] = {color.r, color.g, color.b, 0.5f};
                Vec3D normal;
                copy.transform.Apply(normal, face.mNormal);
                Vec3D origin;
                copy.transform.Apply(origin, Vec3D{});
                Vec3Sub(normal, normal, origin);
                Vec3Normalize(normal);
                const std::vector<Vec3D>& tris = mTriangulations[size_t(f)];
                for (size_t t = 0; t + 2 < tris.size(); t += 3)
                {
                    Vec3D corners[3];
                    for (int k = 0; k < 3; ++k)
                    {
                        copy.transform.Apply(corners[k], tris[t + size_t(k)]);
                        Vec3Scale(corners[k], corners[k], scale);
                    }
                    drawer.AddTriangle(corners, normal, rgba, 0, 1.0, nullptr, nullptr, nullptr);
                }
            }
        }
    }
    else
    {
        const float width = drawer.SetLineWidth(2.0f * GetRenderSettings().edgeWidth * drawer.LineScale());
        const ColorRGB& edge = GetElementDisplayOptions().mDefaultEdgeColor;
        drawer.SetColor3f(edge.r, edge.g, edge.b);
        std::vector<Vec3D> loop;
        for (const Copy& copy : copies)
        {
            if (!copy.colorMatches)
                continue;
            for (int f = 0; f < added.mNumFaces; ++f)
            {
                const SimpleFace& face = added.mFaces[f];
                if ((face.mFlags & SimpleElem::kTemp) || (&face == attach && !showAttach) || face.mNum < 2)
                    continue;
                loop.clear();
                for (int k = 0; k <= face.mNum; ++k)
                {
                    const SimpleVert* v = face.GetVert(k % face.mNum);
                    if (!v)
                        continue;
                    Vec3D p;
                    copy.transform.Apply(p, v->mPos);
                    Vec3Scale(p, p, scale);
                    loop.push_back(p);
                }
                drawer.DrawLineStrip(loop.data(), int(loop.size()));
            }
        }
        drawer.SetLineWidth(width);
    }
    drawer.SetLighting(lighting);
}

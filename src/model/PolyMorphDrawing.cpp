// The dual-morph panes: each entry point sets the morph's fraction and scales and runs the face
// pipeline with its kind; the pieces of the kinds that cut elements apart are built here.

#include "kernel/ColorRGB.h"
#include "kernel/FaceImage.h"
#include "kernel/Intersect3D.h"
#include "kernel/Progress.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/MorphGeometry.h"
#include "model/Poly.h"
#include "model/Polytope4DCalls.h"
#include "kernel/Vec3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
Vec3D Sub(const Vec3D& a, const Vec3D& b)
{
    Vec3D out;
    Vec3Sub(out, a, b);
    return out;
}

Vec3D Cross(const Vec3D& a, const Vec3D& b)
{
    Vec3D out;
    Vec3Cross(out, a, b);
    return out;
}

Vec3D Scaled(const Vec3D& a, double s)
{
    Vec3D out;
    Vec3Scale(out, a, s);
    return out;
}

bool LongEnough(const Vec3D& n)
{
    return std::sqrt(Vec3Dot(n, n)) > kTol;
}

// The unit normal (second - first) x (third - second); false when it is too short to turn.
bool TriangleNormal(const Vec3D& a, const Vec3D& b, const Vec3D& c, Vec3D& n)
{
    n = Cross(Sub(b, a), Sub(c, b));
    if (!LongEnough(n))
        return false;
    Vec3Normalize(n);
    return true;
}

ColorRGB Mean(const ColorRGB& a, const ColorRGB& b, const ColorRGB& c, const ColorRGB& d)
{
    return ColorRGB{(a.r + b.r + c.r + d.r) / 4.0f, (a.g + b.g + c.g + d.g) / 4.0f, (a.b + b.b + c.b + d.b) / 4.0f};
}

// The pieces of one element through the translucent queue, each coloured from a start towards an
// end colour by its own parameter.
class MorphPieces
{
public:
    // piece: the one piece to draw (-1: all), for the passes of an opaque picture; highlight: the
    // pass that adds the highlight, in black, without the picture.
    MorphPieces(const FaceVert* element, double scale, double explodeScale, const float given[4], bool single,
                int piece, bool highlight)
        : mDrawer(CurrentSceneDrawer()), mScale(scale), mExplode(explodeScale), mGiven(given),
          mSingle(single), mPiece(piece), mHighlight(highlight)
    {
        mPicking = mDrawer.IsPicking();
        mRainbow = (GetRenderFlags() & RenderSettings::kRainbowColors) != 0;
        // The image's mapping once for the element, and none under a pushed blend mode.
        mImage = mPicking || mHighlight || mDrawer.PushedBlendDepth() > 0 ? nullptr : element->mImage.Get();
        if (mImage)
            mImage->PrepareTexCoords(mMapping, element->GetLocalFrame(false));
        if (mPicking)
            mDrawer.SetGLSelectionItem(element->IsVert() ? 1 : 0, element->mIndex);
    }
    ~MorphPieces()
    {
        if (mPicking)
            mDrawer.ClearGLSelectionItem();
    }
    MorphPieces(const MorphPieces&) = delete;
    MorphPieces& operator=(const MorphPieces&) = delete;

    // The pieces met so far, drawn or not.
    int GetCount() const { return mCount; }

    void Triangle(Vec3D corners[3], const Vec3D& normal, const ColorRGB& from, float fromAlpha, const ColorRGB& to,
                  float toAlpha, double param)
    {
        if (!Wanted())
            return;
        if (!IsFiniteVec(corners[0]) || !IsFiniteVec(corners[1]) || !IsFiniteVec(corners[2]) || !IsFiniteVec(normal))
            return;
        Explode(corners, 3, normal);
        Add(corners, normal, from, fromAlpha, to, toAlpha, param);
    }
    // A quadrilateral split in two, both halves with the quadrilateral's normal.
    void Quad(Vec3D corners[4], const Vec3D& normal, const ColorRGB& from, float fromAlpha, const ColorRGB& to,
              float toAlpha, double param)
    {
        if (!Wanted())
            return;
        for (int i = 0; i < 4; ++i)
            if (!IsFiniteVec(corners[i]))
                return;
        if (!IsFiniteVec(normal))
            return;
        Explode(corners, 4, normal);
        Vec3D halves[6];
        SplitQuad(halves, corners[0], corners[1], corners[2], corners[3], kTol);
        Add(halves, normal, from, fromAlpha, to, toAlpha, param);
        Add(halves + 3, normal, from, fromAlpha, to, toAlpha, param);
    }

private:
    bool Wanted()
    {
        const int index = mCount++;
        return mPiece < 0 || index == mPiece;
    }

    // Outwards along the piece's own normal.
    void Explode(Vec3D* corners, int n, const Vec3D& normal) const
    {
        if (mExplode == 1.0)
            return;
        const double d = (mExplode - 1.0) * Vec3Dot(normal, corners[0]);
        for (int i = 0; i < n; ++i)
            Vec3AddScaled(corners[i], corners[i], d, normal);
    }

    void Add(const Vec3D corners[3], const Vec3D& normal, const ColorRGB& from, float fromAlpha, const ColorRGB& to,
             float toAlpha, double param)
    {
        if (!std::isfinite(param))
            param = 0.0;
        float rgba[4];
        if (mGiven[0] >= 0.0f)
            std::copy(mGiven, mGiven + 3, rgba);
        else if (mRainbow)
            rgba[0] = rgba[1] = rgba[2] = 1.0f;
        else
        {
            ColorRGB c;
            ColorLerpClamped(c, from, to, float(param));
            rgba[0] = c.r;
            rgba[1] = c.g;
            rgba[2] = c.b;
        }
        float alpha = mSingle ? mGiven[3] : float(fromAlpha + (toAlpha - fromAlpha) * param);
        if (!std::isfinite(alpha))
            alpha = fromAlpha;
        rgba[3] = std::clamp(alpha, 0.0f, 1.0f);
        // A piece drawn alone, between its passes, cannot wait in the queue.
        const unsigned flags = mSingle || mPiece >= 0 ? kTriangleDrawNow : 0;
        mDrawer.AddTriangle(corners, normal, rgba, flags, mScale, mImage,
                            mImage ? &mMapping : nullptr, nullptr);
    }

    SceneDrawer& mDrawer;
    double mScale;
    double mExplode;
    const float* mGiven;
    bool mSingle;
    int mPiece;
    bool mHighlight;
    int mCount = 0;
    bool mPicking = false;
    bool mRainbow = false;
    FaceImage* mImage = nullptr;
    FaceTexMapping mMapping;
};

// The sides of one element as the tilting morphs turn them: each side's plane normal about the
// element's point and the dual point across it. A side is the after-side of one corner and the
// before-side of the next, so each is found once: the lookup of the element across it is the
// costliest step of a frame.
class TiltedSides
{
public:
    explicit TiltedSides(const FaceVert* e) : mElement(e), mCount(e->mNumSides)
    {
        const int n = mCount;
        // Most elements have few sides: no allocation for them.
        if (n > kInline)
        {
            mMore.resize(size_t(n));
            mSides = mMore.data();
        }
        for (int j = 0; j < n; ++j)
        {
            Side& side = mSides[size_t(j)];
            const FaceVert* from = e->mNeighbours[j];
            const FaceVert* to = e->mNeighbours[(j + 1) % n];
            const FaceVert* across = FaceVert::GetAdjacent(e, j);
            side.finite = from && to && across && !((from->mFlags | to->mFlags | across->mFlags) & FaceVert::kHemi);
            if (side.finite)
                side.normal = Cross(Sub(across->mPoint, e->mPoint), Sub(to->mPoint, from->mPoint));
        }
    }

    TiltedSides(const TiltedSides&) = delete;
    TiltedSides& operator=(const TiltedSides&) = delete;

    // Corner i's side normals before and after it; false when any element about the corner is
    // missing or lies at infinity.
    bool Corner(int i, Vec3D& before, Vec3D& after) const
    {
        const int n = mCount;
        const Side& b = mSides[size_t((i + n - 1) % n)];
        const Side& a = mSides[size_t(i)];
        if (!b.finite || !a.finite)
            return false;
        before = b.normal;
        after = a.normal;
        return true;
    }
    const FaceVert* At(int i) const { return mElement->mNeighbours[i]; }
    const FaceVert* Next(int i) const { return mElement->mNeighbours[(i + 1) % mCount]; }

private:
    struct Side
    {
        Vec3D normal;
        bool finite = false;
    };
    static constexpr int kInline = 12;
    const FaceVert* mElement;
    int mCount;
    Side mInline[kInline];
    std::vector<Side> mMore;
    Side* mSides = mInline;
};

FaceType* DiagramTypeOf(FaceVert* member)
{
    FaceType* type = member ? member->mFaceType : nullptr;
    while (type && type->mCoplanarSource)
        type = type->mCoplanarSource;
    return type;
}
}  // namespace

int Poly::DrawMorphElement(FaceVert* face, int kind, double scale, double explodeScale, const float color[4],
                           bool single, int piece, bool highlight)
{
    if (face->mNumSides < 3 || (face->mFlags & (FaceVert::kHemi | FaceVert::kInf)))
        return 0;
    const bool vert = face->IsVert();
    const double t = mDrawnMorphRatio;
    const double own = vert ? mDrawnMorphScales[1] : mDrawnMorphScales[0];
    const double other = vert ? mDrawnMorphScales[0] : mDrawnMorphScales[1];
    if (kind == 1)
    {
        // The ring's clipped diagram, moved out to the element's side's scale.
        FaceVert* member = FaceVert::GetFirstUnskipped(face);
        FaceType* type = DiagramTypeOf(member);
        if (!type || !member->mMorphLoopTypes.mLoopTypes)
            return 0;
        Vec3D offset;
        Vec3Scale(offset, member->mCentre, explodeScale - 1.0);
        Vec3AddScaled(offset, offset, own - 1.0, member->mCentre);
        const ColorRGB white{1.0f, 1.0f, 1.0f};
        const ColorRGB black{0.0f, 0.0f, 0.0f};
        const ColorRGB* given = highlight ? &black : single && color[0] >= 0.0f ? &white : nullptr;
        member->mMorphLoopTypes.DrawFace(member, member->GetLocalFrame(false), offset, scale,
                                         CurrentSceneDrawer().IsPicking() && !highlight, single, given,
                                         type->GetMorphOutline());
        return 1;
    }
    const Reciprocation rec{mMidRadius * mMidRadius};
    const int n = face->mNumSides;
    const Vec3D& P = face->mPoint;
    const Vec3D& Fo = face->mCentre;
    MorphPieces pieces(face, scale, explodeScale, color, single, piece, highlight);
    if (kind == 2)
    {
        // A pyramid over the element scaled by its side's scale, its apex the dual point scaled by
        // the other's.
        const double f = vert ? 1.0 - t : t;
        const Vec3D Q = Scaled(P, other);
        const Vec3D& normal = face->mZAxis;
        const double ownRatio = MorphFootRatio(FirstOfFirstType(GetSide(false), mFaces));
        const double otherRatio = MorphFootRatio(FirstOfFirstType(GetSide(true), mVerts));
        const double ra = vert ? otherRatio : ownRatio;
        const double rb = vert ? ownRatio : otherRatio;
        const double g = Vec3Dot(Fo, normal);
        const double h = Vec3Dot(P, normal);
        for (int i = 0; i < n; ++i)
        {
            const FaceVert* ki = face->mNeighbours[i];
            const FaceVert* kj = face->mNeighbours[(i + 1) % n];
            const FaceVert* across = FaceVert::GetAdjacent(face, i);
            if (!ki || !kj || !across)
                continue;
            const Vec3D Ci = Scaled(ki->mPoint, own);
            const Vec3D Cj = Scaled(kj->mPoint, own);
            Vec3D m = Cross(Sub(Cj, Ci), Sub(Scaled(across->mPoint, other), Q));
            if (Vec3Dot(m, Q) < 0.0)
                Vec3Negate(m);
            const double mc = Vec3Dot(m, Ci);
            const double mq = Vec3Dot(m, Q);
            if (mc < mq - kTol || (vert && std::fabs(mc - mq) <= kTol))
                continue;
            Vec3D corners[3] = {Ci, Cj, Q};
            Vec3D pieceNormal = Cross(Sub(Cj, Ci), Sub(Q, Cj));
            if (!LongEnough(pieceNormal))
                continue;
            Vec3Normalize(pieceNormal);
            const ColorRGB end = Mean(face->mColor, across->mColor, ki->mColor, kj->mColor);
            const float endAlpha = (face->mOpacity + across->mOpacity + ki->mOpacity + kj->mOpacity) / 4.0f;
            // A face touching the reciprocation sphere has no crossing: it keeps its start colour.
            double w = 0.0;
            if (!AugmentationColorWeight(f, g, h, Vec3Dot(m, ki->mPoint), Vec3Dot(m, P), ra, rb, w))
                w = 0.0;
            pieces.Triangle(corners, pieceNormal, face->mColor, face->mOpacity, end, endAlpha, w);
        }
        return pieces.GetCount();
    }
    if (kind == 4)
    {
        // Kites about the inverted foot point, tilting from the element's to the dual's.
        const double f = vert ? t : 1.0 - t;
        const Vec3D A = rec.Reciprocal(Vec3Lerp(Fo, P, f));
        const TiltedSides sides(face);
        for (int i = 0; i < n; ++i)
        {
            Vec3D before, after;
            if (!sides.Corner(i, before, after) || !LongEnough(before) || !LongEnough(after))
                continue;
            const FaceVert* at = sides.At(i);
            const Vec3D W = rec.Pole(before, Vec3Lerp(at->mPoint, P, f));
            const Vec3D V = rec.Reciprocal(Vec3Lerp(at->mPoint, at->mCentre, f));
            const Vec3D U = rec.Pole(after, Vec3Lerp(sides.Next(i)->mPoint, P, f));
            Vec3D normal = Cross(Sub(W, A), Sub(V, W));
            if (Vec3IsZero(normal, kTol))
                normal = Cross(Sub(U, V), Sub(A, U));
            if (Vec3IsZero(normal, kTol))
                continue;
            Vec3Normalize(normal);
            Vec3D quad[4] = {A, W, V, U};
            pieces.Quad(quad, normal, at->mColor, at->mOpacity, face->mColor, face->mOpacity, f);
        }
        return pieces.GetCount();
    }
    const double f = vert ? 1.0 - t : t;
    if (kind == 5)
    {
        // Two triangles a side about the centroid moving out to the dual point.
        const Vec3D N = Vec3Lerp(face->mCentroid, P, f);
        for (int i = 0; i < n; ++i)
        {
            const FaceVert* ki = face->mNeighbours[i];
            const FaceVert* kj = face->mNeighbours[(i + 1) % n];
            const FaceVert* across = FaceVert::GetAdjacent(face, i);
            if (!ki || !kj || !across || ((ki->mFlags | kj->mFlags | across->mFlags) & FaceVert::kHemi))
                continue;
            const Vec3D Si = Vec3Lerp(ki->mPoint, ki->mCentroid, f);
            const Vec3D Sj = Vec3Lerp(kj->mPoint, kj->mCentroid, f);
            const Vec3D E = Vec3Lerp(Vec3Lerp(ki->mPoint, kj->mPoint, 0.5), Vec3Lerp(P, across->mPoint, 0.5), f);
            Vec3D normal;
            if (TriangleNormal(N, Si, E, normal))
            {
                Vec3D first[3] = {N, Si, E};
                pieces.Triangle(first, normal, face->mColor, face->mOpacity, ki->mColor, ki->mOpacity, f);
            }
            if (TriangleNormal(N, E, Sj, normal))
            {
                Vec3D second[3] = {N, E, Sj};
                pieces.Triangle(second, normal, face->mColor, face->mOpacity, kj->mColor, kj->mOpacity, f);
            }
        }
        return pieces.GetCount();
    }
    if (kind != 6 && kind != 7)
        return pieces.GetCount();
    // Tilting to the compound first raises the apex, then lowers the corners; to the rectification
    // the other way round.
    double w = 0.0, v = 0.0;
    if (kind == 7)
    {
        w = f < 0.5 ? 2.0 * f : 1.0;
        v = f < 0.5 ? 0.0 : 2.0 * f - 1.0;
    }
    else
    {
        w = f < 0.5 ? 0.0 : 2.0 * f - 1.0;
        v = f < 0.5 ? 2.0 * f : 1.0;
    }
    const Vec3D A = Vec3Lerp(Fo, P, w);
    const TiltedSides sides(face);
    for (int i = 0; i < n; ++i)
    {
        Vec3D before, after;
        if (!sides.Corner(i, before, after) || !LongEnough(before) || !LongEnough(after))
            continue;
        const FaceVert* at = sides.At(i);
        const Vec3D W = rec.Pole(before, Vec3Lerp(P, at->mPoint, f));
        const Vec3D B = rec.Pole(after, Vec3Lerp(P, sides.Next(i)->mPoint, f));
        Vec3D normal;
        if (!TriangleNormal(A, W, B, normal))
            continue;
        Vec3D first[3] = {A, W, B};
        pieces.Triangle(first, normal, face->mColor, face->mOpacity, at->mColor, at->mOpacity, w);
        const Vec3D D = Vec3Lerp(at->mPoint, at->mCentre, v);
        if (!TriangleNormal(W, B, D, normal))
            continue;
        Vec3D second[3] = {W, B, D};
        pieces.Triangle(second, normal, face->mColor, face->mOpacity, at->mColor, at->mOpacity, v);
    }
    return pieces.GetCount();
}

double Poly::DrawMorphBySizing(double t, double explodeScale)
{
    double baseScale = 1.0, dualScale = 1.0;
    GetDualMorphScales(*this, t, baseScale, dualScale);
    mDrawnMorphRatio = t;
    mDrawnMorphScales[0] = baseScale;
    mDrawnMorphScales[1] = dualScale;
    // A 4D side shrunk to its centre is left out: its projection would be all one point.
    if (!(mFlags & kIs4D) || dualScale > kTol)
        DrawDualModel(dualScale, explodeScale);
    if (!(mFlags & kIs4D) || baseScale > kTol)
        DrawBaseModel(baseScale, explodeScale);
    return mShowDual ? dualScale : baseScale;
}

bool Poly::BuildTruncationMorphLoops(double t)
{
    double baseScale = 1.0, dualScale = 1.0;
    GetTruncationScales(*this, t, baseScale, dualScale);
    // Every type is built afresh, so what the last build left in the pools goes; an animation
    // would otherwise grow them by a build at every step.
    const auto clear = [this] {
        for (PolySide& side : mSides)
            for (FaceType* type = side.mFirstFaceType; type; type = type->mNextFaceType)
                type->ResetMorphOutline();
        for (ElemList* list : {static_cast<ElemList*>(&mFaces), static_cast<ElemList*>(&mVerts)})
            for (FaceVert* e = list->mFirst; e; e = e->mNext)
                e->mMorphLoopTypes.mLoopTypes = nullptr;
        mDiagramWorkPools[1].ResetAll();
    };
    clear();
    int types = 0;
    for (const PolySide& side : mSides)
        types += side.GetNumFaceTypes();
    const bool inFrame = IsDrawingPaneFrame();
    ProgressScope progress;
    bool deferred = false;
    bool cancelled = false;
    int done = 0;
    int pieces = 0;
    int work = 0;
    for (const bool dual : {false, true})
    {
        for (FaceType* type = GetSide(dual).mFirstFaceType; type && !deferred && !cancelled; type = type->mNextFaceType)
        {
            if (!type->mFirstFace)
                continue;
            int current = 0;
            const auto keepGoing = [&](int diagramPieces) {
                // A corner fed counts as a piece: a model without symmetry has a type for every
                // face, each a few corners, and a hundred thousand of them take seconds too.
                ++work;
                current = diagramPieces;
                // A model whose faces share planes in dozens clips to hundreds of thousands of
                // pieces: seconds, which a frame can neither show progress for nor cancel.
                if (inFrame)
                    return !(deferred = work + pieces + current > kMorphWorkWhileDrawing);
                return !(cancelled = !ShowProgress(types > 0 ? double(done) / types : 0.0,
                                                   "Building the truncation morph\nFace type %d out of %d", done + 1,
                                                   types));
            };
            type->mFirstFace->BuildMorphLoops(dual ? dualScale : baseScale, dual ? baseScale : dualScale, keepGoing);
            pieces += current;
            ++done;
        }
    }
    if (deferred || cancelled)
    {
        clear();
        if (deferred)
        {
            mTruncationMorphAsked = t;
            GetShell().RequestDerivedBuild();
        }
        else
        {
            mTruncationMorphDeclined = t;
        }
        return false;
    }
    for (PolySide& side : mSides)
        for (FaceType* type = side.mFirstFaceType; type; type = type->mNextFaceType)
            type->SetMorphBuilt();
    if (mTruncationMorphAsked == t)
        mTruncationMorphAsked = kNoMorphRatio;
    // A Cancel holds for its fraction until the morph is made at another: coming back tries again.
    mTruncationMorphDeclined = kNoMorphRatio;
    UpdateFaceDiagramColors();
    return true;
}

int Poly::DrawMorphByTruncation(double t, double explodeScale)
{
    double baseScale = 1.0, dualScale = 1.0;
    GetTruncationScales(*this, t, baseScale, dualScale);
    mDrawnMorphRatio = t;
    mDrawnMorphScales[0] = baseScale;
    mDrawnMorphScales[1] = dualScale;
    const PolySide& base = GetSide(false);
    if ((mFlags & kIs4D) || !base.mFirstFaceType)
        return 1;
    // A new ratio clears the clipped diagrams; they are built again for both sides at once. The last
    // type is a coplanar copy whenever there are copies, and its outline stays empty when built.
    const FaceType* last = base.mFirstFaceType;
    while (last->mNextFaceType)
        last = last->mNextFaceType;
    if (!last->IsMorphBuilt() && mTruncationMorphDeclined != t)
    {
        // Asked for already: the frames before the build show no faces, and ask again in case
        // the build after them served another model.
        if (IsDrawingPaneFrame() && mTruncationMorphAsked == t)
            GetShell().RequestDerivedBuild();
        else
            BuildTruncationMorphLoops(t);
    }
    DrawFaceList(&mFaces, 1, mDisplayScale, explodeScale, nullptr);
    DrawFaceList(&mVerts, 1, mDisplayScale, explodeScale, nullptr);
    mFaces.DrawTextsOnFaces(mDisplayScale * baseScale, explodeScale);
    mVerts.DrawTextLabels(this, mDisplayScale * dualScale, explodeScale);
    return 1;
}

int Poly::DrawMorphByAugmentation(double t, double explodeScale)
{
    double baseScale = 1.0, dualScale = 1.0;
    GetAugmentationScales(*this, t, baseScale, dualScale);
    mDrawnMorphRatio = t;
    mDrawnMorphScales[0] = baseScale;
    mDrawnMorphScales[1] = dualScale;
    if (mFlags & kIs4D)
        return 2;
    DrawFaceList(&mFaces, 2, mDisplayScale, explodeScale, nullptr);
    DrawFaceList(&mVerts, 2, mDisplayScale, explodeScale, nullptr);
    return 2;
}

int Poly::DrawMorphByExpansion(double t, double explodeScale)
{
    mDrawnMorphRatio = t;
    mDrawnMorphScales[0] = mDrawnMorphScales[1] = 1.0;
    // A 4D model's morph is drawn by the pane from the polytope's (DrawMorph4D).
    if (mFlags & kIs4D)
        return 3;
    DrawFaceList(&mFaces, 3, mDisplayScale, explodeScale, nullptr);
    DrawFaceList(&mVerts, 3, mDisplayScale, explodeScale, nullptr);
    // The quadrilaterals that open along the edges, each from the face with the lower index.
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool rainbow = (GetRenderFlags() & RenderSettings::kRainbowColors) != 0;
    for (const FaceVert* face = mFaces.mFirst; face; face = face->mNext)
    {
        if (face->mFlags & (FaceVert::kHidden | FaceVert::kInf | FaceVert::kHemi))
            continue;
        const int n = face->mNumSides;
        for (int j = 0; j < n; ++j)
        {
            const FaceVert* across = FaceVert::GetAdjacent(face, j);
            const FaceVert* e0 = face->mNeighbours[j];
            const FaceVert* e1 = face->mNeighbours[(j + 1) % n];
            if (!across || !e0 || !e1 || across->mIndex <= face->mIndex ||
                (across->mFlags & (FaceVert::kHidden | FaceVert::kInf | FaceVert::kHemi)) ||
                ((e0->mFlags | e1->mFlags) & FaceVert::kHemi))
                continue;
            const Vec3D& P = face->mPoint;
            const Vec3D& Q = across->mPoint;
            Vec3D v[4] = {Vec3Lerp(e0->mPoint, P, t), Vec3Lerp(e0->mPoint, Q, t), Vec3Lerp(e1->mPoint, Q, t),
                          Vec3Lerp(e1->mPoint, P, t)};
            Vec3D normal;
            if (!TriangleNormal(v[0], v[1], v[2], normal))
                continue;
            const double d = (explodeScale - 1.0) * Vec3Dot(normal, v[0]);
            for (Vec3D& p : v)
            {
                Vec3AddScaled(p, p, d, normal);
                Vec3Scale(p, p, mDisplayScale);
            }
            const ColorRGB c = rainbow ? ColorRGB{1.0f, 1.0f, 1.0f}
                                       : Mean(face->mColor, across->mColor, e0->mColor, e1->mColor);
            const float rgba[4] = {c.r, c.g, c.b,
                                   std::clamp((face->mOpacity + across->mOpacity + e0->mOpacity + e1->mOpacity) / 4.0f,
                                              0.0f, 1.0f)};
            const Vec3D first[3] = {v[0], v[1], v[2]};
            const Vec3D second[3] = {v[0], v[2], v[3]};
            drawer.AddTriangle(first, normal, rgba, 0, 1.0, nullptr, nullptr, nullptr);
            drawer.AddTriangle(second, normal, rgba, 0, 1.0, nullptr, nullptr, nullptr);
        }
    }
    return 3;
}

namespace
{
int DrawShownSide(Poly& poly, int kind, double t, double explodeScale)
{
    poly.mDrawnMorphRatio = t;
    poly.mDrawnMorphScales[0] = poly.mDrawnMorphScales[1] = 1.0;
    if (poly.mFlags & Poly::kIs4D)
        return kind;
    ElemList* list = poly.mShowDual ? static_cast<ElemList*>(&poly.mVerts) : &poly.mFaces;
    poly.DrawFaceList(list, kind, poly.mDisplayScale, explodeScale, nullptr);
    return kind;
}
}  // namespace

int Poly::DrawMorphByTiltingQuads(double t, double explodeScale)
{
    if (mFlags & kIs4D)
    {
        mDrawnMorphRatio = t;
        mDrawnMorphScales[0] = mDrawnMorphScales[1] = 1.0;
        return 4;
    }
    return DrawShownSide(*this, 4, t, explodeScale);
}

int Poly::DrawMorphByTiltingTriangles(double t, double explodeScale)
{
    return DrawShownSide(*this, 5, t, explodeScale);
}

int Poly::DrawMorphTiltingToCompound(double t, double explodeScale)
{
    return DrawShownSide(*this, 7, t, explodeScale);
}

int Poly::DrawMorphTiltingToRectification(double t, double explodeScale)
{
    return DrawShownSide(*this, 6, t, explodeScale);
}

int Poly::DrawMorphViaSnub(double t, double /*explodeScale*/)
{
    mDrawnMorphRatio = t;
    return 3;
}

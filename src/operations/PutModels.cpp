#include "operations/PutModels.h"

#include "kernel/EvaluateExpression.h"
#include "kernel/GrowableArray.h"
#include "kernel/Messages.h"
#include "kernel/Palette.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "kernel/Transform3D.h"
#include "kernel/WaitCursor.h"
#include "model/ConvexHull.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/StellationOptions.h"
#include "model/SymAxisSet.h"
#include "model/SymGroup.h"
#include "stellation/Stellation.h"

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace
{
// A type already given its copies in this run.
constexpr uint32_t kServedMark = 0x100;
// A copy smaller than this (in model units) is refused.
constexpr double kSmallestSize = 0.001;

using Options = PutModelsOptions;

// The unit vector along the axis of v's smallest component; ties go to the later axis.
Vec3D SmallestAxis(const Vec3D& v)
{
    const double a[3] = {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
    int axis = 2;
    if (a[0] < a[1] && a[0] < a[2])
        axis = 0;
    else if (a[1] < a[2] && a[1] <= a[0])
        axis = 1;
    Vec3D e;
    (axis == 0 ? e.x : axis == 1 ? e.y : e.z) = 1.0;
    return e;
}

Vec3D UnitCross(const Vec3D& a, const Vec3D& b)
{
    Vec3D c;
    Vec3Cross(c, a, b);
    Vec3Normalize(c);
    return c;
}

// The colours every copy takes; the back colours follow the front ones in every mode.
void ColorModel(SimplePoly& model, const SimplePoly& base, const Options& options)
{
    bool single = true;
    uint32_t color = 0;
    if (options.colorMode == Options::kColorSingle)
        color = ColorToRGB(options.singleColor);
    else if (options.colorMode == Options::kColorNew)
    {
        GrowableArray<ColorRGB> used;
        base.CollectColors(used);
        color = NextUnusedPaletteColorRef(used, true);
    }
    else
        single = false;
    for (int i = 0; i < model.mNumFaces; ++i)
    {
        SimpleFace& face = model.mFaces[i];
        if (single)
            face.mColor = color;
        face.mBackColor = face.mColor;
    }
    for (int i = 0; i < model.mNumVerts; ++i)
    {
        SimpleVert& vert = model.mVerts[i];
        if (single)
            vert.mColor = color;
        vert.mBackColor = vert.mColor;
    }
}

// The turn whose rows are the three unit vectors: each is carried onto an axis.
Mat3 RowsToAxes(const Vec3D& toX, const Vec3D& toY, const Vec3D& toZ)
{
    Mat3 m;
    m.SetRows(toX, toY, toZ);
    return m;
}

// The up direction u (and the reference r across it) of a model without the base's kind of
// symmetry, found from its faces: the face of its hull that subtends the largest solid angle
// stands on the element.
void ChooseUpFromFaces(SimplePoly& model, const SymGroup& group, Vec3D& u, Vec3D& r)
{
    model.SetNormals(true);
    if (model.mNumFaces > 0)
        Vec3Neg(u, model.mFaces[0].mNormal);
    const bool oneMirror = group.mReflection == SymGroup::kHorizontal && group.mMirrors.count > 0;
    if (oneMirror)
    {
        r = group.mMirrors[0].mDir;
        u = UnitCross(r, SmallestAxis(r));
    }
    if (std::unique_ptr<SimplePoly> hull = CreateConvexHull(&model, 0))
    {
        double best = -1.0;
        for (int i = 0; i < hull->mNumFaces; ++i)
        {
            const SimpleFace& face = hull->mFaces[i];
            if ((face.mFlags & SimpleElem::kTemp) || face.mNum < 3)
                continue;
            if (oneMirror && std::fabs(Vec3Dot(face.mNormal, r)) > kTol)
                continue;
            const double angle = std::fabs(face.GetSolidAngle());
            if (angle > best + kTol)
            {
                best = angle;
                Vec3Neg(u, face.mNormal);
            }
        }
    }
    if (!oneMirror)
        r = UnitCross(u, SmallestAxis(u));
}

// The turn that takes the placed model's coordinates into the frame of the reference element e of
// type reference.
Mat3 ChooseOrientation(const SymGroup* current, const SymGroup* placed, SimplePoly& model, const FaceVert& e,
                       const FaceType& reference)
{
    const Transform3D toLocal = e.GetWorldToLocal(false);
    if (!current || !placed || (current->mKind == placed->mKind && current->mKind != SymGroup::kNoSymmetry))
    {
        if (!current || !placed)
            return toLocal.m;
        // The placed model's symmetry frame onto the base's, then into the element.
        Mat3 placedBack;
        placedBack.SetTranspose(placed->mOrientation);
        Mat3 align, out;
        Mat3Mul(align, current->mOrientation, placedBack);
        Mat3Mul(out, toLocal.m, align);
        return out;
    }

    Vec3D u{0.0, 0.0, 1.0};
    Vec3D r{1.0, 0.0, 0.0};
    if (placed->mKind == SymGroup::kNoSymmetry)
        ChooseUpFromFaces(model, *placed, u, r);
    else
    {
        int n = reference.mNumRotations;
        if (n <= 1)
            n = e.mNumSides;
        int bestSet = -1;
        int bestGcd = 0;
        for (int set = 0; set < placed->mNumAxisSets; ++set)
        {
            const SymAxisSet& axes = placed->mAxisSets[set];
            if (axes.mNumAxes <= 0 || !axes.mAxes)
                continue;
            const int g = std::gcd(axes.mOrder, n);
            if (g > bestGcd)
            {
                bestGcd = g;
                bestSet = set;
            }
        }
        if (bestSet >= 0)
        {
            u = placed->mAxisSets[bestSet].mAxes[0].mDir;
            r = placed->mAxisSets[bestSet].mAxes[0].mRef;
        }
    }

    // A mirror of the placed model through u lines up with a mirror of the element when both exist.
    Vec3D m, p;
    if (placed->FindMirrorContaining(m, u) &&
        ((current && current->FindMirrorContaining(p, e.mZAxis)) || e.FindMirrorLine(p)))
    {
        double theta = Vec3Angle(e.mXAxis, p);
        Vec3D cross;
        Vec3Cross(cross, e.mXAxis, p);
        if (Vec3Dot(cross, e.mZAxis) < 0.0)
            theta = -theta;
        Vec3D um;
        Vec3Cross(um, u, m);
        Mat3 target;
        target.SetColumns(Vec3D{std::cos(theta), std::sin(theta), 0.0}, Vec3D{-std::sin(theta), std::cos(theta), 0.0},
                          Vec3D{0.0, 0.0, 1.0});
        Mat3 out;
        Mat3Mul(out, target, RowsToAxes(m, um, u));
        return out;
    }
    Vec3D ur;
    Vec3Cross(ur, u, r);
    return RowsToAxes(r, ur, u);
}

// The element's frame (local to model coordinates), mirrored for a type served as the mirror image
// of its partner. A partner's frames are the reflections of this type's with the y axis reversed
// (they keep y = z x x), so mirroring reverses y: the copies are then the reflected copies.
Mat3 ElementFrame(const FaceVert& w, bool mirrored)
{
    Vec3D y = w.mYAxis;
    if (mirrored)
        Vec3Negate(y);
    Mat3 m;
    m.SetColumns(w.mXAxis, y, w.mZAxis);
    return m;
}

// The size of the copies on a type, from its first element, before the scale.
double MeasureElement(FaceVert& e, const Options& options)
{
    const bool faces = options.placement == Options::kOnFaces;
    switch (options.sizeMode)
    {
    case Options::kSizeFitElement:
        return faces ? e.GetMinSideDistance(e.mCentroid, true) : e.GetHalfMinEdge(true);
    case Options::kSizeFitSmallest:
        return faces ? e.GetPartMinInradius(true) : e.GetPartHalfMinEdge(true);
    default:
        // The radius of the part's vertices, for faces as for vertices.
        return e.GetPartRadius(faces);
    }
}

bool TypeChosen(const FaceType& type, const FaceVert& anchor, int applyTo)
{
    switch (applyTo)
    {
    case Options::kApplyOne:
    case Options::kApplySameType:
        return &type == anchor.mFaceType;
    case Options::kApplySameShapeAndSize:
    case Options::kApplySameShape:
        return type.mFirstFace && type.mFirstFace->IsCongruent(&anchor, applyTo == Options::kApplySameShape);
    default:
        return true;
    }
}

class Placer
{
public:
    Placer(Poly& current, FaceVert& anchor, std::unique_ptr<SimplePoly> base, SimplePoly& model,
           const Options& options)
        : mBase(std::move(base)), mCurrent(current), mAnchor(anchor), mModel(model), mOptions(options)
    {
    }

    // False when a copy is refused; mCancelled when the user stopped the run.
    bool Serve(FaceType& type, FaceType& walked, bool mirrored);
    // The base followed by the copies in the order they were made; null when that fails.
    std::unique_ptr<SimplePoly> Combine();

    std::unique_ptr<SimplePoly> mBase;
    std::vector<std::unique_ptr<SimplePoly>> mCopies;
    double mScale = 1.0;
    double mHeight = 0.0;
    double mModelRadius = 1.0;
    int mAdded = 0;
    bool mCancelled = false;

private:
    Poly& mCurrent;
    FaceVert& mAnchor;
    SimplePoly& mModel;
    const Options& mOptions;
};

std::unique_ptr<SimplePoly> Placer::Combine()
{
    // Neighbours pair up round by round, so that no element is copied more than log2(copies)
    // times; adding each copy to the whole made so far grew with the square of their number.
    while (mCopies.size() > 1)
    {
        std::vector<std::unique_ptr<SimplePoly>> next;
        for (size_t i = 0; i < mCopies.size(); i += 2)
        {
            if (i + 1 == mCopies.size())
            {
                next.push_back(std::move(mCopies[i]));
                continue;
            }
            std::unique_ptr<SimplePoly> pair = mCopies[i]->Combine(*mCopies[i + 1]);
            if (!pair)
                return nullptr;
            next.push_back(std::move(pair));
        }
        mCopies = std::move(next);
    }
    if (mCopies.empty())
        return nullptr;
    return mBase->Combine(*mCopies.front());
}

bool Placer::Serve(FaceType& type, FaceType& walked, bool mirrored)
{
    type.mFlags |= kServedMark;
    // The copies on a mirror-image type are the mirror images of those on the earlier type.
    FaceType* reference = &walked;
    bool flip = mirrored;
    if (reference->HasEarlierMirror())
    {
        reference = reference->mMirrorFace;
        flip = !flip;
    }
    FaceVert* e = reference->mFirstFace;
    FaceVert* first = type.mFirstFace;
    if (!e || !first)
        return true;
    const SymGroup* currentGroup = mCurrent.mGroup ? mCurrent.mGroup.get() : mCurrent.GetSymGroup();
    const Mat3 orientation = ChooseOrientation(currentGroup, mModel.mSymGroup.get(), mModel, *e, *reference);

    const double size = MeasureElement(*first, mOptions) * mScale;
    if (size >= -kSmallestSize && size <= kSmallestSize)
    {
        ErrorMessage("Failed: model scaled too small");
        return false;
    }
    std::unique_ptr<SimplePoly> scaled = SimplePoly::Clone(&mModel);
    if (!scaled)
        return false;
    scaled->Scale(size / mModelRadius);
    // The copies stand in the base's coordinates: its scale is theirs, and whether the centre is
    // kept is the command's choice, not the placed model's.
    scaled->mScale = mBase->mScale;
    scaled->mFlags &= ~SimplePoly::kKeepCentre;

    const bool faces = mOptions.placement == Options::kOnFaces;
    double lo = -size;
    double hi = size;
    if (mOptions.heightReference == Options::kHeightTightBox)
    {
        Mat3 g;
        Mat3Mul(g, ElementFrame(*first, flip), orientation);
        Vec3D d;
        g.TransformTransposed(d, faces ? first->mZAxis : first->GetVertexDirection());
        lo = 1e100;
        hi = -1e100;
        for (int i = 0; i < scaled->mNumVerts; ++i)
        {
            const SimpleVert& v = scaled->mVerts[i];
            if (v.mFlags & (SimpleElem::kTemp | SimpleElem::kInf))
                continue;
            const double t = Vec3Dot(d, v.mPos);
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
        if (lo > hi)
            lo = hi = 0.0;
    }
    const double lift = (hi - lo) * mHeight - lo;

    for (FaceVert* w = mOptions.applyTo == Options::kApplyOne ? &mAnchor : first; w;
         w = mOptions.applyTo == Options::kApplyOne ? nullptr : w->mNextOfType)
    {
        if (!ShowProgress(0.5, "Added %d models", mAdded))
        {
            mCancelled = true;
            return true;
        }
        std::unique_ptr<SimplePoly> copy = SimplePoly::Clone(scaled.get());
        if (!copy)
            return false;
        Mat3 g;
        Mat3Mul(g, ElementFrame(*w, flip), orientation);
        Vec3D place;
        if (faces)
            Vec3AddScaled(place, w->mCentroid, (w->mFlags & FaceVert::kReverseNorm) ? -lift : lift, w->mZAxis);
        else
            Vec3AddScaled(place, w->mPoint, lift, w->GetVertexDirection());
        for (int i = 0; i < copy->mNumVerts; ++i)
        {
            SimpleVert& v = copy->mVerts[i];
            Vec3D p;
            g.Transform(p, v.mPos);
            if (!(v.mFlags & SimpleElem::kInf))
                Vec3AddTo(p, place);
            v.mPos = p;
        }
        // The faces' normals follow the turn; recomputed where the model is made.
        for (int i = 0; i < copy->mNumFaces; ++i)
            copy->mFaces[i].mNormal = Vec3D{-2.0, -2.0, -2.0};
        mCopies.push_back(std::move(copy));
        ++mAdded;
    }
    return true;
}
// The plural a person would write: "Octahedra", "Cubes", "Prisms".
std::string Plural(const std::string& name)
{
    const std::string hedron = "hedron";
    if (name.size() >= hedron.size() && name.compare(name.size() - hedron.size(), hedron.size(), hedron) == 0)
        return name.substr(0, name.size() - 2) + "a";
    if (!name.empty() && (name.back() == 's' || name.back() == 'x'))
        return name + "es";
    return name + "s";
}

// "Cube with Octahedra on Faces": the base keeps its name and says what was put where.
std::string PlacedModelsName(const std::string& base, const std::string& model, int copies, bool onVerts)
{
    if (base.empty())
        return std::string();
    const std::string what = model.empty() ? (copies == 1 ? "Model" : "Models") : copies == 1 ? model : Plural(model);
    const char* where = onVerts ? (copies == 1 ? "a Vertex" : "Vertices") : (copies == 1 ? "a Face" : "Faces");
    const bool vowel = std::string("AEIOUaeiou").find(what.front()) != std::string::npos;
    return base + " with " + (copies == 1 ? (vowel ? "an " : "a ") : "") + what + " on " + where;
}
}  // namespace

std::unique_ptr<SimplePoly> PutModelsOnElements(Poly& current, FaceVert* anchor, std::unique_ptr<SimplePoly> base,
                                                SimplePoly& model, const PutModelsOptions& options)
{
    if (!anchor || !base || !anchor->mFaceType || !GetStellationOf(anchor->mFaceType))
        return nullptr;
    ColorModel(model, *base, options);
    std::string baseName = base->mName;
    if (baseName.empty() && current.GetNameFor(anchor->IsVert()))
        baseName = current.GetNameFor(anchor->IsVert());

    Placer placer(current, *anchor, std::move(base), model, options);
    placer.mHeight = EvaluateNumber(options.height.c_str(), true) * 0.01;
    placer.mScale = EvaluateNumber(options.scale.c_str(), true);
    placer.mModelRadius = model.GetRadius();
    if (!(placer.mModelRadius > 0.0))
    {
        ErrorMessage("Failed: model scaled too small");
        return nullptr;
    }
    ScopedWaitCursor wait;
    ProgressScope progress;

    FaceType* const types = GetStellationOf(anchor->mFaceType)->mSide.mFirstFaceType;
    bool ok = true;
    for (FaceType* t = types; ok && !placer.mCancelled && t; t = t->mNextFaceType)
        if (!(t->mFlags & kServedMark) && TypeChosen(*t, *anchor, options.applyTo))
            ok = placer.Serve(*t, *t, false);
    // Keeping the reflexibility gives the mirror-image types their copies too.
    if (IsReflexibilityMaintained() && options.applyTo != PutModelsOptions::kApplyOne)
        for (FaceType* t = types; ok && !placer.mCancelled && t; t = t->mNextFaceType)
            if (t->mMirrorFace && !(t->mMirrorFace->mFlags & kServedMark) &&
                TypeChosen(*t, *anchor, options.applyTo))
                ok = placer.Serve(*t->mMirrorFace, *t, true);
    for (FaceType* t = types; t; t = t->mNextFaceType)
        t->mFlags &= ~kServedMark;

    if (!ok || placer.mAdded == 0)
        return nullptr;
    std::unique_ptr<SimplePoly> result = placer.Combine();
    if (!result)
    {
        InternalError("PutModelsOnElements(): the copies could not be added");
        return nullptr;
    }
    result->mFlags |= SimplePoly::kKeepOrientation | SimplePoly::kKeepRealSize;
    const std::string name =
        PlacedModelsName(baseName, model.mName, placer.mAdded, options.placement == PutModelsOptions::kOnVerts);
    if (!name.empty())
        result->NameAsNewModel(name.c_str());
    if (current.mFlags & Poly::kIs4D)
        result->mFlags |= SimplePoly::kFrom4D;
    return result;
}

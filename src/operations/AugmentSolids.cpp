/*
 * Turns a chosen model face and a set of flags into the solid to be glued on or dug out there.
 * GetAugmentationHeight checks the face and works out the height, has a builder make the solid or
 * LoadModel fetch one, and hands it to the augmenter once no check refuses. The builders read the
 * flags and height from the augmenter, so these are set first; the antiprism works out its own
 * height and top ratio. Base corners come first and top vertices after them, a layout ReshapeTop
 * relies on when it moves the top.
 */
#include "kernel/ColorRGB.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "model/FaceVert.h"
#include "model/MemorySlots.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/Augmenter.h"
#include "operations/CupolaHeight.h"

#include <cmath>
#include <vector>

namespace
{
AugmentModelLoader gModelLoader = nullptr;

// Takes the points of the face's neighbours in order and skips null ones, so the result can be
// shorter than mNumSides; callers that index into it check its size first.
std::vector<Vec3D> Corners(const FaceVert& face)
{
    std::vector<Vec3D> corners;
    for (int i = 0; i < face.mNumSides; ++i)
        if (const FaceVert* corner = face.mNeighbours[i])
            corners.push_back(corner->mPoint);
    return corners;
}

// The face's unit normal pointing out of the model.
Vec3D OutwardNormal(const FaceVert& face)
{
    return face.GetNormal();
}

// A new solid whose first face is the base on the face's corners, coloured as the face.
std::unique_ptr<SimplePoly> StartSolid(const FaceVert& face, int numVerts, int numFaces, int baseRots)
{
    // numVerts counts the base corners too: they take vertices 0 to n-1, and the builder must
    // place the ones from n on itself.
    auto solid = std::make_unique<SimplePoly>(numVerts, numFaces);
    if (!solid->mVerts || !solid->mFaces)
        return nullptr;
    const uint32_t color = ColorToRGB(face.mColor);
    for (int i = 0; i < numVerts; ++i)
    {
        solid->mVerts[i].mColor = solid->mVerts[i].mBackColor = color;
        solid->mVerts[i].mOpacity = face.mOpacity;
    }
    for (int f = 0; f < numFaces; ++f)
    {
        solid->mFaces[f].mColor = solid->mFaces[f].mBackColor = color;
        solid->mFaces[f].mOpacity = face.mOpacity;
    }
    const std::vector<Vec3D> corners = Corners(face);
    const int n = int(corners.size());
    solid->mFaces[0].SetNumVerts(n);
    for (int i = 0; i < n; ++i)
    {
        solid->mVerts[i].SetPos(corners[size_t(i)]);
        solid->mFaces[0].SetVert(i, &solid->mVerts[i]);
    }
    // The builders pass n where each side of the base carries the same kind of face, and n/2 for
    // the cupola, where triangles and quads alternate.
    solid->mFaces[0].mRots = baseRots;
    return solid;
}

void SetFace(SimplePoly& solid, int f, std::initializer_list<int> verts)
{
    SimpleFace& face = solid.mFaces[f];
    face.SetNumVerts(int(verts.size()));
    int k = 0;
    for (int v : verts)
        face.SetVert(k++, &solid.mVerts[v]);
}

// Comes last in each builder, once all vertices and faces are set. Until then the solid lies in
// the model's coordinates, which is why the builders can mix its vertices with face.mCentroid.
void FinishSolid(SimplePoly& solid)
{
    solid.Centralise();
    solid.SetNormals(true);
}

// mHeight itself holds a plain length; the direction sits in kExcavate, so a height of 2 gives 2
// outwards and -2 when digging.
double SignedHeight(const Augmenter& augmenter)
{
    return (augmenter.mFlags & Augmenter::kExcavate) ? -augmenter.mHeight : augmenter.mHeight;
}

// The message ends in "using a%s", so the argument completes the article: "n antiprism" reads "an
// antiprism", while the others start with a space. The false result lets a caller refuse in one
// statement.
bool Refuse(const char* article)
{
    ErrorMessage("Face to be augmented is not regular as it should be\nwhen augmenting using a%s.", article);
    return false;
}

// A dig deeper than the face lies from the centre comes out through the far side: the model then
// cuts through itself, which is seldom what is meant.
bool ConfirmExcavationDepth(const FaceVert& face, double depth)
{
    // The centroid's component along the normal is the distance from the origin to the face's
    // plane, wherever in that plane the centroid lies. A dig that ends at the centre, within kTol,
    // passes without a question.
    const double toCentre = std::fabs(Vec3Dot(face.mCentroid, OutwardNormal(face)));
    if (depth <= toCentre + kTol)
        return true;
    const UnitSettings& units = GetUnitSettings();
    // One sentence: the message box wraps it at words.
    return AskYesNo("Excavating %.4g %s deep digs past the centre of the model, which lies %.4g %s behind the "
                    "face, and makes a model that cuts through itself.\n\nExcavate anyway?",
                    depth * units.GetScale(), units.GetUnitName(), toCentre * units.GetScale(),
                    units.GetUnitName());
}

std::unique_ptr<SimplePoly> LoadModel(const Augmenter& augmenter, uint32_t flags)
{
    if (flags & Augmenter::kAddMemoryModel)
    {
        // The index is checked before the slot is fetched, so a slot number out of range is
        // reported just like an empty slot.
        SimplePoly* slot = augmenter.mMemorySlot >= 0 && augmenter.mMemorySlot < kNumMemorySlots
                               ? GetMemorySlot(augmenter.mMemorySlot)
                               : nullptr;
        if (!slot)
        {
            InternalError("Can't augment from memory: memory is empty");
            return nullptr;
        }
        // The augmenter owns and reshapes its solid, so it gets a clone and the slot keeps its own
        // model.
        return SimplePoly::Clone(slot);
    }
    const bool dual = (flags & Augmenter::kUseDual) != 0;
    if (flags & Augmenter::kAddLibraryModel)
    {
        if (!augmenter.mLibraryEntry || !gModelLoader)
            return nullptr;
        return gModelLoader(augmenter.mLibraryEntry, std::string(), dual);
    }
    if (!gModelLoader)
    {
        ErrorMessage("Model files cannot be read yet.");
        return nullptr;
    }
    return gModelLoader(nullptr, augmenter.mFilePath, dual);
}
}  // namespace

AugmentModelLoader SetAugmentModelLoader(AugmentModelLoader loader)
{
    // The previous loader is handed back so that a caller can put it back later; null uninstalls
    // the loader.
    AugmentModelLoader previous = gModelLoader;
    gModelLoader = loader;
    return previous;
}

std::unique_ptr<SimplePoly> BuildAugmentPyramid(const FaceVert& face, Augmenter& augmenter)
{
    // The n base corners are followed by the apex as vertex n. Side face i+1 stands on the edge
    // from corner i-1 to corner i; on a square the sides are {3,0,4}, {0,1,4}, {1,2,4} and
    // {2,3,4}. Adding n before the modulo keeps the index of the previous corner from going
    // negative at i = 0.
    const int n = face.mNumSides;
    std::unique_ptr<SimplePoly> solid = StartSolid(face, n + 1, n + 1, n);
    if (!solid)
        return nullptr;
    Vec3D apex;
    Vec3AddScaled(apex, face.mCentroid, SignedHeight(augmenter), OutwardNormal(face));
    solid->mVerts[n].SetPos(apex);
    for (int i = 0; i < n; ++i)
        SetFace(*solid, i + 1, {(i + n - 1) % n, i, n});
    FinishSolid(*solid);
    return solid;
}

std::unique_ptr<SimplePoly> BuildAugmentPrism(const FaceVert& face, Augmenter& augmenter)
{
    // Vertex n+i stands straight over base corner i, face 1 is the top and the sides start at face
    // 2. The top is built the size of the base; mTopRatio comes in when ReshapeTop places it
    // again.
    const int n = face.mNumSides;
    std::unique_ptr<SimplePoly> solid = StartSolid(face, 2 * n, n + 2, n);
    if (!solid)
        return nullptr;
    Vec3D lift;
    Vec3Scale(lift, OutwardNormal(face), SignedHeight(augmenter));
    SimpleFace& top = solid->mFaces[1];
    top.SetNumVerts(n);
    for (int i = 0; i < n; ++i)
    {
        Vec3D p;
        Vec3Add(p, solid->mVerts[i].mPos, lift);
        solid->mVerts[n + i].SetPos(p);
        top.SetVert(i, &solid->mVerts[n + i]);
    }
    for (int i = 0; i < n; ++i)
    {
        const int prev = (i + n - 1) % n;
        SetFace(*solid, i + 2, {prev, i, n + i, n + prev});
    }
    FinishSolid(*solid);
    return solid;
}

std::unique_ptr<SimplePoly> BuildAugmentAntiprism(const FaceVert& face, Augmenter& augmenter, bool crossed)
{
    const int n = face.mNumSides;
    const double e = face.GetAverageSideLength();
    const double r = face.GetRadiusFromCentroid();
    // Squared distance from the centre to the middle of a side, by Pythagoras from the corner
    // radius and half a side. When it is close to zero the sides run through the centre, and the
    // division by a below would fail.
    const double a2 = r * r - 0.25 * e * e;
    if (a2 < kTol)
    {
        ErrorMessage("Failed to create antiprism on this face.");
        return nullptr;
    }
    double a = std::sqrt(a2);
    // A negative distance puts each top vertex on the far side of the axis from the base side it
    // belongs to, which makes the side triangles cross.
    if (crossed)
        a = -a;
    // An equilateral side triangle has a squared slant height of 0.75 e², and its tip lies r - a
    // further out than the middle of its base. A square of side 1 has r = 0.707 and a = 0.5, so h2
    // = 0.75 - 0.043 = 0.707 and the height is 0.841. Where no such height exists, as for a
    // crossed square (0.75 - 1.457), the radius stands in.
    const double h2 = 0.75 * e * e - (r - a) * (r - a);
    augmenter.mHeight = h2 < kTol ? r : std::sqrt(h2);
    // Measured from the middle of the side, not from the centre as for the cupola: 0 leaves a top
    // vertex straight above that middle. For the unit square it is 0.414, and 0.5 * 1.414 = 0.707
    // brings the top out to the base's radius.
    augmenter.mTopRatio = r / a - 1.0;
    std::unique_ptr<SimplePoly> solid = StartSolid(face, 2 * n, 2 * n + 2, n);
    if (!solid)
        return nullptr;
    Vec3D lift;
    Vec3Scale(lift, OutwardNormal(face), SignedHeight(augmenter));
    SimpleFace& top = solid->mFaces[1];
    top.SetNumVerts(n);
    for (int i = 0; i < n; ++i)
    {
        const int prev = (i + n - 1) % n;
        Vec3D m, out, p;
        Vec3Add(m, solid->mVerts[prev].mPos, solid->mVerts[i].mPos);
        Vec3Scale(m, m, 0.5);
        Vec3Sub(out, m, face.mCentroid);
        Vec3Add(p, m, lift);
        Vec3AddScaledTo(p, augmenter.mTopRatio, out);
        solid->mVerts[n + i].SetPos(p);
        top.SetVert(i, &solid->mVerts[n + i]);
    }
    for (int i = 0; i < n; ++i)
    {
        const int prev = (i + n - 1) % n;
        // Each step adds one triangle standing on the base and one hanging from the top. On a
        // square, i = 0 gives face 2 as {3,0,4} and face 3 as {4,7,3}.
        SetFace(*solid, 2 + 2 * i, {prev, i, n + i});
        SetFace(*solid, 3 + 2 * i, {n + i, n + prev, prev});
    }
    FinishSolid(*solid);
    return solid;
}

std::unique_ptr<SimplePoly> BuildAugmentCupola(const FaceVert& face, Augmenter& augmenter)
{
    // n must be even, which GetAugmentationHeight checks before calling; then j + 1 below stays
    // under n without a modulo.
    const int n = face.mNumSides;
    const int half = n / 2;
    // On a square the top has two vertices, an edge and no face, so the solid closes with five
    // faces: the base, two triangles and two quads.
    const bool withTop = n > 4;
    std::unique_ptr<SimplePoly> solid = StartSolid(face, n + half, 1 + n + (withTop ? 1 : 0), half);
    if (!solid)
        return nullptr;
    Vec3D lift;
    Vec3Scale(lift, OutwardNormal(face), SignedHeight(augmenter));
    // Top vertex j/2 stands over the side from corner j-1 to corner j, for even j.
    for (int t = 0; t < half; ++t)
    {
        const int j = 2 * t;
        Vec3D m, out, p;
        Vec3Add(m, solid->mVerts[(j + n - 1) % n].mPos, solid->mVerts[j].mPos);
        Vec3Scale(m, m, 0.5);
        Vec3Sub(out, m, face.mCentroid);
        Vec3Add(p, face.mCentroid, lift);
        Vec3AddScaledTo(p, augmenter.mTopRatio, out);
        solid->mVerts[n + t].SetPos(p);
    }
    int f = 1;
    for (int t = 0; t < half; ++t)
    {
        const int j = 2 * t;
        // Base sides alternate between a triangle and a quad. On a hexagon, t = 0 gives {5,0,6}
        // and {6,0,1,7}, and t = 2 closes the ring with {3,4,8} and {8,4,5,6}.
        SetFace(*solid, f++, {(j + n - 1) % n, j, n + t});
        SetFace(*solid, f++, {n + t, j, j + 1, n + (t + 1) % half});
    }
    if (withTop)
    {
        // After the loop f is n + 1, the last face, which was allocated for this top.
        SimpleFace& top = solid->mFaces[f];
        top.SetNumVerts(half);
        for (int t = 0; t < half; ++t)
            top.SetVert(t, &solid->mVerts[n + t]);
    }
    FinishSolid(*solid);
    return solid;
}

bool GetAugmentationHeight(Poly& poly, uint32_t flags, FaceVert* face, Augmenter& augmenter)
{
    // The preview is showing the present solid, so that solid, its height and its flags stay as
    // they are and the call counts as a success.
    if (augmenter.mPreviewView)
        return true;
    if (!face || face->mNumSides < 3)
        return false;
    const bool regular = face->IsRegularPolygon();
    const uint32_t source = flags & Augmenter::kSourceMask;
    const uint32_t pyramidMode = flags & Augmenter::kPyramidHeightMask;
    // Prisms, loaded models and the other pyramid modes accept an irregular face; a guessed
    // pyramid height then falls back to the face radius.
    if (!regular)
    {
        if (source == Augmenter::kAddAntiprism)
            return Refuse("n antiprism");
        if (source == Augmenter::kAddCupola)
            return Refuse(" cupola");
        if (source == Augmenter::kAddPyramid && pyramidMode == Augmenter::kHeightEqualEdges)
            return Refuse(" pyramid with equal edges");
    }

    const double s = augmenter.mScale;
    const double modelScale = GetUnitSettings().GetScale();
    // One displayed unit in model lengths: with a scale of 2 it is 0.5. A scale of zero or less
    // counts as 1, which avoids the division.
    const double unit = modelScale > 0.0 ? 1.0 / modelScale : 1.0;
    const double r = face->GetRadiusFromCentroid();
    // Must come before any builder runs, since SignedHeight takes the direction from the augmenter
    // and not from the flags argument.
    augmenter.mFlags = flags;
    augmenter.mHeight = -1.0;
    std::unique_ptr<SimplePoly> added;
    switch (source)
    {
    case Augmenter::kAddPyramid:
    {
        uint32_t mode = pyramidMode;
        if (mode == Augmenter::kHeightGuess || mode == Augmenter::kHeightEqualEdges)
        {
            const std::vector<Vec3D> corners = Corners(*face);
            const double e = corners.size() >= 2 ? Vec3Distance(corners[0], corners[1]) : 0.0;
            const double side = s * e;
            // Apex, centre and corner form a right triangle with the slanted edge as hypotenuse. A
            // unit square gives sqrt(1 - 0.5) = 0.707; on a hexagon r equals the edge, so at scale
            // 1 nothing is left for a height. Once a height is found, mode keeps a value that none
            // of the branches below matches.
            if (regular && r * r <= side * side - kTol)
                augmenter.mHeight = std::sqrt(side * side - r * r);
            else if (mode == Augmenter::kHeightEqualEdges)
            {
                ErrorMessage("Face has too many sides to build pyramid on\nwhen using the keep-edge-length option.");
                return false;
            }
            else
                mode = Augmenter::kHeightFaceRadius;
        }
        if (mode == Augmenter::kHeightFaceRadius)
            augmenter.mHeight = r * s;
        else if (mode == Augmenter::kHeightFaceDiameter)
            augmenter.mHeight = 2.0 * r * s;
        else if (mode == Augmenter::kHeightUnitEdges)
        {
            const double side = s * unit;
            if (r * r > side * side - kTol)
            {
                ErrorMessage("Pyramid can not be created with requested edge lengths.");
                return false;
            }
            augmenter.mHeight = std::sqrt(side * side - r * r);
        }
        else if (mode == Augmenter::kHeightUnit)
            augmenter.mHeight = s * unit;
        else if (mode == Augmenter::kHeightTouchSphere || mode == 0x700)
        {
            const double radius = s * (face->IsVert() ? poly.GetRadius() : 1.0);
            // Solves for where the line through the centroid along mZAxis meets the sphere about
            // the origin. A cube face at distance 1 with radius 1.732 gives f = 1, b = 3 and h =
            // 1.732: the apex rises 0.732 outwards, or lies 2.732 deep when excavating. A b just
            // below zero counts as touching, with h = 0.
            const Vec3D n = face->mZAxis;
            const double f = Vec3Dot(face->mCentroid, n);
            const double b = radius * radius - Vec3LengthSq(face->mCentroid) + f * f;
            if (b < -kTol)
            {
                ErrorMessage("Can't create pyramid to touch model's circumsphere.\nTry a larger scale in the "
                             "augmentation options box.");
                return false;
            }
            const double h = b < kTol ? 0.0 : std::sqrt(b);
            const bool reversed = (face->mFlags & FaceVert::kReverseNorm) != 0;
            const bool excavate = (flags & Augmenter::kExcavate) != 0;
            // The height runs along the outward normal, which is -mZAxis for a reversed face.
            augmenter.mHeight = reversed != excavate ? h + f : h - f;
            // The sphere meets the axis on the other side of the face, so the direction flips and
            // the height stays positive. At scale 0.5 the cube above gives 0.866 - 1 = -0.134,
            // which becomes an excavation 0.134 deep.
            if (augmenter.mHeight < 0.0)
            {
                augmenter.mHeight = -augmenter.mHeight;
                augmenter.mFlags ^= Augmenter::kExcavate;
            }
        }
        added = BuildAugmentPyramid(*face, augmenter);
        break;
    }
    case Augmenter::kAddPrism:
    {
        const uint32_t mode = flags & Augmenter::kPrismHeightMask;
        const double base = mode == 0x000   ? face->GetAverageSideLength()
                            : mode == 0x100 ? face->GetMinSideLength()
                            : mode == 0x200 ? face->GetMaxSideLength()
                                            : unit;
        augmenter.mHeight = base * s;
        added = BuildAugmentPrism(*face, augmenter);
        break;
    }
    case Augmenter::kAddAntiprism:
        added = BuildAugmentAntiprism(*face, augmenter, (flags & Augmenter::kCrossed) != 0);
        break;
    case Augmenter::kAddCupola:
    {
        if (face->mNumSides % 2 != 0)
        {
            ErrorMessage("To augment a face with a cupola,\nthe face must have an even number of sides.");
            return false;
        }
        const std::vector<Vec3D> c = Corners(*face);
        if (c.size() < 4)
            return false;
        // A cupola too wide to close would be built inside out: refuse it instead.
        const double h = GetCupolaHeight(face->mCentroid, c[0], c[1], c[2], c[3], false, augmenter.mTopRatio);
        if (h < 0.0)
            return false;
        // The scale stretches the height alone; the top keeps its size, so a scale other than 1
        // tilts the side faces.
        augmenter.mHeight = h * s;
        added = BuildAugmentCupola(*face, augmenter);
        break;
    }
    case Augmenter::kAddMemoryModel:
    case Augmenter::kAddLibraryModel:
    case Augmenter::kAddFileModel:
        added = LoadModel(augmenter, flags);
        // A loaded model is not built from a height, so this merely replaces the -1 set above.
        augmenter.mHeight = 1.0;
        break;
    // The whole masked value is compared, so flags with no source bit, or with two, end up here.
    default:
        InternalError("GetAugmentationHeight: Bad flags");
        return false;
    }
    if (!added)
        return false;
    // Asked after building because the antiprism's height is not known earlier. It tests the
    // augmenter's flags, as the sphere mode may have turned the direction round.
    if ((flags & Augmenter::kBuiltSolids) && (augmenter.mFlags & Augmenter::kExcavate) &&
        !ConfirmExcavationDepth(*face, augmenter.mHeight))
        return false;
    const bool poly4D = (poly.mFlags & Poly::kIs4D) != 0;
    if (poly4D != added->StandsFor4D())
    {
        ErrorMessage("You can't augment these models.\nOne is 3D and the other is 4D.");
        return false;
    }
    // The solid and the face are replaced only past the last refusal, so a refused call leaves the
    // previous pair in place, though mFlags and mHeight may have changed. The triangulations
    // belong to the old solid and go with it.
    augmenter.mAddedModel = std::move(added);
    augmenter.mTriangulations.clear();
    augmenter.mFace = face;
    return true;
}

double Augmenter::GetBaseRadius() const
{
    // Face 0 counts as the base, for a loaded model as well as a built one.
    if (!mAddedModel || mAddedModel->mNumFaces < 1)
        return 0.0;
    Vec3D c;
    return mAddedModel->mFaces[0].GetCentroidAndRadius(c);
}

void Augmenter::ReshapeTop()
{
    // Loaded models are left alone, as their vertices follow no known layout.
    if (!mAddedModel || !mFace || !(mFlags & kBuiltSolids) || mAddedModel->mNumFaces < 1)
        return;
    SimplePoly& solid = *mAddedModel;
    const SimpleFace& base = solid.mFaces[0];
    const int n = base.mNum;
    if (n < 3 || solid.mNumVerts < n + 1)
        return;
    // Taken from the solid's own base and not from mFace, because the solid went through
    // Centralise after it was built.
    const Vec3D c = base.GetCentroid();
    Vec3D up;
    Vec3Scale(up, mFace->GetNormal(), SignedHeight(*this));
    Vec3D top;
    Vec3Add(top, c, up);
    // b is used for base corners, below n, and place writes from n up, so the base stays put and
    // moving one top vertex cannot disturb the next.
    auto b = [&solid](int i) { return solid.mVerts[i].mPos; };
    auto place = [&solid](int i, const Vec3D& p) { solid.mVerts[i].SetPos(p); };
    const uint32_t source = mFlags & kSourceMask;
    if (source == kAddPyramid)
        place(n, top);
    else if (source == kAddPrism && solid.mNumVerts >= 2 * n)
    {
        // The ratio scales the top about the axis: 1 gives straight sides, 0.5 a top half as wide
        // as the base.
        for (int i = 0; i < n; ++i)
        {
            Vec3D out, p;
            Vec3Sub(out, b(i), c);
            Vec3AddScaled(p, top, mTopRatio, out);
            place(n + i, p);
        }
    }
    else if (source == kAddAntiprism && solid.mNumVerts >= 2 * n)
    {
        // Starts from the lifted middle of each side, as BuildAugmentAntiprism does, so the ratio
        // keeps the same meaning.
        for (int i = 0; i < n; ++i)
        {
            Vec3D m, out, p;
            Vec3Add(m, b((i + n - 1) % n), b(i));
            Vec3Scale(m, m, 0.5);
            Vec3Sub(out, m, c);
            Vec3Add(p, m, up);
            Vec3AddScaledTo(p, mTopRatio, out);
            place(n + i, p);
        }
    }
    else if (source == kAddCupola && solid.mNumVerts >= n + n / 2)
    {
        for (int k = 0; k < n / 2; ++k)
        {
            Vec3D m, out, p;
            Vec3Add(m, b((2 * k + n - 1) % n), b(2 * k));
            Vec3Scale(m, m, 0.5);
            Vec3Sub(out, m, c);
            Vec3AddScaled(p, top, mTopRatio, out);
            place(n + k, p);
        }
    }
    // Moving the top tilts the side faces, so the normals are computed again and the preview's
    // cached triangles, now stale, are dropped.
    solid.SetNormals(true);
    mTriangulations.clear();
}

/*
 * Places a picture on a face, in model space: it builds the frame the picture lies in, turns that
 * frame, and sizes and shifts the picture to suit a face, a group of faces or the model. The fits
 * share one path: ImageFaceFrame gives the unturned frame, GetImagePlacement adds the picture's
 * rotation, points are brought into that frame, and the size and offsets are written back to the
 * FaceImage. Offsets are fractions of the picture's width and height, so the size has to be
 * settled before them. The last functions turn the stored placement back into points for showing
 * and dragging the picture.
 */
#include "model/FaceImagePlacement.h"

#include "kernel/FaceImage.h"
#include "kernel/IntMath.h"
#include "kernel/Intersect2D.h"
#include "kernel/Tolerance.h"
#include "kernel/Vec2D.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Starts inside out, so the first point added sets both ends of each axis, and a box that got no
// point is told by its minimum exceeding its maximum.
struct Box2D
{
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double maxX = -std::numeric_limits<double>::max();
    double maxY = -std::numeric_limits<double>::max();

    bool IsEmpty() const { return minX > maxX; }
    void Add(const Vec2D& p)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
};

bool IsMirrorType(const FaceVert& face)
{
    // A face without a type counts as not mirrored.
    return face.mFaceType && face.mFaceType->HasEarlierMirror();
}

// A model point in the image frame (the frame is orthonormal).
Vec2D IntoFrame(const Transform3D& frame, const Vec3D& p)
{
    Vec3D d, local;
    Vec3Sub(d, p, frame.t);
    // For an orthonormal matrix the transpose is the inverse. Dropping local.z then projects the
    // point along the frame's z axis onto the image plane.
    frame.m.TransformTransposed(local, d);
    return Vec2D{local.x, local.y};
}

// The finite corners of the element's polygon.
std::vector<Vec3D> Corners(const FaceVert& face)
{
    std::vector<Vec3D> corners;
    for (int i = 0; i < face.mNumSides; ++i)
    {
        const FaceVert* c = face.mNeighbours[i];
        // Missing neighbours and those at infinity are skipped, so there may be fewer corners than
        // mNumSides, and the ones on either side of a gap become neighbours in the result. Callers
        // have to check for too few.
        if (c && !(c->mFlags & FaceVert::kHemi))
            corners.push_back(c->mPoint);
    }
    return corners;
}

// The corners of the points' convex outline, counter-clockwise.
std::vector<Vec2D> ConvexOutline2D(std::vector<Vec2D> points)
{
    // Sorted by x, then y, the points are walked once forwards for the lower chain and once
    // backwards for the upper one. There must be at least one point, as the backward walk starts
    // from size() - 1.
    std::sort(points.begin(), points.end(),
              [](const Vec2D& a, const Vec2D& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto turn = [](const Vec2D& o, const Vec2D& a, const Vec2D& b) {
        // Twice the signed area of the triangle o, a, b: positive for a left turn. A middle point
        // with no clear left turn is dropped, which also removes repeated points and points along
        // a side: for (0,0), (1,0), (2,0) the turn is 0 and (1,0) goes.
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vec2D> outline(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        while (k >= 2 && turn(outline[k - 2], outline[k - 1], points[i]) <= kTol)
            --k;
        outline[k++] = points[i];
    }
    // The last sorted point already ends the lower chain, so the walk back begins one before it.
    // The bound lower keeps the pops from eating into the finished lower chain.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;)
    {
        while (k >= lower && turn(outline[k - 2], outline[k - 1], points[i]) <= kTol)
            --k;
        outline[k++] = points[i];
    }
    // The backward walk ends on the starting point again, so that repeat is cut off; a lone point
    // is kept.
    outline.resize(k > 1 ? k - 1 : k);
    return outline;
}

// A reach, when given, may take the face beyond its own corners.
void AddFaceExtent(const Transform3D& frame, const FaceVert& face, Box2D& box, FaceReach reach = nullptr)
{
    if (reach)
    {
        // The reach gives points in the face's own plane, so they go through its local frame into
        // the model before they are measured in the image frame. An empty reach falls through to
        // the face's corners.
        const std::vector<Vec2D> corners = reach(face);
        const Transform3D local = face.GetLocalFrame(false);
        for (const Vec2D& c : corners)
        {
            Vec3D p;
            local.Apply(p, Vec3D{c.x, c.y, 0.0});
            box.Add(IntoFrame(frame, p));
        }
        if (!corners.empty())
            return;
    }
    for (const Vec3D& c : Corners(face))
        box.Add(IntoFrame(frame, c));
}

// Width first, then height at least the box's; the image centre on the box's.
void SizeToBox(FaceImage& image, const Box2D& box)
{
    if (box.IsEmpty())
        return;
    image.SetScale(box.maxX - box.minX);
    image.mHeight = std::max(image.mHeight, box.maxY - box.minY);
    // Taken after the height may have grown, with the width read again, because the offset is a
    // fraction of the final size. A box from x = 2 to 6 and a final width of 4 give 0.5 * 8 / 4 =
    // 1, one picture width from the frame's origin.
    image.mUOffset = 0.5 * (box.minX + box.maxX) / image.GetScale();
    image.mVOffset = 0.5 * (box.minY + box.maxY) / image.mHeight;
}

void SizeToDiameter(FaceImage& image, double d)
{
    // Written as a negated test so that a NaN is turned away along with zero and negative sizes.
    if (!(d > 0.0))
        return;
    image.SetScale(d);
    image.mHeight = std::max(image.mHeight, d);
}
}  // namespace

FaceVert* ImageOwnerFace(const FaceImage& image)
{
    // The owner pointer is untyped, and this flag tells that it points to a cell; casting it to a
    // FaceVert would then be wrong. Callers must expect null.
    if (image.mFlags & FaceImage::kOwnerIsCell)
        return nullptr;
    return static_cast<FaceVert*>(const_cast<void*>(image.mOwner));
}

Transform3D ImageFaceFrame(const FaceImage& image, const FaceVert& face)
{
    // The other projections have one placement for the whole model, whichever face is asked about.
    if (image.mProjection != FaceImage::kProjectEachFace)
        return image.mPlacement;
    Transform3D frame = face.GetLocalFrame(false);
    if (image.mFlags & FaceImage::kKeepUpright)
    {
        // The x axis is made level, across the camera's up direction, and y then points as far up
        // as the face allows. With up (0,1,0) and normal (0,0,1), x is (1,0,0) and y is (0,1,0).
        // Where the normal runs along up there is no such direction, and the face's own axes stay.
        Vec3D n, x, y;
        frame.m.GetColumn(n, 2);
        Vec3Cross(x, GetImageCameraUp(), n);
        if (!Vec3IsZero(x, kTol) && Vec3Normalize(x))
        {
            Vec3Cross(y, n, x);
            frame.m.SetColumns(x, y, n);
        }
    }
    else if (IsMirrorType(face))
    {
        // Turning both x and z round is a half turn about y, not a reflection, so the frame stays
        // right-handed while its z axis points out of the other side of the face.
        Vec3D x, y, z;
        frame.m.GetColumn(x, 0);
        frame.m.GetColumn(y, 1);
        frame.m.GetColumn(z, 2);
        Vec3Negate(x);
        Vec3Negate(z);
        frame.m.SetColumns(x, y, z);
    }
    return frame;
}

Transform3D GetImagePlacement(const FaceImage& image, const FaceVert& face)
{
    Transform3D placement;
    // The rotation acts inside the face frame, so the picture's offsets are measured along the
    // turned axes.
    Transform3D::Multiply(placement, ImageFaceFrame(image, face), image.mRotation);
    return placement;
}

namespace
{
// The owner face's sides in the image plane as the image lies now; none without an owner face.
std::vector<Vec2D> SidesInImagePlane(const FaceImage& image)
{
    std::vector<Vec2D> sides;
    const FaceVert* owner = ImageOwnerFace(image);
    if (!owner)
        return sides;
    const Transform3D placement = GetImagePlacement(image, *owner);
    const std::vector<Vec3D> corners = Corners(*owner);
    for (size_t i = 0; i < corners.size(); ++i)
    {
        // Sides are differences of corners, the last one closing back to the first, so the
        // position of the frame drops out and just direction and length remain.
        const Vec2D a = IntoFrame(placement, corners[i]);
        const Vec2D b = IntoFrame(placement, corners[(i + 1) % corners.size()]);
        sides.push_back(Vec2D{b.x - a.x, b.y - a.y});
    }
    return sides;
}
}  // namespace

void ResetImagePlacement(FaceImage& image, double angle)
{
    // The asked angle has to be set first: the sides below are measured in the placement it gives,
    // which makes the correction relative to it.
    image.SetRotationAngle(angle);
    if (!SnapImageToEdges())
        return;
    if (image.mFlags & FaceImage::kKeepUpright)
    {
        image.SetRotationAngle(FaceImage::SnapUprightAngle(angle));
        // The picture lies at the snapped angle, but the asked one is remembered. RotateImage adds
        // to the remembered angle, so a row of small steps can add up to leave a snapped position
        // instead of being swallowed by it each time.
        image.mRotationAngle = angle;
        return;
    }
    const std::vector<Vec2D> sides = SidesInImagePlane(image);
    double correction = 0.0;
    if (FaceImage::SideSnapCorrection(sides.data(), int(sides.size()), correction))
    {
        image.SetRotationAngle(angle + correction);
        image.mRotationAngle = angle;
    }
}

void SettleImageOnSide(FaceImage& image)
{
    if (!SnapImageToEdges())
        return;
    const double quarter = kPi / 2.0;
    if (image.mFlags & FaceImage::kKeepUpright)
    {
        // Goes to the nearest quarter turn: 100 degrees is 1.11 quarters, which rounds to 1 and
        // settles at 90. Unlike ResetImagePlacement, the earlier asked angle is not put back
        // afterwards.
        image.SetRotationAngle(std::round(image.mSnappedAngle / quarter) * quarter);
        return;
    }
    // The sides are measured as the picture lies now, so the correction is added to the snapped
    // angle, not to the asked one.
    const std::vector<Vec2D> sides = SidesInImagePlane(image);
    double correction = 0.0;
    if (FaceImage::SideSnapCorrection(sides.data(), int(sides.size()), correction, kPi / 4.0))
        image.SetRotationAngle(image.mSnappedAngle + correction);
}

void StandImageUpright(FaceImage& image, const FaceVert& face, const Vec3D& up)
{
    if (image.mProjection != FaceImage::kProjectEachFace || (image.mFlags & FaceImage::kKeepUpright))
        return;
    // The unturned frame is used, not GetImagePlacement, so the angle found below is an absolute
    // one and does not depend on how the picture was turned before.
    const Transform3D frame = ImageFaceFrame(image, face);
    Vec3D x, y, n, across;
    frame.m.GetColumn(x, 0);
    frame.m.GetColumn(y, 1);
    frame.m.GetColumn(n, 2);
    // The picture's x axis runs across the up direction, as seen from the face's front.
    Vec3Cross(across, up, n);
    // A face square to the up direction has no upright position, and its picture keeps its angle.
    if (Vec3IsZero(across, kTol) || !Vec3Normalize(across))
        return;
    // The angle of the across direction within the face frame: across along y gives atan2(1, 0), a
    // quarter turn.
    ResetImagePlacement(image, std::atan2(Vec3Dot(across, y), Vec3Dot(across, x)));
}

void RotateImage(FaceImage& image, double increment)
{
    const FaceVert* owner = ImageOwnerFace(image);
    // ImageFaceFrame points the z axis of a mirrored face the other way, so the same turn needs
    // the opposite sign.
    if (owner && IsMirrorType(*owner))
        increment = -increment;
    ResetImagePlacement(image, image.mRotationAngle + increment);
}

void FitImageAroundFace(FaceImage& image, const FaceVert& face, FaceReach reach)
{
    image.mStretch = 1.0;
    Box2D box;
    // The box is measured along the turned picture's axes, so the fit depends on the angle: a unit
    // square seen at 45 degrees needs a box 1.414 wide.
    AddFaceExtent(GetImagePlacement(image, face), face, box, reach);
    SizeToBox(image, box);
}

void FitImageAroundSameImage(FaceImage& image, const FaceVert& face, FaceReach reach)
{
    // With a frame for each face there is no common plane to gather several faces in, so this face
    // is fitted alone.
    if (image.mProjection == FaceImage::kProjectEachFace || !face.mList)
    {
        FitImageAroundFace(image, face, reach);
        return;
    }
    image.mStretch = 1.0;
    Box2D box;
    const Transform3D placement = GetImagePlacement(image, face);
    // Faces belong together when they hold the very same FaceImage object. If none does, the box
    // stays empty and SizeToBox leaves the size as it was.
    for (const FaceVert* f = face.mList->mFirst; f; f = f->mNext)
        if (f->mImage.Get() == &image)
            AddFaceExtent(placement, *f, box, reach);
    SizeToBox(image, box);
}

void FitImageAroundFaceCircle(FaceImage& image, const FaceVert& face, FaceReach reach)
{
    image.mStretch = 1.0;
    double r = 0.0;
    const std::vector<Vec2D> reached = reach ? reach(face) : std::vector<Vec2D>();
    // Reached points are in the face's plane, so their length is the distance from the local
    // frame's origin. Without them the circle is about the centroid.
    for (const Vec2D& p : reached)
        r = std::max(r, std::hypot(p.x, p.y));
    if (reached.empty())
    {
        for (const Vec3D& c : Corners(face))
        {
            Vec3D d;
            Vec3Sub(d, c, face.mCentroid);
            r = std::max(r, Vec3Length(d));
        }
    }
    const double d = 2.0 * r;
    if (!(d > 0.0))
        return;
    // The image's shorter side spans the circle.
    if (image.GetWidth() > 1.0)
        image.mHeight = d;
    else
        image.SetScale(d);
    image.mUOffset = 0.0;
    image.mVOffset = 0.0;
    if (!reached.empty())
    {
        // The reached circle is centred on the local frame's origin, which need not be the origin
        // of the image frame, so the offsets carry the picture there. This comes after the sizing,
        // as they are fractions of it.
        const Vec2D centre = IntoFrame(GetImagePlacement(image, face), face.GetLocalFrame(false).t);
        image.mUOffset = centre.x / image.GetScale();
        image.mVOffset = centre.y / image.mHeight;
    }
}

void FitImageAroundModel(FaceImage& image, const FaceVert& face, const Poly& poly, const std::vector<Vec3D>* points)
{
    // A face with no finite corner is left untouched, its stretch included.
    if (Corners(face).empty())
        return;
    image.mStretch = 1.0;
    const Transform3D placement = GetImagePlacement(image, face);
    Box2D box;
    if (points && !points->empty())
    {
        // Points handed in replace the model's own corners altogether.
        for (const Vec3D& p : *points)
            box.Add(IntoFrame(placement, p));
        SizeToBox(image, box);
        return;
    }
    // The corners of the shown side are the elements of the other list.
    const ElemList* corners = face.mList == &poly.mFaces ? static_cast<const ElemList*>(&poly.mVerts)
                                                         : static_cast<const ElemList*>(&poly.mFaces);
    for (const FaceVert* v = corners->mFirst; v; v = v->mNext)
        if (!(v->mFlags & FaceVert::kHemi))
            box.Add(IntoFrame(placement, v->mPoint));
    SizeToBox(image, box);
}

void FitImageAroundModelSphere(FaceImage& image, const FaceVert& face, Poly& poly, double radius)
{
    image.mStretch = 1.0;
    // Without a positive radius, a vertex element takes the model's radius and a face takes 1,
    // which makes a diameter of 2.
    const double r = radius > 0.0 ? radius : face.IsVert() ? poly.GetRadius() : 1.0;
    SizeToDiameter(image, 2.0 * r);
    image.mUOffset = 0.0;
    image.mVOffset = 0.0;
}

void FitImageWithinFace(FaceImage& image, const FaceVert& face, FaceReach reach)
{
    image.mStretch = 1.0;
    std::vector<Vec3D> corners3 = Corners(face);
    Vec3D centre = face.mCentroid;
    // A face reaching further is the outline of what it reaches, about its plane's centre.
    if (std::vector<Vec2D> reached = reach ? reach(face) : std::vector<Vec2D>(); reached.size() >= 3)
    {
        // Three points at least are needed here, or the face's own corners stand. The outline puts
        // the reached points in ring order, as the search below walks from corner to corner, and
        // the centre moves with them.
        const Transform3D local = face.GetLocalFrame(false);
        corners3.clear();
        for (const Vec2D& p : ConvexOutline2D(std::move(reached)))
        {
            Vec3D q;
            local.Apply(q, Vec3D{p.x, p.y, 0.0});
            corners3.push_back(q);
        }
        centre = local.t;
    }
    if (corners3.size() < 3)
        return;
    const Transform3D placement = GetImagePlacement(image, face);
    const Vec2D c = IntoFrame(placement, centre);
    const double a = image.GetWidth();
    if (!(a > 0.0))
        return;
    std::vector<Vec2D> corners;
    double extent = 0.0;
    for (const Vec3D& p : corners3)
    {
        corners.push_back(IntoFrame(placement, p));
        extent = std::max({extent, std::fabs(corners.back().x - c.x), std::fabs(corners.back().y - c.y)});
    }
    // Larger than the distance of any corner from the centre along either axis, so the diagonals
    // run out past the whole outline. The half sizes keep the picture's proportion a, the shorter
    // being R.
    const double R = 1.0 + extent;
    const Vec2D half = a >= 1.0 ? Vec2D{R * a, R} : Vec2D{R, R / a};
    // The rising and the falling diagonal of the largest rectangle.
    const Vec2D diagonals[2][2] = {{{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}},
                                   {{c.x - half.x, c.y + half.y}, {c.x + half.x, c.y - half.y}}};
    double best = std::numeric_limits<double>::max();
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const Vec2D& p = corners[i];
        const Vec2D& q = corners[(i + 1) % corners.size()];
        // A growing rectangle first meets a rising side with a corner on its falling diagonal, and
        // a falling side with one on its rising diagonal. Level and upright sides give a product
        // of 0 and take the rising one.
        const bool rising = (q.x - p.x) * (q.y - p.y) > 0.0;
        const Vec2D* diagonal = diagonals[rising ? 1 : 0];
        Vec2D hit;
        double d2;
        if (SegmentIsectSegment2D(p, q, diagonal[0], diagonal[1], kTol, &hit) == kSegCross)
            d2 = (hit.x - c.x) * (hit.x - c.x) + (hit.y - c.y) * (hit.y - c.y);
        else
        {
            // The side misses the diagonal, so its first corner is the limit: the rectangle that
            // has this corner on its border is measured by half its diagonal, squared. With a = 2,
            // dx = 4 and dy = 1, 4 exceeds 2, so the half width is 4, the half height 2, and d2 =
            // 16 * 1.25 = 20. The test on dy comes first to keep the division from a zero.
            const double dx = p.x - c.x, dy = p.y - c.y;
            if (std::fabs(dy) <= kTol || a < std::fabs(dx / dy))
                d2 = dx * dx * (1.0 / (a * a) + 1.0);
            else
                d2 = dy * dy * (a * a + 1.0);
        }
        best = std::min(best, d2);
    }
    // Nothing fits about a centre that lies on the outline, so the size stays.
    if (!(best > 0.0) || best == std::numeric_limits<double>::max())
        return;
    // Half the diagonal squared is h * h * (a * a + 1) for half height h. A best of 20 with a = 2
    // gives h = 2 and a height of 4.
    image.mHeight = 2.0 * std::sqrt(best / (a * a + 1.0));
    image.mUOffset = c.x / image.GetScale();
    image.mVOffset = c.y / image.mHeight;
}

void OrientImageTowards(FaceImage& image, const Vec3D& direction, const FaceVert* selectedFace, bool alignHeight)
{
    Vec3D d = direction;
    if (Vec3IsZero(d, kTol) || !Vec3Normalize(d))
        return;
    Vec3D w;
    const Vec3D normal = selectedFace ? selectedFace->GetNormal() : Vec3D{};
    // Looking straight at the selected face from either side, the picture is lined up with that
    // face's own x axis; otherwise an axis square to the direction is picked.
    if (selectedFace && (Vec3Equal(normal, d, kTol) || Vec3EqualNeg(normal, d, kTol)))
        w = selectedFace->mXAxis;
    else
        w = FaceImage::PerpendicularAxis(d);
    image.OrientTowards(alignHeight, w, d);
}

// ---- Image Mode ----

namespace
{
bool Wraps(const FaceImage& image)
{
    return image.mProjection == FaceImage::kProjectCylindrical || image.mProjection == FaceImage::kProjectSpherical;
}
}  // namespace

Vec2D ImageFramePoint(const FaceImage& image, const FaceVert& face, const Vec3D& point)
{
    const Vec2D local = IntoFrame(GetImagePlacement(image, face), point);
    const double width = image.GetScale();
    // Measured in whole picture widths and heights from the frame's origin, with the picture's
    // offsets left out: x = 2 at a width of 4 is 0.5. A picture without size gives 0 instead of
    // dividing by it.
    Vec2D out{width > 0.0 ? local.x / width : 0.0, image.mHeight > 0.0 ? local.y / image.mHeight : 0.0};
    if (!Wraps(image))
        return out;
    FaceTexMapping mapping;
    image.PrepareTexCoords(mapping, ImageFaceFrame(image, face));
    float uv[2];
    image.ComputeTexCoord(mapping, point, uv, nullptr);
    // Around the axis the flat x means nothing, so the texture coordinate is used, with the offset
    // added to it. A cylinder keeps the flat y from above; a sphere takes its y from the texture
    // as well.
    out.x = double(uv[0]) + image.mUOffset;
    if (image.mProjection == FaceImage::kProjectSpherical)
        out.y = double(uv[1]) * image.mStretch;
    return out;
}

void SetImageOffset(FaceImage& image, double u, double v, double viewRadius)
{
    // Around the axis the offset is a share of a full turn, so 1.25 becomes 0.25.
    if (Wraps(image))
        image.mUOffset = PosFmod(u, 1.0);
    else
    {
        const double width = image.GetScale();
        // Lets the picture go until its near edge is at the view radius: for radius 3 and width 2
        // the limit is 2, which puts the centre at 4 and the near edge at 3.
        const double reach = width > 0.0 ? viewRadius / width + 0.5 : 0.5;
        image.mUOffset = std::clamp(u, -reach, reach);
    }
    const double reach = image.mHeight > 0.0 ? viewRadius / image.mHeight + 0.5 : 0.5;
    image.mVOffset = std::clamp(v, -reach, reach);
}

bool GetWholeImageRect(const FaceImage& image, double viewRadius, double displayScale, double separation,
                       WholeImageRect& rect)
{
    const FaceVert* owner = ImageOwnerFace(image);
    if (!owner)
        return false;
    Transform3D frame = GetImagePlacement(image, *owner);
    double width = image.GetScale();
    double height = image.mHeight;
    double u = image.mUOffset;
    double z = 0.0;
    rect.wraps = Wraps(image);
    if (rect.wraps)
    {
        // A wrapped picture is shown unrolled, as wide as the circumference. A cylinder keeps its
        // own height, while on a sphere the height follows from the picture's proportion.
        width = 2.0 * kPi * viewRadius;
        if (image.mProjection == FaceImage::kProjectSpherical)
        {
            const double a = image.GetWidth();
            height = a > 0.0 ? width / a : width;
        }
        // The image's centre faces the frame's z axis once turned by the offset.
        Transform3D turn;
        turn.SetRotation(1, 2.0 * kPi * u);
        Transform3D turned;
        Transform3D::Multiply(turned, frame, turn);
        frame = turned;
        // The turn has already taken up the offset, so it must not shift the rectangle a second
        // time. The depth puts the rectangle against the surface, at the view radius along z.
        u = 0.0;
        z = viewRadius;
    }
    else if (image.mProjection == FaceImage::kProjectEachFace && separation != 1.0)
    {
        const Transform3D faceFrame = owner->GetLocalFrame(false);
        // Faces drawn apart carry their picture along: a separation of 1.5 adds half of the face
        // frame's origin to the picture's.
        Vec3AddScaled(frame.t, frame.t, separation - 1.0, faceFrame.t);
    }
    if (!(width > 0.0) || !(height > 0.0))
        return false;
    const double x0 = (u - 0.5) * width, x1 = (u + 0.5) * width;
    const double y0 = (image.mVOffset - 0.5) * height, y1 = (image.mVOffset + 0.5) * height;
    // The display scale comes after the frame, so it scales about the model's origin and moves the
    // rectangle as well as sizing it. The normal below is a direction and is not scaled.
    auto place = [&](double x, double y, double depth) {
        Vec3D p;
        frame.Apply(p, Vec3D{x, y, depth});
        Vec3Scale(p, p, displayScale);
        return p;
    };
    // A flipped image's bounds run from u = 1 to 0: the corners stay, the coordinates turn round.
    rect.corner00 = place(x0, y0, z);
    rect.corner10 = place(x1, y0, z);
    rect.corner01 = place(x0, y1, z);
    rect.corner11 = place(x1, y1, z);
    frame.m.GetColumn(rect.normal, 2);
    rect.axisFrom = place(0.0, -1.5 * viewRadius, 0.0);
    rect.axisTo = place(0.0, 1.5 * viewRadius, 0.0);
    return true;
}

std::vector<Vec3D> ImageOutlineInRect(const FaceImage& image, const FaceVert& face, const Vec3D& corner00,
                                      const Vec3D& corner10, const Vec3D& corner01)
{
    std::vector<Vec3D> outline;
    FaceTexMapping mapping;
    image.PrepareTexCoords(mapping, ImageFaceFrame(image, face));
    float minUV[2], maxUV[2];
    image.GetImageBounds(minUV, maxUV);
    // The spans are negative for a flipped image, and the signs cancel in the divisions below:
    // bounds from 1 to 0 turn u = 0.25 into -0.75 / -1 = 0.75.
    const double spanU = double(maxUV[0]) - minUV[0];
    const double spanV = double(maxUV[1]) - minUV[1];
    if (spanU == 0.0 || spanV == 0.0)
        return outline;
    float reference[2];
    image.TexCoordAt(mapping, face.mCentroid, reference, nullptr);
    const bool wraps = Wraps(image);
    // The centroid's coordinate, brought into one turn, is handed on with each corner, so that a
    // face lying over the seam has its corners taken relative to its middle.
    if (wraps)
        reference[0] = PosFmodF(reference[0], 1.0f);
    Vec3D alongU, alongV;
    Vec3Sub(alongU, corner10, corner00);
    Vec3Sub(alongV, corner01, corner00);
    for (const Vec3D& c : Corners(face))
    {
        float uv[2];
        image.TexCoordAt(mapping, c, uv, wraps ? reference : nullptr);
        const double du = (uv[0] - minUV[0]) / spanU;
        const double dv = (uv[1] - minUV[1]) / spanV;
        // Two sides of the rectangle are enough to place a point in it. The shares are not
        // clamped, so a face that reaches past the picture gets an outline past the rectangle.
        Vec3D p = corner00;
        Vec3AddScaled(p, p, du, alongU);
        Vec3AddScaled(p, p, dv, alongV);
        outline.push_back(p);
    }
    return outline;
}

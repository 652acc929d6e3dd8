#include "view/PickCapture.h"

#include "kernel/PickScene.h"
#include "render/GLSelection.h"

#include <utility>

PickCapture::PickCapture(SceneDrawer& pane, PickScene& scene, int pickMask, bool facetsPicked,
                         bool facetPointsPicked)
    : mPane(pane), mScene(scene), mPickMask(pickMask), mFacetsPicked(facetsPicked),
      mFacetPointsPicked(facetPointsPicked)
{
}

void PickCapture::Unheld()
{
    if (mNamed)
        mComplete = false;
}

int PickCapture::SetBlendMode(int mode)
{
    return std::exchange(mBlendMode, mode);
}

bool PickCapture::SetLighting(bool on)
{
    return std::exchange(mLighting, on);
}

bool PickCapture::UseDefaultLights(bool on)
{
    return on ? true : std::exchange(mLighting, false);
}

// Labels name their links themselves, as they are drawn.
void PickCapture::DrawSceneText(uint32_t, const Vec3D&, double, const char*, int, const Vec3D&, const Vec3D*)
{
    mComplete = false;
}

float PickCapture::SetLineWidth(float width)
{
    return std::exchange(mLineWidth, width);
}

void PickCapture::DrawLines(const Vec3D* ends, const float*, int count)
{
    for (int i = 0; i < count; ++i)
        mScene.AddSegment(ends[2 * i], ends[2 * i + 1]);
}

void PickCapture::DrawTriangles(const Vec3D* corners, int count)
{
    if (mCullMode != 0)
        Unheld();
    for (int i = 0; i < count; ++i)
        mScene.AddTriangle(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
}

void PickCapture::DrawLineStrip(const Vec3D* points, int count)
{
    for (int i = 0; i + 1 < count; ++i)
        mScene.AddSegment(points[i], points[i + 1]);
}

float PickCapture::SetPointSize(float size)
{
    return std::exchange(mPointSize, size);
}

void PickCapture::DrawPoints(const Vec3D* points, int count)
{
    for (int i = 0; i < count; ++i)
        mScene.AddPoint(points[i]);
}

void PickCapture::DrawPoints(const Vec3D* points, const float*, int count, float)
{
    DrawPoints(points, count);
}

bool PickCapture::SetPolygonOffsetFill(bool on)
{
    return std::exchange(mPolygonOffset, on);
}

bool PickCapture::SetDepthTest(bool on)
{
    return std::exchange(mDepthTest, on);
}

bool PickCapture::SetDepthMask(bool on)
{
    return std::exchange(mDepthMask, on);
}

void PickCapture::DrawQuadStrip(const Vec3D* points, const Vec3D*, const Vec2D*, int count)
{
    if (mCullMode != 0)
        Unheld();
    for (int i = 0; i + 3 < 2 * count; i += 2)
    {
        mScene.AddTriangle(points[i], points[i + 1], points[i + 3]);
        mScene.AddTriangle(points[i], points[i + 3], points[i + 2]);
    }
}

void PickCapture::DrawTriangleFan(const Vec3D* points, int count)
{
    if (mCullMode != 0)
        Unheld();
    for (int i = 1; i + 1 < count; ++i)
        mScene.AddTriangle(points[0], points[i], points[i + 1]);
}

int PickCapture::SetCullMode(int mode)
{
    return std::exchange(mCullMode, mode);
}

bool PickCapture::IsFacingViewer(const Vec3D& point, const Vec3D& normal)
{
    return mPane.IsFacingViewer(point, normal);
}

Vec3D PickCapture::GetEyePosition() const
{
    return mPane.GetEyePosition();
}

void PickCapture::SetGLSelectionItem(int itemType, int index)
{
    const unsigned name = GLSelectionName(itemType, index);
    mScene.SetName(name);
    mNamed = name != 0;
}

void PickCapture::ClearGLSelectionItem()
{
    mScene.SetName(0);
    mNamed = false;
}

bool PickCapture::AddTriangle(const Vec3D corners[3], const Vec3D&, const float*, unsigned, double scale, FaceImage*,
                              const FaceTexMapping*, const Vec3D*)
{
    if (mCullMode != 0)
        Unheld();
    Vec3D t[3];
    for (int i = 0; i < 3; ++i)
        Vec3Scale(t[i], corners[i], scale);
    mScene.AddTriangle(t[0], t[1], t[2]);
    return true;
}

void* PickCapture::ShellView() const
{
    return mPane.ShellView();
}

int PickCapture::ViewTypeCode() const
{
    return mPane.ViewTypeCode();
}

bool PickCapture::AllWhiteMode() const
{
    return mPane.AllWhiteMode();
}

float PickCapture::LineScale() const
{
    return mPane.LineScale();
}

float PickCapture::PointScale() const
{
    return mPane.PointScale();
}

double PickCapture::PixelsPerUnit2D() const
{
    return mPane.PixelsPerUnit2D();
}

int PickCapture::PushedBlendDepth() const
{
    return mPane.PushedBlendDepth();
}

double PickCapture::GetViewRadius(int mode) const
{
    return mPane.GetViewRadius(mode);
}

bool PickCapture::ShowsDual() const
{
    return mPane.ShowsDual();
}

Poly* PickCapture::DrawnModel() const
{
    return mPane.DrawnModel();
}

const View4D* PickCapture::GetView4D() const
{
    return mPane.GetView4D();
}

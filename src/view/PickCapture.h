#pragma once

#include "kernel/SceneDrawer.h"

class PickScene;

// Stands in for a pane while the model's drawing code draws for a pick: what it draws under a name
// goes into a PickScene instead of OpenGL, and the questions the code asks go to the pane, which
// answers as in a pick. A named primitive the scene cannot hold exactly (text, spheres, rods,
// culled faces) marks the capture incomplete, and the pane then picks by drawing.
class PickCapture : public SceneDrawer
{
public:
    PickCapture(SceneDrawer& pane, PickScene& scene, int pickMask, bool facetsPicked, bool facetPointsPicked);

    bool IsComplete() const { return mComplete; }

    void SetColor3f(float, float, float) override {}
    void SetColor4f(float, float, float, float) override {}
    void SetMaterialColor4f(float, float, float, float) override {}
    int SetBlendMode(int mode) override;
    void SetDepthMode(bool on) override { mDepthMode = on; }
    bool GetDepthMode() const override { return mDepthMode; }
    bool SetLighting(bool on) override;
    bool UseDefaultLights(bool on) override;
    void UseRainbowLights(bool) override {}
    void DisableTexture() override {}
    void ApplyFontTextureState() override {}
    void DrawCircle3D(const Vec3D&, const Vec3D&, double, int, bool, const Vec3D*) override { Unheld(); }
    void DrawSceneText(uint32_t, const Vec3D&, double, const char*, int, const Vec3D&, const Vec3D*) override;
    void DrawAxisTriad(const char*, const Vec3D&, const Vec3D&, const Vec3D&, const Vec3D&, double,
                       const ColorRGB*) override
    {
        Unheld();
    }
    void DrawDoubleArrow(const Vec3D&, const Vec3D&, double) override { Unheld(); }
    float SetLineWidth(float width) override;
    void DrawLines(const Vec3D* ends, const float* rgba, int count) override;
    void DrawTriangles(const Vec3D* corners, int count) override;
    void SetNormal(const Vec3D&) override {}
    void DrawLineStrip(const Vec3D* points, int count) override;
    float SetPointSize(float size) override;
    void DrawPoints(const Vec3D* points, int count) override;
    void DrawPoints(const Vec3D* points, const float* rgba, int count, float size) override;
    bool SetPolygonOffsetFill(bool on) override;
    bool SetDepthTest(bool on) override;
    bool SetDepthMask(bool on) override;
    void DrawRasterText(const char*, const Vec3D&) override { mComplete = false; }
    void DrawTextAtPoint(const char*, const Vec2D&, int) override { mComplete = false; }
    void DrawSphere(const Vec3D&, double) override { Unheld(); }
    void DrawCylinder(const Vec3D&, const Vec3D&, double, double, const Vec3D*, int) override { Unheld(); }
    void DrawQuadStrip(const Vec3D* points, const Vec3D* normals, const Vec2D* tex, int count) override;
    void DrawTriangleFan(const Vec3D* points, int count) override;
    int SetCullMode(int mode) override;
    bool IsFacingViewer(const Vec3D& point, const Vec3D& normal) override;
    Vec3D GetEyePosition() const override;
    void SetGLSelectionItem(int itemType, int index) override;
    void ClearGLSelectionItem() override;
    bool AddTriangle(const Vec3D corners[3], const Vec3D& normal, const float rgba[4], unsigned flags, double scale,
                     FaceImage* image, const FaceTexMapping* mapping, const Vec3D* texPoints) override;
    void* ShellView() const override;
    bool IsPicking() const override { return true; }
    int PickMask() const override { return mPickMask; }
    bool FacetsPicked() const override { return mFacetsPicked; }
    bool FacetPointsPicked() const override { return mFacetPointsPicked; }
    bool IsPrinting() const override { return false; }
    int ViewTypeCode() const override;
    bool AllWhiteMode() const override;
    float LineScale() const override;
    float PointScale() const override;
    double PixelsPerUnit2D() const override;
    int PushedBlendDepth() const override;
    double GetViewRadius(int mode) const override;
    bool ShowsDual() const override;
    Poly* DrawnModel() const override;
    const View4D* GetView4D() const override;
    void Draw2DDiagram(const Vec3D*, int) override { Unheld(); }

private:
    // A primitive drawn under a name that the scene does not hold.
    void Unheld();

    SceneDrawer& mPane;
    PickScene& mScene;
    int mPickMask = 0;
    bool mFacetsPicked = false;
    bool mFacetPointsPicked = false;
    bool mNamed = false;
    bool mComplete = true;
    int mCullMode = 0;
    int mBlendMode = 0;
    bool mDepthMode = true;
    bool mLighting = true;
    float mLineWidth = 1.0f;
    float mPointSize = 1.0f;
    bool mPolygonOffset = true;
    bool mDepthTest = true;
    bool mDepthMask = true;
};

#pragma once

#include "document/AppShell.h"
#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneParameters.h"
#include "kernel/Transform3D.h"
#include "kernel/ViewTypes.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "platform/GLCanvasWindow.h"
#include "platform/ToolBarEx.h"
#include "render/BackgroundImageSettings.h"
#include "render/KitStyle.h"
#include "render/OpenGLView.h"
#include "ui/InfoBar.h"
#include "ui/TourBar.h"
#include "ui/MainFrameFixture.h"
#include "ui/PaneLayout.h"
#include "view/BackgroundImage.h"
#include "view/PaneFrame.h"
#include "view/PolyView.h"
#include "view/ViewDisplayOptions.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

// A shown main window whose panes are the program's model panes, with the program's shell, scripted
// services and the display settings put back after each test.
class PaneFixture : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        // The pane tests sample their pane on a grid of pixels: they keep the pane size they were
        // written for, which the toolbars and the Model Info bar would take from.
        for (int bar = 0; bar < kNumMainToolBars; ++bar)
            mFrame->GetDockManager().GetPane(mFrame->GetToolBar(bar)).Hide();
        mFrame->GetDockManager().GetPane(mFrame->GetInfoBar()).Hide();
        mFrame->GetDockManager().GetPane(mFrame->GetTourBar()).Hide();
        mFrame->GetDockManager().Update();
        Pump();
        // Every test starts from one pane, whatever the layout the last one left.
        if (GetCurrentLayoutIndex() != kLayout1)
        {
            mFrame->SetLayout(kLayout1);
            PumpEventsUntil([] {
                auto* pane = dynamic_cast<OpenGLView*>(NewView::GetFirstView());
                return pane && pane->IsShownOnScreen() && pane->GetCanvas()->GetClientSize().x > 900;
            });
            Pump();
        }
        mPreviousShell = SetShell(&mShell);
        mTransitions = AreTransitionsEnabled();
        EnableTransitions(false);
        mElementOptions = GetElementDisplayOptions();
        mViewOptions = GetViewDisplayOptions();
        mBackground = GetBackgroundImageSettings();
        mScene = GetSceneParameters();
        mRender = GetRenderSettings();
    }

    void TearDown() override
    {
        if (!IsSkipped())
        {
            SetKitStyle(false, GetCurrentPoly());
            EnableTransitions(mTransitions);
            GetElementDisplayOptions() = mElementOptions;
            GetViewDisplayOptions() = mViewOptions;
            GetBackgroundImageSettings() = mBackground;
            GetSceneParameters() = mScene;
            GetRenderSettings() = mRender;
            OpenGLView::ViewsLocked() = false;
        }
        MainFrameFixture::TearDown();
        if (mPreviousShell || !IsSkipped())
            SetShell(mPreviousShell);
    }

    static CPolyView* Pane(int i)
    {
        int k = 0;
        for (NewView* v = NewView::GetFirstView(); v; v = v->next, ++k)
            if (k == i)
                return dynamic_cast<CPolyView*>(v);
        return nullptr;
    }

    // The library model of the configuration or name as the current model, at rest.
    Poly* OpenModel(const char* name)
    {
        const LibraryEntry* entry = FindLibraryEntry(name, nullptr, false);
        EXPECT_NE(entry, nullptr) << name;
        if (!entry || !mDocument->OpenLibraryModel(entry))
            return nullptr;
        mDocument->FinishAllTransitions();
        return GetCurrentPoly();
    }

    // The first pane showing the model on black, to be fitted at its next frame.
    static CPolyView* ShowFitted(Poly* poly)
    {
        CPolyView* pane = Pane(0);
        pane->SetViewType(kViewTypePoly, false);
        NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
        pane->RequestFit(1);
        poly->mFlags |= Poly::kRecolorFaceDiagrams;
        return pane;
    }

    // Brings the camera nearer (zoom < 1) or farther along its line of sight.
    static void ScaleCameraDistance(CPolyView* pane, double zoom)
    {
        Transform3D camera;
        pane->GetCameraTransform(camera);
        Vec3Scale(camera.t, camera.t, zoom);
        pane->SetCameraTransform(camera);
    }

    using Frame = PaneFrame;
    static Frame DrawAndRead(CPolyView* pane) { return DrawPaneAndRead(pane); }

    // Shapes placed from the shared ones differ from those drawn in place by rounding only: a shade
    // on at most the share of the lit pixels, and a rare edge pixel more.
    static void ExpectLooksAsDrawnInPlace(const Frame& inPlace, const Frame& shared, double shadedShare)
    {
        ASSERT_EQ(inPlace.width, shared.width);
        ASSERT_EQ(inPlace.height, shared.height);
        int shade = 0, more = 0;
        for (int y = 0; y < shared.height; ++y)
            for (int x = 0; x < shared.width; ++x)
            {
                int most = 0;
                for (int k = 0; k < 3; ++k)
                    most = std::max(most, std::abs(int(shared.At(x, y)[k]) - int(inPlace.At(x, y)[k])));
                shade += most > 0 && most <= 2;
                more += most > 2;
            }
        const int lit = inPlace.CountLit(0, 0, inPlace.width, inPlace.height);
        EXPECT_GT(lit, 2000);
        EXPECT_LE(shade + more, shadedShare * lit);
        EXPECT_LE(more, 60);
    }

    // Where a model point lands in the pixels of the frame drawn last (y up, as read).
    static void ProjectToPixel(CPolyView* pane, const Vec3D& p, int& x, int& y)
    {
        Vec3D w;
        pane->ProjectToWindow(w, p);
        x = int(std::lround(w.x));
        y = int(std::lround(pane->GetViewport()[3] - w.y));
    }

    // Turns the camera about the origin, at its distance, to look at it from the direction of the
    // point; up is y unless the point lies near it.
    static void TurnCameraToLookFrom(CPolyView* pane, const Vec3D& point)
    {
        Transform3D camera;
        pane->GetCameraTransform(camera);
        const double distance = Vec3Length(camera.t);
        Vec3D back = point;
        Vec3Normalize(back);
        Vec3D up{0.0, 1.0, 0.0};
        if (std::fabs(Vec3Dot(up, back)) > 0.9)
            up = Vec3D{1.0, 0.0, 0.0};
        Vec3D right;
        Vec3Cross(right, up, back);
        Vec3Normalize(right);
        Vec3Cross(up, back, right);
        camera.m.SetColumns(right, up, back);
        Vec3Scale(camera.t, back, distance);
        pane->SetCameraTransform(camera);
    }

    // The same, and a frame drawn.
    static void LookAt(CPolyView* pane, const Vec3D& point)
    {
        TurnCameraToLookFrom(pane, point);
        DrawAndRead(pane);
    }

    // The pane's client pixel (y down, as the mouse gives it) of a point as drawn.
    static wxPoint ClientPixelOfDrawn(CPolyView* pane, const Vec3D& drawn)
    {
        Vec3D w;
        pane->ProjectToWindow(w, drawn);
        return wxPoint(int(std::lround(w.x)), int(std::lround(w.y)));
    }

    // The same for a model point, which is drawn at the model's display scale.
    static wxPoint ClientPixel(CPolyView* pane, const Poly& poly, const Vec3D& p)
    {
        Vec3D q;
        Vec3Scale(q, p, poly.mDisplayScale);
        return ClientPixelOfDrawn(pane, q);
    }

    // A click with a key held, as the keyboard and pointer give it.
    static void ClickWith(CPolyView* pane, int key, wxPoint client, int button, const std::function<bool()>& done)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(pane->GetCanvas()->ClientToScreen(client));
        Pump();
        sim.KeyDown(key);
        Pump();
        sim.MouseDown(button);
        sim.MouseUp(button);
        EXPECT_TRUE(PumpEventsUntil(done)) << "the click did not act";
        sim.KeyUp(key);
        Pump();
        // Away from the model, so that a later click is no double click.
        sim.MouseMove(pane->GetCanvas()->ClientToScreen(wxPoint(4, 4)));
        Pump();
    }

    ScopedScriptedServices mScripted;
    AppShell mShell;
    Shell* mPreviousShell = nullptr;
    bool mTransitions = true;
    ElementDisplayOptions mElementOptions;
    ViewDisplayOptions mViewOptions;
    BackgroundImageSettings mBackground;
    SceneParameters mScene;
    RenderSettings mRender;
};

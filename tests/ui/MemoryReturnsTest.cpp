// Heavy use of the main window, then the undo list and the memories emptied and the cube opened:
// what the models, their nets, diagrams and caches took comes back to the heap.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "document/UndoList.h"
#include "kernel/FreedMemory.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "model/MemorySlots.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "render/ContextRenewal.h"
#include "render/TranslucentQueue.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/PaneLayout.h"
#include "view/PolyView.h"

#include <wx/modalhook.h>

#include <malloc.h>

#include <cstdio>

namespace memory_returns_test
{
namespace
{
// Every dialog of the road (Zonohedrify) taken with what it offers.
class AcceptEveryDialog : public wxModalDialogHook
{
public:
    AcceptEveryDialog() { Register(); }
    ~AcceptEveryDialog() override { Unregister(); }

protected:
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override {}
};

// Bytes the program holds from the heap, its free pages handed back first.
double HeldMegabytes()
{
    malloc_trim(0);
    return double(HeapBytesInUse()) / (1024.0 * 1024.0);
}

class MemoryReturnsTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        mServices.services.cancelUnanswered = true;
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            ClearMemorySlots();
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
        }
        MainFrameFixture::TearDown();
    }

    void Open(const char* name)
    {
        const LibraryEntry* entry = FindLibraryEntry(name, nullptr, false);
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_TRUE(mDocument->OpenLibraryModel(entry, false, false)) << name;
        Pump();
    }
    void Send(int id)
    {
        RunCommand(id);
        Pump();
    }
    void Panes(std::initializer_list<int> types)
    {
        mFrame->SetLayout(kLayout4Grid);
        Pump();
        size_t k = 0;
        for (int type : types)
        {
            std::vector<ModelPane*> panes = MainFrameFixture::Panes();
            if (k < panes.size())
                if (auto* view = dynamic_cast<CPolyView*>(panes[k]))
                    view->SetViewType(type, false);
            ++k;
        }
        Repaint();
    }
    // The heap at a stage of the road, for whoever reads the log of a failure.
    static void Note(const char* what) { std::printf("%-30s %8.1f MB\n", what, HeldMegabytes()); }

    // Empties what the user can empty and opens the cube in one pane.
    double Emptied()
    {
        Send(kCmdClearAllMemories);
        ClearMemorySlots();
        ClearUndoList();
        mFrame->SetLayout(kLayout1);
        Pump();
        Open("Cube");
        ClearUndoList();
        Repaint();
        // As the idle step does once the program has settled.
        CPolyApp::HandBackFreedMemory();
        Repaint();
        return HeldMegabytes();
    }

    void Repaint()
    {
        mFrame->Refresh();
        mFrame->Update();
        Pump();
    }

    // What the panes draw in turn: balls and rods, labels of every kind, stereo pairs, kit colours.
    void DrawingRoad()
    {
        const int toggles[] = {kCmdShowVertices, kCmdShowEdges, kCmdGeomagStyle, kCmdShowSymmetryAxes,
                               kCmdShowVertexAngles, kCmdRainbowColorMode};
        const int choices[] = {kCmdKitEdgeMetallicBlue, kCmdKitEdgePastelLemon, kCmdStereoRedCyan,
                               kCmdStereoRedGreen, kCmdStereoOff, kCmdDiagnosticsAllNumbers,
                               kCmdDiagnosticsFaceNumbers, kCmdDiagnosticsEdgeTypeNumbers,
                               kCmdDiagnosticsVertexNumbers, kCmdDiagnosticsFaceletNumbers, kCmdDiagnosticsNone};
        for (int id : toggles)
        {
            Send(id);
            Repaint();
            for (int choice : choices)
            {
                Send(choice);
                Repaint();
            }
        }
        // Each toggle again: the options as they were.
        for (int id : toggles)
            Send(id);
    }

    void Road()
    {
        Open("Icosahedron");
        Panes({kViewTypePoly, kViewTypeNet2D, kViewTypeNet3D, kViewTypeFace});
        Send(kCmdZonohedrify);
        Send(kCmdPutInMemory2);
        mServices.services.PushAnswer(14);
        Send(kCmdCreateGeodesicSphere);
        Send(kCmdPutInMemory1);
        Send(kCmdUndo);
        Send(kCmdUndo);
        Send(kCmdRedo);
        Note("geodesic sphere, zonohedron");
        Open("Great Icosahedron");
        Panes({kViewTypeUniStellation, kViewTypeStelDiagram, kViewTypeCellDiagram, kViewTypeStelFace});
        Send(kCmdNextStellation);
        Send(kCmdFinalStellation);
        Send(kCmdArrangeIcosahedral2);
        Send(kCmdArrangeIcosahedral3);
        Send(kCmdPutInMemory3);
        Note("stellations, arrangements");
        Open("Snub Dodecahedron");
        Panes({kViewTypePoly, kViewTypeDual, kViewTypePolyAndDual, kViewTypeUniStellation});
        DrawingRoad();
        Note("drawing road");
        Open("2-Tes, 8-cell, Tesseract");
        Panes({kViewTypePoly, kViewTypeFace, kViewTypeVertexFigure, kViewTypeSlice});
        Send(kCmdTruncate4D);
        Send(kCmdPutInMemory4);
        Send(kCmdSwapWithMemory1);
        Note("4D, sphere swapped in");
    }

    ScopedScriptedServices mServices;
    AcceptEveryDialog mDialogs;
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    DocumentSettings mSaved;
};
}  // namespace

TEST_F(MemoryReturnsTest, HeavyRoadGivesItsMemoryBack)
{
    ContextRenewal::Reset();
    Open("Cube");
    const double start = Emptied();
    std::printf("start %.1f MB\n", start);
    Road();
    const double after = Emptied();
    std::printf("after the road %.1f MB\n", after);
    // The cube, the window and the caches made once take about ten megabytes; the GL driver's
    // programs for the road's drawing, kept with the panes' contexts, took some eighty more.
    EXPECT_LT(after - start, 32.0) << "held " << start << " MB at the start, " << after << " MB after";
}

// A frame of a large translucent model queues its triangles in a pool kept for the next frame; the
// room goes once a change of model has settled.
TEST_F(MemoryReturnsTest, TheTranslucentTrianglesRoomGoesWhenAModelChangeSettles)
{
    const Vec3D corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float rgba[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 50000; ++i)
        TranslucentQueue::AddTriangle(corners, Vec3D{0, 0, 1}, rgba, 0, 1.0, nullptr, nullptr, nullptr);
    ASSERT_EQ(CountAllQueuedTriangles(), 50000);
    // As a flush leaves it: empty, its room kept.
    ResetTranslucentQueue();
    EXPECT_GE(TranslucentQueueRoom(), 50000u);
    Open("Cube");
    CPolyApp::HandBackFreedMemory();
    EXPECT_LT(TranslucentQueueRoom(), 5000u);
}

}  // namespace memory_returns_test

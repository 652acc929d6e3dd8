#include "RandomUseWalk.h"

#include "document/ModelFileNames.h"
#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "document/UndoList.h"
#include "kernel/ProgramClock.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "library/SceneFile.h"
#include "model/MemorySlots.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "render/NewView.h"
#include "ui/Commands.h"
#include "ui/LiveDialog.h"
#include "ui/MainFrame.h"
#include "ui/PaneLayout.h"
#include "platform/GLCanvasWindow.h"
#include "view/PolyView.h"

#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <set>
#include <utility>

namespace
{
using StepClock = std::chrono::steady_clock;

double SecondsSince(StepClock::time_point start)
{
    return std::chrono::duration<double>(StepClock::now() - start).count();
}

// Seconds past the end of any transition a step can start: the walk waits for it as a user would.
constexpr double kLongAfterAnyTransition = 1e6;

// The view types in index order: a pane's title menu offers them.
constexpr int kViewTypes[] = {
    kViewTypePoly, kViewTypeDual, kViewTypePolyAndDual, kViewTypeUniStellation, kViewTypeDualStellation,
    kViewTypeFacetPreview, kViewTypeCompound, kViewTypeFace, kViewTypeStelFace, kViewTypeStelDiagram,
    kViewTypeCellDiagram, kViewTypeVertexFigure, kViewTypeFacetDiagram, kViewTypeSlice, kViewTypeNet2D,
    kViewTypeNet3D, kViewTypeMorphSizing, kViewTypeMorphTruncating, kViewTypeMorphAugmentation,
    kViewTypeMorphWithRects, kViewTypeMorphTiltQuads, kViewTypeMorphTiltTris, kViewTypeMorphViaCompound,
    kViewTypeMorphViaRectified, kViewTypeMorphViaSnub};
constexpr int kNumViewTypes = int(sizeof kViewTypes / sizeof kViewTypes[0]);
static_assert(kViewTypes[kViewTypeIndexMorphAugmentation] == kViewTypeMorphAugmentation);

// Commands the walk never gives: printing needs a printer, and Exit ends the walk.
bool Excluded(int id)
{
    switch (id)
    {
    case kCmdFilePrint:
    case kCmdFilePrintTestPage:
    case kCmdFilePrintSetup:
    case kCmdAppExit:
    // Undo and Redo are steps of their own, checked against what they give back.
    case kCmdUndo:
    case kCmdRedo:
    case kCmdEditUndo:
    case kCmdEditRedo:
        return true;
    default:
        return false;
    }
}

// Whether the step under way answers dialogs with Cancel rather than with their defaults.
bool gCancelDialogs = false;

// Answers every modal dialog as a user in a hurry does. The toolkit's own dialogs (messages,
// files, colours) are answered without showing; the program's own are shown and their OK pressed,
// so that their own OK handling runs; one that stays open is cancelled.
class AnswerEveryDialog : public wxModalDialogHook
{
public:
    AnswerEveryDialog() { Register(); }
    ~AnswerEveryDialog() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        const int answer = gCancelDialogs ? wxID_CANCEL : wxID_OK;
        if (answer == wxID_CANCEL || wxString(dialog->GetClassInfo()->GetClassName()) != "wxDialog")
            return answer;
        dialog->CallAfter([dialog] {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog);
            dialog->ProcessWindowEvent(ok);
            if (dialog->IsModal())
                dialog->CallAfter([dialog] {
                    if (dialog->IsModal())
                        dialog->EndModal(wxID_CANCEL);
                });
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

AnswerEveryDialog& DialogAnswers()
{
    static AnswerEveryDialog answers;
    return answers;
}

void Pump(int rounds)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    for (int i = 0; i < rounds; ++i)
    {
        // Bounded: a pane that animates asks for paints without end.
        for (int events = 0; events < 100 && loop.Pending(); ++events)
            loop.Dispatch();
        loop.YieldFor(wxEVT_CATEGORY_ALL);
        if (wxTheApp)
            wxTheApp->ProcessIdle();
    }
}

std::vector<CPolyView*> Panes()
{
    std::vector<CPolyView*> panes;
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
        if (auto* pane = dynamic_cast<CPolyView*>(v))
            panes.push_back(pane);
    return panes;
}

CPolyView* ActivePane()
{
    return dynamic_cast<CPolyView*>(NewView::GetActiveView());
}

int UndoableSteps()
{
    bool more = false;
    return int(UndoHistoryTexts(true, more).size());
}

// The bytes the program holds: blocks given out and not given back, in every arena and mapped
// apart. Free blocks the arenas keep are not in it (a counting allocator agreed within a few
// percent). Under a heap profiler it counts the profiler's own tables too.
int64_t HeapInUseKb()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return int64_t((info.uordblks + info.hblkhd) / 1024);
}

// Arguments of a token after its letter, split at ':'.
std::vector<int> Numbers(const std::string& text)
{
    std::vector<int> numbers;
    size_t at = 0;
    while (at <= text.size())
    {
        const size_t end = std::min(text.find(':', at), text.size());
        if (end == at)
            return {};
        numbers.push_back(std::atoi(text.substr(at, end - at).c_str()));
        at = end + 1;
    }
    return numbers;
}

// The scripted services' calls of a kind whose caption is the caption.
std::vector<std::string> CallTexts(const ScriptedServices& services, const char* caption)
{
    std::vector<std::string> texts;
    for (const ScriptedServices::Call& call : services.calls)
        if (call.caption == caption)
            texts.push_back(call.text);
    return texts;
}
}  // namespace

RandomUseWalk::RandomUseWalk(CPolyDoc& document, CMainFrame& frame, ScriptedServices& services, std::string folder,
                             RandomUseLimits limits, Report report)
    : mDocument(document),
      mFrame(frame),
      mServices(services),
      mFolder(std::move(folder)),
      mLimits(limits),
      mReport(std::move(report)),
      mStartLayout(GetCurrentLayoutIndex())
{
    DialogAnswers();
    LiveDialog::SetIdleHook([](LiveDialog& live) { live.EndLive(gCancelDialogs ? wxID_CANCEL : wxID_OK); });
    std::filesystem::create_directories(mFolder + "/saved");
}

bool RandomUseWalk::Enabled(int id)
{
    wxUpdateUIEvent update(id);
    update.SetEventObject(&mFrame);
    mFrame.ProcessWindowEvent(update);
    return !update.GetSetEnabled() || update.GetEnabled();
}

std::vector<int> RandomUseWalk::EnabledCommands()
{
    const CommandTable& table = GetCommandTable();
    std::vector<int> ids;
    for (size_t i = 0; i < table.count; ++i)
    {
        const CommandInfo& command = table.entries[i];
        if (command.text && !Excluded(command.id) && Enabled(command.id))
            ids.push_back(command.id);
    }
    return ids;
}

void RandomUseWalk::RunCommand(int id)
{
    wxCommandEvent run(wxEVT_MENU, id);
    run.SetEventObject(&mFrame);
    mFrame.ProcessWindowEvent(run);
}

void RandomUseWalk::Settle(int rounds)
{
    Pump(rounds);
    mDocument.AdvanceTransitions(GetElapsedSeconds(true) + kLongAfterAnyTransition);
    Pump(1);
}

std::string RandomUseWalk::DescribeStep(const std::string& written)
{
    const size_t tilde = written.find('~');
    if (tilde != std::string::npos)
        return DescribeStep(written.substr(0, tilde)) + ", cancelled at progress pump " + written.substr(tilde + 1);
    const std::string& token = written;
    if (token.empty())
        return std::string();
    const int number = std::atoi(token.c_str() + 1);
    switch (token[0])
    {
    case 'c':
    {
        const CommandInfo* command = GetCommandTable().Find(number);
        if (!command)
            return "command " + std::to_string(number);
        std::string path;
        for (const char* c = command->menuPath ? command->menuPath : ""; *c; ++c)
            if (*c == '>')
                path += " > ";
            else if (*c != '&')
                path += *c;
        return (path.empty() ? "" : path + " > ") + CommandPlainText(*command) +
               (token.back() == 'x' ? ", dialogs cancelled" : "");
    }
    case 'p':
        return number >= 0 && number < kNumViewTypes ? std::string("pane type ") + GetViewTypeName(kViewTypes[number], false)
                                                     : "pane type " + std::to_string(number);
    case 'a':
        return "activate pane " + std::to_string(number);
    case 'd':
        return "drag " + token.substr(1);
    case 'u':
        return "Undo";
    case 'r':
        return "Redo";
    case 'o':
    {
        const std::span<LibraryEntry> table = GetLibraryTable();
        return number >= 0 && size_t(number) < table.size() && table[size_t(number)].mName
                   ? "open '" + std::string(table[size_t(number)].mName) + "'"
                   : "open library row " + std::to_string(number);
    }
    case 's':
        return number == kSaveFilterText ? "Save As text, Open" : "Save As, Open";
    case 'z':
        return "resize the window to " + token.substr(1);
    case 'F':
        return "close the full-screen window";
    default:
        return token;
    }
}

std::string RandomUseWalk::ChooseStep(std::mt19937& random)
{
    auto below = [&random](int n) { return n > 0 ? int(random() % unsigned(n)) : 0; };
    if (NewView::GetFullScreenView() && below(3) == 0)
        return "F";
    const int roll = below(100);
    if (roll < 8)
        return "u";
    if (roll < 11)
        return "r";
    if (roll < 16)
    {
        const std::span<LibraryEntry> table = GetLibraryTable();
        return "o" + std::to_string(below(int(table.size())));
    }
    if (roll < 19)
        return "s" + std::to_string(kSaveFilterBinary + below(2));
    if (roll < 27)
    {
        const Poly* poly = GetCurrentPoly();
        const bool model4D = poly && (poly->mFlags & Poly::kIs4D);
        std::vector<int> offered;
        for (int i = 0; i < kNumViewTypes; ++i)
            if (!model4D || (kViewTypes[i] & kViewFamily4D))
                offered.push_back(i);
        return "p" + std::to_string(offered[size_t(below(int(offered.size())))]);
    }
    if (roll < 30)
        return "a" + std::to_string(below(int(Panes().size())));
    if (roll < 41)
    {
        const char buttons[] = "llllrm";
        char text[64];
        std::snprintf(text, sizeof text, "d%c%d:%d:%d:%d:%d", buttons[below(6)], 100 + below(800), 100 + below(800),
                      100 + below(800), 100 + below(800), below(2) ? 0 : 1 + below(3));
        return text;
    }
    if (roll < 43)
        return "z" + std::to_string(700 + below(500)) + ":" + std::to_string(500 + below(400));
    const std::vector<int> ids = EnabledCommands();
    if (ids.empty())
        return "u";
    return "c" + std::to_string(ids[size_t(below(int(ids.size())))]) + (below(5) == 0 ? "x" : "");
}

void RandomUseWalk::Drag(const std::string& args)
{
    CPolyView* pane = ActivePane();
    if (args.empty() || !pane || !pane->GetCanvas())
        return;
    const std::vector<int> n = Numbers(args.substr(1));
    if (n.size() != 5)
        return;
    wxWindow* canvas = pane->GetCanvas();
    const wxSize size = canvas->GetClientSize();
    const char button = args[0];
    const int held = button == 'r' ? NewView::kRightButton : button == 'm' ? NewView::kMiddleButton : NewView::kLeftButton;
    const wxEventType down = button == 'r' ? wxEVT_RIGHT_DOWN : button == 'm' ? wxEVT_MIDDLE_DOWN : wxEVT_LEFT_DOWN;
    const wxEventType up = button == 'r' ? wxEVT_RIGHT_UP : button == 'm' ? wxEVT_MIDDLE_UP : wxEVT_LEFT_UP;
    auto send = [&](wxEventType type, double x, double y, int buttons) {
        // The pane may go while the mouse acts on it.
        if (ActivePane() != pane)
            return false;
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(int(x * size.x / 1000.0), int(y * size.y / 1000.0)));
        event.SetShiftDown((n[4] & 1) != 0);
        event.SetControlDown((n[4] & 2) != 0);
        event.SetLeftDown((buttons & NewView::kLeftButton) != 0);
        event.SetMiddleDown((buttons & NewView::kMiddleButton) != 0);
        event.SetRightDown((buttons & NewView::kRightButton) != 0);
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
        return true;
    };
    // The drag runs on a clock of its own, a move every 20 ms and a rest before the release, so
    // that it throws nothing and replays the same.
    double time = GetElapsedSeconds(false);
    SetFrozenTime(time);
    if (send(wxEVT_MOTION, n[0], n[1], 0) && send(down, n[0], n[1], held))
    {
        constexpr int kMoves = 6;
        bool going = true;
        for (int i = 1; i <= kMoves && going; ++i)
        {
            const double t = double(i) / kMoves;
            time += 0.02;
            SetFrozenTime(time);
            going = send(wxEVT_MOTION, n[0] + t * (n[2] - n[0]), n[1] + t * (n[3] - n[1]), held);
            Pump(1);
        }
        SetFrozenTime(time + 0.5);
        if (going)
            send(up, n[2], n[3], 0);
    }
    SetFrozenTime(-1.0);
}

void RandomUseWalk::CheckReadBack(const std::string& path)
{
    Poly poly;
    PolyTemplate templ;
    if (!ReadSceneFile(path.c_str(), &poly, &templ, kSceneModelOnly | kSceneKeepSettings | kSceneNoMessages, nullptr,
                       nullptr, nullptr))
        mReport("save", "'" + path + "' was saved but does not read back");
}

void RandomUseWalk::CheckSavedFiles(int64_t since)
{
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(mFolder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        const std::filesystem::path& path = it->path();
        if (path.extension() != ".orva" || !it->is_regular_file(error))
            continue;
        const auto written = std::filesystem::last_write_time(path, error);
        if (!error && std::chrono::duration_cast<std::chrono::milliseconds>(written.time_since_epoch()).count() >= since)
            CheckReadBack(path.string());
    }
}

void RandomUseWalk::SaveRoundTrip(bool text)
{
    const std::string path = mFolder + "/saved/walk-" + std::to_string(++mSaves) + ".orva";
    const ModelShape saved = ShapeOfModel(mDocument.GetCurrentRecord()->mPoly);
    mServices.nextFilterIndex = text ? kSaveFilterText : kSaveFilterBinary;
    mServices.PushText(path);
    RunCommand(kCmdFileSaveAs);
    mServices.nextFilterIndex = 0;
    Settle();
    // A model that cannot be written soundly may be refused, with a message.
    if (!std::filesystem::exists(path))
        return;
    const int pumpsBeforeOpen = mServices.progressPumps;
    if (!mDocument.OpenModelFile(path, CPolyDoc::kOpenQuiet))
    {
        // An open the walk cancelled from its progress window is not a refusal of the file.
        if (mServices.cancelAtPump >= pumpsBeforeOpen && mServices.cancelAtPump < mServices.progressPumps)
        {
            CheckReadBack(path);
            return;
        }
        mReport("save", "File > Open refuses '" + path + "' just saved from the model " + DescribeShape(saved));
        return;
    }
    Settle();
    const ModelShape opened = ShapeOfModel(mDocument.GetCurrentRecord()->mPoly);
    if (!(opened == saved))
        mReport("save", "'" + path + "' saved " + DescribeShape(saved) + " and opened " + DescribeShape(opened));
}

void RandomUseWalk::CheckUndo(char kind, int stepsBefore, int64_t pointBefore, const ModelShape& before,
                              const DerivedCounts& derivedBefore)
{
    const int steps = UndoableSteps();
    Poly& poly = mDocument.GetCurrentRecord()->mPoly;
    const ModelShape now = ShapeOfModel(poly);
    const DerivedCounts derivedNow = DerivedCountsOf(poly);
    // The same model must come with what follows from it: undo and redo are roads to it too.
    const auto check = [&](const char* step, const ModelShape& shape, const DerivedCounts& derived) {
        if (!(now == shape))
            mReport("undo", std::string(step) + " gave " + DescribeShape(now) + ", not " + DescribeShape(shape));
        else if (!DerivedAgree(derivedNow, derived))
            mReport("undo", std::string(step) + " gave the model with " + DescribeDerived(derivedNow) + ", not " +
                                DescribeDerived(derived));
    };
    if (kind == 'u' && steps == stepsBefore - 1 && !mUndoable.empty())
    {
        check("Undo", mUndoable.back().before, mUndoable.back().derivedBefore);
        mRedoable.push_back(mUndoable.back());
        mUndoable.pop_back();
        return;
    }
    if (kind == 'r' && steps == stepsBefore + 1 && !mRedoable.empty())
    {
        check("Redo", mRedoable.back().after, mRedoable.back().derivedAfter);
        mUndoable.push_back(mRedoable.back());
        mRedoable.pop_back();
        return;
    }
    if (kind != 'u' && kind != 'r' && steps == stepsBefore + 1)
    {
        mUndoable.push_back({before, now, derivedBefore, derivedNow});
        mRedoable.clear();
        return;
    }
    // The list was trimmed, emptied or changed by more than one step: the walk starts over. A new step
    // that trimmed the oldest (a big model's steps fill the list's bytes) leaves the count as it was,
    // but not the newest step.
    if (steps != stepsBefore || kind == 'u' || kind == 'r' || UndoStatePoint() != pointBefore)
    {
        mUndoable.clear();
        mRedoable.clear();
    }
}

bool RandomUseWalk::RunStep(const std::string& written)
{
    // "~N" after a step: the walk cancelled it at the progress window's pump N, and a replay does so
    // again there rather than by the clock.
    const size_t tilde = written.find('~');
    const std::string token = written.substr(0, tilde);
    const int replayCancel = tilde == std::string::npos ? -1 : std::atoi(written.c_str() + tilde + 1);
    mCancelPump = -1;
    if (token.empty())
        return false;
    mServices.Clear();
    const std::string args = token.substr(1);
    gCancelDialogs = !args.empty() && args.back() == 'x';
    mServices.cancelUnanswered = gCancelDialogs;
    const int stepsBefore = UndoableSteps();
    const int64_t pointBefore = UndoStatePoint();
    const ModelShape before = ShapeOfModel(mDocument.GetCurrentRecord()->mPoly);
    const DerivedCounts derivedBefore = DerivedCountsOf(mDocument.GetCurrentRecord()->mPoly);
    const int64_t since = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::filesystem::file_time_type::clock::now().time_since_epoch())
                              .count() -
                          1000;

    // The progress window ticks: the longest silence between them, and a cancel once the step has
    // run long enough.
    const StepClock::time_point start = StepClock::now();
    StepClock::time_point lastTick = start;
    double longestSilence = 0.0;
    mServices.cancelAtPump = replayCancel;
    mServices.onPump = [&] {
        longestSilence = std::max(longestSilence, SecondsSince(lastTick));
        lastTick = StepClock::now();
        if (replayCancel < 0 && mCancelPump < 0 && SecondsSince(start) > mLimits.cancelAfter)
            mServices.cancelAtPump = mCancelPump = mServices.progressPumps;
    };

    switch (token[0])
    {
    case 'c':
    {
        const int id = std::atoi(args.c_str());
        // A replayed command the window no longer offers is passed over, as its greyed item would be.
        if (Enabled(id) && !Excluded(id))
            RunCommand(id);
        break;
    }
    case 'u':
        if (Enabled(kCmdUndo))
            RunCommand(kCmdUndo);
        break;
    case 'r':
        if (Enabled(kCmdRedo))
            RunCommand(kCmdRedo);
        break;
    case 'o':
    {
        const std::span<LibraryEntry> table = GetLibraryTable();
        const size_t index = size_t(std::atoi(args.c_str()));
        if (index < table.size())
            mDocument.OpenLibraryModel(&table[index], true, false);
        break;
    }
    case 's':
        SaveRoundTrip(std::atoi(args.c_str()) == kSaveFilterText);
        break;
    case 'p':
    {
        const int index = std::atoi(args.c_str());
        if (CPolyView* pane = ActivePane(); pane && index >= 0 && index < kNumViewTypes)
            pane->SetViewType(kViewTypes[index], false);
        break;
    }
    case 'a':
    {
        const std::vector<CPolyView*> panes = Panes();
        const size_t index = size_t(std::atoi(args.c_str()));
        if (index < panes.size())
            panes[index]->Activate(true);
        break;
    }
    case 'd':
        Drag(args);
        break;
    case 'z':
    {
        const std::vector<int> n = Numbers(args);
        if (n.size() == 2)
            mFrame.SetSize(n[0], n[1]);
        break;
    }
    case 'F':
        // Closed as the window manager closes it (Alt+F4 or its close box).
        if (NewView* view = NewView::GetFullScreenView())
            if (wxWindow* window = wxGetTopLevelParent(view); window && window != &mFrame)
                window->Close();
        break;
    default:
        return false;
    }
    Settle();
    mServices.onPump = nullptr;
    mServices.cancelAtPump = -1;
    // Nothing reads the progress windows' record, and a long enumeration's ran to a hundred megabytes
    // that the walk's measure of the heap kept took for the program's.
    std::vector<ProgressDisplay>().swap(mServices.progressUpdates);
    gCancelDialogs = false;
    longestSilence = std::max(longestSilence, SecondsSince(lastTick));

    if (mLimits.silence > 0.0 && longestSilence > mLimits.silence)
    {
        char text[120];
        std::snprintf(text, sizeof text, "%.1f s without a progress tick (the step took %.1f s)", longestSilence,
                      SecondsSince(start));
        mReport("slow", text);
    }
    const std::vector<std::string> internal = CallTexts(mServices, "Internal Error");
    if (!internal.empty())
    {
        std::string text = std::to_string(internal.size()) + " internal message(s):";
        std::set<std::string> told;
        for (const std::string& t : internal)
            if (told.insert(t).second && told.size() <= 3)
            {
                std::string line = t;
                std::replace(line.begin(), line.end(), '\n', ' ');
                text += " \"" + line + "\"";
            }
        mReport("internal", text);
    }
    CheckSavedFiles(since);
    CheckUndo(token[0], stepsBefore, pointBefore, before, derivedBefore);
    return true;
}

int64_t RandomUseWalk::HeapAfterReset()
{
    ClearUndoList();
    ClearMemorySlots();
    mUndoable.clear();
    mRedoable.clear();
    // Panes opened since the start go with their contexts and drawings, which a pane in use keeps:
    // what the start's panes keep is compared with what they kept at the start.
    if (GetCurrentLayoutIndex() != mStartLayout)
        mFrame.SetLayout(mStartLayout);
    if (const LibraryEntry* cube = FindLibraryEntry("Cube", nullptr, false))
        mDocument.OpenLibraryModel(cube, false, false);
    Settle();
    ClearUndoList();
    Settle();
    return HeapInUseKb();
}

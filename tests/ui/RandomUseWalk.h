#pragma once

#include "ModelShape.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The step "p18" turns the active pane to the morph by augmentation.
inline constexpr int kViewTypeIndexMorphAugmentation = 18;

class CMainFrame;
class CPolyDoc;
class ScriptedServices;

// How patient the walk is, in seconds.
struct RandomUseLimits
{
    double silence = 10.0;      // longest a step may go without a progress tick; 0 for no limit
    double cancelAfter = 20.0;  // a step still busy then is cancelled from its progress window
};

// One walk over the main window, as a user in a hurry: a step is chosen from what the window offers
// now (its enabled commands, pane types, the library, drags, Undo and Redo, Save and Open) and
// written as a short token, so that the list of tokens replays the walk exactly. After each step
// the walk checks what a user must never meet and hands each finding to the report.
class RandomUseWalk
{
public:
    using Report = std::function<void(const std::string& kind, const std::string& text)>;

    RandomUseWalk(CPolyDoc& document, CMainFrame& frame, ScriptedServices& services, std::string folder,
                  RandomUseLimits limits, Report report);

    // A step's token in words: "Poly > Create Torus..." for a command.
    static std::string DescribeStep(const std::string& token);

    // A step for the window as it is now.
    std::string ChooseStep(std::mt19937& random);
    // Runs the step and checks what followed; false for a token it cannot read.
    bool RunStep(const std::string& token);
    // The progress window's pump at which the last step was cancelled for running long; -1 for none.
    int GetCancelPump() const { return mCancelPump; }

    // The heap in use once the undo list, the memories, the model and the panes opened since the
    // start are given up, in kilobytes.
    int64_t HeapAfterReset();

private:
    void RunCommand(int id);
    bool Enabled(int id);
    std::vector<int> EnabledCommands();
    void Settle(int rounds = 3);
    void Drag(const std::string& args);
    void SaveRoundTrip(bool text);
    void CheckUndo(char kind, int stepsBefore, int64_t pointBefore, const ModelShape& before,
                   const DerivedCounts& derivedBefore);
    void CheckSavedFiles(int64_t since);
    void CheckReadBack(const std::string& path);

    CPolyDoc& mDocument;
    CMainFrame& mFrame;
    ScriptedServices& mServices;
    std::string mFolder;
    RandomUseLimits mLimits;
    Report mReport;
    int mSaves = 0;
    int mCancelPump = -1;
    int mStartLayout = 0;

    // The shapes before and after each step still on the undo list that the walk saw recorded.
    struct Recorded
    {
        ModelShape before;
        ModelShape after;
        DerivedCounts derivedBefore;
        DerivedCounts derivedAfter;
    };
    std::vector<Recorded> mUndoable;
    std::vector<Recorded> mRedoable;
};

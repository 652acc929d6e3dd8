/*
 * Puts the UserServices interface on wxWidgets: message boxes, prompts and file dialogs, a
 * progress window, status text and the wait cursor. Two members carry state from one call to the
 * next: the progress window and a window disabler.
 */
#pragma once

#include "kernel/UserServices.h"

#include <memory>

class ProgressWindow;
class wxWindowDisabler;

// The user services of the running program, on wxWidgets dialogs.
class WxUserServices : public UserServices
{
public:
    WxUserServices();
    // Must be defined where wxWindowDisabler is a complete type, since destroying the unique_ptr
    // deletes it.
    ~WxUserServices() override;

    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
    bool OptionalMessage(const std::string& text, int options) override;
    int AskQuestion(const QuestionRequest& request) override;
    bool Prompt(const PromptRequest& request, std::string& text) override;
    int ShowTable(TableRequest& request) override;
    bool FileDialog(FileDialogRequest& request) override;
    bool ChooseColor(uint32_t& color) override;
    bool PromptInteger(const std::string& prompt, int& value) override;

    void OpenProgressWindow() override;
    void UpdateProgressWindow(const ProgressDisplay& display) override;
    ProgressInput PumpProgressWindow() override;
    ProgressInput WaitProgressWindow() override;
    void CloseProgressWindow() override;
    void ShowPendingPaints() override;

    void SetStatusText(const std::string& text) override;
    void SetStatusTip(const std::string& tip) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

private:
    ProgressWindow* mProgress = nullptr;  // a top-level window: wx owns it
    // A wxWindowDisabler disables the top-level windows while it exists and enables them again
    // when destroyed.
    std::unique_ptr<wxWindowDisabler> mDisabler;
};

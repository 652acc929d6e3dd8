#pragma once

#include "MainFrameFixture.h"

#include "document/DocumentSettings.h"
#include "document/UndoList.h"
#include "kernel/ScriptedServices.h"
#include "support/WindowManager.h"

#include <cstdlib>
#include <memory>

// The main window under a window manager, as a user meets it, with transitions off. Its tests run only
// in the process RunOnADesktopOfItsOwn starts with the flag set: wx keeps what it learns from a manager
// for the rest of a process.
class DesktopFrameFixture : public MainFrameFixture
{
protected:
    // The runner names the test that starts the process, for the skip message.
    void SetUpOnDesktop(const char* flag, const char* runner)
    {
        if (!std::getenv(flag))
            GTEST_SKIP() << "runs in a process of its own (" << runner << ")";
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        // Started once the main window is up: the manager takes it over as a desktop's manager
        // takes over a program's window.
        mManager = std::make_unique<WindowManager>();
        if (!mManager->WaitReady())
            GTEST_SKIP() << "needs openbox";
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            ClearUndoList();
            GetDocumentSettings() = mSaved;
        }
        MainFrameFixture::TearDown();
        mManager.reset();
    }

    std::unique_ptr<WindowManager> mManager;
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
};

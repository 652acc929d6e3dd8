#pragma once

// The program's real services, wx dialogs and all, for a test that raises them and answers them as a
// user would; the services in force before come back after the test.

#include "kernel/UserServices.h"
#include "platform/WxUserServices.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>

#include <memory>

class WxServicesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mServices = std::make_unique<WxUserServices>();
        mPrevious = SetServices(mServices.get());
    }
    void TearDown() override
    {
        if (!mServices)
            return;
        SetServices(mPrevious);
        mServices.reset();
    }

    std::unique_ptr<WxUserServices> mServices;
    UserServices* mPrevious = nullptr;
};

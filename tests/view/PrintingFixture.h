#pragma once

#include "PaneFixture.h"
#include "PdfReadBack.h"

#include "kernel/UnitSettings.h"
#include "mesh/NetPagePrinting.h"
#include "view/PolyView.h"

#include <wx/filename.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Printing tests: a shown main window whose print settings come back after each test, and PDF files
// in a folder of their own (ORVANE_KEEP_PRINTS keeps them for a look).
namespace printing_test
{
class PrintingTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        if (!HavePoppler())
            GTEST_SKIP() << "the poppler tools are missing";
        mUnits = GetUnitSettings();
        mFlags = PrintFlags();
        mDir = wxFileName::CreateTempFileName("orvane-print").ToStdString();
        std::remove(mDir.c_str());
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            GetUnitSettings() = mUnits;
            PrintFlags() = mFlags;
            // ORVANE_KEEP_PRINTS keeps the files for a look.
            if (!std::getenv("ORVANE_KEEP_PRINTS"))
                for (const std::string& f : mFiles)
                    std::remove(f.c_str());
        }
        PaneFixture::TearDown();
    }

    std::string PdfPath(const char* name)
    {
        mFiles.push_back(mDir + name);
        return mFiles.back();
    }

    CPolyView* NetPane(const char* model)
    {
        if (!OpenModel(model))
            return nullptr;
        CPolyView* pane = Pane(0);
        pane->SetViewType(kViewTypeNet2D, false);
        Pump();
        return pane;
    }

    UnitSettings mUnits{false};
    uint32_t mFlags = 0;
    std::string mDir;
    std::vector<std::string> mFiles;
};
}  // namespace printing_test

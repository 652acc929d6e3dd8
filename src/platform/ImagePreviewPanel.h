#pragma once

#include "kernel/UserServices.h"

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <functional>
#include <string>

class wxCheckBox;
class wxStaticText;

// The image panel below an image dialog's file list: the selected image scaled into the preview
// box, its width, height, colours and file size, and "Show Preview", whose choice holds for the
// rest of the run.
class ImagePreviewPanel : public wxPanel
{
public:
    static constexpr int kBoxWidth = 200;
    static constexpr int kBoxHeight = 120;
    using Maker = std::function<ImagePreview(const std::string& path, int boxWidth, int boxHeight)>;

    ImagePreviewPanel(wxWindow* parent, Maker make);

    // The dialog's selection changed to path ("" for none or a folder).
    void ShowFile(const std::string& path);
    void SetShowPreview(bool show);
    const ImagePreview& GetPreview() const { return mPreview; }
    std::string GetLine(int i) const;

    // The panel of the dialog being shown: the dialog's creator takes a plain function.
    static void SetPendingMaker(Maker make);
    static wxWindow* CreateForDialog(wxWindow* parent);

private:
    void UpdatePreview();
    void OnToggle(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnPaintBox(wxPaintEvent& event);

    Maker mMake;
    std::string mPath;
    bool mSeen = false;
    ImagePreview mPreview;
    wxBitmap mBitmap;
    wxWindow* mBox = nullptr;
    wxCheckBox* mShow = nullptr;
    wxStaticText* mLines[4] = {};
};

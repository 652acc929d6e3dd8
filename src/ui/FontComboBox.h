#pragma once

#include <wx/odcombo.h>

#include <string>

// The list of installed font families, each drawn in its own face. Its owner fills it each time it
// opens: fonts installed meanwhile join the list then.
class FontComboBox : public wxOwnerDrawnComboBox
{
public:
    FontComboBox(wxWindow* parent, wxWindowID id);

    // Lists the families again (only those with TrueType fonts when asked), then selects the
    // remembered face.
    void Fill();
    // Remembers the face and selects it when it is listed, else shows it as typed.
    void SelectFace(const std::string& name);
    const std::string& GetFaceName() const { return mFaceName; }

    bool mTrueTypeOnly = false;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    void OnSelChange(wxCommandEvent& event);

    std::string mFaceName;
};

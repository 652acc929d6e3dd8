#include "ui/FontComboBox.h"

#include "render/FontCache.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/font.h>
#include <wx/settings.h>

#include <algorithm>

namespace
{
constexpr int kPointSize = 11;

wxFont FaceFont(const wxString& face)
{
    return wxFont(wxFontInfo(kPointSize).FaceName(face));
}
}  // namespace

FontComboBox::FontComboBox(wxWindow* parent, wxWindowID id)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxSize(220, -1),
                           0, nullptr, 0)
{
    Bind(wxEVT_COMBOBOX, &FontComboBox::OnSelChange, this);
    // A face that is not listed, or a list of faces to try in turn, can be typed.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        mFaceName = GetValue().utf8_string();
        event.Skip();
    });
}

void FontComboBox::Fill()
{
    const std::string keep = mFaceName;
    Clear();
    wxArrayString names;
    for (const std::string& family : ListFontFamilies(mTrueTypeOnly))
        names.Add(wxString::FromUTF8(family));
    Append(names);
    SelectFace(keep);
}

void FontComboBox::SelectFace(const std::string& name)
{
    mFaceName = name;
    const int index = FindString(wxString::FromUTF8(name), true);
    if (index != wxNOT_FOUND)
        SetSelection(index);
    else
        ChangeValue(wxString::FromUTF8(name));
}

void FontComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (item < 0)
        return;
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    // The closed box draws its text in the control's font; the list shows each face in itself.
    const bool inList = (flags & wxODCB_PAINTING_CONTROL) == 0;
    const wxString text = GetString(size_t(item));
    if (inList)
        dc.SetFont(FaceFont(text));
    dc.SetTextForeground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
    const int y = rect.y + std::max(0, (rect.height - dc.GetCharHeight()) / 2);
    dc.DrawText(text, rect.x + 2, y);
}

wxCoord FontComboBox::OnMeasureItem(size_t item) const
{
    // Each face has its own height at the same point size.
    wxClientDC dc(const_cast<FontComboBox*>(this));
    dc.SetFont(FaceFont(GetString(item)));
    return std::max(dc.GetCharHeight() + 4, 18);
}

void FontComboBox::OnSelChange(wxCommandEvent& event)
{
    const int index = GetSelection();
    if (index != wxNOT_FOUND)
        mFaceName = GetString(size_t(index)).utf8_string();
    event.Skip();
}

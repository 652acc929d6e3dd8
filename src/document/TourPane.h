#pragma once

#include <vector>

class TourEvent;

// The tour list of the main window as the document's tour sees it. The window's tour bar installs
// itself while it exists; without one the tour works on its current event alone.
class TourPane
{
public:
    virtual ~TourPane() = default;
    // The rows again in tour order, the selected events kept selected when asked.
    virtual void RefreshTourPane(bool keepSelection) = 0;
    // Selects the current event's row, after clearing the other rows when asked.
    virtual void SelectCurrentTourRow(bool clearOthers) = 0;
    // The events whose rows are selected, in tour order.
    virtual std::vector<TourEvent*> SelectedTourEvents() const = 0;
};

TourPane* GetTourPane();
// Answers the pane installed before.
TourPane* SetTourPane(TourPane* pane);

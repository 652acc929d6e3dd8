#pragma once

class Faceting;

// The five steps through a faceting, shared by the faceting panes' keys and title-bar arrows.
enum class FacetingStep
{
    Next,
    Previous,
    ModelFaces,
    First,
    Last,
};

// The faceting of the side the active pane shows; the current model's shown side without a pane.
Faceting* ActivePaneFaceting();
// One step on that faceting, as one "Faceting Change" undo step; the panes are redrawn.
void RunFacetingStep(FacetingStep step);

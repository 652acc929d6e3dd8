#pragma once

#include "kernel/Vec2D.h"

#include <vector>

class FaceVert;
class Poly;
class Stellation;

// What the panes and commands do with a model's stellations, given the model.

// Builds the stellation of one side (its diagrams, their links and facets, then its cells),
// first asking the user when the build looks too complex; afterwards its mState is built, or
// not built after a failure, a cancel or a "no", which also stops later calls until the face
// types are made again. Nothing for no stellation, one built or being built, one declined, a
// model moving out in a transition, no face types, or while some build's question is open.
// The level asked for is for the callers, who compare mState with it. A build that needs the
// question waits, unasked and not declined, while its model moves in and while a hold lives.
void CreateStellation(Poly& poly, Stellation* stellation, int level);

// Holds the complexity question for its life: the program paints every pane under a hold, so that
// a box opened while one pane paints leaves no pane behind it on a frame of an earlier model.
class StellationQuestionHold
{
public:
    StellationQuestionHold();
    ~StellationQuestionHold();
    StellationQuestionHold(const StellationQuestionHold&) = delete;
    StellationQuestionHold& operator=(const StellationQuestionHold&) = delete;

    // A build waited for its question under this hold.
    bool QuestionWaited() const { return mWaited; }

private:
    friend void CreateStellation(Poly& poly, Stellation* stellation, int level);
    StellationQuestionHold* mOuter;
    bool mWaited = false;
};

// A picked face of the faceted polyhedron becomes the current facet plane: the faceting panes
// are redrawn and the status bar describes the facet it came from.
void SetCurrentFacetPlane(Poly& poly, int facetedFace);

// How far the face reaches in the stellation panes: the corners, in the face's own plane frame, of
// the regions of its type's diagram on the surface of a built stellation that changes the model;
// none otherwise (the face's own outline holds).
std::vector<Vec2D> StellatedFaceReach(const FaceVert& face);

// Hands the model's face drawing what it shows of the stellations (model/StellationFaceDrawing.h).
void InstallStellationFaceDrawing();

#pragma once

#include <cstdint>
#include <functional>

class Poly;

// The solid a print of a model holds where its faces cross or hide each other: the volume and area
// of its outer surface, in model units. Finding that surface takes seconds for a big star, so it is
// found on a worker thread, once for each shape: an open, undo or swap never waits for it, and a
// model shown again (undo, redo, the same file read back) has its answer kept.
struct EnclosedSolid
{
    // False where the faces are themselves that surface, or enclose nothing.
    bool known = false;
    double volume = 0.0;
    double area = 0.0;
};

struct EnclosedSolidAnswer
{
    // Still being found: ask again when the found hook has run.
    bool pending = false;
    EnclosedSolid solid;
};

// Answers at once from what was found before for a model of the same corners and faces; else starts
// finding it (dropping work for any other model, no longer asked for) and answers pending. Convex,
// 4D and very big models answer an unknown solid, and drop that work too. User-interface thread only.
EnclosedSolidAnswer AskEnclosedSolid(Poly& poly);

// Runs on the worker thread each time a solid asked for is found; null for none. The hook must
// only pass the news on to the user-interface thread.
void SetEnclosedSolidFoundHook(std::function<void()> hook);

// Returns once the worker has nothing left to do: what was asked for is found.
void WaitForEnclosedSolids();

// While held, the worker starts nothing new: what is asked for stays pending until released (a test
// looks at the rows of a model whose solid is still being found).
void HoldEnclosedSolidWork(bool hold);

// Drops the work in hand and the answers found, and ends the worker (the window closing).
void StopEnclosedSolidWork();

// How many outer surfaces have been found since the start, each model's once.
uint64_t EnclosedSolidsFound();

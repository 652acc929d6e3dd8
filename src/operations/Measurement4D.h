#pragma once

// The measurement between the two most recent items of a 4D model (or three single points):
// fills the derived points, the measured segment and the direct angle from the picked sets, whose
// items may hold up to four points, the four-point item being a hyperplane. The caller has
// cleared the derived state; a degenerate item leaves it cleared.
void Measure4D(int numItems);

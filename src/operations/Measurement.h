#pragma once

#include "kernel/Vec4D.h"

#include <string>

// The measurement mode's update and its readings. Every accepted pick keeps the items (the picked
// sets) and works out afresh, from the two most recent items or from three single points, the
// derived points of the pool: the ends of the measured segment and the corners of the angle
// triangles. The readers below turn that into lengths, angles and texts; they change nothing.

class Poly;

// 3 for a 3D model (or none), 4 for a 4D polytope: also the most points of one item.
int MeasurementDimension(const Poly* model);

// One picked point on the model measured (its first three or four coordinates, by the model's
// dimension) with the flags of PickedPoints (replace, extend, report). A refused point changes
// nothing. Afterwards the status bar shows the measurement and every pane is redrawn.
void UpdateMeasurement(const Poly* model, const Vec4D& point, int flags);

// The angle between two unit vectors, accurate near 0 and near pi.
double MeasuredAngleBetween(const Vec4D& u, const Vec4D& v);

// The pool indices of the corners of triangle which (0 or 1); false, with the indices untouched,
// for another which, and false when a corner is unset or the middle one coincides with a neighbour.
bool GetMeasuredTriangle(int which, int& i0, int& i1, int& i2);

// Angle which (0 or 1) in radians, at the triangle's middle corner unless the update measured it
// directly; the largest double for none.
double GetMeasuredAngle(int which);
// The pane labels angle which at its middle corner: every angle but the one the update measured
// between two lines apart, which goes with the distance's label.
bool IsMeasuredAngleAtCorner(int which);

// The unit vector from the origin towards the nearest point of the current item; false without
// an item, or when the item passes through the origin.
bool GetMeasuredItemDirection(Vec4D& dir);

// The status-bar text of the measurement, at the model scale and in the angle mode of the unit
// settings: empty while nothing is measured.
std::string MeasurementStatusText();
// The label the panes draw at the middle of the measured segment: the distance at the model scale
// with its unit, and the angle between the items when there is one.
std::string MeasuredSegmentLabel();

// The information box of a command that needs a measured item of the model when there is none;
// modeMenuText is the menu text of the measurement mode, without its mnemonic.
void TellToMeasureFirst(const Poly* model, const std::string& modeMenuText);

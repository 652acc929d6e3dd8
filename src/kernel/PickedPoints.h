#pragma once

#include "kernel/Vec4D.h"

#include <cstdint>

class SceneDrawer;

// The state of the measurement mode: one pool of 18 points (entries 0-5 the derived measurement
// points, then four entries for each of the three picked sets), the three sets of picked points
// (set 0 the current item), the measured segment and the directly measured angle. Program-wide;
// every new or rebuilt model starts it afresh.

inline constexpr int kNumMeasurePoints = 18;
inline constexpr int kNumPickedSets = 3;
inline constexpr int kFirstPickedPoint = 6;

// Flags of a picked point. Replace: the most recent item becomes this point (when there is one).
// Extend: the point joins the current item, and only then is it checked. Report: a refused point
// says why on the pane's message line.
inline constexpr int kMeasureReplace = 1;
inline constexpr int kMeasureExtend = 2;
inline constexpr int kMeasureReport = 4;

// The points of one measured item (a point, a line, a plane or a 4D hyperplane), as slots into the
// pool; it owns nothing.
struct PickedPoints
{
    // Binds slot i to pool entry 4k + 6 + i, then Reset.
    void Init(int k);
    // No points, and the set's four pool points unset.
    void Reset();
    // Point i of the set; i is 0..3 and not checked against the count.
    Vec4D& GetPoint(int i) const;
    // Some points, and none of them unset.
    bool AllSet() const;
    // The mean of the set's points (unset ones included); zero for an empty set.
    void Centroid(Vec4D& out) const;
    // Whether the point (its first maxPoints coordinates; the others count as 0) may extend the
    // set: it must not be one point too many, coincide with the one point, lie on the line of two
    // or in the space of three. Only an extending point is checked.
    bool CheckNewPoint(const Vec4D& point, int maxPoints, int flags) const;
    // Stores the n coordinates (3 or 4) as the next point, or as the only one without the extend
    // flag. The caller has checked that an extended set is not full.
    void AddPoint(const double* coordinates, int n, int flags);
    // Every triangle of three of the set's points, from points laid out like the pool.
    void DrawTriangles(SceneDrawer& drawer, const Vec4D* points) const;

    int32_t mCount = 0;
    int32_t mSlots[4] = {0, 0, 0, 0};
};

// An unset point has x = the largest double and zeros elsewhere.
void UnsetMeasurePoint(Vec4D& point);
bool IsMeasurePointSet(const Vec4D& point);

// The pool of 18 points.
Vec4D* GetMeasurePoints();
// The three sets; set 0 is the current item.
PickedPoints* GetPickedSets();
// The pool index of the first end of the measured segment (the second is the next entry); -1
// when the two items meet.
int32_t& MeasureSegment();
// An angle measured directly, radians; the largest double for none.
double& MeasureAngle();

// The two ends of the measured segment, from points laid out like the pool (null: the pool); false
// when the items meet or either end is unset.
bool GetMeasuredSegment(Vec4D& a, Vec4D& b, const Vec4D* points = nullptr);
// The length of the measured segment: the largest double when nothing is measured, 0 below 1e-7.
double GetMeasuredDistance();

// Every set empty, every pool point unset, the segment 0 and no angle.
void ResetMeasurement();
// Binds the three sets to their pool entries and empties them; the document does it once.
void InitMeasurementSets();

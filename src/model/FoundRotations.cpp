#include "model/FoundRotations.h"

#include "kernel/Tolerance.h"
#include "kernel/Vec3D.h"
#include "model/AxisTurn.h"

#include <cmath>
#include <numeric>

namespace
{
bool SameRotation(const Mat3& a, const Mat3& b)
{
    for (int i = 0; i < 9; ++i)
    {
        if (std::fabs(a.m[i] - b.m[i]) > kSymTol)
            return false;
    }
    return true;
}
}  // namespace

FoundRotations::FoundRotations()
{
    Mat3 identity;
    identity.SetIdentity();
    mElements.push_back(identity);
}

bool FoundRotations::Holds(const Mat3& m) const
{
    for (const Mat3& e : mElements)
    {
        if (SameRotation(e, m))
            return true;
    }
    return false;
}

void FoundRotations::AddTurn(const Vec3D& axis, int k)
{
    if (k < 2)
        return;
    mTurns.push_back({axis, k});
    if (mDropped)
    {
        FindAxialGroup();
        return;
    }
    Mat3 turn;
    SetAxisTurnExact(turn, axis, 1, k);
    if (Holds(turn))
        return;
    mGenerators.push_back(turn);
    // Every product of generators, breadth first from the identity.
    for (size_t i = 0; i < mElements.size(); ++i)
    {
        for (const Mat3& g : mGenerators)
        {
            Mat3 product;
            Mat3Mul(product, g, mElements[i]);
            if (Holds(product))
                continue;
            if (int(mElements.size()) >= kMaxRotations)
            {
                mDropped = true;
                mElements.resize(1);
                FindAxialGroup();
                return;
            }
            mElements.push_back(product);
        }
    }
}

bool FoundRotations::HoldsTurn(const Vec3D& axis, int k) const
{
    if (mDropped)
        return k >= 2 && AxialHoldsTurn(axis, k);
    if (k < 2 || mElements.size() < 2)
        return false;
    Mat3 turn;
    SetAxisTurnExact(turn, axis, 1, k);
    return Holds(turn);
}

void FoundRotations::FindAxialGroup()
{
    // Turns about one axis make a cyclic group of the least common multiple of their orders; two-fold
    // turns across it make it dihedral when they lie a multiple of pi/n apart. Anything else: no group
    // is claimed, and every axis is tested on the model as before.
    mAxialOrder = 0;
    mHasSide = false;
    const Turn* main = nullptr;
    for (const Turn& t : mTurns)
        if (t.k >= 3)
        {
            main = &t;
            break;
        }
    if (!main)
        return;
    int order = 1;
    std::vector<const Turn*> sides;
    for (const Turn& t : mTurns)
    {
        if (Vec3Parallel(t.axis, main->axis, kSymTol))
        {
            order = std::lcm(order, t.k);
            if (order > (1 << 20))
                return;
        }
        else if (t.k == 2 && std::fabs(Vec3Dot(t.axis, main->axis)) <= kSymTol)
            sides.push_back(&t);
        else
            return;
    }
    mMainAxis = main->axis;
    mAxialOrder = order;
    if (sides.empty())
        return;
    mSideAxis = sides.front()->axis;
    mHasSide = true;
    for (const Turn* s : sides)
        if (!AxialHoldsTurn(s->axis, 2))
        {
            mAxialOrder = 0;
            return;
        }
}

bool FoundRotations::DihedralGroup(Vec3D& main, int& order, Vec3D& side) const
{
    if (!mDropped || mAxialOrder < 3 || !mHasSide)
        return false;
    main = mMainAxis;
    order = mAxialOrder;
    side = mSideAxis;
    return true;
}

std::vector<FoundRotations::Axis> FoundRotations::Axes() const
{
    std::vector<Axis> axes;
    if (mDropped)
        return axes;
    for (size_t i = 1; i < mElements.size(); ++i)
    {
        const Mat3& r = mElements[i];
        Vec3D dir;
        const double c = (r.At(0, 0) + r.At(1, 1) + r.At(2, 2) - 1.0) / 2.0;
        if (c > 0.0)
            dir = {r.At(2, 1) - r.At(1, 2), r.At(0, 2) - r.At(2, 0), r.At(1, 0) - r.At(0, 1)};
        else
        {
            // Towards a half turn the skew part vanishes; the symmetric part less the cosine is the
            // axis times itself, (1 - cos) a a^T: its longest column points along the axis.
            int j = 0;
            for (int k = 1; k < 3; ++k)
                if (r.At(k, k) > r.At(j, j))
                    j = k;
            const auto entry = [&](int row) { return (r.At(row, j) + r.At(j, row)) / 2.0 - (row == j ? c : 0.0); };
            dir = {entry(0), entry(1), entry(2)};
        }
        if (!Vec3Normalize(dir))
            continue;
        bool listed = false;
        for (Axis& a : axes)
            if (Vec3Parallel(a.dir, dir, kSymTol))
            {
                ++a.order;
                listed = true;
                break;
            }
        if (!listed)
            axes.push_back({dir, 2});
    }
    return axes;
}

bool FoundRotations::AxialHoldsTurn(const Vec3D& axis, int k) const
{
    if (mAxialOrder == 0)
        return false;
    if (Vec3Parallel(axis, mMainAxis, kSymTol))
        return mAxialOrder % k == 0;
    if (!mHasSide || k != 2 || std::fabs(Vec3Dot(axis, mMainAxis)) > kSymTol)
        return false;
    // The two-fold axes of the dihedral group lie pi/n apart round the main axis.
    Vec3D across;
    Vec3Cross(across, mSideAxis, axis);
    const double angle = std::atan2(Vec3Dot(across, mMainAxis), Vec3Dot(mSideAxis, axis));
    const double steps = angle * mAxialOrder / M_PI;
    return std::fabs(steps - std::round(steps)) * M_PI / mAxialOrder <= kSymTol;
}

#include "model/FoundRotations.h"

#include "kernel/Tolerance.h"
#include "kernel/Vec3D.h"
#include "model/AxisTurn.h"

#include <cmath>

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
    if (mDropped || k < 2)
        return;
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
                return;
            }
            mElements.push_back(product);
        }
    }
}

bool FoundRotations::HoldsTurn(const Vec3D& axis, int k) const
{
    if (mDropped || k < 2 || mElements.size() < 2)
        return false;
    Mat3 turn;
    SetAxisTurnExact(turn, axis, 1, k);
    return Holds(turn);
}

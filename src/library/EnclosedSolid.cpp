#include "library/EnclosedSolid.h"

#include "kernel/Vec3D.h"
#include "library/OuterSurface.h"
#include "model/ElemList.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/PolyConversion.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace
{
// Above this the surface takes minutes; the winding figures stay.
constexpr int kMaxFacesForEnclosedSolid = 4000;
// Enough for the models an undo list and the memories step through.
constexpr size_t kKeptAnswers = 16;

uint64_t ShapeStamp(const Poly& poly)
{
    uint64_t stamp = 1469598103934665603ull ^ (uint64_t(poly.mFaces.mCount) << 32) ^ uint64_t(poly.mVerts.mCount);
    const auto mix = [&stamp](double x) {
        uint64_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        stamp = (stamp ^ bits) * 1099511628211ull;
    };
    const ElemList* lists[] = {&poly.mVerts, &poly.mFaces};
    for (const ElemList* list : lists)
        for (const FaceVert* e = list->mFirst; e; e = e->mNext)
        {
            mix(double(e->mNumSides));
            for (int axis = 0; axis < 3; ++axis)
                mix(e->mPoint[axis]);
        }
    return stamp;
}

EnclosedSolid Measure(const SimplePoly& outer)
{
    EnclosedSolid solid;
    solid.known = true;
    for (int f = 0; f < outer.mNumFaces; ++f)
    {
        const SimpleFace& face = outer.mFaces[f];
        const Vec3D& a = face.GetVert(0)->mPos;
        const Vec3D& b = face.GetVert(1)->mPos;
        const Vec3D& c = face.GetVert(2)->mPos;
        Vec3D ab, ac, n, bc;
        Vec3Sub(ab, b, a);
        Vec3Sub(ac, c, a);
        Vec3Cross(n, ab, ac);
        solid.area += Vec3Length(n) / 2.0;
        Vec3Cross(bc, b, c);
        solid.volume += Vec3Dot(a, bc) / 6.0;
    }
    return solid;
}

// One thread finds one model's surface at a time: the latest asked for, the one the rows show.
class Worker
{
public:
    ~Worker() { Stop(); }

    EnclosedSolidAnswer Ask(Poly& poly)
    {
        const uint64_t stamp = ShapeStamp(poly);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (auto it = mKept.begin(); it != mKept.end(); ++it)
                if (it->first == stamp)
                {
                    const EnclosedSolid solid = it->second;
                    mKept.erase(it);
                    mKept.emplace_front(stamp, solid);
                    return {false, solid};
                }
            if ((mBusy && mInHand == stamp) || (mWanted && mWantedStamp == stamp))
                return {true, {}};
        }
        // The triangles are taken here: the model may change while the worker reads them.
        std::unique_ptr<SimplePoly> plain = CreateSimplePoly(
            poly, Poly::kConvertBase | Poly::kConvertQuiet | Poly::kConvertNoHolesWarning, nullptr, nullptr);
        if (plain)
            plain = SimplePoly::CopyTriangulated(plain.get(), SimplePoly::kTriangulateAll, nullptr);
        std::lock_guard<std::mutex> lock(mMutex);
        if (!plain)
        {
            Keep(stamp, {});
            return {false, {}};
        }
        mWanted = std::move(plain);
        mWantedStamp = stamp;
        if (mBusy)
            mStop = true;
        if (!mThread.joinable())
            mThread = std::thread([this] { Run(); });
        mWake.notify_one();
        return {true, {}};
    }

    // The rows show a model that has no such solid: work for an earlier one is no longer wanted.
    void Drop()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mWanted.reset();
        if (mBusy)
            mStop = true;
        mIdle.notify_all();
    }

    void SetHook(std::function<void()> hook)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mHook = std::move(hook);
    }

    void Hold(bool hold)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mHeld = hold;
        mWake.notify_one();
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mIdle.wait(lock, [this] { return !mBusy && (!mWanted || mHeld); });
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mEnding = true;
            mStop = true;
            mWanted.reset();
            mWake.notify_one();
        }
        if (mThread.joinable())
            mThread.join();
        std::lock_guard<std::mutex> lock(mMutex);
        mThread = std::thread();
        mEnding = false;
        mHeld = false;
        mKept.clear();
        mIdle.notify_all();
    }

    uint64_t Found()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFound;
    }

private:
    void Keep(uint64_t stamp, const EnclosedSolid& solid)
    {
        mKept.emplace_front(stamp, solid);
        if (mKept.size() > kKeptAnswers)
            mKept.pop_back();
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;)
        {
            mWake.wait(lock, [this] { return mEnding || (mWanted && !mHeld); });
            if (mEnding)
                break;
            const std::unique_ptr<SimplePoly> triangles = std::move(mWanted);
            mInHand = mWantedStamp;
            mBusy = true;
            mStop = false;
            lock.unlock();
            bool cancelled = false;
            std::unique_ptr<SimplePoly> outer = MakeOuterSurface(*triangles, &cancelled, &mStop);
            const EnclosedSolid solid = outer ? Measure(*outer) : EnclosedSolid{};
            outer.reset();
            lock.lock();
            std::function<void()> hook;
            if (!cancelled)
            {
                Keep(mInHand, solid);
                ++mFound;
                hook = mHook;
            }
            // Told before the worker counts as idle, so that a waiter finds the news on its way.
            if (hook)
            {
                lock.unlock();
                hook();
                lock.lock();
            }
            mBusy = false;
            mIdle.notify_all();
        }
        mBusy = false;
    }

    std::mutex mMutex;
    std::condition_variable mWake, mIdle;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    bool mEnding = false;
    bool mHeld = false;
    bool mBusy = false;
    uint64_t mInHand = 0;
    std::unique_ptr<SimplePoly> mWanted;
    uint64_t mWantedStamp = 0;
    std::deque<std::pair<uint64_t, EnclosedSolid>> mKept;
    std::function<void()> mHook;
    uint64_t mFound = 0;
};

Worker& TheWorker()
{
    static Worker worker;
    return worker;
}
}  // namespace

EnclosedSolidAnswer AskEnclosedSolid(Poly& poly)
{
    if ((poly.mFlags & (Poly::kConvex | Poly::kIs4D)) || poly.mFaces.mCount > kMaxFacesForEnclosedSolid)
    {
        TheWorker().Drop();
        return {};
    }
    return TheWorker().Ask(poly);
}

void SetEnclosedSolidFoundHook(std::function<void()> hook)
{
    TheWorker().SetHook(std::move(hook));
}

void WaitForEnclosedSolids()
{
    TheWorker().Wait();
}

void HoldEnclosedSolidWork(bool hold)
{
    TheWorker().Hold(hold);
}

void StopEnclosedSolidWork()
{
    TheWorker().Stop();
}

uint64_t EnclosedSolidsFound()
{
    return TheWorker().Found();
}

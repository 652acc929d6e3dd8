#include "model/FaceTypeAnalysis.h"

#include "kernel/IntMath.h"
#include "kernel/Messages.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/Vert.h"

#include <atomic>

RetroFaceMarks MarkRetroFaces(Poly& poly)
{
    auto has = [](const FaceVert* face, const FaceVert* v) { return face && face->HasNeighbour(v); };
    auto at = [](const FaceVert* face, int k) { return face->mNeighbours[WrapIndex(k, face->mNumSides)]; };
    // Whether some occurrence of x in face has v just before or after it.
    auto besideV = [&](const FaceVert* face, const FaceVert* x, const FaceVert* v) {
        for (int k = FaceVert::FindNeighbour(face, x, -1); k >= 0; k = FaceVert::FindNeighbour(face, x, k))
            if (at(face, k - 1) == v || at(face, k + 1) == v)
                return true;
        return false;
    };
    // Each vertex writes only its own marks: the vertices are shared out over threads, and what
    // failed is told once they are done.
    std::atomic<bool> failed{false}, lost{false};
    poly.mVerts.ParallelForEach([&](FaceVert* e) {
        Vert* v = static_cast<Vert*>(e);
        const int n = v->mNumSides;
        if (n < 2)
            return;
        bool complete = true;
        for (int i = 0; i < n; ++i)
            complete = complete && v->mNeighbours[i];
        if (!complete)
        {
            failed.store(true, std::memory_order_relaxed);
            return;
        }
        const FaceVert* fl = v->mNeighbours[n - 1];
        const FaceVert* fm = v->mNeighbours[WrapIndex(n - 2, n)];
        const FaceVert* f0 = v->mNeighbours[0];
        int a = -1;
        for (int k = FaceVert::FindNeighbour(fl, v, -1); k >= 0 && a < 0; k = FaceVert::FindNeighbour(fl, v, k))
        {
            const FaceVert* after = at(fl, k + 1);
            const FaceVert* before = at(fl, k - 1);
            if ((besideV(fm, after, v) && has(f0, before)) || (besideV(fm, before, v) && has(f0, after)))
                a = k;
        }
        if (a < 0)
        {
            failed.store(true, std::memory_order_relaxed);
            return;
        }
        const FaceVert* fp = fl;
        for (int i = 0; i < n; ++i)
        {
            const FaceVert* fc = v->mNeighbours[i];
            const FaceVert* fn = v->mNeighbours[(i + 1) % n];
            const FaceVert* g = at(fp, a - 1);
            const FaceVert* h = at(fp, a + 1);
            bool found = false;
            for (int c = FaceVert::FindNeighbour(fc, v, -1); c >= 0 && !found; c = FaceVert::FindNeighbour(fc, v, c))
            {
                const FaceVert* pre = at(fc, c - 1);
                const FaceVert* post = at(fc, c + 1);
                const bool preShared = pre == g || pre == h;
                const bool postShared = post == g || post == h;
                bool flag = false;
                bool ok = false;
                if (preShared && !postShared)
                {
                    ok = has(fn, post);
                    flag = true;
                }
                else if (postShared && !preShared)
                {
                    ok = has(fn, pre);
                    flag = false;
                }
                else if (preShared && postShared)
                {
                    if (has(fn, post))
                    {
                        ok = true;
                        flag = true;
                    }
                    else if (has(fn, pre))
                    {
                        ok = true;
                        flag = false;
                    }
                }
                if (ok)
                {
                    v->mFaceReversed[i] = flag ? 1 : 0;
                    a = c;
                    found = true;
                }
            }
            if (!found)
                lost.store(true, std::memory_order_relaxed);
            fp = fc;
        }
    });
    return RetroFaceMarks{failed.load(), lost.load()};
}

void SetRetroFaces(Poly& poly, const TypeMembers* faceMembers, const RetroFaceMarks* marked)
{
    poly.CountEdges(faceMembers);
    const RetroFaceMarks marks = marked ? *marked : MarkRetroFaces(poly);
    if (marks.failed)
        DebugTrace("SetRetroFaces: failed\n");
    if (marks.lost)
        DebugTrace("SetRetroFaces: Couldn't find neighbour\n");
    if (marks.failed || marks.lost)
        poly.mFlags |= Poly::kRetroFailed;
}

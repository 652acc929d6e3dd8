// The models of the spring-built rows: stored positions, or a relaxed spring network.

#include "library/LibraryEntry.h"

#include "kernel/Messages.h"
#include "library/StoredSpringDescs.h"
#include "library/StoredSpringPositions.h"
#include "model/SimplePoly.h"
#include "operations/SpringNetwork.h"
#include "operations/SpringSystem.h"

#include <algorithm>
#include <map>
#include <strings.h>
#include <utility>
#include <vector>

namespace
{
constexpr int kAttempts = 10;

// The row's record in the stored tables; -1 for a family row or a row outside them.
int StoredIndexOf(const LibraryEntry* entry)
{
    if (!entry || !(entry->mFlags & LibraryEntry::kSpringBuilt) || (entry->mFlags & LibraryEntry::kAnyFamily))
        return -1;
    const int first = FirstSpringBuiltPosition();
    const int position = GetLibraryPosition(entry);
    if (first < 0 || position < first)
        return -1;
    return position - first;
}

void ReverseCorners(SimpleFace& face)
{
    std::reverse(face.mList.get(), face.mList.get() + face.mNum);
}

// Some stored descriptions list a face's corners the other way round from its neighbours: each
// connected part is wound one way, the way of its first face, by walking across shared edges (a
// shared edge runs once in each direction), and then turned as a whole so that it encloses a
// positive volume, its faces going counter-clockwise seen from outside.
void WindFacesOutwards(SimplePoly& poly)
{
    const int n = poly.mNumFaces;
    std::map<std::pair<int, int>, std::vector<int>> facesOfEdge;
    const auto corner = [&poly](int f, int k) {
        const SimpleFace& face = poly.mFaces[f];
        return SimpleVert::GetIndex(face.GetVert(((k % face.mNum) + face.mNum) % face.mNum));
    };
    // Hidden faces lie inside the model: they are not part of its surface.
    const auto onSurface = [&poly](int f) {
        return poly.mFaces[f].mNum >= 3 && !(poly.mFaces[f].mFlags & SimpleElem::kTemp);
    };
    for (int f = 0; f < n; ++f)
        for (int k = 0; onSurface(f) && k < poly.mFaces[f].mNum; ++k)
        {
            const int a = corner(f, k), b = corner(f, k + 1);
            facesOfEdge[{std::min(a, b), std::max(a, b)}].push_back(f);
        }
    // Whether face f runs from a to b.
    const auto runs = [&](int f, int a, int b) {
        for (int k = 0; k < poly.mFaces[f].mNum; ++k)
            if (corner(f, k) == a && corner(f, k + 1) == b)
                return true;
        return false;
    };
    std::vector<int> part(size_t(n), -1);
    for (int start = 0; start < n; ++start)
    {
        if (part[size_t(start)] >= 0 || !onSurface(start))
            continue;
        std::vector<int> members{start};
        part[size_t(start)] = start;
        for (size_t next = 0; next < members.size(); ++next)
        {
            const int f = members[next];
            for (int k = 0; k < poly.mFaces[f].mNum; ++k)
            {
                const int a = corner(f, k), b = corner(f, k + 1);
                for (const int g : facesOfEdge[{std::min(a, b), std::max(a, b)}])
                {
                    if (g == f || part[size_t(g)] >= 0)
                        continue;
                    if (runs(g, a, b))
                        ReverseCorners(poly.mFaces[g]);
                    part[size_t(g)] = start;
                    members.push_back(g);
                }
            }
        }
        double volume = 0.0;
        for (const int f : members)
        {
            const SimpleFace& face = poly.mFaces[f];
            for (int k = 1; k + 1 < face.mNum; ++k)
            {
                Vec3D c;
                Vec3Cross(c, face.GetVert(k)->mPos, face.GetVert(k + 1)->mPos);
                volume += Vec3Dot(face.GetVert(0)->mPos, c);
            }
        }
        if (volume < 0.0)
            for (const int f : members)
                ReverseCorners(poly.mFaces[f]);
    }
}
}  // namespace

bool LibraryEntry::HasSpringData(const LibraryEntry* entry)
{
    if (!entry || !(entry->mFlags & kSpringBuilt))
        return false;
    if (entry->mFlags & kAnyFamily)
        return true;
    StoredSpringRecord record;
    return FindStoredSpringRecord(StoredIndexOf(entry), record) && record.count > 0;
}

std::unique_ptr<SimplePoly> LibraryEntry::CreateSpringPoly(std::string* description) const
{
    if (!(mFlags & kSpringBuilt))
        return nullptr;
    const std::optional<std::string> desc = GetSpringDesc(this);
    if (!desc)
        return nullptr;
    SpringSystem system;
    system.CreateFromDesc(desc->c_str());
    // An empty description makes no model, not an empty one.
    if (system.mNumNodes == 0)
        return nullptr;
    if (mFlags & kAnyFamily)
        system.Settle(kAttempts);
    else
    {
        StoredSpringRecord record;
        if (!FindStoredSpringRecord(StoredIndexOf(this), record))
            return nullptr;
        if (record.count == system.mNumNodes)
        {
            int i = 0;
            for (SpringNode* node = GetSpringNetwork().mFirstNode; node && i < record.count; node = node->next, ++i)
                node->mPos = Vec4D{record.Coordinate(i, 0), record.Coordinate(i, 1), record.Coordinate(i, 2), 0.0};
            system.CreateSimplePoly();
        }
        else
        {
            InternalError("CreateSpringPoly: Expected %d verts, got %d", system.mNumNodes, record.count);
            system.Settle(kAttempts);
        }
    }
    if (description)
        *description = *desc;
    std::unique_ptr<SimplePoly> result = system.TakeResult();
    if (!result || system.mCancelled)
        return nullptr;
    WindFacesOutwards(*result);
    if (mCategory == kCategoryJohnson || mCategory == kCategoryNearMisses)
        result->mFlags |= SimplePoly::kConvex | SimplePoly::kRadiallyConvex | SimplePoly::kNonSelfIntersecting;
    else if (mCategory == kCategoryToroids && !(mSymbol && strcasecmp(mSymbol, "P6 / gP6") == 0))
        result->mFlags |= SimplePoly::kNonSelfIntersecting;
    return result;
}

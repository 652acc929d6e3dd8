#include "kernel/HugePages.h"
#include "kernel/KeyIndexSort.h"
#include "kernel/Messages.h"
#include "kernel/Palette.h"
#include "kernel/PolygonFillOptions.h"
#include "kernel/Progress.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneParameters.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "kernel/WorkThreads.h"
#include "model/ColorSchemes.h"
#include "model/FaceType.h"
#include "model/FaceTypePreparation.h"
#include "model/FaceVert.h"
#include "model/KitColors.h"
#include "model/Poly.h"
#include "model/Polytope4DCalls.h"
#include "model/PredefinedColorIndex.h"
#include "model/SymGroup.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_set>
#include <vector>

uint32_t& FaceColorScheme()
{
    static uint32_t scheme = kInitialFaceColorScheme;
    return scheme;
}

int& EdgeColorScheme()
{
    static int scheme = kEdgeColorAllSame;
    return scheme;
}

int& StellationDiagramColorScheme()
{
    static int scheme = 0;
    return scheme;
}

int& SelectedFaceDisplay()
{
    static int mode = 0;
    return mode;
}

namespace
{
constexpr float kColorNotSet = -1.0f;

// The arrangements that exclude each other, one class of axes each.
constexpr uint32_t kArrangementClasses[] = {
    kDodecahedralArrangement1 | kDodecahedralArrangement2,
    kIcosahedralArrangement1 | kIcosahedralArrangement2 | kIcosahedralArrangement3,
    kRhombicTriacontahedralArrangement1 | kRhombicTriacontahedralArrangement2,
    kRhombicDodecahedralArrangement1 | kRhombicDodecahedralArrangement2 | kRhombicDodecahedralArrangement3,
};

// How many palette colours an arrangement takes, once a face type of its rotation order sits on
// its class of axes. The order within a class is the lookup's order of precedence.
struct ArrangementColors
{
    int kind;
    int axisClass;
    int order;
    uint32_t bit;
    int colors;
};
constexpr ArrangementColors kArrangementColors[] = {
    {SymGroup::kIcosahedral, 0, 5, kDodecahedralArrangement1, 4},
    {SymGroup::kIcosahedral, 0, 5, kDodecahedralArrangement2, 6},
    {SymGroup::kIcosahedral, 1, 3, kIcosahedralArrangement1, 5},
    {SymGroup::kIcosahedral, 1, 3, kIcosahedralArrangement2, 5},
    {SymGroup::kIcosahedral, 1, 3, kIcosahedralArrangement3, 10},
    {SymGroup::kIcosahedral, 2, 2, kRhombicTriacontahedralArrangement1, 5},
    {SymGroup::kIcosahedral, 2, 2, kRhombicTriacontahedralArrangement2, 15},
    {SymGroup::kOctahedral, 0, 4, kCubicArrangement, 3},
    {SymGroup::kOctahedral, 1, 3, kOctahedralArrangement, 4},
    {SymGroup::kOctahedral, 2, 2, kRhombicDodecahedralArrangement1, 3},
    {SymGroup::kOctahedral, 2, 2, kRhombicDodecahedralArrangement2, 4},
    {SymGroup::kOctahedral, 2, 2, kRhombicDodecahedralArrangement3, 6},
};

FaceType* PlaneOwner(FaceType* type)
{
    return type && type->mCoplanarSource ? type->mCoplanarSource : type;
}

bool SameOrOppositeNormal(const Vec3D& a, const Vec3D& b)
{
    return Vec3Equal(a, b, kTol) || Vec3EqualNeg(a, b, kTol);
}

// What colouring one side needs besides its list: the scheme's groups and the arrangements.
struct SideColoring
{
    uint32_t scheme = 0;
    int start = 0;
    int direction = 1;
    const SymGroup* group = nullptr;  // only while an arrangement is chosen
    std::vector<FaceType*> types;     // the side's types in list order
    std::unordered_set<const FaceType*> predefined;
    std::vector<int> faceGroup;  // by list index; -1: the face keeps its colours
    int groups = 1;
    int classOffset[3] = {0, 0, 0};
    int perFaceStart = 0;
};

// The palette index the arrangement gives the face, -1 for none; back receives the index of its
// back for a face through the centre.
int PredefinedIndex(const SideColoring& side, FaceVert* face, int* back)
{
    if (!side.group || !face->mFaceType)
        return -1;
    const SymAxisSet* axisClass = PlaneOwner(face->mFaceType)->mAxisClass;
    if (!axisClass)
        return -1;
    return GetPredefinedColorIndex(side.group, side.scheme, axisClass, face, back);
}

void FindPredefinedTypes(SideColoring& side)
{
    if (!side.group)
        return;
    for (FaceType* t : side.types)
    {
        int back = -1;
        if (t->mFirstFace && PredefinedIndex(side, t->mFirstFace, &back) >= 0)
            side.predefined.insert(t);
    }
}

bool IsPredefined(const SideColoring& side, const FaceVert* face)
{
    return face->mFaceType && side.predefined.count(face->mFaceType);
}

// Each face's colour among the plane directions, by list index (-1 for a face an arrangement
// colours): in list order, a face whose normal matches no earlier direction's first face, either
// way, opens the next colour; any other takes the colour of the earliest such face it matches.
// Every face is filed under the grid cell of its normal, the cells a few tolerances wide, and the
// faces sorted by cell: on threads, each face then finds the earliest face before it in the cells
// its normal and its opposite could match in. A face with none opens a colour, and one whose
// earliest is the first face of a direction takes that colour; only a face whose earliest opened
// none (a chain of normals each within the tolerance of the next) looks, in turn, at the first faces
// filed so far. A walk in list order through one growing table of cells waited for a miss at each
// step once the table outgrew the cache.
std::vector<int> PerFaceColorSlots(const ElemList& list, const SideColoring& side)
{
    constexpr double kCellsPerUnit = 1.0 / (16.0 * kTol);
    // Cell borders half a step off the grid of a cell's 24ths: normals often have components of 0,
    // 1/2 or 1, and a window reaching across a border there would search twice the cells.
    constexpr double kCellShift = 25.0 / 48.0;
    // Wider than the tolerance, so that rounding at a cell's edge never hides a match.
    constexpr double kReach = 1.5 * kTol;
    // Cell numbers of 21 bits each, packed into one key; components beyond about 1.6 share the
    // outermost cells, which only widens a search.
    constexpr double kLimit = double(1 << 20);
    // Faces of a cell looked at before a face's earliest match is left to the walk in list order.
    constexpr int kLookLimit = 64;
    constexpr int kUnknown = -2;
    const auto cellOf = [](double v) {
        return int64_t(std::floor(std::clamp(v * kCellsPerUnit + kCellShift, -kLimit, kLimit - 1.0))) + (1 << 20);
    };
    const auto keyOf = [](int64_t x, int64_t y, int64_t z) {
        return (uint64_t(x) << 42) | (uint64_t(y) << 21) | uint64_t(z);
    };
    constexpr uint64_t kNoCell = (uint64_t(1) << 63) - 1;

    const std::vector<FaceVert*>& all = list.Elements();
    const size_t n = all.size();
    enum : uint8_t { kFiled, kAlone, kSkipped };  // kAlone: a normal that is not a number
    // Fresh pages made present at once: a trap at each first write cost more than the work.
    std::vector<int> indices = PresentVector<int>(n);
    std::vector<uint8_t> state = PresentVector<uint8_t>(n);
    // (cell, list position): the faces of a cell together in list order, and neighbouring cells
    // near each other, so that faces of like normals look at the same stretch of memory.
    std::vector<std::pair<uint64_t, uint32_t>> filed = PresentVector<std::pair<uint64_t, uint32_t>>(n);
    RunInEqualRuns(n, ElemList::kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p)
        {
            const FaceVert* g = all[p];
            const Vec3D& v = g->mZAxis;
            indices[p] = g->mIndex;
            const bool finite = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
            state[p] = IsPredefined(side, g) ? kSkipped : finite ? kFiled : kAlone;
            filed[p] = {state[p] == kFiled ? keyOf(cellOf(v.x), cellOf(v.y), cellOf(v.z)) : kNoCell, uint32_t(p)};
        }
    });
    KeepProgressAnswering();
    SortByKeyThenIndex(filed);
    KeepProgressAnswering();

    // Where each slab of cells with the same top bits starts: a few faces a slab on a sphere.
    int bits = 1;
    while (bits < 30 && (size_t(1) << bits) < n)
        ++bits;
    const int shift = 63 - bits;
    std::vector<uint32_t> runs((size_t(1) << bits) + 1, 0);
    for (const auto& f : filed)
        ++runs[size_t(f.first >> shift) + 1];
    for (size_t r = 1; r < runs.size(); ++r)
        runs[r] += runs[r - 1];
    // The first place of a cell's faces in filed, or n for an empty cell.
    const auto cellStart = [&](uint64_t key) {
        const size_t r = size_t(key >> shift);
        const auto end = filed.begin() + std::ptrdiff_t(runs[r + 1]);
        const auto at = std::lower_bound(filed.begin() + std::ptrdiff_t(runs[r]), end,
                                         std::pair<uint64_t, uint32_t>(key, 0));
        return at != end && at->first == key ? size_t(at - filed.begin()) : n;
    };
    // Calls look(start) for every cell within reach of n or of its opposite.
    const auto forCellsInReach = [&](const Vec3D& v, auto look) {
        for (double sign : {1.0, -1.0})
        {
            const Vec3D m{sign * v.x, sign * v.y, sign * v.z};
            const int64_t x1 = cellOf(m.x + kReach), y1 = cellOf(m.y + kReach), z1 = cellOf(m.z + kReach);
            for (int64_t x = cellOf(m.x - kReach); x <= x1; ++x)
                for (int64_t y = cellOf(m.y - kReach); y <= y1; ++y)
                    for (int64_t z = cellOf(m.z - kReach); z <= z1; ++z)
                    {
                        const uint64_t key = keyOf(x, y, z);
                        const size_t start = cellStart(key);
                        if (start < n)
                            look(key, start);
                    }
        }
    };

    // The normals in the order of the cells, so that a face's look at the faces near its normal
    // reads the memory next to its own.
    std::vector<Vec3D> sortedNormals = PresentVector<Vec3D>(n);
    RunInEqualRuns(n, ElemList::kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            sortedNormals[i] = all[filed[i].second]->mZAxis;
    });

    // Each face's earliest match among all faces before it, -1 for none, kUnknown when past the limit;
    // taken in the order of the cells.
    std::vector<int> earliest = PresentVector<int>(n, -1);
    RunInEqualRuns(n, ElemList::kElementsPerThread / 4, [&](size_t begin, size_t end) {
        for (size_t s = begin; s < end; ++s)
        {
            const uint32_t p = filed[s].second;
            if (state[p] != kFiled)
                continue;
            const Vec3D& v = sortedNormals[s];
            int best = -1;
            int looked = 0;
            forCellsInReach(v, [&](uint64_t key, size_t start) {
                for (size_t i = start; i < n && filed[i].first == key; ++i)
                {
                    const uint32_t q = filed[i].second;
                    if (q >= p || (best >= 0 && int(q) >= best))
                        break;
                    if (++looked > kLookLimit)
                    {
                        best = kUnknown;
                        return;
                    }
                    if ((key != kNoCell || state[q] == kFiled) && SameOrOppositeNormal(sortedNormals[i], v))
                    {
                        best = int(q);
                        break;
                    }
                }
            });
            if (looked > kLookLimit)
                best = kUnknown;
            earliest[p] = best;
        }
    });
    KeepProgressAnswering();

    // A face with no earlier match opens a colour and one whose earliest match has none takes that
    // face's colour, both known on threads; any other needs the first faces before it.
    std::atomic<bool> walk{false};
    RunInEqualRuns(n, ElemList::kElementsPerThread, [&](size_t begin, size_t end) {
        bool unsettled = false;
        for (size_t p = begin; p < end; ++p)
        {
            const int e = earliest[p];
            unsettled |= state[p] == kFiled && e != -1 && (e < 0 || earliest[size_t(e)] != -1);
        }
        if (unsettled)
            walk = true;
    });

    std::vector<int> slots = PresentVector<int>(n, -1);
    std::vector<int> leaderSlot = PresentVector<int>(n, -1);
    int opened = 0;
    if (!walk)
    {
        for (size_t p = 0; p < n; ++p)
            if (state[p] != kSkipped && (state[p] == kAlone || earliest[p] == -1))
                leaderSlot[p] = opened++;
        RunInEqualRuns(n, ElemList::kElementsPerThread, [&](size_t begin, size_t end) {
            for (size_t p = begin; p < end; ++p)
                if (state[p] != kSkipped)
                    slots[size_t(indices[p])] = leaderSlot[p] >= 0 ? leaderSlot[p] : leaderSlot[size_t(earliest[p])];
        });
        return slots;
    }

    // In list order: the colour of each first face of a direction, and the first faces filed so far
    // by the start of their cell, latest first.
    std::vector<int> cellHead = PresentVector<int>(n, -1);
    std::vector<int> nextInCell = PresentVector<int>(n, -1);
    const auto normalOf = [&all](int k) -> const Vec3D& { return all[size_t(k)]->mZAxis; };
    for (size_t p = 0; p < n; ++p)
    {
        if ((p & 4095) == 4095)
            KeepProgressAnswering();
        if (state[p] == kSkipped)
            continue;
        int slot = -1;
        const int e = earliest[p];
        if (state[p] == kAlone || e == -1)
            slot = -1;
        else if (e >= 0 && leaderSlot[size_t(e)] >= 0)
            slot = leaderSlot[size_t(e)];
        else
        {
            int best = -1;
            const Vec3D& v = normalOf(int(p));
            forCellsInReach(v, [&](uint64_t, size_t start) {
                for (int k = cellHead[start]; k >= 0; k = nextInCell[size_t(k)])
                    if ((best < 0 || k < best) && SameOrOppositeNormal(normalOf(k), v))
                        best = k;
            });
            if (best >= 0)
                slot = leaderSlot[size_t(best)];
        }
        if (slot < 0)
        {
            slot = opened++;
            leaderSlot[p] = slot;
            if (state[p] == kFiled)
            {
                const Vec3D& v = normalOf(int(p));
                const size_t c = cellStart(keyOf(cellOf(v.x), cellOf(v.y), cellOf(v.z)));
                nextInCell[p] = cellHead[c];
                cellHead[c] = int(p);
            }
        }
        slots[size_t(indices[p])] = slot;
    }
    return slots;
}

// By face type: numbered in list order, chiral and coplanar partners sharing as the modifiers say.
// Each type holds its group in its scratch value while the faces read it (-1 again after): a
// model of a type per face would otherwise look up as many types in a table, a miss each.
void GroupByFaceType(SideColoring& side, ElemList* list)
{
    for (FaceType* t : side.types)
        t->mScratch = -1;
    int next = 0;
    int collected = 0;
    for (FaceType* t : side.types)
    {
        if (side.predefined.count(t))
            continue;
        ++collected;
        if (t->mScratch >= 0)
            continue;
        FaceType* owner = PlaneOwner(t);
        const bool coplanarAlike = side.scheme & kFaceColorCoplanarAlike;
        if (coplanarAlike && owner != t && owner->mScratch >= 0)
        {
            t->mScratch = owner->mScratch;
            continue;
        }
        const int n = next++;
        t->mScratch = n;
        if (FaceType* mirror = t->mMirrorFace)
        {
            const bool chiral = side.scheme & kFaceColorChiralAlike;
            const bool coplanarChiral =
                (side.scheme & kFaceColorCoplanarChiralAlike) && (mirror == owner || PlaneOwner(mirror) == owner);
            if (chiral || coplanarChiral)
                mirror->mScratch = n;
        }
        if (coplanarAlike && owner != t)
            owner->mScratch = n;
    }
    side.groups = collected;
    list->ParallelForEach([&](FaceVert* f) {
        if (f->mFaceType && f->mFaceType->mScratch >= 0)
            side.faceGroup[size_t(f->mIndex)] = f->mFaceType->mScratch;
    });
    for (FaceType* t : side.types)
    {
        t->mScratch = -1;
        PlaneOwner(t)->mScratch = -1;
        if (t->mMirrorFace)
            t->mMirrorFace->mScratch = -1;
    }
}

int SideCountForGroup(const SideColoring& side, const FaceVert* face)
{
    if ((side.scheme & kFaceColorCoplanarAlike) && face->mFaceType)
        if (const FaceVert* first = PlaneOwner(face->mFaceType)->mFirstFace)
            return first->mNumSides;
    return face->mNumSides;
}

// By number of sides: the side counts in order of first appearance, the types' first faces first.
void GroupBySides(SideColoring& side, ElemList* list)
{
    std::vector<int> counts;
    auto position = [&counts](int sides) {
        const auto it = std::find(counts.begin(), counts.end(), sides);
        if (it != counts.end())
            return int(it - counts.begin());
        counts.push_back(sides);
        return int(counts.size()) - 1;
    };
    for (FaceType* t : side.types)
    {
        if (side.predefined.count(t) || !t->mFirstFace)
            continue;
        if ((side.scheme & kFaceColorCoplanarAlike) && t->mCoplanarSource)
            continue;
        position(t->mFirstFace->mNumSides);
    }
    list->ForEach([&](FaceVert* f) {
        if (!IsPredefined(side, f))
            side.faceGroup[size_t(f->mIndex)] = position(SideCountForGroup(side, f));
    });
    side.groups = int(counts.size());
}

// Along the cross-section direction: faces at one height (within 1e-7) and of one type share a
// group; groups count from the highest.
void GroupAlongSection(SideColoring& side, ElemList* list)
{
    Vec3D u, v, n;
    GetSectionFrame(u, v, n);
    struct Height
    {
        FaceVert* face;
        double along;
    };
    std::vector<Height> faces;
    list->ForEach([&](FaceVert* f) {
        if (!IsPredefined(side, f))
            faces.push_back({f, Vec3Dot(f->mCentroid, n)});
    });
    std::stable_sort(faces.begin(), faces.end(), [](const Height& a, const Height& b) { return a.along > b.along; });
    // Each run of heights within 1e-7 of their neighbours is one level, its faces in type order.
    auto typeOrder = [](const FaceVert* f) { return f->mFaceType ? f->mFaceType->mIndex : -1; };
    int groups = 0;
    for (size_t begin = 0; begin < faces.size();)
    {
        size_t end = begin + 1;
        while (end < faces.size() && faces[end - 1].along - faces[end].along <= kTol)
            ++end;
        std::stable_sort(faces.begin() + long(begin), faces.begin() + long(end),
                         [&](const Height& a, const Height& b) { return typeOrder(a.face) < typeOrder(b.face); });
        for (size_t i = begin; i < end; ++i)
        {
            FaceVert* f = faces[i].face;
            const bool joins = i > begin && faces[i - 1].face->mFaceType == f->mFaceType;
            if (!joins)
                ++groups;
            side.faceGroup[size_t(f->mIndex)] = groups - 1;
        }
        begin = end;
    }
    side.groups = groups;
}

// The palette offsets of the arrangements' classes, after the side's own groups on the base side.
void SetPaletteOffsets(SideColoring& side, bool dual)
{
    const bool perFace = (side.scheme & kFaceColorPerFace) || !(side.scheme & kFaceColorBasicMask);
    int offset = 0;
    if (!dual && !perFace)
        offset = side.groups * ((side.scheme & kFaceColorFrontBackAlike) ? 1 : 2);
    if (side.group)
    {
        for (int c = 0; c < side.group->mNumAxisSets && c < 3; ++c)
        {
            side.classOffset[c] = offset;
            for (const ArrangementColors& a : kArrangementColors)
            {
                if (a.kind != side.group->mKind || a.axisClass != c || !(side.scheme & a.bit))
                    continue;
                const bool onAxis = std::any_of(side.types.begin(), side.types.end(),
                                                [&a](const FaceType* t) { return t->mNumRotations == a.order; });
                if (onAxis)
                    offset += a.colors;
                break;
            }
        }
    }
    // Per-face colours of the base side follow the arrangements; the dual's run down from the end.
    side.perFaceStart = dual ? side.start : offset;
}
}  // namespace

FaceColorSchemeChange GetFaceColorMenuChange(uint32_t command, uint32_t word)
{
    if (command == kFaceColorToggleSingleAuto)
        return {(word & kFaceColorSingle) ? kFaceColorAuto : kFaceColorSingle, kFaceColorBasicMask};
    if (command & kFaceColorBasicMask)
        return {command & kFaceColorBasicMask, kFaceColorBasicMask};
    for (uint32_t group : kArrangementClasses)
        if (command & group)
            return {(word & command) ? 0u : command, group};
    return {command, uint32_t(-1)};
}

void Poly::SetFaceColorScheme(uint32_t code, uint32_t mask)
{
    Shell& shell = GetShell();
    if (code == kFaceColorAsCompound)
    {
        if (mPolytope)
        {
            shell.AddUndo(kUndoColorChange, false);
            const int parts = GetPolytope4DCalls().colorByParts(*this);
            shell.SetViewMessage(shell.ActiveView(), parts < 2 ? "Couldn't find more than one part in the compound."
                                                               : "Compound has " + std::to_string(parts) + " parts.");
            return;
        }
        // A stellation's parts are coloured by its own mesh.
        if (ShowsMeshParts(shell.ViewTypeCode(shell.ActiveView())))
            return;
        shell.AddUndo(kUndoColorChange, false);
        ColorAsCompound();
        return;
    }
    shell.AddUndo(kUndoColorChange, false);
    uint32_t& word = FaceColorScheme();
    if (mask == uint32_t(-1))
        word ^= code;
    else
        word = (word & ~mask) | (code & mask);
    // Matching that stopped at a branch point has a whole model as well.
    const bool complete = mMatchingStatus == kMatchingFinished || mMatchingStatus == kMatchingOpenBranches ||
                          (mFlags & kIs4D);
    if ((word & kFaceColorNeedsCompleteModel) && !complete)
    {
        WarningMessage("Note: This color scheme will not take effect until\nthe polyhedron has been successfully completed.");
        return;
    }
    ColorFaces(&mFaces);
    ColorFaces(&mVerts);
}

void Poly::ColorAsCompound()
{
    for (FaceVert* f = mFaces.mFirst; f; f = f->mNext)
        f->mColor.r = kColorNotSet;
    const int parts = ColorByPart();
    for (FaceVert* f = mFaces.mFirst; f; f = f->mNext)
        if (f->mColor.r < 0.0f)
        {
            NextPaletteColor(&f->mColor, 0);
            f->mBackColor = f->mColor;
        }
    mFlags |= kRecolorFaceDiagrams;
    Shell& shell = GetShell();
    shell.InvalidateModelDisplay(this, false, false);
    shell.InvalidateModelDisplay(this, true, false);
    shell.SetViewMessage(shell.ActiveView(), parts < 2 ? "Couldn't find more than one part in the compound."
                                                       : "Compound has " + std::to_string(parts) + " parts.");
}

void Poly::ColorFaces(ElemList* list, const TypeMembers* members)
{
    if (mPolytope)
    {
        // The vertex list stands for the dual.
        GetPolytope4DCalls().setColors(*this, list == &mVerts);
        return;
    }
    if (!list || !list->mFirst)
        return;
    ColorFaceList(list, FaceColorScheme(), members);
    // In the kit style a model's faces come in the colours of its panels.
    if (IsKitStyle())
    {
        const bool dual = list->mFirst->IsVert();
        if (AssignKitColors(GetSide(dual).mFirstFaceType))
        {
            mFlags |= kRecolorFaceDiagrams;
            GetShell().InvalidateModelDisplay(this, dual, false);
        }
    }
}

void Poly::ResetFaceTypeRotations()
{
    SymGroup* group = mGroup.get();
    if (!group)
        return;
    for (PolySide& side : mSides)
        for (FaceType* t = side.mFirstFaceType; t; t = t->mNextFaceType)
            if (!t->mCoplanarSource)
            {
                t->mAxisClass = nullptr;
                SetRotSym(t, group);
            }
}

namespace
{
uint32_t AutoSchemeForPlaneTypes(int planeTypes)
{
    return planeTypes >= 6 ? 0x688u : planeTypes < 2 ? 0x8u : 0x608u;
}
}  // namespace

uint32_t AutoFaceColorScheme(const Poly& poly, bool dual)
{
    if (poly.IsCompound())
        return 0;
    return AutoSchemeForPlaneTypes(poly.GetSide(dual).GetNumPlaneTypes());
}

uint32_t Poly::ColorFaceList(ElemList* list, uint32_t scheme, const TypeMembers* members)
{
    if (!list || !list->mFirst)
        return scheme;
    const bool dual = list->mFirst->IsVert();
    PolySide& typeSide = GetSide(dual);
    // The list of types walked once: with a type per face each step is a read from far off that
    // must wait for the one before, where the reads through a vector go on side by side.
    std::vector<FaceType*> listed;
    ReservePresent(listed, size_t(std::max(typeSide.GetNumFaceTypes(), 0)));
    const auto take = [&listed](FaceType* t) { listed.push_back(t); };
    if (members)
        members->ForEachListed(typeSide.mFirstFaceType, take);
    else
        for (FaceType* t = typeSide.mFirstFaceType; t; t = t->mNextFaceType)
            take(t);

    if (scheme & kFaceColorAuto)
    {
        if (!(scheme & kSpecialArrangements) && IsCompound())
        {
            if (!dual)
            {
                ColorByPart();
                mFlags |= kRecolorFaceDiagrams;
                GetShell().InvalidateModelDisplay(this, false, false);
                GetShell().InvalidateModelDisplay(this, true, false);
            }
            return scheme;
        }
        const auto planeTypes = std::count_if(listed.begin(), listed.end(),
                                              [](const FaceType* t) { return !t->mCoplanarSource; });
        scheme = (IsCompound() ? 0u : AutoSchemeForPlaneTypes(int(planeTypes))) | (scheme & kSpecialArrangements);
    }

    SideColoring side;
    side.scheme = scheme;
    side.start = dual ? -1 : 0;
    side.direction = dual ? -1 : 1;
    if (scheme & kSpecialArrangements)
    {
        ResetFaceTypeRotations();
        side.group = mGroup.get();
    }
    ReservePresent(side.types, listed.size());
    side.types = listed;
    // Types numbered by their places in the list come in the order of their numbers already.
    if (!members || !members->InListOrder(typeSide.mFirstFaceType))
        std::stable_sort(side.types.begin(), side.types.end(),
                         [](const FaceType* a, const FaceType* b) { return a->mIndex < b->mIndex; });
    FindPredefinedTypes(side);
    ReservePresent(side.faceGroup, size_t(list->mCount));
    side.faceGroup.assign(size_t(list->mCount), -1);
    if (scheme & kFaceColorSingle)
        side.faceGroup.assign(size_t(list->mCount), 0);
    else if (scheme & kFaceColorBySides)
        GroupBySides(side, list);
    else if (scheme & kFaceColorByType)
        GroupByFaceType(side, list);
    else if (scheme & kFaceColorAlongSection)
        GroupAlongSection(side, list);
    SetPaletteOffsets(side, dual);

    const bool perFace = !(scheme & (kFaceColorSingle | kFaceColorBySides | kFaceColorByType | kFaceColorAlongSection));
    const std::vector<int> perFaceSlots = perFace ? PerFaceColorSlots(*list, side) : std::vector<int>();

    const auto colorOne = [&](FaceVert* f) {
        int back = -1;
        const int predefined = IsPredefined(side, f) ? PredefinedIndex(side, f, &back) : -1;
        if (predefined >= 0)
        {
            const int c = side.group->GetAxisSetIndex(PlaneOwner(f->mFaceType)->mAxisClass);
            const int offset = c >= 0 && c < 3 ? side.classOffset[c] : 0;
            GetPaletteColor(predefined + offset, f->mColor, 0);
            if (f->mFlags & FaceVert::kHemi)
                GetPaletteColor(offset + back, f->mBackColor, 0);
            else
                f->mBackColor = f->mColor;
            return;
        }
        if (perFace)
        {
            ColorRGB color;
            GetPaletteColor(side.perFaceStart + perFaceSlots[size_t(f->mIndex)] * side.direction, color, 0);
            f->mColor = color;
            f->mBackColor = color;
            return;
        }
        const int group = side.faceGroup[size_t(f->mIndex)];
        if (group < 0)
            return;
        const int u = group * side.direction + side.start;
        GetPaletteColor(u, f->mColor, 0);
        if ((scheme & kFaceColorFrontBackAlike) || (f->mFlags & FaceVert::kHemi))
            f->mBackColor = f->mColor;
        else
            GetPaletteColor(u + side.groups * side.direction, f->mBackColor, 0);
    };
    // Colours by group or by plane direction touch only the element's own.
    if (side.predefined.empty())
        list->ParallelForEach(colorOne);
    else
        list->ForEach(colorOne);

    int index = 0;
    for (FaceType* t : listed)
        t->mIndex = index++;
    mFlags |= kRecolorFaceDiagrams;
    GetShell().InvalidateModelDisplay(this, dual, false);
    return scheme;
}

void Poly::SetStellationDiagramColorScheme(int scheme)
{
    if (scheme < 0 || scheme >= kNumStellationDiagramColorSchemes)
        return;
    StellationDiagramColorScheme() = scheme;
    GetShell().InvalidateAllViews(false, 1);
}

void Poly::SetSelectedFaceDisplay(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    SelectedFaceDisplay() = mode;
    GetShell().InvalidateAllViews(false, 1);
}

void Poly::UpdateFaceDiagramColors()
{
    const uint32_t mask = kRecolorFaceDiagrams | kRecolorMorphDiagrams | kRecolorSection;
    if (!(mFlags & mask))
        return;
    const uint32_t options = GetDiagramDrawFlags(false, (mFlags & kOneSided) != 0);
    if (mFlags & kRecolorFaceDiagrams)
    {
        ClearElementFlags(FaceVert::kOpaqueImageInRing);
        for (PolySide& side : mSides)
            for (FaceType* type = side.mFirstFaceType; type; type = type->mNextFaceType)
            {
                if (type->mCoplanarSource)
                    continue;
                for (FaceVert* f = type->mFirstFace; f; f = f->mNextOfType)
                {
                    if (f->mFlags & FaceVert::kSkip)
                        continue;
                    f->mLoopTypes.Recolor(options, type->mOutline);
                    bool opaqueImage = false;
                    const FaceVert* m = f;
                    do
                    {
                        const FaceImage* image = m->mImage.Get();
                        if (image && !image->HasAlphaChannel() && m->mOpacity == 1.0f)
                            opaqueImage = true;
                        m = m->mNextCoplanar;
                    } while (m && m != f);
                    if (opaqueImage)
                        f->mFlags |= FaceVert::kOpaqueImageInRing;
                }
            }
    }
    if (mFlags & kRecolorMorphDiagrams)
        for (PolySide& side : mSides)
            for (FaceType* type = side.mFirstFaceType; type; type = type->mNextFaceType)
                if (!type->mCoplanarSource)
                    for (FaceVert* f = type->mFirstFace; f; f = f->mNextOfType)
                        if (!(f->mFlags & FaceVert::kSkip))
                            f->mMorphLoopTypes.Recolor(options, type->GetMorphOutline());
    if (mFlags & kRecolorSection)
        mSectionLoopTypes.Recolor(options, mOutline);
    mFlags &= ~mask;
    GetShell().InvalidateAllViews(false, 1);
}

#include "stellation/Faceting.h"

#include "kernel/FreedMemory.h"
#include "kernel/LinkNode.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/FacetingSettings.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "stellation/FacetingEdge.h"
#include "stellation/FacetPlane.h"
#include "stellation/Stellation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
size_t gFaceBudget = 0;
}  // namespace

size_t FacetingFaceBudget()
{
    if (gFaceBudget > 0)
        return gFaceBudget;
    // The rest of the memory stays for the sorting and the search that follow, and for the rest of
    // the program.
    constexpr size_t kMost = size_t(2) << 30;
    const size_t physical = PhysicalMemoryBytes();
    return physical > 0 ? std::min(physical / 4, kMost) : kMost;
}

size_t SetFacetingFaceBudget(size_t bytes)
{
    const size_t previous = gFaceBudget;
    gFaceBudget = bytes;
    return previous;
}

Faceting::Faceting(Poly* poly) : mPoly(poly)
{
    Init();
}

Faceting::~Faceting()
{
    Clear();
}

void Faceting::Init()
{
    mVertexTypes = nullptr;
    mNumVertexTypes = 0;
    mNumVertexTypesUsed = 0;
    mNumEdges = 0;
    mNumOpenEdges = 0;
    mNumPlanes = 0;
    mNumFaces = 0;
    mNumFacets = 0;
    mNumUnmatchedChirals = 0;
    mUnitingFace = -1;
    mIsChiralCompound = false;
    mCancelled = mResume = mResumeBacktrack = false;
    mFaceBytes = 0;
    mFacesOverBudget = false;
    mVertsNotSymmetric = false;
    mSearchSteps = 0;
    mSearchWork = 0;
    mPendingMirror = nullptr;
    mFirstEdge = mLastEdge = nullptr;
    mFirstOpenEdge = mLastOpenEdge = nullptr;
    mCurrentEdge = nullptr;
    mFirstPlane = mLastPlane = nullptr;
    mFirstFacet = mLastFacet = nullptr;
    mCurrentFace = nullptr;
    mTotalCount = BigUInt();
    mChiralCount = BigUInt();
    mCompoundCount = BigUInt();
    mTime = Duration();
}

void Faceting::Clear()
{
    mRotations.clear();
    mEdgesByLength.clear();
    mVertexTypeUses.clear();
    mStack.clear();
    // A plane unlinks itself as it goes, with its vertices, edges and faces.
    while (mFirstPlane)
        delete mFirstPlane;
    ListDeleteAll(mFirstEdge, mLastEdge);
    Init();
}

SymGroup* Faceting::GetGroup() const
{
    return mPoly ? mPoly->mGroup.get() : nullptr;
}

const std::vector<Mat3>& Faceting::GetRotations() const
{
    if (mRotations.empty())
    {
        if (const SymGroup* group = GetGroup())
        {
            SymOpIterator it;
            Mat3 m;
            while (group->NextOperation(it, true, &m))
                mRotations.push_back(m);
        }
    }
    return mRotations;
}

bool Faceting::IsVertexType(const FaceType* type)
{
    return type && !type->IsCoplanarCopy() && type->mFirstFace &&
           !(type->mFirstFace->mFlags & (FaceVert::kHemi | FaceVert::kHidden));
}

bool Faceting::IsCandidateVert(const FaceVert* vert)
{
    return vert && !(vert->mFlags & (FaceVert::kHemi | FaceVert::kHidden | FaceVert::kCoplanar));
}

namespace
{
// Some vertices of a kind are hidden and others shown: those taking part have less symmetry than
// the model.
bool SomeOfAKindHidden(const FaceType* vertexTypes)
{
    for (const FaceType* t = vertexTypes; t; t = t->mNextFaceType)
    {
        if (t->IsCoplanarCopy())
            continue;
        bool hidden = false, shown = false;
        for (const FaceVert* v = t->mFirstFace; v; v = v->mNextOfType)
        {
            if (v->mFlags & (FaceVert::kHemi | FaceVert::kCoplanar))
                continue;
            (v->mFlags & FaceVert::kHidden ? hidden : shown) = true;
        }
        if (hidden && shown)
            return true;
    }
    return false;
}
const char* CriterionText(int criterion)
{
    switch (criterion)
    {
    case kFacetingIsohedral:
        return kIsohedralCriterionText;
    case kFacetingDualTidy:
        return "Tidy Facetings & Duals";
    case kFacetingTidy:
        return "Tidy Facetings";
    default:
        return "Allow Coplanar Faces Sharing Vertices";
    }
}

std::string MemoryText(size_t bytes)
{
    char text[32];
    if (bytes >= (size_t(1) << 30))
        std::snprintf(text, sizeof(text), "%.1f GB", double(bytes) / double(size_t(1) << 30));
    else
        std::snprintf(text, sizeof(text), "%.0f MB", std::ceil(double(bytes) / double(size_t(1) << 20)));
    return text;
}

// Faces are kept only while they fit: the user learns why nothing was prepared and which setting
// would let it fit.
void TellTooManyFaces(int numFaces, int numPlanes, size_t faceBytes)
{
    const int criterion = GetFacetingSettings().criterion;
    const std::string advice =
        IsTidyFacetingCriterion(criterion)
            ? std::string("Facet a model with fewer vertices, or hide every vertex of some kinds so that fewer "
                          "take part.")
            : std::string("Under the criterion \"") + CriterionText(criterion) +
                  "\" faces may share vertices within a plane, which multiplies them. Choose Faceting > Faceting "
                  "Criteria > Tidy Facetings, facet a model with fewer vertices, or hide every vertex of some kinds "
                  "so that fewer take part.";
    ErrorMessage("This model has too many possible faces to facet: the %d found in part of its %d planes already "
                 "take %s of memory, and the rest would take more than the computer can spare. Nothing was "
                 "changed.\n%s",
                 numFaces, numPlanes, MemoryText(faceBytes).c_str(), advice.c_str());
}
}  // namespace

bool Faceting::CreateFaceting(Poly* poly, FaceType* vertexTypes)
{
    if (!poly || !poly->mGroup)
        return false;
    TraceScope trace("CreateFaceting");
    Clear();
    if (SomeOfAKindHidden(vertexTypes))
    {
        ErrorMessage("Faceting keeps the model's whole symmetry, so it cannot leave out only some of the "
                     "vertices of one kind.\nShow the hidden vertices, or hide all the vertices of their kind, "
                     "and try again.");
        return false;
    }
    mPoly = poly;
    mVertexTypes = vertexTypes;
    int numTypes = 0;
    for (const FaceType* t = vertexTypes; t; t = t->mNextFaceType)
        ++numTypes;
    mNumVertexTypes = vertexTypes && GetStellationOf(vertexTypes) ? GetStellationOf(vertexTypes)->GetNumPlaneTypes() : 0;
    // Indexed by a type's place in its list, copies included.
    mVertexTypeUses.assign(size_t(numTypes), 0);

    struct Step
    {
        const char* label;
        double from, to;
        bool (Faceting::*run)();
    };
    const Step steps[] = {{"Creating edges", 0.0, 0.05, &Faceting::CreateEdges},
                          {"Creating planes", 0.05, 0.5, &Faceting::CreatePlanes},
                          {"Creating faces", 0.5, 0.9, &Faceting::CreateFaces},
                          {"Labeling spiky facets", 0.9, 0.95, &Faceting::LabelSpikyFacets}};
    bool ok = true;
    {
        // Closed before any message, which would otherwise open over the progress window.
        ProgressScope progress;
        for (const Step& step : steps)
        {
            trace.SetStep(step.label);
            const ProgressRange saved = PushProgressRange(step.from, step.to);
            ok = (this->*step.run)();
            PopProgressRange(saved);
            if (!ok)
                break;
        }
    }
    if (!ok)
    {
        const bool notSymmetric = mVertsNotSymmetric;
        const bool overBudget = mFacesOverBudget;
        const int numFaces = mNumFaces;
        const int numPlanes = mNumPlanes;
        const size_t faceBytes = mFaceBytes;
        Clear();
        if (notSymmetric)
            ErrorMessage("The vertices of this model do not match each other under its symmetry closely "
                         "enough to be faceted.");
        if (overBudget)
        {
            // Gigabytes of faces were just freed: the system should have them back.
            AskToHandBackFreedMemory();
            TellTooManyFaces(numFaces, numPlanes, faceBytes);
        }
        return false;
    }
    mStack.assign(size_t(mNumEdges) + 1, StackEntry());
    return true;
}

bool Faceting::CreateForModel()
{
    Poly* poly = mPoly;
    if (!poly)
        return false;
    // The vertices of this side's model are the faces of the other side.
    const bool dualSide = this == &GetVertStellation(*poly)->mFaceting;
    Stellation* other = dualSide ? GetFaceStellation(*poly) : GetVertStellation(*poly);
    return CreateFaceting(poly, other->mSide.mFirstFaceType);
}

Faceting* GetCurrentFaceting(Poly* poly)
{
    return poly ? &GetShownStellation(*poly)->mFaceting : nullptr;
}

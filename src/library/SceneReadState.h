#pragma once

// The state of one scene read, shared by the files of the reader (SceneReader.cpp for the item
// loop, the header and the panes, SceneReaderSections.cpp for settings, elements, stellation
// sections and images, SceneReaderModel.cpp for the model); nothing outside the reader includes it.

#include "kernel/FolderList.h"
#include "kernel/Mat4.h"
#include "kernel/Messages.h"
#include "kernel/Vec3D.h"
#include "library/RangeList.h"
#include "library/SceneFile.h"
#include "library/SceneHost.h"
#include "library/SceneReader.h"
#include "library/SceneStellationState.h"
#include "polytope4d/Polytope4D.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ElemList;
class FaceImage;
class FaceVert;

inline bool AllFinite(const Vec3D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Coordinates of the model and of its drawn facets. Models are kept near unit size; beyond this a
// file is damaged, and the geometry's position indexes could no longer tell points apart.
inline constexpr double kMaxSceneCoordinate = 1e9;

inline bool IsSceneCoordinate(double c)
{
    return std::isfinite(c) && std::fabs(c) <= kMaxSceneCoordinate;
}

inline bool AllSceneCoordinates(const Vec3D& v)
{
    return IsSceneCoordinate(v.x) && IsSceneCoordinate(v.y) && IsSceneCoordinate(v.z);
}

// Whether count more values of binaryBytes bytes each can be in the stream; an ASCII value takes
// at least two (a digit and a separator). Counts read from a file are checked so before anything
// is made for them.
inline bool StreamHolds(const ioFile* f, int64_t count, int64_t binaryBytes)
{
    if (count < 0)
        return false;
    const int64_t left = ioBytesLeft(f);
    const int64_t bytes = f->mMode == kIoAscii ? 2 : binaryBytes;
    return left < 0 || count <= left / bytes;
}
// A 4x4 matrix item: whole and finite, or not to be taken.
inline bool ReadSceneMatrix(ioFile* f, Mat4& m)
{
    bool finite = true;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
        {
            m.At(row, col) = ioReadDouble(f);
            finite = finite && std::isfinite(m.At(row, col));
        }
    return finite && !f->mValueMissing;
}

class Poly;
class Polytope4D;
class PolyTemplate;
class SimplePoly;

class SceneReader
{
public:
    SceneReader(SceneStreams& streams, const char* path, Poly* poly, PolyTemplate* templ, int options,
                SceneFileInfo& info);
    ~SceneReader();
    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

    bool Read();

private:
    // ---- Messages and failure (SceneReader.cpp) ----
    // An error of the read through the stream's callback, counted; the read has then failed.
    void ReportError(const char* format, ...) ORVANE_PRINTF(2, 3);
    // A damaged item: "Failed to load file (may be corrupt)" once, unless something was said already;
    // ends the read. After a Cancel in the read's progress window the build's failure is the cancel,
    // and nothing is said.
    void Corrupt();
    // The current stream found a value missing in the item just read: Corrupt.
    bool ValueMissing();
    // Whether the user was told anything during the read.
    bool Spoke() const;
    ioFile* F() const { return mStreams.Current(); }

    // ---- The item loop (SceneReader.cpp) ----
    bool ReadItem(int token);
    bool IsHeaderItem(int token) const;
    void ReadHeaderItem(int token);
    void ReadViewItem(int token);
    // The items of SceneReaderSections.cpp.
    void ReadElementItem(int token);
    void ReadSettingItem(int token);
    void ReadSectionItem(int token);
    // The section items of a 4D model: its cells (the dual's in the dual section); false for the
    // items that are not of a 4D model.
    bool ReadSectionItem4D(int token);
    // The polytope a 4D section's items go to: the model's, or its dual for the dual section.
    Polytope4D* SectionPolytope();
    // "NetCells" of a 4D section: the roots and ends of its nets, checked against its cells.
    void ReadNetCells(Polytope4D* p);
    // The net edges that end the scene, once the model is complete.
    void ReadPostTokens();
    void ReadImageItem(int token);
    // "Image" and "ImageWithBorder": the file found and the image made for its element.
    void ReadImage(bool withBorder);
    // An image made but given to no element is let go.
    void ReleaseUnusedImages();
    void ReadFacet(bool partial);
    // A colour list over the elements; each colour read is given to apply(element index, colour).
    template <class Apply>
    void ReadColorList(int count, Apply apply);
    // Runs of element indices read; apply(index) for each index of a run inside 0..count-1.
    template <class Apply>
    void ReadRuns(int count, Apply apply);
    Duration ReadDuration();
    BigUInt ReadBigCount();
    std::vector<uint32_t> ReadCountedColors();
    // Notes for the first pane, shown only when the file is accepted.
    void NoteHiddenFaces();
    void NoteHiddenCells();
    void ShowNotes();
    void PostProcess();

    // ---- The model (SceneReaderModel.cpp) ----
    void ReadPoly();
    void ReadTope();
    void ReadVertexFaces();
    void ReadEmptyNormals();
    // At "Scale": the model built from what was read; false when it could not be.
    bool BuildModel();
    // Whether the built model has the counts the header gives.
    bool CountsAgree() const;
    bool BuildFromSimplePoly();
    bool BuildFromTemplate();
    // The elements of a list by index, made once the model stands.
    FaceVert* Element(ElemList& list, int index);

    // ---- The panes ----
    bool ViewsApplied() const;

    SceneStreams& mStreams;
    std::string mPath;
    Poly* mPoly;
    PolyTemplate* mTemplate;
    int mOptions;
    SceneFileInfo& mInfo;
    SceneHost& mHost;
    ioCallbacks mOuterCallbacks;

    std::unique_ptr<SimplePoly> mSimplePoly;
    std::unique_ptr<Polytope4D> mTope;
    std::string mVertexDescription;
    std::string mSpringDesc;

    bool mCurrentIsDual = false;
    bool mVariation = false;
    bool mOldStyleAxes = false;
    bool mReorderUniFaces = true;
    bool mConvex = false;
    bool mRadiallyConvex = false;
    bool mNonSelfIntersecting = false;
    bool mModelSeen = false;
    bool mModelBuilt = false;
    bool mLayoutApplied = false;
    bool mIllegalTokenReported = false;
    // A polytope whose nets' roots were read ("NetCells"); its glued faces place the rest.
    Polytope4D* mNetsAwaitingFaces = nullptr;
    bool mCorruptReported = false;
    bool mCancelled = false;
    bool mOk = true;
    bool mStop = false;
    bool mPreserveViews = false;
    int mErrors = 0;
    int mWarnings = 0;  // those shown
    // The word of an ASCII token the table does not have, as the token layer found it.
    std::string mUnknownWord;
    std::vector<std::string> mNotes;
    // A refused file leaves the status bar as it found it: what its model's builds said is void.
    std::string mStatusAtStart;
    int mBoxesAtStart = 0;
    int mErrorBoxesAtStart = 0;
    unsigned mCancelsAtStart = 0;

    int mSubSymmetry[2] = {-1, -1};
    int mStellationOptions = 0;
    int mStellationCriterion = -1;
    bool mShowCellLines = false;
    int mFacetingOptions = 0;

    int mViewIndex = -1;  // the pane the view items go to; -1 for none
    SceneViewState mView;
    SceneStellationState mSections[2];
    int mSection = -1;  // 0 base, 1 dual; -1 for none
    // The images made by the read: one without elements by the end is let go.
    std::vector<FaceImage*> mImagesMade;
    FaceImage* mImage = nullptr;  // the image the sub-items go to; none after a file not found
    FaceVert* mImageElement = nullptr;
    FolderList mImageFolders;
    std::vector<FaceVert*> mElements[2];  // faces, vertices; made on demand
};

template <class Apply>
void SceneReader::ReadRuns(int count, Apply apply)
{
    int runCount = 0;
    const std::unique_ptr<RangePair[]> runs = ReadRangeList(F(), runCount);
    if (F()->mValueMissing)
        return;
    for (int r = 0; r < runCount; ++r)
    {
        // A run that reaches past the list is skipped whole.
        const RangePair& run = runs[r];
        if (run.first < 0 || run.first > run.last || run.last >= count)
            continue;
        for (int i = run.first; i <= run.last; ++i)
            apply(i);
    }
}

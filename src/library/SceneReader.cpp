// Reading a scene: the item loop, the header, panes, settings, stellation sections and images, and
// the post-processing that applies what was collected before the model stood.

#include "library/SceneReadState.h"

#include "kernel/MessageHold.h"
#include "kernel/MouseThrow.h"
#include "kernel/Paths.h"
#include "kernel/Progress.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneParameters.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/Strings.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "kernel/WaitCursor.h"
#include "library/LibraryEntry.h"
#include "library/SceneTokens.h"
#include "mesh/Edge3D.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "model/FacetingSettings.h"
#include "model/KitColors.h"
#include "model/Poly.h"
#include "model/StellationOptions.h"
#include "model/SimplePoly.h"
#include "model/StellationSettings.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Polytope4DOptions.h"
#include "stellation/Faceting.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCriteria.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// A 4D model keeps no symbol to look its row up by: the row of a library polytope is the 4D row
// named as the model is whose counts it has. A renamed or changed model has none.
const LibraryEntry* LibraryPlaceOf4DModel(const std::string& name, const Polytope4D& tope)
{
    if (IsBlank(name))
        return nullptr;
    // The address returned is that of the table's own row, not of a copy, so the caller's pointer
    // stays good as long as the table does. The first row that matches wins.
    for (const LibraryEntry& row : GetLibraryTable())
        if (row.mCategory == LibraryEntry::kCategory4D && row.mName && name == row.mName &&
            row.mNumCells == tope.mNumCells && row.mNumFaces == tope.mNumFaces && row.mNumEdges == tope.mNumEdges &&
            row.mNumVerts == tope.mNumVerts)
            return &row;
    return nullptr;
}

constexpr char kCorruptText[] = "Failed to load file (may be corrupt)";
// The constructor's callback recognises the token layer's message by this prefix and takes the
// word that follows it. If the wording there changes, unknown words are counted as ordinary errors
// and reported twice.
constexpr char kUnknownTokenText[] = "Unknown token '";
// Selection > Mouse Selection Mode > Cut/Uncut Edges, named in the note about cut edges.
constexpr int kCutEdgesCommand = 32938;

// What one read changes of the program's settings, put back when the read fails.
struct SettingsSnapshot
{
    // The member initialisers do the capturing, so creating the object is what takes the snapshot.
    // It must exist before the first setting is touched, and a setting that a read newly changes
    // needs a member here and a line in Restore.
    UnitSettings units = GetUnitSettings();
    SceneParameters scene = GetSceneParameters();
    FacetingSettings faceting = GetFacetingSettings();
    int cellHiding = GetCellHidingMode4D();
    int stellationCriterion = GetStellationCriterion();
    int stellationOptions = GetStellationOptions();
    // Of the stellation settings this one field is kept, because it is the one PostProcess assigns
    // directly.
    bool showCellLines = GetStellationSettings().showCellLines;

    void Restore() const
    {
        GetUnitSettings() = units;
        GetSceneParameters() = scene;
        GetFacetingSettings() = faceting;
        SetCellHidingMode4D(cellHiding);
        StoreStellationCriterion(stellationCriterion);
        StoreStellationOptions(stellationOptions);
        GetStellationSettings().showCellLines = showCellLines;
    }
};
}  // namespace

SceneReader::SceneReader(SceneStreams& streams, const char* path, Poly* poly, PolyTemplate* templ, int options,
                         SceneFileInfo& info)
    : mStreams(streams), mPath(path ? path : ""), mPoly(poly), mTemplate(templ), mOptions(options), mInfo(info),
      mHost(GetSceneHost())
{
    // Every message of the read passes here to be counted. An unknown word in ASCII is reported once,
    // by the item loop as an illegal token, not also by the token layer.
    ioFile* f = streams.outer;
    // The handler in place is copied before ours replaces it. Looking it up inside the callback
    // would find the callback itself and recurse.
    const ioErrorFunc forward = f->mError;
    // The callback holds a pointer to this reader, so the destructor has to put the old callbacks
    // back before the object goes away.
    mOuterCallbacks = ioSetCallbacks(f, nullptr, [this, forward](int level, const char* fullText, const char* text) {
        // The sizeof counts the closing null, hence the minus one: 15 characters are compared.
        // From "Unknown token 'foo'" the rest is "foo'", and dropping the last quote leaves foo
        // for the item loop's own message. Returning 0 without counting keeps mErrors at zero, so
        // the loop lives long enough to give that message.
        if (level > 0 && std::strncmp(text, kUnknownTokenText, sizeof kUnknownTokenText - 1) == 0)
        {
            mUnknownWord.assign(text + sizeof kUnknownTokenText - 1);
            if (!mUnknownWord.empty() && mUnknownWord.back() == '\'')
                mUnknownWord.pop_back();
            return 0;
        }
        // A positive level is an error and counts whatever the options say. A warning counts when
        // the options let warnings through, since Spoke takes the count to mean that the user was
        // told something.
        if (level > 0)
            ++mErrors;
        else if (!(mOptions & (kSceneNoMessages | kSceneErrorsOnly)))
            ++mWarnings;
        return forward ? forward(level, fullText, text) : 0;
    });
}

SceneReader::~SceneReader()
{
    // This also covers a reader that was destroyed without Read finishing. After a full Read both
    // cleanups have already run, so they must stay harmless when repeated.
    ReleaseUnusedImages();
    mStreams.CloseBlock();
    ioRestoreCallbacks(mStreams.outer, mOuterCallbacks);
}

void SceneReader::ReportError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatMessageText(512, format, args);
    va_end(args);
    // The message goes out through the stream's handler, which for the outer stream is the
    // constructor's callback and does the counting. Counting here as well would count it twice, so
    // mErrors is raised directly when there is no handler.
    ioFile* f = F();
    if (f->mError)
        f->mError(1, text.c_str(), text.c_str());
    else
        ++mErrors;
    mOk = false;
}

bool SceneReader::Spoke() const
{
    // Message boxes are compared with the number at the start of Read, so a box put up by a model
    // builder counts too, although it did not pass through the stream's callback.
    return mErrors > 0 || mWarnings > 0 || GetMessageBoxCount() != mBoxesAtStart;
}

void SceneReader::Corrupt()
{
    // A step that the user cancelled fails in the same way as one with bad data. If the cancel
    // count has moved since Read began, the failure is taken as a cancel and ends the read without
    // an error text.
    if (GetProgressCancelCount() != mCancelsAtStart)
    {
        mCancelled = true;
        mOk = false;
        return;
    }
    // The general text appears once at most, and not at all when something more exact has been
    // said already. The other branch still raises mErrors, so the read is refused even when
    // nothing new is shown.
    if (!mCorruptReported && !Spoke())
        ReportError("%s", kCorruptText);
    else
        ++mErrors;
    mCorruptReported = true;
    mOk = false;
}

bool SceneReader::ValueMissing()
{
    // The read functions return a value even when the stream had none and leave this flag behind.
    // Code that acts on a value at once must ask here first; the rest can rely on the check at the
    // end of ReadItem.
    if (!F()->mValueMissing)
        return false;
    Corrupt();
    return true;
}

bool SceneReader::ViewsApplied() const
{
    // When this is false the pane items are still read from the stream and then dropped, because
    // skipping the reading would put the following tokens out of step.
    return !mPreserveViews && mHost.CountViews() > 0;
}

bool SceneReader::IsHeaderItem(int token) const
{
    // A header-only read stops at the first token not listed here. kTokBody is absent on purpose
    // of that rule: such a read ends before the body block is opened.
    switch (token)
    {
    case kTokHeader:
    case kTokScene:
    case kTokDualName:
    case kTokComments:
    case kTokLink:
    case kTokNumCells:
    case kTokNumFaces:
    case kTokNumEdges:
    case kTokNumVerts:
    case kTokNumGenCells:
    case kTokNumGenFaces:
    case kTokNumGenEdges:
    case kTokNumGenVerts:
        return true;
    default:
        return false;
    }
}

bool SceneReader::Read()
{
    ScopedWaitCursor wait;
    ProgressScope progress;
    // These are starting values to compare with later: Spoke, Corrupt and the final success test
    // look at how far the counters have moved, not at their absolute size.
    mBoxesAtStart = GetMessageBoxCount();
    mCancelsAtStart = GetProgressCancelCount();
    mErrorBoxesAtStart = GetErrorBoxCount();
    mStatusAtStart = GetLastStatusText();
    mInfo.major = F()->mMajor;
    mInfo.minor = F()->mMinor;
    mInfo.form = F()->mMode;
    const bool headerOnly = (mOptions & kSceneHeaderOnly) != 0;
    // Reads of the model alone, of the header, or for reading back leave the panes as they are,
    // and so does the user's setting to keep the layout.
    mPreserveViews = (mOptions & (kSceneModelOnly | kSceneHeaderOnly | kSceneReadBack)) || KeepLayoutWhenOpening();
    // Taken before the defaults below are written. Taken later, a failed read would restore those
    // defaults in place of the user's settings.
    const SettingsSnapshot saved;
    // Paired with EndSceneRead near the end of this function under the same condition. A return
    // added between the two would leave the host inside a scene read.
    if (!headerOnly)
        mHost.BeginSceneRead();
    if (!mPreserveViews)
        StopAllMouseThrows();
    // A read that keeps the panes keeps Maintain Reflexibility on too.
    else if (GetStellationOptions() & kCriteriaReflexible)
        mStellationOptions = kCriteriaReflexible;
    if (!(mOptions & (kSceneModelOnly | kSceneHeaderOnly)))
    {
        // What files may leave out starts from its default.
        UnitSettings& units = GetUnitSettings();
        mShowCellLines = false;
        units.mColorPagesMode = kAutoColorPages;
        units.mPrintDashedLines = false;
        units.mPrintCellLines = 2;
        units.mPrintGivenNumNets = false;
    }

    const std::string fileName = GetFileNamePart(mPath.c_str());
    // mErrors is tested beside mOk because an error told through the stream's callback raises the
    // count without clearing mOk.
    while (mOk && !mStop && mErrors == 0)
    {
        // Cleared before the token is read, since the callback fills it during ioReadToken. A word
        // left from an earlier token would otherwise show up in the wrong message.
        mUnknownWord.clear();
        const int token = ioReadToken(F());
        if (token == kIoNoToken)
        {
            // Running out of tokens inside a nested block ends that block, and reading goes on in
            // the stream around it. Running out in the outer stream ends the scene.
            if (!mStreams.nested)
                break;
            mStreams.CloseBlock();
            continue;
        }
        if (token != kTokImage && token != kTokImageWithBorder)
        {
            const ioFile* f = F();
            // A memory stream shows its true position: 300 of 1200 bytes gives 0.25. The cast
            // comes before the division, which would otherwise be done in integers and give 0. For
            // other streams the bar stands at 0.1.
            const double fraction = f->mMode == kIoMemory && f->mMemSize > 0 ? double(f->mMemPos) / f->mMemSize : 0.1;
            if (!ShowProgress(fraction, "Reading file %s", fileName.c_str()))
            {
                mCancelled = true;
                mOk = false;
                break;
            }
        }
        if (headerOnly && !IsHeaderItem(token))
        {
            mStop = true;
            break;
        }
        ReadItem(token);
    }

    // The block is closed after this step and not before, because PostProcess goes on to read the
    // net edges from the same stream.
    if (mOk && !mCancelled && mErrors == 0 && !headerOnly)
        PostProcess();
    ReleaseUnusedImages();
    mStreams.CloseBlock();
    // An error told by any step of the read (a polytope whose cells cannot be formed) refuses the
    // file too.
    const bool succeeded = mOk && !mCancelled && mErrors == 0 && GetErrorBoxCount() == mErrorBoxesAtStart;
    const bool readBack = (mOptions & kSceneReadBack) != 0;
    // A read-back restores the settings even when it succeeds, as does a caller that asked to keep
    // its own. The success test comes first, so restoring cannot affect it.
    if (!succeeded || readBack || (mOptions & kSceneKeepSettings))
        saved.Restore();
    // Notes gathered on the way are shown for a file that was really opened. Otherwise progress
    // texts may have replaced the status line, and the text from before the read comes back.
    if (succeeded && !readBack)
        ShowNotes();
    else if (GetLastStatusText() != mStatusAtStart)
        SetStatusText("%s", mStatusAtStart.c_str());
    if (!headerOnly)
        mHost.EndSceneRead(succeeded);
    return succeeded;
}

bool SceneReader::ReadItem(int token)
{
    ioFile* f = F();
    switch (token)
    {
    case kTokEndScene:
        return true;
    case kTokHeader:
    case kTokBody:
        // The block becomes the current stream, so the loop takes its next tokens from inside it
        // and sends them through this same switch.
        if (!ReadDataBlock(mStreams))
            Corrupt();
        return mOk;
    case kTokScene:
    case kTokDualName:
    case kTokLink:
    case kTokComments:
    case kTokNumCells:
    case kTokNumFaces:
    case kTokNumEdges:
    case kTokNumVerts:
    case kTokNumGenCells:
    case kTokNumGenFaces:
    case kTokNumGenEdges:
    case kTokNumGenVerts:
        ReadHeaderItem(token);
        break;
    // The values of these items are not used, but they must be read with the right types and in
    // the right order to reach the next token.
    case kTokUN:
    case kTokUE:
    case kTokVAD:
        ioReadString(f, false);
        break;
    case kTokMicroText:
        ioReadInt(f);
        ioReadString(f, false);
        break;
    case kTokTextColor:
        ioReadInt(f);
        break;

    case kTokLayoutSection:
        // The flag tells the host whether to apply the section or just get past it. mLayoutApplied
        // later decides what PostProcess passes to FitViews.
        if (!mHost.ReadLayoutSection(f, ViewsApplied()))
            Corrupt();
        else if (ViewsApplied())
            mLayoutApplied = true;
        break;
    case kTokMouseThrows:
        if (!mHost.ReadMouseThrows(f, ViewsApplied()))
            Corrupt();
        break;
    case kTokViewType:
    case kTokCameraPos:
    case kTokXAxis:
    case kTokYAxis:
    case kTokZAxis:
    case kTokFovY:
    case kTokExplosionScale:
    case kTokProj4DType:
    case kTokProj4DMat:
    case kTokZoom2D:
    case kTokScale2D:
    case kTokTwist2D:
    case kTokCanvas:
    case kTokScrollPosMiddle:
    case kTokScrollPos:
        ReadViewItem(token);
        break;

    case kTokCurrentIsDual:
        mCurrentIsDual = true;
        break;
    case kTokVariation:
        mVariation = true;
        break;
    case kTokOldStyleAxes:
        mOldStyleAxes = true;
        break;
    case kTokDontReorderUniFaces:
        mReorderUniFaces = false;
        break;
    case kTokConvex:
        // The three properties imply one another downwards: convex includes radially convex, which
        // includes not self-intersecting. The two cases below set the shorter parts of that chain.
        mConvex = mRadiallyConvex = mNonSelfIntersecting = true;
        break;
    case kTokRadiallyConvex:
        mRadiallyConvex = mNonSelfIntersecting = true;
        break;
    case kTokNonSelfIntersecting:
        mNonSelfIntersecting = true;
        break;
    case kTokVertexDescription:
        mVertexDescription = ioReadString(f, false);
        break;
    case kTokSpringDesc:
        mSpringDesc = ioReadString(f, true);
        break;
    case kTokPoly:
        ReadPoly();
        break;
    case kTokTope:
        ReadTope();
        break;
    case kTokVertexFaces:
        ReadVertexFaces();
        break;
    case kTokEmptyFaceNormals:
        ReadEmptyNormals();
        break;
    case kTokSubSymmetry:
        mSubSymmetry[0] = ioReadInt(f);
        mSubSymmetry[1] = ioReadInt(f);
        break;
    case kTokScale:
    {
        const double scale = ioReadDouble(f);
        if (ValueMissing())
            return false;
        // The scale item is where the model gets built from what was collected so far, so items
        // that the builders need must stand before it in the file. Without it PostProcess refuses
        // the scene.
        if (!BuildModel())
        {
            // Nothing may speak twice: the builders have told the user, or this does.
            if (mOk)
                Corrupt();
            return false;
        }
        if (std::isfinite(scale) && scale > 0.0)
        {
            UnitSettings& units = GetUnitSettings();
            // The file holds the scale in centimetres, and this turns it into the current unit. If
            // the unit is twice as long as a centimetre, a stored 10 becomes 5.
            units.SetScale(scale * UnitSettings::kTwipsPerCm / units.mTwipsPerUnit, false);
        }
        break;
    }

    case kTokEdgeColors:
    case kTokDualEdgeColors:
    case kTokEdgeText:
    case kTokBaseFace:
    case kTokDualFace:
        ReadElementItem(token);
        break;
    case kTokFacet:
    case kTokPartialFacet:
        ReadFacet(token == kTokPartialFacet);
        break;

    case kTokHideCells:
    case kTokMorphRatio:
    case kTokFoldRatio:
    case kTokShrink4D:
    case kTokNetShrink4D:
    case kTokSliceRatio:
    case kTokSliceSameAsProj:
    case kTokSliceMat:
    case kTokCriteria:
    case kTokCriteriaAllFaceTypes:
    case kTokCriteriaFullSupNeedsCore:
    case kTokCriteriaReflexible:
    case kTokShowCellLines:
    case kTokFacetingCriteria:
    case kTokMinFacets:
    case kTokMaxFacets:
    case kTokPartialFacetingOK:
    case kTokSpikyFaceting:
    case kTokMaxFacesPerNet:
    case kTokCoincEdgeMethod:
    case kTokSingleColorPages:
    case kTokMultiColorPages:
    case kTokNetSpacing:
    case kTokPrintDashedLines:
    case kTokPrintGivenNumNets:
    case kTokPrintCellLines:
    case kTokNumExtraNets:
    case kTokNumNetsToPrint:
    case kTokPrintShading:
    case kTokPrintShadeMax:
        ReadSettingItem(token);
        break;

    case kTokStellation:
    case kTokDualStellation:
        // Index 0 stands for the side of the faces and 1 for the dual side, the vertices. The
        // choice holds for the section items that follow until another of these two tokens comes.
        mSection = token == kTokStellation ? 0 : 1;
        break;
    case kTokFaceColor:
    case kTokBackFaceColor:
    case kTokFaceColors:
    case kTokBackFaceColors:
    case kTokFaceTypeColors:
    case kTokBackFaceTypeColors:
    case kTokAlpha:
    case kTokHidden:
    case kTokSmoothFaces:
    case kTokFrontHidden:
    case kTokHiddenEdges:
    case kTokNetCells:
    case kTokGluedFaces:
    case kTokFaceText:
    case kTokUsedCellRanges:
    case kTokEnumCellRanges:
    case kTokNumStellations:
    case kTokNumChirals:
    case kTokNumMillerExceptions:
    case kTokMaxCellSoFar:
    case kTokMaxNumCells:
    case kTokTimeTaken:
    case kTokStartSubTime:
    case kTokEndSubTime:
    case kTokEndTime:
    case kTokFacetingTotalNum:
    case kTokFacetingNumChirals:
    case kTokFacetingNumCompounds:
    case kTokFacetingTime:
        ReadSectionItem(token);
        break;

    case kTokImage:
    case kTokImageWithBorder:
    case kTokImageAxes:
    case kTokApplySeparately:
    case kTokKeepImageUpright:
    case kTokUseColorToo:
    case kTokImageFlip:
    case kTokImageOffset:
    case kTokImageRotation:
    case kTokImageHeight:
    case kTokImageStretch:
    case kTokImageFaces:
        ReadImageItem(token);
        break;

    case kTokBaseModel3D:
    case kTokDualModel3D:
    case kTokEdgeCut:
    case kTokEdgeTabNone:
    case kTokEdgeTabSingleWith:
    case kTokEdgeTabSingleWithout:
    case kTokEdgeTabDouble:
        // The net edges end the scene: post-processing reads them once the model is complete.
        ioUnreadToken(f, token);
        // The token is put back so that ReadPostTokens meets it first. Setting mStop ends the loop
        // while mOk stays true, which lets PostProcess run.
        mStop = true;
        return true;

    default:
        if (!mIllegalTokenReported)
        {
            mIllegalTokenReported = true;
            if (f->mMode == kIoAscii)
            {
                // A word the token table knows, but which has no place here, is shown by its table
                // name. For a word it does not know, the text caught by the callback is used.
                const char* name = GetSceneTokenName(token);
                const std::string word = name && *name ? std::string(name) : mUnknownWord;
                ReportError("Illegal Orvane token '%s' (%d)", word.c_str(), token);
            }
            else
                ReportError("Illegal Orvane token (%d)", token);
        }
        // A damaged stream is out of step: what follows cannot be read in sense.
        mOk = false;
        return false;
    }
    // One check serves the cases that end in break. A value that was missing makes the read fail
    // here, before the next token is tried.
    if (mOk)
        ValueMissing();
    return mOk;
}

void SceneReader::ReadHeaderItem(int token)
{
    // Values go into mInfo and not into the model, which may not exist yet. PostProcess copies
    // what the model needs, and a header-only read can do without a model.
    ioFile* f = F();
    switch (token)
    {
    case kTokScene:
        mInfo.baseName = ioReadString(f, false);
        break;
    case kTokDualName:
        mInfo.dualName = ioReadString(f, false);
        break;
    case kTokLink:
        mInfo.link = ioReadString(f, true);
        break;
    case kTokComments:
        mInfo.comments = ioReadString(f, true);
        break;
    case kTokNumCells:
        mInfo.numCells = ioReadInt(f);
        break;
    case kTokNumFaces:
        mInfo.numFaces = ioReadInt(f);
        break;
    case kTokNumEdges:
        mInfo.numEdges = ioReadInt(f);
        break;
    case kTokNumVerts:
        mInfo.numVerts = ioReadInt(f);
        break;
    case kTokNumGenCells:
        mInfo.numGenCells = ioReadInt(f);
        break;
    case kTokNumGenFaces:
        mInfo.numGenFaces = ioReadInt(f);
        break;
    case kTokNumGenEdges:
        mInfo.numGenEdges = ioReadInt(f);
        break;
    case kTokNumGenVerts:
        mInfo.numGenVerts = ioReadInt(f);
        break;
    default:
        break;
    }
}

void SceneReader::ReadViewItem(int token)
{
    ioFile* f = F();
    // Pane items belong to the last view type accepted. When the panes are kept, kTokViewType
    // returns before moving mViewIndex, so the items after it find no current pane and are dropped
    // once read.
    const bool current = mViewIndex >= 0;
    switch (token)
    {
    case kTokViewType:
    {
        const int value = ioReadEnum(f, kViewTypeNames);
        if (ValueMissing() || mErrors > 0 || !ViewsApplied())
            return;
        // Panes are numbered in the order of their view types in the file, from 0. The index moves
        // on after the host has accepted the type, so a refused type leaves the earlier pane
        // current.
        const int index = mViewIndex + 1;
        if (!mHost.SetViewType(index, ViewTypeFromIndex(value)))
        {
            ReportError("'%s'\nCan't load .orva file.\nYou probably need a newer version\nof the program to open this "
                        "file.",
                        mPath.c_str());
            return;
        }
        mViewIndex = index;
        // mView starts as the pane's real state. Each later item changes its own part and passes a
        // flag naming that part.
        mHost.GetViewState(index, mView);
        return;
    }
    case kTokCameraPos:
    case kTokXAxis:
    case kTokYAxis:
    case kTokZAxis:
    {
        Vec3D v;
        ioReadVec3(f, v);
        if (!current || !AllFinite(v))
            return;
        Vec3D& target = token == kTokCameraPos ? mView.cameraPos
                        : token == kTokXAxis   ? mView.xAxis
                        : token == kTokYAxis   ? mView.yAxis
                                               : mView.zAxis;
        target = v;
        mHost.SetViewState(mViewIndex, mView, kSceneViewCamera);
        return;
    }
    case kTokFovY:
    {
        const double fov = ioReadDouble(f);
        // The open range keeps out 0 and 180 degrees, at which a perspective view has no usable
        // opening; a value outside it leaves the pane's angle alone.
        if (current && std::isfinite(fov) && fov > 0.0 && fov < 180.0)
        {
            mView.fovY = fov;
            mHost.SetViewState(mViewIndex, mView, kSceneViewFov);
        }
        return;
    }
    case kTokExplosionScale:
    {
        const double scale = ioReadDouble(f);
        if (current && std::isfinite(scale))
        {
            mView.explosionScale = scale;
            mHost.SetViewState(mViewIndex, mView, kSceneViewExplosion);
        }
        return;
    }
    case kTokProj4DType:
    {
        const int type = ioReadEnum(f, kProjection4DNames);
        if (current && type >= 0 && type <= 2)
        {
            mView.projection4D = type;
            mHost.SetViewState(mViewIndex, mView, kSceneViewProjection4D);
        }
        return;
    }
    case kTokProj4DMat:
    {
        Mat4 m;
        // The matrix is read on the left of the &&, so it is consumed even without a current pane.
        // Swapping the operands would leave its numbers in the stream.
        if (ReadSceneMatrix(f, m) && current)
        {
            mView.rotation4D = m;
            mHost.SetViewState(mViewIndex, mView, kSceneViewRotation4D);
        }
        return;
    }
    case kTokZoom2D:
    case kTokScale2D:
    {
        const float value = ioReadFloat(f);
        // Written as a negated comparison, the test turns away zero and negative zooms; the scroll
        // position is later multiplied by the zoom.
        if (!current || !std::isfinite(value) || !(value > 0.0f))
            return;
        if (token == kTokZoom2D)
            mView.zoom2D = value;
        else if (mView.clientHeight > 0)
            mView.zoom2D = value / float(mView.clientHeight);
        else
            return;
        mHost.SetViewState(mViewIndex, mView, kSceneViewZoom2D);
        // The state is fetched again because the scroll items use zoomX and zoomY, which are not
        // set here and come from the host.
        mHost.GetViewState(mViewIndex, mView);
        return;
    }
    case kTokTwist2D:
    {
        const float twist = ioReadFloat(f);
        if (current && std::isfinite(twist))
        {
            mView.twist2D = twist;
            mHost.SetViewState(mViewIndex, mView, kSceneViewTwist2D);
        }
        return;
    }
    case kTokCanvas:
    {
        float c[4];
        bool finite = true;
        // The loop goes through all four numbers even after one that is not finite, to stay in
        // step with the stream. The canvas is then taken whole or not at all.
        for (float& v : c)
        {
            v = ioReadFloat(f);
            finite = finite && std::isfinite(v);
        }
        if (current && finite)
        {
            std::memcpy(mView.canvas, c, sizeof c);
            mHost.SetViewState(mViewIndex, mView, kSceneViewCanvas);
            mHost.GetViewState(mViewIndex, mView);
        }
        return;
    }
    case kTokScrollPosMiddle:
    case kTokScrollPos:
    {
        const float x = ioReadFloat(f);
        const float y = ioReadFloat(f);
        if (!current || !std::isfinite(x) || !std::isfinite(y))
            return;
        if (token == kTokScrollPosMiddle)
        {
            // The point that was at the middle of the pane comes to its middle again.
            mView.scrollX = x * mView.zoomX - float(mView.clientWidth) / 2.0f;
            // With y = 10, zoomY = 20 and a pane 300 high, the result is 200 - 150 = 50. Zoom and
            // canvas must therefore be known before this item comes.
            mView.scrollY = y * mView.zoomY - float(mView.clientHeight) / 2.0f;
        }
        else
        {
            mView.scrollX = x;
            mView.scrollY = y;
        }
        mHost.SetViewState(mViewIndex, mView, kSceneViewScroll);
        return;
    }
    default:
        return;
    }
}

void SceneReader::PostProcess()
{
    if (!mModelSeen)
    {
        if (!mIllegalTokenReported)
            ReportError("'%s'\nInvalid .ORVA file: Scale not specified.", mPath.c_str());
        mOk = false;
        return;
    }
    // Nets whose glued faces never came are placed from their roots alone, or freed.
    if (mNetsAwaitingFaces)
    {
        // The pointer is cleared afterwards so that the same nets cannot be finished a second
        // time.
        mNetsAwaitingFaces->FinishNetsViaGluedFaces();
        mNetsAwaitingFaces = nullptr;
    }
    // Cancelling here leaves mOk true; Read tests mCancelled as well and still refuses the file.
    if (!ShowProgress(0.9, "Post processing"))
    {
        mCancelled = true;
        return;
    }
    UnitSettings& units = GetUnitSettings();
    // This runs after the item loop, so for a file of version 4.1, say, it overrides whatever the
    // items set for shading.
    if (ioCompareVersion(F(), 4, 2) < 0)
        units.mPrintShading = kPrintShadingAuto;
    const bool modelOnly = (mOptions & kSceneModelOnly) != 0;
    if (!modelOnly)
    {
        mPoly->SetBaseName(mInfo.baseName.c_str());
        mPoly->SetDualName(mInfo.dualName.c_str());
        if (!IsBlank(mInfo.link))
            mPoly->SetLink(mInfo.link.c_str());
        if (!IsBlank(mInfo.comments))
            mPoly->SetComments(mInfo.comments.c_str());
        mPoly->mNumGenCells = mInfo.numGenCells;
        mPoly->mNumGenFaces = mInfo.numGenFaces;
        mPoly->mNumGenEdges = mInfo.numGenEdges;
        mPoly->mNumGenVerts = mInfo.numGenVerts;
        if (mPoly->mPolytope)
            mPoly->mLibraryEntry = LibraryPlaceOf4DModel(mInfo.baseName, *mPoly->mPolytope);
    }
    // A side gets default colours if its section brought none. The vertices stand for the faces of
    // the dual, which is why the second section goes with mVerts.
    if (!mSections[0].colored)
        mPoly->ColorFaces(&mPoly->mFaces);
    if (!mSections[1].colored)
        mPoly->ColorFaces(&mPoly->mVerts);
    // In the kit style a model's faces come in the colours of its panels, the file's as any other's:
    // a model kept in other colours would change them when it is next rebuilt (by undo or redo).
    if (IsKitStyle() && !mPoly->mPolytope)
        AssignKitColorsToPoly(mPoly);
    // The face diagrams were coloured by the analysis: they take the file's colours.
    mPoly->mFlags |= Poly::kRecolorFaceDiagrams | Poly::kRecolorMorphDiagrams | Poly::kRecolorSection;
    // A model-only read ends here: names, settings, sections and views are left alone, and the net
    // edges at the end of the scene stay unread.
    if (modelOnly)
    {
        mPoly->UpdateFaceDiagramColors();
        return;
    }

    // These values were collected in members during the loop and reach the program's settings now,
    // when the model stands.
    GetFacetingSettings().options = mFacetingOptions;
    // A criterion outside this range leaves the present one in force.
    if (mStellationCriterion >= kCriterionMainline && mStellationCriterion <= kCriterionMillerSlow)
        SetStellationCriteria(mPoly, mStellationCriterion);
    SetStellationOptions(mPoly, mStellationOptions, true);
    GetStellationSettings().showCellLines = mShowCellLines;
    if (!mPoly->mPolytope)
    {
        mSections[0].Apply(*mPoly, mPoly->mFaces, *GetFaceStellation(*mPoly));
        mSections[1].Apply(*mPoly, mPoly->mVerts, *GetVertStellation(*mPoly));
    }
    ReadPostTokens();
    if (!mOk)
        return;

    if (!mPreserveViews)
        mHost.FitViews(!mLayoutApplied);
    mPoly->UpdateFaceDiagramColors();
}

void SceneReader::ReadPostTokens()
{
    // Edge items refer to the side named last. Until a side is named, and for a 4D model, this
    // stays null and their numbers are read without effect.
    Model3D* model = nullptr;
    bool cut = false;
    std::vector<Model3D*> touched;
    for (;;)
    {
        const int token = ioReadToken(F());
        if (token == kIoNoToken)
        {
            if (!mStreams.nested)
                break;
            mStreams.CloseBlock();
            continue;
        }
        if (token == kTokBaseModel3D || token == kTokDualModel3D)
        {
            // A 4D model has no meshes of its sides: its edge items are read and dropped.
            model = nullptr;
            if (!mPoly->mPolytope)
            {
                Stellation* side = token == kTokBaseModel3D ? GetFaceStellation(*mPoly) : GetVertStellation(*mPoly);
                // The cuts read next need the nets, however big: the reader shows progress.
                MakeStellationNets(*side);
                model = GetStellationMesh(*side, false);
            }
            if (model && std::find(touched.begin(), touched.end(), model) == touched.end())
                touched.push_back(model);
            continue;
        }
        // The range test relies on the five edge tokens being neighbours in the enumeration, from
        // kTokEdgeCut to kTokEdgeTabDouble. A token inserted among them would be taken for a
        // double tab by the default case.
        if (token >= kTokEdgeCut && token <= kTokEdgeTabDouble)
        {
            const int number = ioReadInt(F());
            if (ValueMissing())
                return;
            Edge3D* edge = model ? model->GetEdge(number) : nullptr;
            // The number has been consumed by now, so an item without an edge can be passed over
            // without refusing the file.
            if (!edge)
                continue;
            // The kinds exclude one another, so the cases below clear all three bits before
            // setting one. kEdge3DTabSide is a separate bit that tells the two single forms apart.
            constexpr uint32_t kTabKinds = kEdge3DTabNone | kEdge3DTabSingle | kEdge3DTabDouble;
            switch (token)
            {
            case kTokEdgeCut:
                // The user's mark is set even on an edge that the nets had cut already. The cut
                // flag itself goes through SetClassFlags, and just where it is not yet set.
                edge->mFlags |= kEdge3DUserCut;
                if (!(edge->mFlags & kEdge3DCut))
                    edge->SetClassFlags(kEdge3DCut, true, true, false);
                cut = true;
                break;
            case kTokEdgeTabNone:
                edge->mFlags = (edge->mFlags & ~kTabKinds) | kEdge3DTabNone;
                break;
            case kTokEdgeTabSingleWith:
                edge->mFlags = (edge->mFlags & ~kTabKinds) | kEdge3DTabSingle | kEdge3DTabSide;
                break;
            case kTokEdgeTabSingleWithout:
                // The nets made before the items were read may have put a tab on this side.
                edge->mFlags = (edge->mFlags & ~(kTabKinds | kEdge3DTabSide)) | kEdge3DTabSingle;
                break;
            default:
                edge->mFlags = (edge->mFlags & ~kTabKinds) | kEdge3DTabDouble;
                break;
            }
            continue;
        }
        // Something unknown after the model: the stream is out of step, and the file is refused as
        // any other damaged one.
        const char* name = GetSceneTokenName(token);
        const std::string word = name && *name ? std::string(name) : mUnknownWord;
        if (F()->mMode == kIoAscii)
            ReportError("Illegal Orvane post-token '%s' (%d)", word.c_str(), token);
        else
            ReportError("Illegal Orvane post-token (%d)", token);
        mUnknownWord.clear();
        return;
    }
    // The nets are made again with the cuts and tabs read.
    for (Model3D* m : touched)
        if (Model3D::HasNets(m))
            m->CreateNets();
    if (cut)
    {
        // The host's own menu text is preferred, so the note matches what the user sees; the fixed
        // path stands in when the host has none. One note is added however many edges were cut.
        std::string menu = mHost.GetCommandMenuText(kCutEdgesCommand);
        if (menu.empty())
            menu = "Selection->Mouse Selection Mode->Cut/Uncut Edges";
        mNotes.push_back("Note: Some edges have been cut\nTo see them use \"" + menu + "\"");
    }
}

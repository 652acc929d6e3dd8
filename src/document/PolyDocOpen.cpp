#include "document/PersistentLists.h"
#include "document/PolyDoc.h"

#include "document/ModelFileNames.h"
#include "document/ModelViewState.h"
#include "document/PolyApp.h"
#include "document/RecentFileList.h"
#include "document/UndoList.h"
#include "kernel/FileDialog.h"
#include "kernel/MessageHold.h"
#include "kernel/Messages.h"
#include "kernel/Paths.h"
#include "kernel/Progress.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/Strings.h"
#include "kernel/TransitionSettings.h"
#include "kernel/UndoKinds.h"
#include "kernel/UnitSettings.h"
#include "kernel/UserServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryBrowsing.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "library/LibrarySearchResult.h"
#include "library/OffFile.h"
#include "library/PolyFromLibraryEntry.h"
#include "library/SceneFile.h"
#include "library/SceneReader.h"
#include "model/ColorSchemes.h"
#include "model/CreatePoly.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/TextList.h"
#include "model/PolyTemplate.h"
#include "model/PrecisionSymmetry.h"
#include "model/VertexFans.h"
#include "model/SurfaceCrossing.h"
#include "operations/MakeFacesRegular.h"
#include "operations/WatermanPoly.h"
#include "platform/CommandIds.h"
#include "render/NewView.h"
#include "model/PredefinedColorIndex.h"
#include "stellation/Stellation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Transition occasions of a library model and of a model file being opened.
constexpr int kOccasionLoadBuiltInModel = 3;
constexpr int kOccasionLoadFromFile = 4;
// Bits of the face scheme word that give elements on the symmetry axes colours of their own.
constexpr char kWatermanPrefix[] = "Waterman R";

// The stepping commands write passing notices to the first pane's message line.
void SetFirstViewMessage(const std::string& text)
{
    if (NewView* view = NewView::GetFirstView())
        NewView::SetNotice(view, text);
}

bool FirstViewHasMessage()
{
    const NewView* view = NewView::GetFirstView();
    return view && !view->GetMessage().empty();
}

struct FrontBack
{
    ColorRGB front;
    ColorRGB back;
};

std::optional<FrontBack> SelectedColors(const Stellation* side)
{
    const FaceVert* face = side ? side->GetSelectedFace() : nullptr;
    if (!face)
        return std::nullopt;
    return FrontBack{face->mColor, face->mBackColor};
}

// In single-colour mode a new model keeps the colours the user gave the last one.
void ApplyRemembered(ElemList& list, const std::optional<FrontBack>& colors, bool frontBackAlike)
{
    if (!colors)
        return;
    for (FaceVert* e = list.mFirst; e; e = e->mNext)
    {
        e->mColor = colors->front;
        e->mBackColor = frontBackAlike ? colors->front : colors->back;
    }
}

bool AnyViewOfType(int a, int b)
{
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
    {
        const auto* state = dynamic_cast<const ModelViewState*>(v);
        const int code = state ? state->GetViewType() : kViewTypeNone;
        if (code == a || code == b)
            return true;
    }
    return false;
}

// Base views become dual views and the reverse; other types keep theirs.
void SwapBaseAndDualViews()
{
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
    {
        auto* state = dynamic_cast<ModelViewState*>(v);
        if (!state)
            continue;
        const int code = state->GetViewType();
        const int swapped = code == kViewTypePoly                ? kViewTypeDual
                            : code == kViewTypeDual              ? kViewTypePoly
                            : code == kViewTypeUniStellation     ? kViewTypeDualStellation
                            : code == kViewTypeDualStellation    ? kViewTypeUniStellation
                                                                 : code;
        if (swapped != code)
            state->SetViewType(swapped, false);
    }
}

// The root after "Waterman R", the centre its suffix names and whether "4D " leads; false for any
// other name.
bool ReadWatermanName(const std::string& name, int& root, int& centre, bool& is4D)
{
    is4D = name.compare(0, 3, "4D ") == 0;
    const size_t start = is4D ? 3 : 0;
    if (name.compare(start, sizeof kWatermanPrefix - 1, kWatermanPrefix) != 0)
        return false;
    const char* p = name.c_str() + start + sizeof kWatermanPrefix - 1;
    root = std::atoi(p);
    while (*p >= '0' && *p <= '9')
        ++p;
    centre = std::strncmp(p, ", type 2", 8) == 0 ? 1 : std::strncmp(p, ", cubic", 7) == 0 ? 2 : 0;
    return true;
}
}  // namespace

bool CPolyDoc::OpenLibraryModel(const LibraryEntry* entry, bool fromChooser, bool keepSearch)
{
    if (!entry)
        return false;
    // An entry that stands for a model file opens the file.
    if ((entry->mFlags & LibraryEntry::kFileEntry) && entry->mName && PathExists(entry->mName))
        return OpenModelFile(entry->mName, (fromChooser ? 0 : kOpenPathOnly) | (keepSearch ? kOpenKeepSearch : 0));
    LibrarySearchResult* search = GetCurrentSearchResult();
    const Poly& old = GetCurrentRecord()->mPoly;
    const std::optional<FrontBack> faceColors = SelectedColors(GetFaceStellation(old));
    const std::optional<FrontBack> vertColors = SelectedColors(GetVertStellation(old));

    bool recoloured = false;
    BeginUndoGroup(kUndoOpenBuiltInModel);
    const bool built = BuildNewModel(
        kOccasionLoadBuiltInModel,
        [&](Poly& poly) {
            PolyTemplate* templ = GetCurrentTemplate();
            if (!CreateFromLibraryEntry(poly, templ, entry, false))
                return false;
            poly.SetFromLibraryEntry(entry);
            const uint32_t scheme = FaceColorScheme();
            if ((scheme & kFaceColorSingle) && !(scheme & kSpecialArrangements))
            {
                const bool alike = (scheme & kFaceColorFrontBackAlike) != 0;
                ApplyRemembered(poly.mFaces, faceColors, alike);
                ApplyRemembered(poly.mVerts, vertColors, alike);
                recoloured = true;
            }
            return true;
        },
        true);
    if (!built)
        DiscardLastUndo();
    else
        ReapplyPersistentLists();
    EndUndoGroup();
    if (const Poly* poly = built ? GetCurrentPoly() : nullptr)
        SetNewestStepDetail(poly->mBaseName.empty() && entry->mName ? std::string(entry->mName) : poly->mBaseName);
    if (keepSearch)
        SetCurrentSearchResult(search);
    if (!built)
        return false;
    // The library's models open at the size the user chose, whatever size the model before was left
    // at by a construction or a file; the step's undo gives that size back.
    UnitSettings& units = GetUnitSettings();
    if (units.GetScale() != units.GetChosenScale())
        units.SetScale(units.GetChosenScale(), false);
    mUnbuiltEntry = nullptr;
    if (Poly* poly = GetCurrentPoly())
        ReapplyPersistentTextLists(*poly);
    if (recoloured)
        GetShell().FaceColorsChanged(GetCurrentPoly(), false);
    ModelChanged(false);
    UpdateTitle();
    NewView::InvalidateAll(true, false);
    return true;
}

bool CPolyDoc::OpenModelByName(const char* text)
{
    bool recognised = false;
    if (const LibraryEntry* entry = FindLibraryEntry(text, &recognised, true))
        return OpenLibraryModel(entry, false, false);
    const std::string typed = text ? text : "";
    // An index or a Wythoff symbol that names nothing has been reported by the lookup.
    if (recognised)
        return false;
    if (typed.find('*') != std::string::npos || typed.find_first_of(".,") == std::string::npos)
    {
        ErrorMessage("Couldn't find any model with name or symbol\n\"%s\"", typed.c_str());
        return false;
    }

    // A vertex configuration: the model is matched from it. The current model's template is left
    // alone until the new model stands, so a text that does not parse changes nothing.
    AddUndo(kUndoCreateNewModel, false);
    const bool built = BuildNewModel(
        UndoKindTransitionPreset(kUndoCreateNewModel),
        [&](Poly& poly) {
            PolyTemplate* templ = GetCurrentTemplate();
            return templ->Parse(typed.c_str()) && poly.PrepareFromTemplate(templ, 0);
        },
        true);
    if (!built)
    {
        DiscardLastUndo();
        return false;
    }
    // Made from nothing, as a library model: at the size the user chose, not the one a
    // construction left; the step's undo gives that size back.
    UnitSettings& units = GetUnitSettings();
    if (units.GetScale() != units.GetChosenScale())
        units.SetScale(units.GetChosenScale(), false);
    mUnbuiltEntry = nullptr;
    RefreshDocument(0);
    return true;
}

std::string ShowSideOfSearchResult(const LibrarySearchResult* result)
{
    Poly* poly = GetCurrentPoly();
    if (!result || !poly)
        return std::string();
    if (result->mDual && !AnyViewOfType(kViewTypeDual, kViewTypeDualStellation))
    {
        SwapBaseAndDualViews();
        poly->SetShowDual(true);
        if (AnyViewOfType(kViewTypeDual, kViewTypeDualStellation))
            return "Switched from base to dual view";
    }
    else if (!result->mDual && !AnyViewOfType(kViewTypePoly, kViewTypeUniStellation))
    {
        SwapBaseAndDualViews();
        poly->SetShowDual(false);
        // Panes that show neither side (diagrams, nets) were not switched: nothing to report then.
        if (AnyViewOfType(kViewTypePoly, kViewTypeUniStellation))
            return "Switched from dual to base view";
    }
    return std::string();
}

bool CPolyDoc::ShownModelIsCurrentSearchResult() const
{
    const LibrarySearchResult* current = GetCurrentSearchResult();
    const LibraryEntry* entry = current ? current->mEntry : nullptr;
    if (!entry)
        return false;
    if (GetCurrentRecord()->mPoly.mLibraryEntry == entry)
        return true;
    // A result that names a model file was opened as that file.
    return (entry->mFlags & LibraryEntry::kFileEntry) && entry->mName && GetFilePath() == entry->mName;
}

void CPolyDoc::StepModel(int step)
{
    // Stepping backwards plays every transition it starts in reverse.
    InverseTransitionScope backwards(step < 0);
    if (ShownModelIsCurrentSearchResult())
    {
        LibrarySearchResult* first = GetFirstSearchResult();
        if (first == GetLastSearchResult())
        {
            SetFirstViewMessage("Your search only found one polyhedron");
            return;
        }
        LibrarySearchResult* current = GetCurrentSearchResult();
        LibrarySearchResult* next = nullptr;
        bool wrapped = false;
        if (current)
            next = step > 0 ? current->next : current->prev;
        if (!next)
        {
            next = step > 0 ? first : GetLastSearchResult();
            wrapped = current != nullptr;
        }
        SetCurrentSearchResult(next);
        OpenLibraryModel(next->mEntry, false, true);
        std::string text = ShowSideOfSearchResult(next);
        if (wrapped && !FirstViewHasMessage())
        {
            if (!text.empty())
                text += "\n\n";
            text += step > 0 ? "Wrapped from last to first search result" : "Wrapped from first to last search result";
        }
        if (!IsBlank(text))
            SetFirstViewMessage(text);
        return;
    }

    if (!IsBlank(GetFilePath()))
    {
        StepThroughFolder(step);
        return;
    }

    const Poly& poly = GetCurrentRecord()->mPoly;
    int root = 0;
    int centre = 0;
    bool is4D = false;
    if (ReadWatermanName(poly.mBaseName, root, centre, is4D))
    {
        if (step < 0 && root < 2)
        {
            SetFirstViewMessage("There are no more Waterman polyhedra in this direction");
            return;
        }
        CreateWatermanPoly(GetCurrentPoly(), centre, root + (step > 0 ? 1 : -1), is4D);
        return;
    }

    // After a row that could not be built, the next step goes on from that row rather than trying
    // it again from the model still shown.
    const LibraryEntry* from = mUnbuiltEntry ? mUnbuiltEntry : poly.mLibraryEntry;
    const LibraryEntry* entry = StepLibraryEntry(from, GetCurrentTemplate(), step);
    if (entry && !OpenLibraryModel(entry, false, false))
        mUnbuiltEntry = entry;
}

bool CPolyDoc::StepThroughFolder(int step)
{
    const std::string current = GetFilePath();
    const std::string folder = GetFolderPart(current.c_str());
    const std::string name = GetFileNamePart(current.c_str());
    // The folder goes into the pattern: the working directory stays where it is.
    const std::vector<std::string> files = ListFiles((folder + "*.orva").c_str(), 1);
    const int count = int(files.size());
    if (count == 0 || (count == 1 && CompareNatural(files[0].c_str(), name.c_str()) == 0))
    {
        SetFirstViewMessage("There are no other .ORVA files in this folder");
        return false;
    }
    // Next starts after the last file at or before the current name, Previous before the first at or
    // after it; the current file itself is not tried again.
    int position = step > 0 ? -1 : count;
    if (step > 0)
    {
        for (int i = 0; i < count; ++i)
            if (CompareNatural(files[size_t(i)].c_str(), name.c_str()) <= 0)
                position = i;
    }
    else
    {
        for (int i = count - 1; i >= 0; --i)
            if (CompareNatural(files[size_t(i)].c_str(), name.c_str()) >= 0)
                position = i;
    }
    bool wrapped = false;
    // Files that cannot be read are passed over without a word each: the pane counts them once,
    // and says as well when the list wrapped round.
    int passed = 0;
    const auto notePassed = [&passed, &wrapped, step](bool opened) {
        std::string note;
        if (passed > 0)
            note = passed == 1 ? "Passed over 1 file that could not be read"
                               : "Passed over " + std::to_string(passed) + " files that could not be read";
        if (wrapped && opened)
            note += std::string(note.empty() ? "" : "\n") +
                    (step > 0 ? "Wrapped from last to first file in folder" : "Wrapped from first to last file in folder");
        if (!note.empty() && !FirstViewHasMessage())
            SetFirstViewMessage(note);
    };
    for (int tries = 0; tries < count; ++tries)
    {
        position += step > 0 ? 1 : -1;
        if (position >= count || position < 0)
        {
            position = position >= count ? 0 : count - 1;
            wrapped = true;
        }
        const std::string& file = files[size_t(position)];
        if (CompareNatural(file.c_str(), name.c_str()) == 0)
            continue;
        if (!OpenModelFile(folder + file, kOpenPathOnly | kOpenQuiet))
        {
            ++passed;
            continue;
        }
        notePassed(true);
        return true;
    }
    notePassed(false);
    return false;
}

void CPolyDoc::OnNextPolyhedron(wxCommandEvent& /*event*/)
{
    StepModel(1);
}

void CPolyDoc::OnPreviousPolyhedron(wxCommandEvent& /*event*/)
{
    StepModel(-1);
}

void CPolyDoc::OnMakeFacesRegular(wxCommandEvent& /*event*/)
{
    if (MakeFacesRegular(GetCurrentPoly()))
        SetNewestStepLabel("Try to Make Faces Regular");
}

namespace
{
// What was held is dropped for the one error told in its place.
void TellInstead(MessageHold& hold, const std::string& text)
{
    hold.Clear();
    hold.Keep(text, "Error", kMbOk | kMbIconStop);
    hold.ShowHeld();
}

// The one message of a refused file. A file that is not there, or that needs a newer program, is
// told so as the reader put it; any other failure in plain words. A cancelled read says nothing.
void TellRefusedFile(const std::string& path, MessageHold& hold)
{
    if (!hold.HeldError())
        return;
    for (const HeldMessage& m : hold.Held())
        if ((m.type & kMbIconMask) == kMbIconStop &&
            (m.text.find("Can't find the file") == 0 || m.text.find("newer version") != std::string::npos))
        {
            const std::string text = m.text;
            TellInstead(hold, text);
            return;
        }
    TellInstead(hold, "'" + std::string(GetFileNamePart(path.c_str())) + "' is damaged or not a model file.");
}
}  // namespace

namespace
{
// 4e-7 rather than 4e-07 or 3.9871e-07: the size of the move is what tells.
std::string ShortExponent(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0e", value);
    std::string out = text;
    const size_t e = out.find('e');
    if (e == std::string::npos)
        return out;
    size_t digit = e + 1;
    if (digit < out.size() && (out[digit] == '-' || out[digit] == '+'))
        ++digit;
    const size_t keep = out.find_first_not_of('0', digit);
    out.erase(digit, (keep == std::string::npos ? out.size() - 1 : keep) - digit);
    if (out[e + 1] == '+')
        out.erase(e + 1, 1);
    return out;
}

// Takes the internal errors out of what is held; true when there were any.
bool DropInternalErrors(MessageHold& hold)
{
    const std::vector<HeldMessage> held = hold.Held();
    hold.Clear();
    bool dropped = false;
    for (const HeldMessage& m : held)
    {
        if (m.caption == "Internal Error")
            dropped = true;
        else
            hold.Keep(m.text, m.caption.c_str(), m.type);
    }
    return dropped;
}
}  // namespace

// The Open dialog's file type: the type of the file opened last, however it was named, so that a
// user opening OFF files sees them.
namespace
{
int gOpenFilterIndex = 1;
constexpr int kOffFilterIndex = 2;
}  // namespace

bool CPolyDoc::OpenModelFile(const std::string& path, int flags)
{
    if (IsOffFileName(path.c_str()))
    {
        if (!OpenOffFile(path, flags))
            return false;
        gOpenFilterIndex = kOffFilterIndex;
        return true;
    }
    // What the read has to say waits until the file is taken or refused: a refused file is told
    // once, and a warning about the file's version comes only with a file that then read.
    MessageHold hold;
    int options = 0;
    if (!(flags & kOpenWithoutPath))
        options |= kSceneSetPath | ((flags & kOpenPathOnly) ? 0 : kSceneAddToRecentFiles);
    if (flags & kOpenKeepSearch)
        options |= kSceneKeepSearch;
    SceneFileInfo info;
    // A transition's record switch clears the form with the path; a failure puts both back.
    const int form = mFileForm;
    // The item stays open while the file is read; closing it records what the file set besides the
    // model (sub-symmetry, drawn facets) for redo.
    AddUndo(kUndoFileOpen, false);
    const bool built = BuildNewModel(
        kOccasionLoadFromFile,
        [&](Poly& poly) {
            return ReadSceneFile(path.c_str(), &poly, GetCurrentTemplate(), options, &info, nullptr, nullptr);
        },
        false);
    if (!built)
    {
        DiscardLastUndo();
        mFileForm = form;
        if (!(flags & kOpenQuiet))
            TellRefusedFile(path, hold);
        return false;
    }
    CloseUndo();
    SetNewestStepDetail(GetFileNamePart(path.c_str()));
    mUnbuiltEntry = nullptr;
    if (!(flags & kOpenWithoutPath))
        SetFileForm(info.form);
    RefreshDocument(1);
    MarkModelSaved();
    gOpenFilterIndex = 1;
    hold.ShowHeld();
    return true;
}

// A move no larger than the round-off of the arithmetic leaves a file written to full precision as
// it was written: nothing worth telling.
constexpr double kRoundOffMove = 1e-12;
// Faces nearer each other than this share of the model's size are taken as touching; larger
// models are not searched for crossings.
constexpr double kSurfaceTouchTol = 1e-6;
constexpr size_t kMostFacesToCross = 20000;

bool CPolyDoc::OpenOffFile(const std::string& path, int flags)
{
    const bool quiet = (flags & kOpenQuiet) != 0;
    const char* name = GetFileNamePart(path.c_str());
    if (!PathExists(path.c_str()))
    {
        if (!quiet)
            ErrorMessage("Can't find the file '%s'.\nIt may have been moved, renamed or deleted.", path.c_str());
        return false;
    }
    OffReadResult read = ReadOffFile(path.c_str());
    if (!read.poly)
    {
        if (!quiet)
            ErrorMessage("'%s' is damaged or not an OFF file.\n%s", name, read.problem.c_str());
        return false;
    }
    // A surface that is not closed is no model; the user hears why in plain words.
    const std::string surface = FindOffSurfaceProblem(*read.poly, read.faceLines);
    if (!surface.empty())
    {
        if (!quiet)
            ErrorMessage("'%s' does not hold a model that can be opened.\n%s", name, surface.c_str());
        return false;
    }
    // The file's coordinates are rounded, or were never exact: the analysis sees the model at the
    // symmetry its points have to their precision. A big model's takes a while: Cancel ends the open.
    EvenedOut even;
    {
        const unsigned cancels = GetProgressCancelCount();
        ProgressScope progress;
        even = EvenOutToSymmetry(*read.poly, read.coordinateUnit);
        if (GetProgressCancelCount() != cancels)
            return false;
    }
    if (even.groupOrder > 1)
        KeepListedCoincidentVerts(*read.poly);
    // A surface that does not pass through itself (a toroid) gets its nets from its faces, as the
    // library's do, and not from stellation cells.
    if (SurfaceMeetsItselfOnlyAtSharedElements(*read.poly, kSurfaceTouchTol, kMostFacesToCross))
        read.poly->mFlags |= SimplePoly::kNonSelfIntersecting;
    // The model is named after the file; the file is no model file of ours, so Save asks for one.
    const std::string title(name, GetExtension(name));
    MessageHold hold;
    AddUndo(kUndoFileOpen, false);
    const bool built = BuildNewModel(
        kOccasionLoadFromFile,
        [&](Poly& poly) {
            if (!CreatePoly(read.poly.get(), &poly, read.hasColors, false))
                return false;
            poly.SetBaseName(title.c_str());
            return true;
        },
        false);
    if (!built)
    {
        DiscardLastUndo();
        // The faces do not make a model: the analysis said why.
        if (!quiet && hold.HeldError())
        {
            std::string why;
            for (const HeldMessage& m : hold.Held())
                if (why.empty() && (m.type & kMbIconMask) == kMbIconStop)
                    why = m.text;
            TellInstead(hold, "'" + std::string(name) + "' does not hold a model that can be opened.\n" + why);
        }
        return false;
    }
    CloseUndo();
    SetNewestStepDetail(name);
    mUnbuiltEntry = nullptr;
    ModelChanged(false);
    if (!(flags & kOpenPathOnly))
        GetRecentFileList().Add(path);
    RefreshDocument(1);
    // What the analysis could not match on a file's model it left out, and the model stands: the
    // user hears of it in one line, not in boxes meant for the program's own models.
    const bool fellBack = DropInternalErrors(hold);
    hold.ShowHeld();
    if (fellBack)
        SetStatusText("%s", "Part of this model's symmetry could not be used; it was opened with the symmetry that held.");
    else if (even.largestMove > kRoundOffMove)
    {
        // The move is for those who ask: the line must fit the status pane of a window of common size.
        SetStatusText("%s", "Coordinates evened out to the model's symmetry");
        SetStatusTip("Largest move " + ShortExponent(even.largestMove) + " of the model's size");
    }
    return true;
}

bool CPolyDoc::OnOpenDocument(const std::string& path)
{
    return OpenModelFile(path, 0);
}

bool CPolyDoc::AskOpenModelFile()
{
    std::string path;
    const FileDialogInfoScope info([](const std::string& selected) {
        std::string text;
        ModelFileInfoText(selected.c_str(), text);
        return text;
    });
    // The type chosen stands when nothing opens; one that opens sets it.
    if (!AskOpenFile("Open Model", path, "orva", kModelFileOpenFilter, &gBrowseOrva, &gOpenFilterIndex))
        return false;
    return OnOpenDocument(path);
}

bool CPolyDoc::OpenRecentFile(int index)
{
    RecentFileList& list = GetRecentFileList();
    const std::string path = list.Get(index);
    if (path.empty())
        return false;
    if (OnOpenDocument(path))
        return true;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i) == path)
        {
            list.Remove(i);
            break;
        }
    return false;
}

void CPolyDoc::OnFileOpen(wxCommandEvent& /*event*/)
{
    if (AskToSaveModel("opening another model"))
        AskOpenModelFile();
}

void CPolyDoc::OnRecentFile(wxCommandEvent& event)
{
    if (AskToSaveModel("opening another model"))
        OpenRecentFile(event.GetId() - kCmdFileMruFirst);
}

void CPolyDoc::BindOpenCommands()
{
    Bind(wxEVT_MENU, &CPolyDoc::OnFileOpen, this, kCmdFileOpen);
    Bind(wxEVT_MENU, &CPolyDoc::OnRecentFile, this, kCmdFileMruFirst, kCmdFileMruLast);
    Bind(wxEVT_MENU, &CPolyDoc::OnNextPolyhedron, this, kCmdNextPolyhedron);
    Bind(wxEVT_MENU, &CPolyDoc::OnPreviousPolyhedron, this, kCmdPreviousPolyhedron);
    Bind(wxEVT_MENU, &CPolyDoc::OnMakeFacesRegular, this, kCmdMakeFacesRegular);
}

/*
 * Keeps a model's descriptive texts, ties a model to its library entry, and swaps the 4D polytope
 * it carries. Texts arrive one at a time through the setters or together from a catalogue row, and
 * every setter ends in SetText, which asks for an info refresh. SetModelFromPolytope4D wraps
 * SetPolytope4D with undo, an optional transition and names. Two file-wide variables are shared by
 * all models: the last library entry used and a guard against nested polytope changes.
 */
#include "model/Poly.h"

#include "kernel/ProgramClock.h"
#include "kernel/Shell.h"
#include "kernel/Strings.h"
#include "kernel/TransitionSettings.h"
#include "model/CatalogueLookups.h"
#include "model/PolyTemplate.h"
#include "model/Polytope4DCalls.h"

#include <cstdio>
#include <cstring>

namespace
{
const LibraryEntry* gLastLibraryEntry = nullptr;
bool gSettingPolytope = false;

}  // namespace

const LibraryEntry* GetLastLibraryEntry()
{
    return gLastLibraryEntry;
}

// Null is ignored, so the remembered entry can be replaced but not cleared from here.
void SetLastLibraryEntry(const LibraryEntry* entry)
{
    if (entry)
        gLastLibraryEntry = entry;
}

void Poly::SetText(std::string& member, const char* text)
{
    if (text)
        member = text;
    else
        member.clear();
    GetShell().InfoNeedsUpdate(15);
}

void Poly::SetBaseName(const char* text)
{
    SetText(mBaseName, text);
}

void Poly::SetDualName(const char* text)
{
    SetText(mDualName, text);
}

void Poly::SetComments(const char* text)
{
    SetText(mComments, text);
}

void Poly::SetLink(const char* text)
{
    SetText(mLink, text);
}

const char* Poly::GetNameFor(bool isDual) const
{
    return isDual == mShowDual ? GetBaseName() : GetDualName();
}

std::string Poly::GetName() const
{
    if (mTemplate)
        return PolyTemplate::GetName(mTemplate);
    CatalogueRowFacts row;
    if (DescribeCatalogueRow(mLibraryEntry, row))
        return row.symbol;
    return std::string();
}

// The old texts are cleared first, so a null entry or one without a describable row leaves them
// empty rather than stale. A null entry also leaves the last remembered entry as it was.
void Poly::SetFromLibraryEntry(const LibraryEntry* entry)
{
    mLibraryEntry = entry;
    mBaseName.clear();
    mDualName.clear();
    mComments.clear();
    mLink.clear();
    if (!entry)
        return;
    gLastLibraryEntry = entry;

    CatalogueRowFacts row;
    if (!DescribeCatalogueRow(entry, row))
        return;
    SetBaseName(row.name.c_str());
    SetDualName(row.dualName.c_str());
    SetComments(row.description.c_str());
    SetLink(row.link.c_str());
}

void Poly::SetPolytope4D(std::shared_ptr<Polytope4D> polytope, int keepFlags)
{
    // The guard spans all models: a call made while another is still running returns without doing
    // anything.
    if (polytope.get() == mPolytope.get() || gSettingPolytope)
        return;
    gSettingPolytope = true;
    // Has to be read before the reset, as it is compared with the new state further down to detect
    // a switch between 3D and 4D.
    const bool was4D = mPolytope != nullptr;
    mPolytope.reset();
    Clear();
    mPolytope = std::move(polytope);

    if (mPolytope)
    {
        mFlags |= kIs4D;
        GetPolytope4DCalls().adopt(*this, keepFlags);
    }

    const bool isCurrent = GetShell().IsCurrentModel(this);
    const bool is4D = mPolytope != nullptr;
    Shell& shell = GetShell();
    if (isCurrent && was4D != is4D)
    {
        shell.ModelDimensionChanged(is4D);
        shell.UpdateAllViewButtons();
    }
    mMatchingStatus = kMatchingFinished;
    // A new polytope is seen along its own automatic direction; one that replaces its like keeps
    // the panes' directions.
    if (isCurrent && mPolytope && !(keepFlags & kKeepProjection))
        GetPolytope4DCalls().shown(*this);
    if (isCurrent)
    {
        shell.InfoNeedsUpdate(15);
        shell.InvalidateAllViews(false, 0);
    }
    gSettingPolytope = false;
}

void SetModelFromPolytope4D(Poly* current, int undoKind, std::shared_ptr<Polytope4D> polytope, int keepFlags,
                            const char* baseName, const char* dualName)
{
    Shell& shell = GetShell();
    const int preset = UndoKindTransitionPreset(undoKind);
    // Undo is recorded before anything changes; a negative kind records none.
    if (undoKind >= 0)
        shell.AddUndo(undoKind, false);
    // Preparing a transition makes a new current record, whose model takes the polytope instead.
    Poly* poly = current;
    void* keptRecord = preset >= 0 ? shell.PrepareTransitionOfType(preset, poly) : nullptr;
    if (poly)
    {
        // The names follow this call because it runs Clear() on the model; blank names are not
        // applied.
        poly->SetPolytope4D(std::move(polytope), keepFlags);
        if (!IsBlank(baseName))
            poly->SetBaseName(baseName);
        if (!IsBlank(dualName))
            poly->SetDualName(dualName);
    }
    if (preset >= 0 && keptRecord)
        shell.StartTransitionOfType(preset, GetElapsedSeconds(false), keptRecord, false, false);
    shell.RefreshDocument(0);
}

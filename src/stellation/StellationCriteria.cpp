#include "stellation/StellationCriteria.h"

#include "kernel/Shell.h"
#include "kernel/ViewTypes.h"
#include "model/Poly.h"
#include "model/StellationOptions.h"
#include "stellation/Faceting.h"
#include "stellation/Stellation.h"

void ResetStellationEnumerations(Poly* poly)
{
    if (!poly)
        return;
    for (Stellation* stellation : {GetFaceStellation(*poly), GetVertStellation(*poly)})
    {
        stellation->mSteppingReady = false;
        stellation->ResetEnumeration();
    }
}

void SetStellationCriteria(Poly* poly, int criterion)
{
    if (criterion == GetStellationCriterion())
        return;
    StoreStellationCriterion(criterion);
    ResetStellationEnumerations(poly);
}

void SetStellationOptions(Poly* poly, int bits, bool quiet)
{
    const int old = GetStellationOptions();
    if (bits == old)
        return;
    if (!quiet && ((bits ^ old) & kCriteriaReflexible))
    {
        Shell& shell = GetShell();
        ResetAllFacetings(poly);
        // The partners follow from now on; those of the cells already in join them.
        StoreStellationOptions(bits);
        if ((bits & kCriteriaReflexible) && poly && shell.ActiveView())
        {
            GetFaceStellation(*poly)->IncludeMirrorsOfIncluded();
            GetVertStellation(*poly)->IncludeMirrorsOfIncluded();
        }
        shell.InvalidateViewsOfType(kViewTypeFacetPreview, 0);
        shell.InvalidateViewsOfType(kViewTypeFacetDiagram, 0);
        shell.InvalidateAllViews(false, 1);
    }
    StoreStellationOptions(bits);
    if (!quiet)
        ResetStellationEnumerations(poly);
}

void ToggleStellationOption(Poly* poly, int bit)
{
    SetStellationOptions(poly, GetStellationOptions() ^ bit, false);
}

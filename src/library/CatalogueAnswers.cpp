#include "library/CatalogueAnswers.h"

#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "model/CatalogueLookups.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Entry names are copied into buffers of this size.
constexpr size_t kRowNameBufferSize = 512;

// "N-gonal ..." with the family's parameters in place of the N.
std::string WithFamilyNumber(const std::string& name, const char* number)
{
    return std::string(number) + name.substr(1);
}

std::string CopyRowName(const char* text)
{
    std::string name = text ? text : "";
    if (name.size() >= kRowNameBufferSize)
        name.resize(kRowNameBufferSize - 1);
    return name;
}

const LibraryEntry* RowForTemplate(const PolyTemplate& templ)
{
    int n = 0, d = 0;
    return FindTemplateEntry(templ, &n, &d);
}

bool DescribeRow(const LibraryEntry* entry, CatalogueRowFacts& facts)
{
    facts = CatalogueRowFacts();
    if (!entry)
        return false;
    std::string name = CopyRowName(entry->mName);
    std::string dualName = CopyRowName(entry->mDualNames);
    if ((entry->mFlags & LibraryEntry::kParametricFamily) && entry->mSymbol && std::strstr(entry->mSymbol, "<N>") &&
        name.compare(0, 2, "N-") == 0)
    {
        int n = 0, d = 1;
        entry->GetParams(n, d);
        char number[32];
        if (d == 1)
            std::snprintf(number, sizeof number, "%d", n);
        else
            std::snprintf(number, sizeof number, "%d/%d", n, d);
        name = WithFamilyNumber(name, number);
        if (dualName.compare(0, 2, "N-") == 0)
            dualName = WithFamilyNumber(dualName, number);
    }
    // The entry lists alternative dual names after the first.
    const size_t semicolon = dualName.find(';');
    if (semicolon != std::string::npos)
        dualName.resize(semicolon);
    facts.name = std::move(name);
    facts.dualName = std::move(dualName);
    facts.description = entry->mDescription ? entry->mDescription : "";
    facts.link = LibraryEntry::GetLink(entry);
    facts.symbol = LibraryEntry::GetSymbol(entry);
    facts.faceStellationMark = (entry->mFlags & LibraryEntry::kFaceStellationMark) != 0;
    facts.vertStellationMark = (entry->mFlags & LibraryEntry::kVertStellationMark) != 0;
    const bool plainPrism = entry->mCategory == LibraryEntry::kCategoryPrisms && entry->mSymbol &&
                            !std::strchr(entry->mSymbol, '/') && !std::strchr(entry->mSymbol, 'N');
    facts.knownConvex = entry->mCategory == LibraryEntry::kCategoryPlatonic || entry->mCategory == 7 || plainPrism;
    return true;
}
}  // namespace

void InstallCatalogueLookups()
{
    CatalogueLookups lookups;
    lookups.rowForTemplate = RowForTemplate;
    lookups.describeRow = DescribeRow;
    SetCatalogueLookups(lookups);
}

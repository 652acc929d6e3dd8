#include "model/CatalogueLookups.h"

namespace
{
CatalogueLookups& InstalledLookups()
{
    static CatalogueLookups lookups;
    return lookups;
}
}  // namespace

void SetCatalogueLookups(const CatalogueLookups& lookups)
{
    InstalledLookups() = lookups;
}

const CatalogueLookups& GetCatalogueLookups()
{
    return InstalledLookups();
}

bool DescribeCatalogueRow(const LibraryEntry* row, CatalogueRowFacts& facts)
{
    const auto describe = GetCatalogueLookups().describeRow;
    return row && describe && describe(row, facts);
}

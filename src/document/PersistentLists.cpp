#include "document/PersistentLists.h"

namespace
{
PersistentListsReader gReader = nullptr;
}  // namespace

PersistentListsReader SetPersistentListsReader(PersistentListsReader reader)
{
    PersistentListsReader previous = gReader;
    gReader = reader;
    return previous;
}

void ReapplyPersistentLists()
{
    if (gReader)
        gReader();
}

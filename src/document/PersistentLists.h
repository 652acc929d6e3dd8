#pragma once

// The lists laid again onto every model opened from the library (Persistent Image List). The reader
// belongs to the user interface, which installs it; without one nothing happens.
using PersistentListsReader = void (*)();
PersistentListsReader SetPersistentListsReader(PersistentListsReader reader);
void ReapplyPersistentLists();

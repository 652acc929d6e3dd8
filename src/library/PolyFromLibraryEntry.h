#pragma once

class Poly;
class PolyTemplate;
struct LibraryEntry;

// Builds the library row into the model: a prism-family row by its builder, any other row from
// its vertex configuration through the caller's template (stepwise only starts the matching).
// False, with the builders' messages, when the row cannot be made.
bool CreateFromLibraryEntry(Poly& poly, PolyTemplate* templ, const LibraryEntry* entry, bool stepwise);

#pragma once

#include <string>

struct LibraryEntry;
class PolyTemplate;

// What the model reads of a row of the catalogue of named polyhedra: its names as a model takes
// them and what the analysis knows of it beforehand.
struct CatalogueRowFacts
{
    std::string name;      // a family row's with its parameters in place of the N
    std::string dualName;  // the first of the dual names
    std::string description;
    std::string link;
    std::string symbol;
    bool faceStellationMark = false;  // the face-type analysis marks the face side
    bool vertStellationMark = false;  // and the vertex side
    bool knownConvex = false;  // convex, radially convex and not self-intersecting
};

// The catalogue (the library module) sits above the model, which asks it through these answers.
// The library installs them at start; without them a template finds no row and a row tells
// nothing.
struct CatalogueLookups
{
    // The row whose vertex configuration the solved template has; null for none.
    const LibraryEntry* (*rowForTemplate)(const PolyTemplate& templ) = nullptr;
    // The row's facts; false for a null row.
    bool (*describeRow)(const LibraryEntry* row, CatalogueRowFacts& facts) = nullptr;
};

void SetCatalogueLookups(const CatalogueLookups& lookups);
const CatalogueLookups& GetCatalogueLookups();

// The row's facts through the installed answers; false without them or a row.
bool DescribeCatalogueRow(const LibraryEntry* row, CatalogueRowFacts& facts);

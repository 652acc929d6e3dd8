#pragma once

#include "MeshFixtures.h"

#include "library/LibraryEntry.h"
#include "library/PolyFromLibraryEntry.h"

#include <memory>

// A library row built into a model, as the catalogue opens it.
inline std::unique_ptr<RowModel> OpenRow(const LibraryEntry& row)
{
    auto model = std::make_unique<RowModel>();
    if (!CreateFromLibraryEntry(model->poly, &model->templ, &row, false))
        return nullptr;
    return model;
}

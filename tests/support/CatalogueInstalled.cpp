// Compiled into every test program, benchmark and fuzz target that builds models: the model finds
// the catalogue's rows from the start, as it does in the application (templates are matched to
// their library rows and models take the rows' names).
#include "library/CatalogueAnswers.h"

namespace
{
[[maybe_unused]] const bool kCatalogueInstalled = (InstallCatalogueLookups(), true);
}  // namespace

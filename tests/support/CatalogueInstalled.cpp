// Compiled into the test programs of the library and the modules above it, and into every benchmark
// and fuzz target that builds models: the model finds the catalogue's rows from the start, as it
// does in the application (templates are matched to their library rows and models take the rows'
// names). The test programs beneath the library link no catalogue and run without it.
#include "library/CatalogueAnswers.h"

namespace
{
[[maybe_unused]] const bool kCatalogueInstalled = (InstallCatalogueLookups(), true);
}  // namespace

// Hostile text lists read onto a cube's faces, edges or vertices.

#include "ReaderInputs.h"

#include "QuietServices.h"
#include "PolyBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptedServices& services = QuietServices();
    Poly poly;
    BuildPoly(poly, CubeSpec(), true);
    reader_inputs::ReadTextListInput(data, size, poly);
    services.Clear();
    return 0;
}

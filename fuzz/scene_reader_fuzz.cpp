// Hostile model files: the scene reader takes any bytes as an in-memory scene (a tour event) or as
// an ASCII or BINARY file. It must refuse what it cannot read without reading or writing outside
// what it was given, allocate no more than the input can fill, and never crash.

#include "SceneReaderInput.h"

#include "QuietServices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptedServices& services = QuietServices();
    Poly poly;
    scene_reader_input::ReadSceneInput(data, size, poly);
    services.Clear();
    return 0;
}

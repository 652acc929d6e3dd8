// What a user types into a numeric box or a planes table row: the evaluator answers a number or an
// error, and never reads past the text.

#include "ReaderInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    double value = 0.0;
    reader_inputs::EvaluateInput(data, size, value);
    return 0;
}

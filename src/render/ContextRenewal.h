#pragma once

#include <cstddef>

// The GL driver keeps what it compiles for each combination of states a context meets until the
// context goes: with software rendering tens of megabytes over a session of varied drawing, none
// of it the model's. Once a change of model has handed its freed memory back, a heap held well
// above its lowest since the last renewal trades the panes' context for a fresh one in the same
// share group (lists and textures stay). Called from the idle step with the heap in use.
class ContextRenewal
{
public:
    // Growth above the lowest heap seen that renews the contexts.
    static constexpr size_t kMarginBytes = size_t(24) << 20;

    // Renews the panes' contexts when inUse stands kMarginBytes above the lowest seen since the
    // last renewal; answers whether it did.
    static bool RenewIfHeapGrew(size_t inUse);
    // Renews every pane's context now.
    static void RenewAll();
    // Forgets the lowest heap seen (for tests).
    static void Reset();
};

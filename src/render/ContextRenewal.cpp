#include "render/ContextRenewal.h"

#include "render/NewView.h"
#include "render/OpenGLView.h"

namespace
{
size_t gLowest = 0;  // 0: nothing seen since the last renewal
}  // namespace

bool ContextRenewal::RenewIfHeapGrew(size_t inUse)
{
    if (inUse == 0)
        return false;
    if (gLowest == 0 || inUse < gLowest)
        gLowest = inUse;
    if (inUse - gLowest < kMarginBytes)
        return false;
    RenewAll();
    return true;
}

void ContextRenewal::RenewAll()
{
    OpenGLView::RenewPanesContext();
    // The heap measured after the fresh contexts have drawn is the new floor.
    gLowest = 0;
}

void ContextRenewal::Reset()
{
    gLowest = 0;
}

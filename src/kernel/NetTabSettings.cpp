#include "kernel/NetTabSettings.h"

NetTabSettings& GetNetTabSettings()
{
    static NetTabSettings settings;
    return settings;
}

void SetTabSizeTwips(double twips)
{
    // A NaN fails the test too.
    GetNetTabSettings().tabSize = twips >= kSmallestTabSize ? twips : kDefaultTabSize;
}

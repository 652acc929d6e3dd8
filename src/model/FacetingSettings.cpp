/*
 * One settings object, built on the first call, serves every caller.
 */
#include "model/FacetingSettings.h"

FacetingSettings& GetFacetingSettings()
{
    static FacetingSettings settings;
    return settings;
}

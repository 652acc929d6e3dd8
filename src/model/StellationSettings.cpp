#include "model/StellationSettings.h"

StellationSettings& GetStellationSettings()
{
    static StellationSettings settings;
    return settings;
}

#pragma once

// The fuzz targets' user services: messages are answered at once and forgotten; no dialog ever waits.

#include "kernel/ScriptedServices.h"

inline ScriptedServices& QuietServices()
{
    static ScopedScriptedServices* scope = new ScopedScriptedServices();
    return scope->services;
}

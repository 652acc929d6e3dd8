#pragma once

#include "kernel/ColorRGB.h"

// The kit's five panel colours as a one-choice list, the colour's own row selected; true, with the
// colour set to the chosen palette entry, when the user chose one.
bool ChooseKitColor(ColorRGB& color);

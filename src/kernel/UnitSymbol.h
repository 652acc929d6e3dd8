#pragma once

#include <string>

// Lengths, areas and volumes shown to the user name the distance unit they are in.

// The unit's short symbol raised to a power of 1 to 4 (centimetres squared read "cm" and "²"); empty
// while no unit is set.
std::string UnitSymbol(int power);
// The number followed by the symbol: a length (power 1), an area (2), a volume (3) or a 4D content (4).
std::string WithUnitSymbol(const std::string& number, int power);
// A length in the current unit to six significant digits (FormatSignificant), with its symbol.
std::string FormatLengthWithUnit(double length);

#include "kernel/UnitSymbol.h"

#include "kernel/Strings.h"
#include "kernel/UnitSettings.h"

#include <algorithm>

std::string UnitSymbol(int power)
{
    static const char* const kSymbols[] = {"mm", "cm", "m", "in", "ft"};
    static const char* const kPowers[] = {"", "\u00B2", "\u00B3", "\u2074"};
    const int unit = GetUnitSettings().GetDistanceUnit();
    if (unit < kUnitMm || unit > kUnitFeet)
        return std::string();
    return std::string(kSymbols[unit]) + kPowers[std::clamp(power, 1, 4) - 1];
}

std::string WithUnitSymbol(const std::string& number, int power)
{
    const std::string symbol = UnitSymbol(power);
    return symbol.empty() ? number : number + " " + symbol;
}

std::string FormatLengthWithUnit(double length)
{
    return WithUnitSymbol(FormatSignificant(length), 1);
}

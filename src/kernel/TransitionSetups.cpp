#include "kernel/TransitionSetups.h"

#include "kernel/Strings.h"
#include "kernel/TextFile.h"
#include "kernel/TransitionSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

namespace
{
const char* const kBuiltInNames[kBuiltInTransitionSetupCount] = {
    "<Recommended>",
    "<Same for all - random>",
    "<Same for all - sideways>",
    "<Same for all - orbit>",
    "<Same for all - shrink & grow>",
    "<Same for all - explode & grow>",
    "<Same for all - shrink & implode>",
    "<Same for all - explode & implode>",
};

constexpr const char* kVersionLine = "Orvane transition set-up 1";
constexpr const char* kUnsetToken = "-";
// Thirteen short lines; anything far larger is not one of ours.
constexpr long kMaxFileBytes = 64 * 1024;

double TransitionSettings::*const kValues[] = {
    &TransitionSettings::duration,      &TransitionSettings::shrinkSpin,  &TransitionSettings::sidewaysAngle,
    &TransitionSettings::sidewaysSpin,  &TransitionSettings::orbitTilt,   &TransitionSettings::orbitCount,
    &TransitionSettings::orbitSpin,     &TransitionSettings::explosionSize, &TransitionSettings::explodeSpin,
};
constexpr int kValueCount = int(std::size(kValues));

struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};

// The shortest text that reads back as the same double.
std::string ExactText(double value)
{
    char text[40];
    for (int digits = 15; digits <= 17; ++digits)
    {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

bool ParseWholeInt(const std::string& token, int& value)
{
    if (token.empty() || token.size() > 3)
        return false;
    for (char c : token)
        if (c < '0' || c > '9')
            return false;
    value = std::atoi(token.c_str());
    return true;
}

// A finite number taking the whole token, or the unset mark.
bool ParseValue(const std::string& token, double& value)
{
    if (token == kUnsetToken)
    {
        value = TransitionSettings::kUnset;
        return true;
    }
    const char* start = token.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(start, &end);
    return end != start && *end == '\0' && errno == 0 && std::isfinite(value);
}

// One record line: its occasion number, the type and the nine values. The Default occasion
// supplies every unset value and type elsewhere, so it may leave nothing unset itself.
bool ParseRecord(const std::string& line, int occasion, TransitionSettings& out)
{
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;)
        tokens.push_back(token);
    if (int(tokens.size()) != 2 + kValueCount)
        return false;
    int number = -1;
    if (!ParseWholeInt(tokens[0], number) || number != occasion)
        return false;
    int type = -1;
    if (!ParseWholeInt(tokens[1], type) || type < 0 || type > TransitionSettings::kTypeDefault)
        return false;
    if (occasion == 0 && type == TransitionSettings::kTypeDefault)
        return false;
    TransitionSettings s;
    s.type = type;
    for (int i = 0; i < kValueCount; ++i)
    {
        double value = 0.0;
        if (!ParseValue(tokens[size_t(2 + i)], value))
            return false;
        if (occasion == 0 && value == TransitionSettings::kUnset)
            return false;
        s.*kValues[i] = value;
    }
    if (s.duration != TransitionSettings::kUnset && s.duration < 0.0)
        return false;
    out = s;
    return true;
}
}  // namespace

const char* BuiltInTransitionSetupName(int index)
{
    return index >= 0 && index < kBuiltInTransitionSetupCount ? kBuiltInNames[index] : nullptr;
}

int FindBuiltInTransitionSetup(const std::string& name)
{
    for (int i = 0; i < kBuiltInTransitionSetupCount; ++i)
        if (CompareStringsNoCase(name.c_str(), kBuiltInNames[i]) == 0)
            return i;
    return -1;
}

void ApplyBuiltInTransitionSetup(int index)
{
    if (index < 0 || index >= kBuiltInTransitionSetupCount)
        return;
    if (index == 0)
    {
        ResetTransitionOccasions();
        return;
    }
    // The "same for all" set-ups: types 1 Random to 7 Explode & Implode, in list order.
    ResetTransitionOccasionsToDefault();
    GetTransitionOccasions()[0].type = index;
}

std::string TransitionSetupFileName(const std::string& name)
{
    return EscapeFormValue(name.c_str()) + kTransitionSetupExtension;
}

std::string TransitionSetupNameOfFile(const std::string& fileName)
{
    std::string base = fileName;
    const size_t extension = std::strlen(kTransitionSetupExtension);
    if (base.size() >= extension &&
        CompareStringsNoCase(base.c_str() + base.size() - extension, kTransitionSetupExtension) == 0)
        base.resize(base.size() - extension);
    return UnescapeFormValue(base.c_str());
}

bool WriteTransitionSetup(const std::string& path)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "w"));
    if (!file)
        return false;
    std::fprintf(file.get(), "%s\n", kVersionLine);
    std::fprintf(file.get(), "# occasion, type (8 the Default occasion's), then duration, shrink & grow spin, "
                             "sideways angle and spin, orbit tilt, orbits and spin, explosion size and spin "
                             "(\"-\" the Default occasion's)\n");
    const TransitionSettings* occasions = GetTransitionOccasions();
    for (int o = 0; o < kTransitionOccasionCount; ++o)
    {
        std::fprintf(file.get(), "%d %d", o, occasions[o].type);
        for (double TransitionSettings::*member : kValues)
        {
            const double value = occasions[o].*member;
            if (value == TransitionSettings::kUnset)
                std::fprintf(file.get(), " %s", kUnsetToken);
            else
                std::fprintf(file.get(), " %s", ExactText(value).c_str());
        }
        std::fputc('\n', file.get());
    }
    const bool written = !std::ferror(file.get());
    return std::fclose(file.release()) == 0 && written;
}

bool ReadTransitionSetup(const std::string& path)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.get());
    if (size < 0 || size > kMaxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    std::string line;
    if (!ReadTextLine(file.get(), line, nullptr, "#", nullptr))
        return false;
    TrimTrailingSpaces(line);
    if (line != kVersionLine)
        return false;
    TransitionSettings table[kTransitionOccasionCount];
    for (int o = 0; o < kTransitionOccasionCount; ++o)
        if (!ReadTextLine(file.get(), line, nullptr, "#", nullptr) || !ParseRecord(line, o, table[o]))
            return false;
    if (ReadTextLine(file.get(), line, nullptr, "#", nullptr) || std::ferror(file.get()))
        return false;
    TransitionSettings* occasions = GetTransitionOccasions();
    for (int o = 0; o < kTransitionOccasionCount; ++o)
        occasions[o] = table[o];
    return true;
}

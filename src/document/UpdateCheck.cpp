/*
 * Decides whether one version text is newer than another by reading both from left to right: major
 * number, minor number, an optional third number, then the rest. The first part that differs
 * settles the answer. IsNewerVersionKnown feeds in the latest version held in the shared update
 * settings.
 */
#include "document/UpdateCheck.h"

#include "document/UpdateCheckSettings.h"
#include "kernel/Strings.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace
{
// The value of the digits at p, 0 without any; p moves past them. Capped: a reply from the network
// may hold any run of digits.
long long ReadNumber(const char*& p)
{
    long long n = 0;
    // Near the limit further digits are skipped instead of added, so n cannot overflow, yet p
    // still passes the whole run.
    for (; IsAsciiDigit(*p); ++p)
        if (n < LLONG_MAX / 10 - 10)
            n = n * 10 + (*p - '0');
    return n;
}

const char* SkipSpace(const char* p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

bool IsPreRelease(const char* rest)
{
    return ComparePrefixNoCase(rest, "alpha") == 0 || ComparePrefixNoCase(rest, "beta") == 0;
}
}  // namespace

bool IsNewerVersion(const char* known, const char* version)
{
    const char* k = known ? known : "";
    const char* v = version ? version : "";
    const long long kMajor = ReadNumber(k);
    const long long vMajor = ReadNumber(v);
    if (vMajor != kMajor)
        return vMajor < kMajor;
    if (*k != '.' || *v != '.')
        return std::strcmp(known ? known : "", version ? version : "") != 0;

    ++k;
    ++v;
    const long long kMinor = ReadNumber(k);
    const long long vMinor = ReadNumber(v);
    if (kMinor != vMinor)
        return kMinor > vMinor;
    if (*k == '.' || *v == '.')
    {
        // A third number beats none: known "7.1.2" is newer than "7.1", and "7.1" is not newer
        // than "7.1.2".
        if (*v != '.')
            return true;
        if (*k != '.')
            return false;
        ++k;
        ++v;
        const long long kThird = ReadNumber(k);
        const long long vThird = ReadNumber(v);
        if (kThird != vThird)
            return kThird > vThird;
    }

    // Spaces are dropped so that "8.0 Beta" and "8.0Beta" have the same rest.
    k = SkipSpace(k);
    v = SkipSpace(v);
    const bool kPre = IsPreRelease(k);
    const bool vPre = IsPreRelease(v);
    // A final release is newer than its own pre-releases.
    if (kPre != vPre)
        return vPre;
    return CompareNatural(k, v) > 0;
}

bool IsNewerVersionKnown(const char* version)
{
    return IsNewerVersion(GetUpdateCheckSettings().latestKnownVersion.c_str(), version);
}

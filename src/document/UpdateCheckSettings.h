#pragma once

#include <string>

class RegKey;

// What the update check remembers between runs: the newest version a reply named and the day of
// the last valid reply, so that the automatic check asks at most once a day.
struct UpdateCheckSettings
{
    std::string latestKnownVersion;
    int lastCheckDay = -1;
    // The web site whose version page the update check asks and on which the Help menu's pages
    // lie. Empty (the default) turns the check and those pages off: the program calls no address
    // the user has not set.
    std::string siteAddress;
};

UpdateCheckSettings& GetUpdateCheckSettings();

// The program's name in the value names: "LatestKnownVersion Orvane", "LastCheckDay Orvane",
// "WebSite Orvane". Values stored under the name the program once had are still read.
inline constexpr char kUpdateCheckProgramName[] = "Orvane";
inline constexpr char kUpdateCheckFormerProgramName[] = "OrvaneMax";

void ReadUpdateCheckSettings(RegKey* key);
void WriteUpdateCheckSettings(RegKey* key);

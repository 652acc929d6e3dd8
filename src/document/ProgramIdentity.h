#pragma once

// The program's name and version as the About box, the manual and the update check give them.
inline constexpr char kProgramName[] = "OrvaneMax";
inline constexpr char kProgramVersion[] = "5.4";
// The product's web site, as printed pages name it in their header line.
inline constexpr char kProgramWebAddress[] = "https://www.orvane.org";

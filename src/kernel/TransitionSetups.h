#pragma once

#include <string>

// Whole occasion tables under a name: the eight built-in set-ups, and the user's named ones kept
// as text files, one per set-up, in the application-data sub-folder below.

inline constexpr int kBuiltInTransitionSetupCount = 8;
inline constexpr const char* kTransitionSetupFolder = "Orvane/FadeSetups";
inline constexpr const char* kTransitionSetupExtension = ".fadeSetup";

// "<Recommended>", then the seven "<Same for all - ...>"; null past the last.
const char* BuiltInTransitionSetupName(int index);
// The built-in set-up of that name, letter case ignored; -1 for none.
int FindBuiltInTransitionSetup(const std::string& name);
// Loads a built-in set-up into the occasion table; nothing for an index out of range.
void ApplyBuiltInTransitionSetup(int index);

// The file name of a named set-up: every character other than a letter, a digit or one of
// "_., +-=!@#$^&()" as '%' and two lower-case hex digits, then the extension.
std::string TransitionSetupFileName(const std::string& name);
// The set-up name a file name stands for (extension cut, escapes decoded).
std::string TransitionSetupNameOfFile(const std::string& fileName);

// Writes the whole occasion table; false when the file could not be written in full.
bool WriteTransitionSetup(const std::string& path);
// Reads a whole occasion table. The file comes from outside: anything but the exact version line
// and thirteen sound records refuses it, and the table is left as it was. No message is shown.
bool ReadTransitionSetup(const std::string& path);

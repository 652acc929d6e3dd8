#pragma once

#include <memory>
#include <string>
#include <vector>

class TourEvent;

// The tour file ".tour": the text "Orvane Tour", a newline, the format's major and minor version
// (16 bits each) and the number of events (32 bits); then per event its name, the path name and own
// file path it was captured with (each a 32-bit length and the bytes), the flags word, the hold time
// (a 32-bit float), the transition's type (32 bits) and its nine values (64-bit floats, unset ones
// as the largest double), and the captured scene (a 32-bit length and the bytes). Numbers are
// little-endian.

inline constexpr char kTourFileFilter[] = "Orvane Tours (*.tour)|*.tour|All Files (*.*)|*.*||";

// The events from first on, through a new file beside the path that replaces the old one only when
// complete. False after telling the user.
bool WriteTourFile(const std::string& path, const TourEvent* first);
// Every event of the file, read whole: a file that is not a tour, is cut short, holds a size it
// cannot hold or a value out of range is refused whole (events stays empty) after telling the user.
bool ReadTourFile(const std::string& path, std::vector<std::unique_ptr<TourEvent>>& events);

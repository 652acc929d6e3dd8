#pragma once

// Far more edges than meet at any vertex or bound any region: only broken links walk this far.
inline constexpr int kWalkLimit = 1 << 20;

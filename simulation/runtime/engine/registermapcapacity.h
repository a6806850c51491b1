#pragma once
// Entries of the engine's four register maps. The empty engineering creates
// the maps with these capacities, and the engine sizes them the same way.

#include <cstdint>

namespace RegisterMapCapacity {

constexpr std::uint16_t Debug = 1024;    // map 0
constexpr std::uint16_t Display = 120;   // map 1
constexpr std::uint16_t Online = 1024;   // map 2
constexpr std::uint16_t Recorder = 60;   // map 3

constexpr std::uint16_t ofMap[4] = {Debug, Display, Online, Recorder};

} // namespace RegisterMapCapacity

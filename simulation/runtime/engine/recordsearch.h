#pragma once

#include <cstdint>

// Binary search over `count` records of `recordSize` bytes, each starting
// with its 16-bit key (machine byte order), sorted ascending by key. Null
// when no record holds `key`; never reads outside the `count` records.
const void *findRecordByKey(std::uint16_t key, const void *table, std::uint16_t count,
                            std::uint16_t recordSize);

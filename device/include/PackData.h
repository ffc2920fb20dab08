#pragma once
// One download record: a 40-byte request payload followed by zeros.
#include <cstdint>

struct PackData {
    uint8_t data[64];
};
static_assert(sizeof(PackData) == 64);

#pragma once
// One download record: a 40-byte request payload followed by zeros. The records of one download
// are kept in a CArray<PackData>, which serialises through an archive as its element count
// followed by the records' 64 raw bytes each.
#include <cstdint>

struct PackData {
    uint8_t data[64];
};
static_assert(sizeof(PackData) == 64);

// Payload bytes of the download records.
namespace PackLayout {
inline constexpr uint8_t kFullHeader = 2, kPartialHeader = 8;
inline constexpr uint8_t kFullTriWords = 4, kPartialTriWords = 10;
inline constexpr uint8_t kFullRegisters = 6, kPartialRegisters = 12;
inline constexpr int kEntriesPerRecord = 4;
inline constexpr int kEntryBytes = 8;
inline constexpr int kFirstEntry = 4;
// Operation codes of a download.
inline constexpr uint16_t kOpRealTime = 3, kOpSave = 4;
}  // namespace PackLayout

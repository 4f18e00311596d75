#pragma once
// The measurement archive (.mta): the magic, a fixed header and a sweep's result store in its own order,
// little-endian. The reader takes only an archive this writer would write (header size, version, counts
// matching the store, zero fields, nothing after the store), so an accepted archive stores back to the
// same bytes.
#include <cstdint>

class CArchive;
class CTHDmeterHistory;

struct MeasurementArchiveHeader {
    static constexpr int32_t kMagic = 7170;
    static constexpr int32_t kVersion = 2;
    static constexpr int32_t kSize = 5168;
    int32_t version = kVersion;
    int32_t size = kSize;
    int32_t points = 0;
    int32_t channels = 0;
    int32_t runType = 0; // 0 frequency sweep, 1 level sweep, 2 two-dimensional sweep
    int32_t zero = 0;
    uint8_t reserved[8] = {};
    char text[1024] = {};
    double sampleRate = 0.0;
    double zero2 = 0.0;
    int32_t zeros[1024] = {};
};
static_assert(sizeof(MeasurementArchiveHeader) == MeasurementArchiveHeader::kSize, "archive header layout");

// Writes magic, header and store (with the store's run type).
void WriteMeasurementArchive(CArchive& ar, CTHDmeterHistory& store);
// Reads an archive into a store (its run type set from the header). False for a wrong magic (nothing
// more read); a damaged, short or oversized archive raises the archive exception. The store is written
// only when the whole archive was read.
bool ReadMeasurementArchive(CArchive& ar, CTHDmeterHistory& store);

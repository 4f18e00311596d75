/*
 * Stores or loads the record as one unlabelled run of fields through the archive, so both branches
 * of Serialize must keep the same order and the same widths. Block counts up to 4294967295 survive
 * the round trip through the 32-bit field.
 */
#include "logging/spl_statistics_basic_longterm.h"

#include "platform/framework/archive.h"

IMPLEMENT_SERIAL(CSPL_Statistics_basic_longterm, CObject, 1)

void CSPL_Statistics_basic_longterm::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << version << autoSaveFileCount << longtermDuration << autoSaveMode;
        measurementStart.Serialize(ar);
        ar << static_cast<uint32_t>(blockCount);
        ar << measurementId;
        periodStart.Serialize(ar);
        periodStop.Serialize(ar);
        ar << interval;
        return;
    }
    ar >> version >> autoSaveFileCount >> longtermDuration >> autoSaveMode;
    measurementStart.Serialize(ar);
    uint32_t count = 0;
    ar >> count;
    blockCount = count;
    ar >> measurementId;
    periodStart.Serialize(ar);
    periodStop.Serialize(ar);
    ar >> interval;
}

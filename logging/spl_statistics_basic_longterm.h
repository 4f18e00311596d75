#pragma once
// CSPL_Statistics_basic_longterm: the serialisable summary of one statistics file that the long-term
// database keeps (schema 1). The block count is stored as 32 bits and read back into 64 bits.
#include <cstdint>

#include "platform/framework/object.h"
#include "settings/time_bin.h"

class CArchive;

class CSPL_Statistics_basic_longterm : public CObject {
    DECLARE_SERIAL(CSPL_Statistics_basic_longterm)
public:
    CSPL_Statistics_basic_longterm() = default;
    void Serialize(CArchive& ar) override;

    int32_t version = 1;
    int32_t autoSaveFileCount = 0;
    double longtermDuration = 0.0;
    int32_t autoSaveMode = 0;
    CTimeBinSerial measurementStart;
    int64_t blockCount = 0;
    int32_t measurementId = 0;
    CTimeBinSerial periodStart;
    CTimeBinSerial periodStop;
    double interval = 0.0;
};

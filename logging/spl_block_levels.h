#pragma once
// CSPL_BlockLevels: the level record of one wideband channel or band for one logger block, taken from
// its CSPL_Meter at the block end. All values are linear (amplitudes, energies as sums of squares).
// Binary forms: 56 bytes (the seven doubles energyTotal .. reserved) in the "bin" file and a 256-byte
// extension (the four stats records) in the "binX" file, all little-endian.
#include <cstdint>
#include <cstdio>

#include "logging/spl_level_stats.h"
#include "platform/base/cstring.h"

class CSPL_BinIndexEntry;
class CSPL_Meter;
class CSPL_Statistics_data;

class CSPL_BlockLevels {
public:
    static constexpr int kBaseBytes = 56;
    static constexpr int kExtensionBytes = 256;
    static constexpr int kMaxExtensionBytes = 1024;

    CSPL_BlockLevels() { clear(); }
    void clear();
    // Fills the record at a block end and performs the meter's block reset.
    void takeFromMeter(CSPL_Meter& meter);
    void applyGain(double gainDB);
    // Text form; a missing key keeps the current value.
    void save(const CString& file, const CString& section) const;
    void load(const CString& file, const CString& section);
    // Returns 0.
    int writeBinary(FILE* recordFile, int binaryMode, FILE* extensionFile, const CSPL_BinIndexEntry* entry);
    // Reads one record of recordSize bytes (its first 56 used); the caller ignores the result (0).
    int readBinary(FILE* recordFile, int recordSize, int binaryMode, FILE* extensionFile,
                   const CSPL_BinIndexEntry* entry);
    // The binary forms with the data object's open data files, binary file version, loaded record size
    // (reading) and index entry.
    int writeBinaryWithData(CSPL_Statistics_data& data);
    int readBinaryWithData(CSPL_Statistics_data& data);
    // Bytes of one record in the logger's block ring.
    static int getMemorySize() { return static_cast<int>(sizeof(CSPL_BlockLevels)); }

    int32_t mode = 0;
    double energyTotal;
    double energyBlock;
    double rmsFast;
    double rmsSlow;
    double splMin;
    double splMax;
    double reserved;
    CSPL_LevelStats sampleStats;
    CSPL_LevelStats impulseStats;
    CSPL_LevelStats fastStats;
    CSPL_LevelStats slowStats;
};
static_assert(sizeof(CSPL_BlockLevels) == 320, "one ring record is 320 bytes");

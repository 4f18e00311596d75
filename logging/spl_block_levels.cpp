/*
 * Turns the running values of a meter into a fixed-size record at the end of a block and moves
 * that record to and from text and binary files. The binary form is split: the seven levels go to
 * the record file, and the four statistics go to the extension file in mode 128 alone. On
 * little-endian machines both parts are written straight from memory, so the order of the members
 * is the file format. Other machines build the same bytes value by value.
 */
#include "logging/spl_block_levels.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "logging/spl_bin_index_entry.h"
#include "logging/spl_binary_io.h"
#include "logging/spl_meter.h"
#include "logging/spl_statistics_data.h"
#include "platform/system/message_box.h"

static_assert(sizeof(CSPL_BlockLevels) == CSPL_Statistics_data::kBlockLevelsBytes, "the ring's record size");

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kLittleEndian = true;
#else
constexpr bool kLittleEndian = false;
#endif
// The stored order of a record's parts is the order of its members.
static_assert(offsetof(CSPL_BlockLevels, reserved) - offsetof(CSPL_BlockLevels, energyTotal) ==
                  CSPL_BlockLevels::kBaseBytes - 8,
              "the seven levels lie side by side");
// slowStats has to start 192 bytes after sampleStats (256 less one record of 64), so that a single
// write from sampleStats covers all four records.
static_assert(offsetof(CSPL_BlockLevels, slowStats) - offsetof(CSPL_BlockLevels, sampleStats) ==
                      CSPL_BlockLevels::kExtensionBytes - sizeof(CSPL_LevelStats) &&
                  offsetof(CSPL_LevelStats, totalSum) == sizeof(CSPL_LevelStats) - 8,
              "the four statistics lie side by side, each in its stored order");

// The order sample, impulse, fast, slow is the stored order, and both binary directions depend on
// it. The index must be 0 to 3; it is not checked.
CSPL_LevelStats* StatsOf(CSPL_BlockLevels& r, int i) {
    CSPL_LevelStats* all[] = {&r.sampleStats, &r.impulseStats, &r.fastStats, &r.slowStats};
    return all[i];
}

// The eight fields in their stored order.
std::array<double*, 8> FieldsOf(CSPL_LevelStats& s) {
    return {&s.reserved,    &s.current,     &s.minimum,  &s.maximum,
            &s.minimumCopy, &s.maximumCopy, &s.blockSum, &s.totalSum};
}

// The square root of a squared extreme; the cleared markers (below 0) stay as they are.
double RootOfSquare(double v) {
    return v >= 0.0 ? std::sqrt(v) : v;
}

// NaN as the default marks a missing key, and the value then stays unchanged. The divisor undoes
// the factor used in save: -20 dB becomes 0.01 with divisor 10 (energy) and 0.1 with divisor 20
// (amplitude).
void ReadDB(const CIniReader& ini, const CString& section, const char* key, double divisor, double& value) {
    const double v = ini.ReadDouble(section, key, std::numeric_limits<double>::quiet_NaN());
    if (!std::isnan(v))
        value = std::pow(10.0, v / divisor);
}

} // namespace

// The extremes start inverted, so that the first real sample compared with them replaces both.
// mode is not touched, which lets readBinary set it before it clears the record.
void CSPL_BlockLevels::clear() {
    energyTotal = energyBlock = rmsFast = rmsSlow = 0.0;
    splMin = 1e99;
    splMax = -1e99;
    reserved = 0.0;
    for (int i = 0; i < 4; ++i)
        StatsOf(*this, i)->reset();
}

// The energies are multiplied by the meter's decimation factor, while the RMS values and sample
// extremes are taken over as they are.
void CSPL_BlockLevels::takeFromMeter(CSPL_Meter& meter) {
    const double decimation = meter.decimation;
    energyTotal = decimation * meter.energyTotal;
    energyBlock = decimation * meter.blockEnergy;
    rmsFast = meter.getValue(2);
    rmsSlow = meter.getValue(3);
    splMin = meter.blockMinSample;
    splMax = meter.blockMaxSample;
    reserved = 0.0;
    const CSPL_LevelStats* source[] = {&meter.sampleStats, &meter.impulseStats, &meter.fastStats,
                                       &meter.slowStats};
    for (int i = 0; i < 4; ++i) {
        CSPL_LevelStats& s = *StatsOf(*this, i);
        s = *source[i];
        // Replaces the copied block sum by an RMS over the block: decimation 4, sum 25 and 100
        // samples give sqrt(4 * 25 / 100) = 1. A block without samples gives 0 and avoids the
        // division. totalSum stays the plain copy.
        s.blockSum =
            meter.blockSamples > 0 ? std::sqrt(decimation * source[i]->blockSum / meter.blockSamples) : 0.0;
    }
    // The impulse extremes are taken as squares and become amplitudes here, like those of the
    // other three statistics. The impulse current value is not converted.
    impulseStats.minimum = RootOfSquare(impulseStats.minimum);
    impulseStats.maximum = RootOfSquare(impulseStats.maximum);
    impulseStats.minimumCopy = RootOfSquare(impulseStats.minimumCopy);
    impulseStats.maximumCopy = RootOfSquare(impulseStats.maximumCopy);
    // Has to come last, because the block values copied above belong to the block that is ending.
    meter.clearBlockValues();
}

void CSPL_BlockLevels::applyGain(double gainDB) {
    // Energies need the power factor and amplitudes its square root: 20 dB multiplies energies by
    // 100 and amplitudes by 10.
    const double power = std::pow(10.0, gainDB / 10.0);
    const double amplitude = std::pow(10.0, gainDB / 20.0);
    energyTotal *= power;
    energyBlock *= power;
    rmsFast *= amplitude;
    rmsSlow *= amplitude;
    splMin *= amplitude;
    splMax *= amplitude;
    for (int i = 0; i < 4; ++i)
        StatsOf(*this, i)->scale(gainDB);
}

// Energies and RMS values are stored in dB, but the two sample extremes stay linear, as a negative
// sample has no logarithm. The four statistics are not part of the text form.
void CSPL_BlockLevels::save(const CString& file, const CString& section) const {
    CIniWriter ini(file);
    ini.WriteDouble(section, "Energy total", 10.0 * std::log10(energyTotal));
    ini.WriteDouble(section, "Energy block", 10.0 * std::log10(energyBlock));
    ini.WriteDouble(section, "RMS fast", 20.0 * std::log10(rmsFast));
    ini.WriteDouble(section, "RMS slow", 20.0 * std::log10(rmsSlow));
    ini.WriteDouble(section, "SPL min", splMin);
    ini.WriteDouble(section, "SPL max", splMax);
}

void CSPL_BlockLevels::load(const CString& file, const CString& section) {
    CIniReader ini(file);
    ReadDB(ini, section, "Energy total", 10.0, energyTotal);
    ReadDB(ini, section, "Energy block", 10.0, energyBlock);
    ReadDB(ini, section, "RMS fast", 20.0, rmsFast);
    ReadDB(ini, section, "RMS slow", 20.0, rmsSlow);
    splMin = ini.ReadDouble(section, "SPL min", splMin);
    splMax = ini.ReadDouble(section, "SPL max", splMax);
}

// Modes below 2 write the levels, mode 128 writes levels and statistics, and other modes write
// nothing. A null file skips its part. The entry only has to be present; its contents are not used
// here.
int CSPL_BlockLevels::writeBinary(FILE* recordFile, int binaryMode, FILE* extensionFile,
                                  const CSPL_BinIndexEntry* entry) {
    mode = binaryMode;
    // Each part goes out in one write: a day aggregate writes tens of thousands of records.
    if ((binaryMode < 2 || binaryMode == 128) && kLittleEndian && recordFile) {
        // The seven levels and the four statistics lie in memory as they are stored.
        std::fwrite(&energyTotal, 1, kBaseBytes, recordFile);
    } else if (binaryMode < 2 || binaryMode == 128) {
        unsigned char bytes[kBaseBytes];
        size_t at = 0;
        // This order must match the values array in readBinary.
        for (double v : {energyTotal, energyBlock, rmsFast, rmsSlow, splMin, splMax, reserved}) {
            DoubleToLE(v, bytes + at);
            at += 8;
        }
        if (recordFile)
            std::fwrite(bytes, 1, sizeof bytes, recordFile);
    }
    if (binaryMode == 128 && extensionFile && entry && kLittleEndian) {
        std::fwrite(&sampleStats, 1, kExtensionBytes, extensionFile);
    } else if (binaryMode == 128 && extensionFile && entry) {
        unsigned char bytes[kExtensionBytes];
        size_t at = 0;
        for (int i = 0; i < 4; ++i)
            for (double* f : FieldsOf(*StatsOf(*this, i))) {
                DoubleToLE(*f, bytes + at);
                at += 8;
            }
        std::fwrite(bytes, 1, sizeof bytes, extensionFile);
    }
    return 0;
}

int CSPL_BlockLevels::readBinary(FILE* recordFile, int recordSize, int binaryMode, FILE* extensionFile,
                                 const CSPL_BinIndexEntry* entry) {
    mode = binaryMode;
    // Whatever a short or missing record does not supply keeps these cleared values.
    clear();
    if ((binaryMode < 2 || binaryMode == 128) && recordFile && recordSize > 0) {
        unsigned char bytes[kBaseBytes] = {};
        // A shorter record fills only the leading levels: 40 bytes supply five doubles, so splMax
        // and reserved stay cleared.
        const int wanted = recordSize < kBaseBytes ? recordSize : kBaseBytes;
        const size_t got = std::fread(bytes, 1, wanted, recordFile);
        // Steps over the tail of a longer record, so that the next read starts at a record
        // boundary; a 64-byte record skips 8 bytes.
        if (recordSize > kBaseBytes)
            std::fseek(recordFile, recordSize - kBaseBytes, SEEK_CUR);
        double* values[] = {&energyTotal, &energyBlock, &rmsFast, &rmsSlow, &splMin, &splMax, &reserved};
        for (size_t i = 0; i < 7 && (i + 1) * 8 <= got; ++i)
            *values[i] = DoubleFromLE(bytes + 8 * i);
    }
    if (binaryMode == 128 && extensionFile && entry) {
        const int length = entry->extensionLength;
        // The length comes from the index entry and must fit the buffer below. When it is too
        // large, the levels already read are kept and the statistics stay cleared.
        if (length > kMaxExtensionBytes) {
            AfxMessageBox("Internal Error #4353454");
            return 0;
        }
        if (length > 0) {
            unsigned char bytes[kMaxExtensionBytes];
            // Reads the full stored length even though at most 256 bytes are used, which keeps the
            // file position at the start of the next extension.
            const size_t got = std::fread(bytes, 1, length, extensionFile);
            const size_t used = got < static_cast<size_t>(kExtensionBytes) ? got : kExtensionBytes;
            // Maps a byte offset to a statistic and a field: k = 136 gives statistic 2 (fast) and
            // field 1 (current). A trailing part of a double is ignored.
            for (size_t k = 0; k + 8 <= used; k += 8)
                *FieldsOf(*StatsOf(*this, static_cast<int>(k / 64)))[(k % 64) / 8] = DoubleFromLE(bytes + k);
        }
    }
    return 0;
}

int CSPL_BlockLevels::writeBinaryWithData(CSPL_Statistics_data& data) {
    return writeBinary(data.m_binFile, data.m_nBinaryFileVersion, data.m_binXFile, &data.m_binIndexEntry);
}

int CSPL_BlockLevels::readBinaryWithData(CSPL_Statistics_data& data) {
    return readBinary(data.m_binFile, data.m_nSizeDataBlock, data.m_nBinaryFileVersion, data.m_binXFile,
                      &data.m_binIndexEntry);
}

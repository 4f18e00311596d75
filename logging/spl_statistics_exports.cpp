// CSPL_Statistics: the band levels of all blocks as a CSV table and as a binary file, each replacing its
// old file in one step (a failed write leaves the old file).
#include <cmath>
#include <cstdio>

#include "common/decimal_comma.h"
#include "common/text_format.h"
#include "logging/spl_binary_io.h"
#include "logging/spl_statistics.h"
#include "platform/system/atomic_file_writer.h"
#include "texts/lang_string.h"

namespace {

// The fields ahead of the reserved area are six 32-bit integers and one double, 24 + 8 = 32 bytes;
// with the 512 reserved bytes that makes 544. The three must change together.
constexpr int32_t kBinHeaderBytes = 544;
constexpr int kBinReservedBytes = 512;

} // namespace

int CSPL_Statistics::exportBandLevelsCsv(const CString& path) const {
    CAtomicFileWriter file;
    if (file.Open(path.GetString()) != 0)
        return -1;
    FILE* f = file.stream();
    // The band table can list more bands than have records, so the smaller number counts.
    const int bands = std::min(getNumberOfBands(), m_data.m_nBandsAllocated);
    const int64_t blocks = getUsableBlocks();
    CString line = "\"" + GetLangString(1000031) + "[s]\"";
    for (int i = 0; i < bands; ++i) {
        CString number;
        number.Format("%.1f", getBandCenter(i));
        ApplyDecimalComma(number);
        line += ";\"" + number + "Hz\"";
    }
    std::fprintf(f, "%s\n", line.GetString());
    for (int64_t b = 0; b < blocks; ++b) {
        // The time is the start of the block counted from the first one: block 3 at 0.125 s is
        // 0.3750.
        line.Format("%.4f", static_cast<double>(b) * m_data.m_dIntervalFast);
        ApplyDecimalComma(line);
        line = "\"" + line + "\"";
        for (int i = 0; i < bands; ++i)
            line += ";\"" + FormatLevel(20.0 * std::log10(static_cast<float>(getBandRms(b, i)))) + "\"";
        std::fprintf(f, "%s\n", line.GetString());
    }
    return file.Commit() == 0 ? 0 : -1;
}

int CSPL_Statistics::exportBandLevelsBin(const CString& path) const {
    CAtomicFileWriter file;
    if (file.Open(path.GetString()) != 0)
        return -1;
    FILE* f = file.stream();
    const int bands = std::min(getNumberOfBands(), m_data.m_nBandsAllocated);
    const int64_t blocks = getUsableBlocks();
    // The field order is the file format. The block count is cut to its low 32 bits.
    bool ok = WriteInt32LE(f, kBinHeaderBytes) && WriteInt32LE(f, 1) && WriteInt32LE(f, 3) && WriteInt32LE(f, 1) &&
              WriteInt32LE(f, static_cast<int32_t>(static_cast<uint32_t>(blocks & 0xFFFFFFFF))) &&
              WriteInt32LE(f, bands) && WriteDoubleLE(f, m_data.m_dIntervalFast);
    for (int i = 0; ok && i < kBinReservedBytes / 4; ++i)
        ok = WriteInt32LE(f, 0);
    // The centres come once, then the values block by block. With 30 bands, band 5 of block 2 lies
    // at 544 + 4 * 30 * 3 + 4 * 5 = 924.
    for (int i = 0; ok && i < bands; ++i)
        ok = WriteFloatLE(f, static_cast<float>(getBandCenter(i)));
    for (int64_t b = 0; ok && b < blocks; ++b)
        for (int i = 0; ok && i < bands; ++i)
            ok = WriteFloatLE(f, static_cast<float>(getBandRms(b, i)));
    // After a failed write Commit is not reached, so the unfinished file does not replace the old
    // one.
    return ok && file.Commit() == 0 ? 0 : -1;
}

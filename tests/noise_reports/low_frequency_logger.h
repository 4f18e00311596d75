#pragma once
// Long-term third-octave loggers for the low-frequency report tests: bands at the nominal centres,
// widebands 0 Z, 1 A, 2 C, every record steady.
#include <cmath>
#include <cstdint>
#include <vector>

#include "logging/spl_statistics.h"
#include "tests/logging/logger_fixture.h"
#include "tests/noise_reports/chart_test_util.h"

namespace low_frequency_logger {

inline double Amplitude(double db) {
    return std::pow(10.0, db / 20.0);
}

// Index of a nominal centre in thirdOctaves(0, 43): 0 = 1 Hz, 9 = 8 Hz, 10 = 10 Hz, 20 = 100 Hz.
constexpr int k1Hz = 0, k8Hz = 9, k10Hz = 10, k100Hz = 20;

// blocks of interval seconds with the bands from..to (indices of the nominal centres), every band and
// wideband at db.
inline void Build(CSPL_Statistics& s, int64_t blocks, double interval, int from = k1Hz, int to = k100Hz,
                  double db = 50.0, int widebands = 3, int bandsPerOctave = 3) {
    const std::vector<float> centres = thirdOctaves(from, to);
    const int n = static_cast<int>(centres.size());
    logger_fixture::Build(s, blocks, widebands, n, bandsPerOctave, 8000.0, interval,
                          static_cast<int64_t>(8000 * interval));
    for (int i = 0; i < n; ++i)
        s.m_data.m_bands.setCenter(i, centres[static_cast<size_t>(i)]);
    logger_fixture::SetAllBlocks(s, Amplitude(db));
}

// The LEQ and Fast maximum of one band in block k.
inline void SetBand(CSPL_Statistics& s, int64_t k, int band, double leqDb, double maxDb) {
    CSPL_BlockLevels r = logger_fixture::Steady(Amplitude(leqDb), s.getBlockSamples(k));
    r.fastStats.maximum = r.fastStats.maximumCopy = Amplitude(maxDb);
    s.setBlockRecord(k, -1, band, r);
}

inline void SetWideband(CSPL_Statistics& s, int64_t k, int wideband, double amplitude) {
    s.setBlockRecord(k, wideband, -1, logger_fixture::Steady(amplitude, s.getBlockSamples(k)));
}

} // namespace low_frequency_logger

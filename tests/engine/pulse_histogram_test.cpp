#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/pulse_histogram.h"
#include "platform/framework/archive.h"
#include "platform/framework/file.h"

namespace {

// Pulses of 1.0 lasting `width` samples every `period` samples, starting at `first`.
std::vector<float> Pulses(int count, int first, int period, int width) {
    std::vector<float> x(count, 0.0f);
    for (int p = first; p < count; p += period)
        for (int j = p; j < p + width && j < count; ++j)
            x[j] = 1.0f;
    return x;
}

} // namespace

TEST(PulseHistogram, ConstantBlockIsNotAnalysed) {
    CPulseHistogram h;
    std::vector<float> x(1000, 0.5f);
    h.process(x.data(), 1000);
    EXPECT_EQ(h.m_nStatus, 1);
    EXPECT_EQ(h.m_nLengthCount, 0);
    EXPECT_EQ(h.m_dAnalysedTime, 0.0);
}

TEST(PulseHistogram, LengthsAndDistances) {
    CPulseHistogram h;
    h.m_dSampleRate = 1000.0;
    h.reset();
    // The first rising crossing counts no distance; the second adds the distance of 100 samples.
    std::vector<float> x = Pulses(1000, 50, 100, 10);
    h.process(x.data(), 150);
    EXPECT_EQ(h.m_nStatus, 0);
    EXPECT_EQ(h.m_nDistanceCount, 0);
    EXPECT_EQ(h.m_nLengthCount, 1);
    h.process(x.data() + 150, 850);
    EXPECT_EQ(h.m_nDistanceCount, 9);
    EXPECT_EQ(h.m_DistanceHistogram[100], 9);
    EXPECT_EQ(h.m_LengthHistogram[10], 10);
    EXPECT_NEAR(h.m_dLengthSum, 10 * 0.010, 1e-12);
    EXPECT_NEAR(h.m_dAnalysedTime, 1.0, 1e-12);
}

TEST(PulseHistogram, BinsAtTheEndsOfTheRange) {
    CPulseHistogram h;
    h.m_dSampleRate = 48000.0;
    std::vector<float> x(10, 0.0f);
    h.process(x.data(), 10); // allocates the histograms
    h.addLength(65536 / 48000.0);
    h.addLength(1e6);
    EXPECT_EQ(h.m_LengthHistogram[65535], 2);
    // A reversed range from a document: nothing is counted, nothing written outside.
    h.m_dDistanceMin = 2.0;
    h.m_dDistanceMax = 1.0;
    h.addDiff(0.5);
    EXPECT_EQ(h.m_nDistanceCount, 0);
}

TEST(PulseHistogram, LongBlocksInPiecesOfTheWorkBlock) {
    CPulseHistogram h;
    h.m_dSampleRate = 1000.0;
    h.reset();
    const int n = 3 * CPulseHistogram::kWorkBlock + 5000;
    std::vector<float> x = Pulses(n, 50, 1000, 10);
    h.process(x.data(), n);
    EXPECT_EQ(h.m_nWorkCount, CPulseHistogram::kWorkBlock);
    // Pieces of the first part, then the last 65,536: every sample analysed once.
    EXPECT_NEAR(h.m_dAnalysedTime, (n + 0.0) / 1000.0, 1e-9);
    EXPECT_GT(h.m_nDistanceCount, 190);
}

TEST(PulseHistogram, ArchiveFormAndBadBinCounts) {
    CPulseHistogram h;
    h.m_bEnabled = 1;
    h.m_nDisplayKind = 3;
    h.m_dThresholdFactor = 0.5;
    h.m_nDistanceBins = 1024;
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        h.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes = mem.GetData();
    EXPECT_EQ(bytes.size(), 3 * 4 + 6 * 8 + 2 * 4 + 512 * 4u);
    CPulseHistogram back;
    {
        CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&in, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_EQ(back.m_bEnabled, 1);
    EXPECT_EQ(back.m_nDisplayKind, 3);
    EXPECT_EQ(back.m_dThresholdFactor, 0.5);
    EXPECT_EQ(back.m_nDistanceBins, 1024);

    for (int32_t bins : {0, -1, 65537}) {
        std::vector<BYTE> bad = bytes;
        std::memcpy(&bad[3 * 4 + 6 * 8], &bins, 4);
        // A bin count the analyser cannot hold keeps the current one; the record still loads.
        CPulseHistogram r;
        r.m_nLengthBins = 300;
        CMemFile in(bad.data(), static_cast<UINT>(bad.size()));
        CArchive ar(&in, CArchive::load);
        r.Serialize(ar);
        EXPECT_EQ(r.m_nLengthBins, 300) << bins;
        EXPECT_EQ(r.m_nDistanceBins, 1024) << bins;
        EXPECT_EQ(r.m_bEnabled, 1) << bins;
    }
}

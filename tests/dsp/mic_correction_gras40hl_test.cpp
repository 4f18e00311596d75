#include "dsp/mic_correction_gras40hl.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MicCorrectionGRAS40HL, PassesTheBlockUnchangedEvenWhenEnabled) {
    CMicCorrectionGRAS40HL filter;
    EXPECT_EQ(filter.m_enable, 0);
    filter.m_enable = 1;
    filter.m_sampleRate = 48000.0;
    std::vector<float> x = {0.5f, -1.0f, 0.25f};
    filter.process(x.data(), 3);
    EXPECT_EQ(x, (std::vector<float>{0.5f, -1.0f, 0.25f}));
}

#include "room/sti_analyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/decimal_comma.h"
#include "room/single_frequency_dft.h"
#include "tests/room/room_signals.h"
#include "tests/room/room_test_env.h"

class STIAnalyzer : public RoomTest {};

TEST_F(STIAnalyzer, WeightsOfPerfectTransmissionGiveOne) {
    const double ones[7] = {1, 1, 1, 1, 1, 1, 1};
    EXPECT_NEAR(CalcSTI(ones), 1.0, 1e-12);
    EXPECT_NEAR(CalcSTIGender(ones, 1), 1.0, 1e-12); // 1.381 - 0.381
    EXPECT_NEAR(CalcSTIGender(ones, 0), 1.0, 1e-12); // 1.328 - 0.328
    double other[7] = {0.1, 1, 1, 1, 1, 1, 1};
    EXPECT_NEAR(CalcSTIGender(other, 0), 1.0, 1e-12); // the female index has no 125 Hz band
    EXPECT_LT(CalcSTIGender(other, 1), 1.0);
    EXPECT_LT(CalcSTI(other), 1.0);
}

TEST_F(STIAnalyzer, TransmissionIndexAndNoiseFactor) {
    EXPECT_NEAR(STITransmissionIndex(0.5), 0.5, 1e-12);
    EXPECT_EQ(STITransmissionIndex(0.0306), 0.0);
    EXPECT_EQ(STITransmissionIndex(0.9694), 1.0);
    EXPECT_EQ(STITransmissionIndex(1.5), 1.0);
    EXPECT_EQ(STITransmissionIndex(-1.0), 0.0);
    EXPECT_EQ(STITransmissionIndex(std::nan("")), 0.0);
    EXPECT_NEAR(SnrFactor(0.0), 0.5, 1e-12);
    EXPECT_EQ(SnrFactor(200.0), 1.0);
    EXPECT_NEAR(SnrFactor(10.0), 1.0 / 1.1, 1e-12);
}

TEST_F(STIAnalyzer, SingleFrequencyTransformOfASine) {
    CSingleFrequencyDFT dft;
    dft.m_sampleRate = 1000;
    std::vector<float> x(1000);
    for (int i = 0; i < 1000; i++)
        x[i] = static_cast<float>(std::cos(2 * M_PI * 50 * i / 1000.0));
    EXPECT_NEAR(dft.Magnitude(x.data(), 1000, 50.0), 500.0, 1e-3);
    EXPECT_NEAR(dft.Magnitude(x.data(), 1000, 120.0), 0.0, 1e-3);
}

TEST_F(STIAnalyzer, ExponentialDecayFollowsTheModulationTransferOfItsReverberationTime) {
    const double fs = 48000, t60 = 0.6;
    std::vector<float> ir = DecayingTones(fs, 1.5, t60, {125, 250, 500, 1000, 2000, 4000, 8000});
    CSTIAnalyzer sti;
    sti.AnalyzeImpulseResponse(ir.data(), static_cast<int>(ir.size()), static_cast<int>(fs));
    double expectedMti[7];
    for (int k = 0; k < 7; k++) {
        double sum = 0;
        for (int j = 0; j < 14; j++) {
            const double m = ExponentialModulationTransfer(t60, kSTIModulationFrequencies[j]);
            {
                EXPECT_NEAR(sti.result.MTF[j][k], m, 0.03)
                    << "band " << k << " F " << kSTIModulationFrequencies[j];
            }
            sum += STITransmissionIndex(m);
        }
        expectedMti[k] = sum / 14;
    }
    EXPECT_NEAR(sti.result.STI, CalcSTI(expectedMti), 0.01);
    EXPECT_NEAR(sti.result.STI_male, CalcSTIGender(expectedMti, 1), 0.01);
    EXPECT_NEAR(sti.result.STI_female, CalcSTIGender(expectedMti, 0), 0.01);
    // The 500 Hz RASTI column takes the values at 1, 2, 4, 8 Hz of the fourteen.
    EXPECT_EQ(sti.result.RASTI_table[0][0], sti.result.MTF[2][2]);
    EXPECT_EQ(sti.result.RASTI_table[3][0], sti.result.MTF[11][2]);
    EXPECT_NEAR(sti.result.RASTI_table[2][1], ExponentialModulationTransfer(t60, 2.8), 0.03);
    EXPECT_GT(sti.result.RASTI, 0.3);
    EXPECT_LT(sti.result.RASTI, 0.9);
}

TEST_F(STIAnalyzer, NoiseOfZeroDecibelsHalvesTheBandsModulation) {
    const double fs = 48000;
    std::vector<float> ir = ExponentialDecay(fs, 0.6, 0.3, true, 32);
    CSTIAnalyzer clean, noisy;
    noisy.snr.value[3] = 0.0;
    clean.AnalyzeImpulseResponse(ir.data(), static_cast<int>(ir.size()), static_cast<int>(fs));
    noisy.AnalyzeImpulseResponse(ir.data(), static_cast<int>(ir.size()), static_cast<int>(fs));
    for (int j = 0; j < 14; j++) {
        EXPECT_NEAR(noisy.result.MTF[j][3], 0.5 * clean.result.MTF[j][3], 1e-12);
        EXPECT_EQ(noisy.result.MTF[j][2], clean.result.MTF[j][2]);
    }
    EXPECT_LT(noisy.result.STI, clean.result.STI);
}

TEST_F(STIAnalyzer, ZeroEnergyBandsGiveZeroIndicesAndTheExportsHoldTheTables) {
    std::vector<float> silence(1000, 0.0f);
    CSTIAnalyzer sti;
    sti.AnalyzeImpulseResponse(silence.data(), 1000, 48000);
    EXPECT_EQ(sti.result.MTF[0][0], 1e-11);
    EXPECT_EQ(sti.result.STI, 0.0);
    EXPECT_EQ(sti.result.RASTI, 0.0);

    sti.result.STI = 0.625;
    sti.result.RASTI = 0.5;
    const std::string text = Path("sti.txt");
    sti.WriteText(text.c_str());
    std::ifstream in(text);
    std::string first, line, last;
    std::getline(in, first);
    EXPECT_EQ(first, "m.freq.\t125.0Hz\t250.0Hz\t500.0Hz\t1000.0Hz\t2000.0Hz\t4000.0Hz\t8000.0Hz");
    std::getline(in, line);
    EXPECT_EQ(line.substr(0, 7), "0.63Hz\t");
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    EXPECT_EQ(last, "STI:0.625000 RASTI0.500000");

    g_bDecimalComma = 1;
    const std::string html = Path("sti.htm");
    FILE* f = std::fopen(html.c_str(), "w");
    ASSERT_NE(f, nullptr);
    sti.WriteHtmlTable(f);
    sti.WriteHtmlTable(nullptr);
    std::fclose(f);
    g_bDecimalComma = 0;
    std::ifstream h(html);
    std::stringstream all;
    all << h.rdbuf();
    const std::string page = all.str();
    EXPECT_NE(page.find("<TD>0,63Hz</TD>"), std::string::npos);
    EXPECT_NE(page.find("<TD>AVG</TD>"), std::string::npos);
    EXPECT_NE(page.find("\n<TD>STI</TD><TD>0,62</TD><TD>good</TD>\n"), std::string::npos);
    EXPECT_NE(page.find("\n<TD>RASTI</TD><TD>0,50</TD><TD>fair</TD>\n"), std::string::npos);
}

TEST_F(STIAnalyzer, WorkBufferCoversThePaddedLength) {
    // 65537 samples pad to 131072: the tail of the padding is zeros, the analysis reads all of it.
    std::vector<float> ir = ExponentialDecay(8000, 65537 / 8000.0, 0.5, true, 33);
    ir.resize(65537);
    CSTIAnalyzer sti;
    sti.AnalyzeImpulseResponse(ir.data(), 65537, 8000);
    EXPECT_GT(sti.result.STI, 0.0);
    sti.AnalyzeImpulseResponse(ir.data(), 100, 8000); // a shorter one reuses the buffer
    EXPECT_GE(sti.result.STI, 0.0);
}

TEST_F(STIAnalyzer, RateWithoutOctaveFiltersMeasuresNothing) {
    // No band is evaluated on the unfiltered response: at 88.2 kHz the values are "not available".
    std::vector<float> ir = DecayingTones(88200, 0.5, 0.4, {125, 250, 500, 1000, 2000, 4000, 8000});
    CSTIAnalyzer sti;
    sti.AnalyzeImpulseResponse(ir.data(), static_cast<int>(ir.size()), 88200);
    EXPECT_EQ(sti.result.STI, -1.0);
    EXPECT_EQ(sti.result.RASTI, -1.0);
    EXPECT_EQ(sti.result.MTF[0][3], 1e-11);
    // At 16 kHz the 8 kHz band reaches half the rate: that band alone has no modulation.
    std::vector<float> low = DecayingTones(16000, 0.5, 0.4, {125, 250, 500, 1000, 2000, 4000});
    sti.AnalyzeImpulseResponse(low.data(), static_cast<int>(low.size()), 16000);
    EXPECT_GT(sti.result.STI, 0.0);
    EXPECT_EQ(sti.mti[6], 0.0);
    EXPECT_GT(sti.mti[3], 0.0);
}

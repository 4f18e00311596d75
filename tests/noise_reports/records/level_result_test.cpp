#include "noise_reports/records/level_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/decimal_comma.h"
#include "common/float_matrix.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"
#include "texts/lang_string.h"

class LevelResult : public ConfigHomeTest {
protected:
    static CLevelResult Sample() {
        CLevelResult r;
        r.LAEQ = 0.5;
        r.LZEQ = 0.25;
        r.LCEQ = 0.125;
        r.CPEAK = 2.0;
        r.LAFMAX = 1.5;
        r.LASMAX = 1.25;
        r.LAFTEQ = 0.75;
        r.octaveCount = 2;
        r.octaveCentre[0] = 500;
        r.octaveCentre[1] = 1000;
        r.octaveValue[0] = 0.1f;
        r.octaveValue[1] = 0.2f;
        r.band3Count = 3;
        const float c[] = {800, 1000, 1250}, v[] = {0.01f, 0.02f, 0.03f};
        for (int i = 0; i < 3; i++) {
            r.band3Centre[i] = c[i];
            r.band3Value[i] = v[i];
        }
        return r;
    }
    static std::string Read(const std::string& path) {
        return ReadFile(path);
    }
};

TEST_F(LevelResult, TextFormRoundTripIgnoresTheDecibelKeys) {
    const std::string path = Path(CLevelResult::getFileName(0).GetString());
    EXPECT_EQ(CLevelResult::getFileName(0), "level_CH1.rta");
    CLevelResult r = Sample();
    r.save(path.c_str(), "");
    const std::string text = Read(path);
    EXPECT_LT(text.find("LAEQ="), text.find("LAEQ dB="));
    EXPECT_LT(text.find("LAFTEQ dB="), text.find("Octave bands=2"));
    EXPECT_NE(text.find("Octave3 LEQ dB.Cnt=3"), std::string::npos);

    // A hand-edited dB key changes nothing: only the linear keys are read.
    std::string edited = text;
    edited.replace(edited.find("LAEQ dB="), 8, "LAEQ dB=99");
    std::ofstream(path) << edited;
    CLevelResult back;
    back.load(path.c_str(), "");
    EXPECT_DOUBLE_EQ(back.LAEQ, 0.5);
    EXPECT_DOUBLE_EQ(back.CPEAK, 2.0);
    EXPECT_DOUBLE_EQ(back.LAFTEQ, 0.75);
    ASSERT_EQ(back.octaveCount, 2);
    ASSERT_EQ(back.band3Count, 3);
    EXPECT_FLOAT_EQ(back.band3Value[2], 0.03f);
    EXPECT_FLOAT_EQ(back.octaveCentre[1], 1000.0f);
    EXPECT_STREQ(back.sourcePath, path.c_str());
}

TEST_F(LevelResult, BinarySideFileHoldsCentreValuePairs) {
    const std::string path = Path("set.D140");
    CLevelResult r = Sample();
    r.binaryFormat = 1;
    r.sectionInBinaryName = 1;
    r.save(path.c_str(), "RX level mit Auflage");
    const std::string side = path + "_RX_level_mit_Auflage_bin";
    const std::string bytes = Read(side);
    ASSERT_EQ(bytes.size(), 40u);
    std::vector<float> f(10);
    std::memcpy(f.data(), bytes.data(), 40);
    EXPECT_EQ(f, (std::vector<float>{500, 0.1f, 1000, 0.2f, 800, 0.01f, 1000, 0.02f, 1250, 0.03f}));
    EXPECT_NE(Read(path).find("Bin filename=set.D140_RX_level_mit_Auflage_bin"), std::string::npos);
    // The same pairs read by an independent reader of little-endian floats.
    const std::string cmd =
        "python3 -c \"import struct;print(struct.unpack('<10f',open('" + side + "','rb').read()))\"";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char line[512] = {};
        const bool got = std::fgets(line, sizeof line, p) != nullptr;
        pclose(p);
        if (got) {
            EXPECT_EQ(std::string(line).substr(0, 12), "(500.0, 0.10");
        }
    }

    CLevelResult back;
    back.sectionInBinaryName = 1;
    back.load(path.c_str(), "RX level mit Auflage");
    EXPECT_FLOAT_EQ(back.band3Value[1], 0.02f);
    EXPECT_FLOAT_EQ(back.octaveValue[0], 0.1f);

    // A short side file leaves the band values 0, the counts as read.
    std::ofstream(side, std::ios::binary | std::ios::trunc) << bytes.substr(0, 20);
    CLevelResult shortRead;
    shortRead.load(path.c_str(), "RX level mit Auflage");
    EXPECT_EQ(shortRead.band3Count, 3);
    EXPECT_EQ(shortRead.band3Value[0], 0.0f);
}

TEST_F(LevelResult, SideFileNameFromTheFileNeverLeavesTheFolder) {
    const std::string path = Path("level_CH1.rta");
    {
        std::ofstream out(path);
        out << "[]\nLAEQ=1\nOctave bands=0\nOctave3 bands=1\nBinary format=1\nBin filename=../outside_bin\n";
    }
    {
        std::ofstream outside(m_work.path() + "/../outside_bin", std::ios::binary);
        const float pair[2] = {1000, 0.5f};
        outside.write(reinterpret_cast<const char*>(pair), 8);
    }
    std::ofstream(Path("outside_bin"), std::ios::binary) << std::string(8, '\0');
    CLevelResult r;
    r.load(path.c_str(), "");
    EXPECT_EQ(r.band3Value[0], 0.0f); // read beside the settings file, not from the folder above
    std::remove((m_work.path() + "/../outside_bin").c_str());
}

TEST_F(LevelResult, CountsAreBoundedAndArraysReadUpToTheirOwnCount) {
    const std::string path = Path("level.rta");
    {
        std::ofstream out(path);
        out << "[]\nOctave bands=-5\nOctave3 bands=30\n";
        out << "Octave3 fcenter.Cnt=30\n";
        for (int i = 1; i <= 30; i++)
            out << "Octave3 fcenter." << i << "=" << i * 10 << "\n";
        out << "Octave3 LEQ.Cnt=20\n";
        for (int i = 1; i <= 20; i++)
            out << "Octave3 LEQ." << i << "=0.5\n";
    }
    CLevelResult r;
    r.load(path.c_str(), "");
    EXPECT_EQ(r.octaveCount, 0);
    ASSERT_EQ(r.band3Count, 30);
    EXPECT_EQ(r.band3Centre[29], 300.0f);
    EXPECT_EQ(r.band3Value[19], 0.5f);
    EXPECT_EQ(r.band3Value[20], 0.0f);

    std::ofstream(path) << "[]\nOctave bands=70\nOctave3 bands=100000\nBinary format=7\n";
    r.load(path.c_str(), "");
    EXPECT_EQ(r.octaveCount, 64);
    EXPECT_EQ(r.band3Count, 256);
    // A record of an unknown binary format keeps its counts and stores no band data.
    CLevelResult odd = Sample();
    odd.binaryFormat = 7;
    odd.save(Path("odd.rta").c_str(), "");
    CLevelResult oddBack;
    oddBack.load(Path("odd.rta").c_str(), "");
    EXPECT_EQ(oddBack.band3Count, 3);
    EXPECT_EQ(oddBack.band3Value[0], 0.0f);
}

TEST_F(LevelResult, LookupsAndSetters) {
    CLevelResult r;
    const float centres[] = {995, 1005, 1010};
    EXPECT_EQ(findBandIndex(1000, 3, centres + 1), 0);
    EXPECT_EQ(findBandIndex(1000, 1, centres + 2), -1); // 1 % is not below 1 %
    r = CLevelResult();
    CLevelResult s = Sample();
    EXPECT_EQ(s.findBand(3, 1005), 1);
    EXPECT_EQ(s.findBand(2, 1000), -1);
    EXPECT_FLOAT_EQ(s.getBand3Leq(1250), 0.03f);
    EXPECT_EQ(s.getBand3Leq(2000), kLevelBandNotFound);
    EXPECT_EQ(s.setBand3Leq(0.5, 800), 0);
    EXPECT_EQ(s.setBand3Leq(0.5, 4000), -1);
    int start = -1, count = -1;
    s.findBandRange(3, 900, 1250, start, count);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(count, 2);
    s.findBandRange(3, 5000, 8000, start, count);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(s.getBandValue(1, -1, 1), 1000.0);
    EXPECT_EQ(s.getBandValue(1, 0, 2), 0.0);
    EXPECT_EQ(s.getBandValue(5, 0, 0), 0.0);
    s.setBand3Value(-1, 2, 1600);
    s.setBand3Value(0, 5, 1.0); // outside: nothing
    EXPECT_EQ(s.getHighestBand3Centre(), 1600.0);
    EXPECT_EQ(CLevelResult().getLowestBand3Centre(), -1.0);

    CFloatMatrix m;
    m.Resize(2, 1);
    m.SetX(63, 0);
    m.SetX(125, 1);
    m.Set(0.25f, 1, 0);
    r.setBand3FromMatrix(m);
    EXPECT_EQ(r.band3Count, 2);
    EXPECT_EQ(r.band3Value[1], 0.25f);
    r.setAWeighting();
    ASSERT_EQ(r.band3Count, 34);
    EXPECT_NEAR(20 * std::log10(r.band3Value[0]), -70.4, 1e-4);
    EXPECT_NEAR(20 * std::log10(r.getBand3Leq(1000)), 0.0, 1e-6);
    EXPECT_NEAR(20 * std::log10(r.getBand3Leq(20000)), -9.3, 1e-4);
    EXPECT_NEAR(20 * std::log10(r.getBand3Leq(100)), -19.1, 1e-4);
}

TEST_F(LevelResult, EnergyAverageOnTheCommonRange) {
    CLevelResultArray records;
    records.SetSize(3);
    const double laeq[] = {1.0, 1.0, 4.0};
    for (int i = 0; i < 3; i++) {
        records[i].LAEQ = laeq[i];
        records[i].LAFMAX = 1.0 + i;
    }
    // Record 0: 20 Hz .. 20 kHz in 31 bands; record 1: 50 Hz .. 10 kHz; record 2: none.
    const float series[] = {20,   25,   31.5f, 40,   50,   63,    80,    100,   125,  160,  200,
                            250,  315,  400,   500,  630,  800,   1000,  1250,  1600, 2000, 2500,
                            3150, 4000, 5000,  6300, 8000, 10000, 12500, 16000, 20000};
    std::vector<float> ones(31, 1.0f);
    records[0].setBand3Values(31, series, ones.data());
    records[0].LAEQ = 1.0;
    records[0].LAFMAX = 1.0;
    records[1].setBand3Values(24, series + 4, ones.data());
    records[1].LAEQ = 1.0;
    records[1].LAFMAX = 2.0;
    CLevelResult avg;
    averageLevelResults(records, avg);
    EXPECT_NEAR(avg.LAEQ, std::sqrt(18.0 / 3.0), 1e-12);
    EXPECT_NEAR(20 * std::log10(avg.LAEQ), 7.78, 0.005);
    EXPECT_EQ(avg.LAFMAX, 3.0);
    EXPECT_EQ(avg.LAFTEQ, 0.0);
    // The two records with bands share 50 Hz .. 10 kHz, band k the same centre in both.
    records.SetSize(2);
    averageLevelResults(records, avg);
    ASSERT_EQ(avg.band3Count, 24);
    EXPECT_EQ(avg.band3Centre[0], 50.0f);
    EXPECT_EQ(avg.band3Centre[23], 10000.0f);
    EXPECT_NEAR(avg.band3Value[5], 1.0, 1e-6);
}

TEST_F(LevelResult, FrequencyRangeOverLevelFiles) {
    CStringArray folders;
    double lo = 0, hi = 0;
    folders.Add(m_work.path().c_str());
    EXPECT_EQ(getLevelFilesCommonFrequencyRange(folders, 0, lo, hi), 0);
    EXPECT_EQ(lo, 1e99);
    EXPECT_EQ(hi, -1e99);

    const float a[] = {50, 100, 200}, b[] = {100, 200, 400}, v[] = {1, 1, 1};
    CLevelResult ra, rb;
    ra.setBand3Values(3, a, v);
    rb.setBand3Values(3, b, v);
    std::filesystem::create_directories(m_work.path() + "/a");
    std::filesystem::create_directories(m_work.path() + "/b");
    ra.save((m_work.path() + "/a/level_CH2.rta").c_str(), "");
    rb.save((m_work.path() + "/b/level_CH2.rta").c_str(), "");
    folders.RemoveAll();
    folders.Add((m_work.path() + "/a").c_str());
    folders.Add((m_work.path() + "/missing").c_str());
    folders.Add((m_work.path() + "/b").c_str());
    EXPECT_EQ(getLevelFilesCommonFrequencyRange(folders, 1, lo, hi), 2);
    EXPECT_EQ(lo, 100.0);
    EXPECT_EQ(hi, 200.0);
    EXPECT_EQ(getLevelFilesFrequencyRange(folders, 1, lo, hi), 2);
    EXPECT_EQ(lo, 50.0);
    EXPECT_EQ(hi, 400.0);
}

TEST_F(LevelResult, BandTables) {
    CLevelResult s = Sample();
    GetLangString(1000030); // the text table takes the decimal comma from the locale when it is built
    g_bDecimalComma = 1;
    const CString one = s.formatBandTable(3, 900, 2000);
    g_bDecimalComma = 0;
    EXPECT_NE(std::string(one).find("frequency [Hz]"), std::string::npos);
    EXPECT_NE(std::string(one).find("1000,0"), std::string::npos);
    EXPECT_NE(std::string(one).find("-33,98"), std::string::npos); // 20 lg 0.02
    EXPECT_EQ(std::string(one).find("800,0"), std::string::npos);

    CLevelResultArray records;
    records.SetSize(2);
    records[0] = s;
    records[0].name = "Quelle";
    records[1].setBand3Values(1, std::vector<float>{1000}.data(), std::vector<float>{0.1f}.data());
    records[1].name = "<b>x</b>";
    const std::string table = createBandLeqTable(records, 3, 1, 1e9, nullptr).GetString();
    EXPECT_NE(table.find("#1 LEQ [dB] Quelle"), std::string::npos);
    EXPECT_NE(table.find("<TD> 1000.0 </TD>\n<TD> -34.0 </TD>\n<TD> -20.0 </TD>"), std::string::npos);
    EXPECT_NE(table.find("<TD> 800.0 </TD>\n<TD> -40.0 </TD>\n<TD> -- </TD>"), std::string::npos);
    CUIntArray order;
    order.Add(1);
    const std::string reordered = createBandLeqTable(records, 3, 1, 1e9, &order).GetString();
    EXPECT_EQ(reordered.find("800.0"), std::string::npos); // the first chosen record defines the rows
}

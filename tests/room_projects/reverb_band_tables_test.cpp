// The reverberation report's band blocks: the T20 comparison of several measurements, the EDT/T20/T30
// table, the band CSV files with and without the decimal comma, and the band tables of one channel.
#include "room_projects/reverb_band_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/decimal_comma.h"
#include "common/html_writer.h"
#include "room/reverb_results.h"
#include "room/wizard_reverb_settings.h"
#include "texts/lang_string.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Third-octave bands at the centres with T20 t, EDT t + 0.1, T30 t + 0.2, RT60 t and error index 10 f/1000.
CReverb_results Thirds(const std::vector<double>& centres, const std::vector<double>& t20) {
    CReverb_results r;
    r.thirdOctaveBands = static_cast<int>(centres.size());
    for (size_t i = 0; i < centres.size(); ++i) {
        r.oct3Fcenter[i] = static_cast<float>(centres[i]);
        r.oct3T20[i] = static_cast<float>(t20[i]);
        r.oct3EDT[i] = static_cast<float>(t20[i] + 0.1);
        r.oct3T30[i] = static_cast<float>(t20[i] + 0.2);
        r.oct3RT60[i] = static_cast<float>(t20[i]);
        r.oct3Nonlinearity[i] = static_cast<float>(10.0 * centres[i] / 1000.0);
    }
    return r;
}

class ReverbBandTables : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        GetLangString(1000015); // the text table sets the decimal comma from the locale when it is built
        g_bDecimalComma = 0;
    }
    void TearDown() override {
        g_bDecimalComma = 0;
        ConfigHomeTest::TearDown();
    }
};

std::string Cell(const std::string& text) {
    return "<TD> " + text + " </TD>\n";
}

} // namespace

TEST_F(ReverbBandTables, TheT20ComparisonMarksABandARecordDoesNotHave) {
    CReverb_resultsArray records;
    records.Add(Thirds({500, 1000, 2000, 4000}, {0.61, 0.57, 0.52, 0.48}));
    records.Add(Thirds({500, 1000, 2000}, {0.70, 0.66, 0.60}));
    records.Add(Thirds({500, 1000, 2000, 4000.3}, {0.81, 0.77, 0.72, 0.68}));
    const std::string table = MakeT20BandTable(records, 3, 100.0, 5000.0).GetString();
    EXPECT_TRUE(
        Has(table, Cell("frequency [Hz]") + Cell("#1 T20 [s]") + Cell("#2 T20 [s]") + Cell("#3 T20 [s]")))
        << table;
    EXPECT_TRUE(Has(table, Cell("1000.0") + Cell("0.57") + Cell("0.66") + Cell("0.77"))) << table;
    EXPECT_TRUE(Has(table, Cell("4000.0") + Cell("0.48") + Cell("--") + Cell("0.68"))) << table;
    EXPECT_FALSE(Has(table, "e+")) << table;
    EXPECT_FALSE(Has(table, "000000000")) << table;

    // The range is the first record's: 1000 .. 2000 Hz gives two band rows.
    const std::string two = MakeT20BandTable(records, 3, 1000.0, 2000.0).GetString();
    EXPECT_TRUE(Has(two, Cell("1000.0")) && Has(two, Cell("2000.0")));
    EXPECT_FALSE(Has(two, Cell("500.0")) || Has(two, Cell("4000.0")));

    // Octaves: the first record's octave T20, the others' third-octave T20 at that centre.
    CReverb_resultsArray octaves;
    CReverb_results first;
    first.octaveBands = 2;
    first.octFcenter[0] = 500.0f;
    first.octFcenter[1] = 1000.0f;
    first.octT20[0] = 0.9f;
    first.octT20[1] = 0.8f;
    octaves.Add(first);
    octaves.Add(Thirds({1000}, {0.66}));
    const std::string octaveTable = MakeT20BandTable(octaves, 1, 100.0, 5000.0).GetString();
    EXPECT_TRUE(Has(octaveTable, Cell("500.0") + Cell("0.90") + Cell("--"))) << octaveTable;
    EXPECT_TRUE(Has(octaveTable, Cell("1000.0") + Cell("0.80") + Cell("0.66"))) << octaveTable;

    g_bDecimalComma = 1;
    EXPECT_TRUE(Has(MakeT20BandTableForResult(records[0], 3, 100.0, 5000.0).GetString(),
                    Cell("2000,0") + Cell("0,52")));
}

TEST_F(ReverbBandTables, EmptyRangesAndOtherTypes) {
    const CReverb_results r = Thirds({500, 1000}, {0.6, 0.5});
    // No band at or above the lowest frequency: the header row alone.
    const std::string header = MakeT20BandTableForResult(r, 3, 8000.0, 10000.0).GetString();
    EXPECT_TRUE(Has(header, Cell("#1 T20 [s]")));
    EXPECT_EQ(header.find("<TR>", header.find("<TR>") + 1), std::string::npos) << header;
    EXPECT_TRUE(MakeT20BandTable(CReverb_resultsArray(), 3, 100.0, 5000.0).IsEmpty());
    for (int type : {0, 2, 4}) {
        EXPECT_TRUE(MakeRT60BandTable(r, type).IsEmpty()) << type;
        EXPECT_TRUE(MakeT20BandTableForResult(r, type, 100.0, 5000.0).IsEmpty()) << type;
    }
}

TEST_F(ReverbBandTables, TheBandTableListsEdtT20AndT30OfEveryBand) {
    CReverb_results r = Thirds({50, 1000, 10000}, {0.4, 0.5, 0.3});
    r.octaveBands = 1;
    r.octFcenter[0] = 1000.0f;
    r.octEDT[0] = 1.25f;
    r.octT20[0] = 1.5f;
    r.octT30[0] = 1.75f;
    const std::string thirds = MakeRT60BandTable(r, 3).GetString();
    EXPECT_TRUE(Has(
        thirds, "<TD> frequency [Hz] </TD> <TD> RT60(EDT) </TD> <TD> RT60(T20) </TD> <TD> RT60(T30) </TD>"))
        << thirds;
    for (const char* row : {"<TD> 50.0 </TD>\n<TD> 0.50 </TD>\n<TD> 0.40 </TD>\n<TD> 0.60 </TD>",
                            "<TD> 10000.0 </TD>\n<TD> 0.40 </TD>\n<TD> 0.30 </TD>\n<TD> 0.50 </TD>"})
        EXPECT_TRUE(Has(thirds, row)) << row;
    EXPECT_TRUE(Has(MakeReverbBandTable(r, 1).GetString(),
                    "<TD> 1000.0 </TD>\n<TD> 1.25 </TD>\n<TD> 1.50 </TD>\n<TD> 1.75 </TD>"));
}

TEST_F(ReverbBandTables, CsvFilesPerQuantityAndBandSetWithInclusiveLimits) {
    CReverb_results r = Thirds({100, 125, 4000, 5000}, {0.47, 0.57, 0.9, 1.1});
    r.octaveBands = 2;
    r.octFcenter[0] = 125.0f;
    r.octFcenter[1] = 250.0f;
    r.octT20[0] = 0.55f;
    r.octT20[1] = 0.65f;
    g_bDecimalComma = 1;
    WriteRT60BandCsvFiles(m_dir.c_str(), r, 125.0, 4000.0);
    for (const char* q : {"RT60(EDT)", "RT60(T20)", "RT60(T30)"})
        for (int type : {1, 3})
            EXPECT_TRUE(
                std::filesystem::exists(Path(std::string(q) + "_octave_" + std::to_string(type) + ".csv")))
                << q << type;
    EXPECT_EQ(ReadFile(Path("RT60(T20)_octave_3.csv")),
              "frequency [Hz];RT60(T20) [s]\n125,0;0,57\n4000,0;0,90\n");
    EXPECT_EQ(ReadFile(Path("RT60(T30)_octave_3.csv")),
              "frequency [Hz];RT60(T30) [s]\n125,0;0,77\n4000,0;1,10\n");
    EXPECT_EQ(ReadFile(Path("RT60(T20)_octave_1.csv")),
              "frequency [Hz];RT60(T20) [s]\n125,0;0,55\n250,0;0,65\n");

    g_bDecimalComma = 0;
    WriteRT60BandCsvFiles(m_dir.c_str(), r, 100.0, 100.0); // old content replaced
    EXPECT_EQ(ReadFile(Path("RT60(EDT)_octave_3.csv")), "frequency [Hz];RT60(EDT) [s]\n100.0;0.57\n");
    // A folder that cannot hold files: nothing written, nothing else happens.
    WriteRT60BandCsvFiles(Path("missing/deeper").c_str(), r, 100.0, 5000.0);
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

TEST_F(ReverbBandTables, ChannelTablesShowThe1000HzBandBelowAndAboveAndWriteTheCsvFiles) {
    const CReverb_results r = Thirds({500, 800, 1000, 1250, 2000}, {0.6, 0.55, 0.5, 0.45, 0.4});
    CWizardReverb_settings settings;
    settings.m_dMinFrequency = 500.0;
    settings.m_dMaxFrequency = 2000.0;
    CHtmlWriter page;
    page.m_path = Path("report.htm").c_str();
    ASSERT_EQ(page.Open(), 1);
    CString thirds, band, octaves;
    WriteReverbBandTablesOfResults(r, page, settings, thirds, band, octaves, false);
    page.Close();

    const std::string both = thirds.GetString();
    const size_t join = both.find("<BR>\n<BR>\n");
    ASSERT_NE(join, std::string::npos);
    const std::string low = both.substr(0, join), high = both.substr(join);
    EXPECT_TRUE(Has(low, "<TD> 1000 </TD>") && Has(high, "<TD> 1000 </TD>"));
    EXPECT_TRUE(Has(low, "<TD> 800 </TD>") && !Has(high, "<TD> 800 </TD>"));
    EXPECT_TRUE(Has(high, "<TD> 1250 </TD>") && !Has(low, "<TD> 1250 </TD>"));
    EXPECT_EQ(band, MakeRT60BandTable(r, 3));
    EXPECT_TRUE(Has(octaves.GetString(), "RT60(T20) [s]"));

    const std::string text = ReadFile(Path("report.htm"));
    EXPECT_TRUE(Has(text, "<h3>reverberation time in 1/3 octave bands</h3>")) << text;
    EXPECT_TRUE(Has(text, "<h3>reverberation time in 1/1 octave bands</h3>")) << text;
    EXPECT_TRUE(Has(text, band.GetString()));
    EXPECT_LT(text.find(band.GetString()), text.find(low));
    EXPECT_EQ(
        ReadFile(Path("RT60(T20)_octave_3.csv")),
        "frequency [Hz];RT60(T20) [s]\n500.0;0.60\n800.0;0.55\n1000.0;0.50\n1250.0;0.45\n2000.0;0.40\n");
}

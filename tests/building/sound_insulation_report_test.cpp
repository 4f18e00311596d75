/*
 * Writes reports from a sound insulation record and reads the results back: the HTML page, its PNG
 * charts, the data file and batch file for the PDF program, and the finished PDF. The fixture
 * fills the record with a source level of 95 dB and a receiving level that is lower by a known
 * wall spectrum, so the ratings on the page are predictable. Data runs from the levels through
 * Calculate into the record's result fields, and from there into the page and the PDF data. Tests
 * that concern wording alone set the result fields by hand and leave Calculate out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "building/sound_insulation_dlg.h"
#include "pdf_report/report_document.h"
#include "platform/system/special_folders.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace fs = std::filesystem;

namespace {

typedef std::vector<double> Spectrum;

const Spectrum kStandard = {100, 125, 160,  200,  250,  315,  400,  500,
                            630, 800, 1000, 1250, 1600, 2000, 2500, 3150};
// As a level difference this spectrum rates 54 dB. With the reference curve raised by 2 dB its
// shortfalls add up to 23.0 dB, and with 3 dB to 36.1 dB, which is over the 32 dB allowed, so the
// rating is 52 + 2.
const Spectrum kWallA = {36.2, 38.5, 40.1, 42.8, 44.0, 46.3, 48.9, 50.2,
                         52.7, 54.1, 56.0, 57.4, 58.3, 59.0, 58.1, 57.5};

// The spectrum must have the 16 values of kStandard: the band count passed on is taken from
// kStandard, and a shorter one would be read past its end. The dB values become amplitudes,
// 10^(dB/20).
void SetLevels(CLevelResult& record, const Spectrum& dB) {
    Spectrum amplitudes;
    for (double v : dB)
        amplitudes.push_back(std::pow(10.0, v / 20));
    record.setBand3Values(static_cast<int>(kStandard.size()), kStandard.data(), amplitudes.data());
}

Spectrum Minus(double level, const Spectrum& s) {
    Spectrum r;
    for (double v : s)
        r.push_back(level - v);
    return r;
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares the first four bytes of the PNG signature. A file that is missing reads as an empty
// string and so gives false.
bool IsPng(const std::string& path) {
    return Read(path).rfind("\x89PNG", 0) == 0;
}

class SoundInsulationReport : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(1);
        CBuildingAcousticsRecord& r = m_dlg.m_Record;
        r.m_Mode = 1;
        r.Reset();
        r.m_UsePositions = 0;
        // Volume, area and reverberation time set the offsets between the quantities. The
        // absorption area is about 0.16 * 50 / 0.5 = 16 m², and a time of 0.5 s is the reference
        // time of DnT, so DnT equals the plain level difference.
        r.m_RXVolume = 50;
        r.m_WallArea = 12;
        r.m_RXReverbWideband = 0.5;
        SetLevels(r.m_TXLevel, Spectrum(16, 95));
        SetLevels(r.m_RXLevel, Minus(95, kWallA));
    }
    void TearDown() override {
        SetDefaultLanguageCode(0);
        ConfigHomeTest::TearDown();
    }
    std::string Report() {
        // Calculate has to come first, because the page prints the results held in the record and
        // does not work them out from the levels.
        m_dlg.m_Record.Calculate();
        m_dlg.CreateReport(Path("Wand.htm").c_str());
        return Read(Path("Wand.htm"));
    }
    CSoundInsulationDlg m_dlg;
};

} // namespace

TEST_F(SoundInsulationReport, FieldExamplePage) {
    const std::string page = Report();
    EXPECT_NE(page.find("<h2>Bewertung nach ISO 717-1  R'w (C;Ctr): 53 (-2;-5)dB</h2>"), std::string::npos);
    const size_t coarse = page.find("Precision 1 dB"), fine = page.find("Precision 0.1 dB");
    // Both headings are asserted before the page is cut, since substr throws when its start is
    // npos. The cut keeps a number of the 0.1 dB table from satisfying a check on the 1 dB table.
    ASSERT_NE(coarse, std::string::npos);
    ASSERT_NE(fine, std::string::npos);
    const std::string coarseTable = page.substr(coarse, fine - coarse), fineTable = page.substr(fine);
    // R' lies 10 * log10(12 / 16), about -1.3 dB, from the level difference, and Dn lies 10 *
    // log10(10 / 16), about -2 dB, from it. That turns 54 into 53 and 52 here, and 54.7 into 53.4
    // and 52.6 in the finer table.
    for (const char* v : {"53.0", "54.00", "52.00"})
        EXPECT_NE(coarseTable.find(std::string("<TD> ") + v + " </TD>"), std::string::npos) << v;
    for (const char* v : {"53.4", "54.70", "52.60"})
        EXPECT_NE(fineTable.find(std::string("<TD> ") + v + " </TD>"), std::string::npos) << v;
    // The five-column table: one row per standard band.
    EXPECT_NE(page.find("<TD> DnT [dB] </TD>"), std::string::npos);
    EXPECT_NE(page.find("<TD> 100.0 </TD>"), std::string::npos);
    EXPECT_NE(page.find("<TD> 3150.0 </TD>"), std::string::npos);
    EXPECT_NE(page.find("RT60 breitbandig 0.50s"), std::string::npos);
    EXPECT_NE(page.find("Fläche der Trennwand 12.0m²"), std::string::npos);
    EXPECT_STREQ(m_dlg.m_PlotFile, "Wand_NormSchallpegeldiffernz.png");
    EXPECT_EQ(Read(Path("Wand_NormSchallpegeldiffernz.png")).rfind("\x89PNG", 0), 0u);
    EXPECT_NE(page.find("<IMG SRC=\"Wand_NormSchallpegeldiffernz.png\""), std::string::npos);
    // The PDF is named after the standard. With m_UsePositions at 0 an airborne report is ISO
    // 140-4, with 1 it is ISO 16283-1.
    EXPECT_STREQ(m_dlg.m_PdfFile, "Wand_Report_ISO140_4.pdf");
    EXPECT_NE(page.find("<a href=\"Wand_Report_ISO140_4.pdf\">Messergebnisse als PDF Dokument</a>"),
              std::string::npos);
    // One measurement per room: no single-measurement headings and no level pictures.
    EXPECT_EQ(page.find("einzelne Messungen"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("Wand_TXlevel.png")));
    EXPECT_FALSE(fs::exists(Path("Wand_RXlevel.png")));
}

// A reverberation measured in bands: the averaged record's EDT/T20/T30 table, and with more than one
// measurement the T20 comparison, where a band one measurement lacks is marked rather than given a number.
TEST_F(SoundInsulationReport, BandReverberationTables) {
    CBuildingAcousticsRecord& r = m_dlg.m_Record;
    // With no wide-band time the page has to turn to the times by band.
    r.m_RXReverbWideband = 0;
    // EDT and T30 lie 0.02 s below and above T20, so that two swapped columns would show: 0.5 s
    // must appear as 0.48, 0.50, 0.52 in that order.
    const auto bands = [](CReverb_results& rt, int count, double t20) {
        rt.thirdOctaveBands = count;
        for (int i = 0; i < count; ++i) {
            rt.oct3Fcenter[i] = static_cast<float>(kStandard[static_cast<size_t>(i)]);
            rt.oct3T20[i] = static_cast<float>(t20);
            rt.oct3EDT[i] = static_cast<float>(t20 - 0.02);
            rt.oct3T30[i] = static_cast<float>(t20 + 0.02);
        }
    };
    bands(r.m_RXReverb, 16, 0.5);
    CReverb_results first, second;
    bands(first, 16, 0.45);
    // With 15 bands the second measurement ends at 2500 Hz, while the first goes on to 3150 Hz.
    bands(second, 15, 0.55); // no 3150 Hz band
    r.m_RXReverbArray.Add(first);
    r.m_RXReverbArray.Add(second);
    const std::string page = Report();
    const size_t averaged = page.find("<h3>Nachhallzeit räumlich gemittelt</h3>");
    const size_t single = page.find("<h3>Nachhallzeit einzelne Messungen</h3>");
    ASSERT_NE(averaged, std::string::npos) << page;
    ASSERT_NE(single, std::string::npos) << page;
    // The two sections are checked apart, because both contain rows that start with the same
    // frequencies.
    const std::string bandTable = page.substr(averaged, single - averaged);
    EXPECT_NE(bandTable.find("<TD> RT60(EDT) </TD> <TD> RT60(T20) </TD> <TD> RT60(T30) </TD>"), std::string::npos);
    EXPECT_NE(bandTable.find("<TD> 3150.0 </TD>\n<TD> 0.48 </TD>\n<TD> 0.50 </TD>\n<TD> 0.52 </TD>"),
              std::string::npos)
        << bandTable;
    const std::string comparison = page.substr(single, page.find("</TABLE>", single) - single);
    EXPECT_NE(comparison.find("<TD> #2 T20 [s] </TD>"), std::string::npos) << comparison;
    EXPECT_NE(comparison.find("<TD> 3150.0 </TD>\n<TD> 0.45 </TD>\n<TD> -- </TD>"), std::string::npos)
        << comparison;
    EXPECT_NE(comparison.find("<TD> 100.0 </TD>\n<TD> 0.45 </TD>\n<TD> 0.55 </TD>"), std::string::npos);
    EXPECT_EQ(page.find("RT60 breitbandig"), std::string::npos);

    // Measured wide-band: the line alone, no band table.
    r.m_RXReverbWideband = 1.6;
    const std::string wide = Report();
    EXPECT_NE(wide.find("RT60 breitbandig 1.60s"), std::string::npos);
    EXPECT_EQ(wide.find("RT60(T20)"), std::string::npos);
    EXPECT_EQ(wide.find("Nachhallzeit räumlich gemittelt"), std::string::npos);
}

TEST_F(SoundInsulationReport, PerPositionPicturesAndSmallArea) {
    CBuildingAcousticsRecord& r = m_dlg.m_Record;
    r.m_UsePositions = 1;
    r.m_WallArea = 8;
    r.m_TXPositionCount = 3;
    // The measurements lie in one flat array, position after position, and the counts tell where a
    // position ends. Position p and microphone m are at 2 * p + m, so p = 2, m = 1 is the last of
    // the 6 entries.
    r.m_TXMicCounts.SetSize(3);
    r.m_TXLevelArray.SetSize(6);
    for (int p = 0; p < 3; p++) {
        r.m_TXMicCounts[p] = 2;
        for (int m = 0; m < 2; m++) {
            SetLevels(r.m_TXLevelArray[2 * p + m], Spectrum(16, 90 + p + m));
            r.m_TXLevelArray[2 * p + m].name.Format("MIC_%i_LS_%i", m + 1, p + 1);
        }
    }
    r.m_RXPositionCount = 3;
    r.m_RXMicCounts.Copy(r.m_TXMicCounts);
    // The receiving room gets the very levels of the source room. That makes no sense as a
    // measurement, but this test looks at headings, pictures and names, not at ratings.
    r.m_RXLevelArray.Copy(r.m_TXLevelArray);
    const std::string page = Report();
    for (int p = 1; p <= 3; p++) {
        EXPECT_NE(page.find("<h3>Pegel einzelne Messungen Schallquelle #" + std::to_string(p) + "</h3>"),
                  std::string::npos);
        const std::string tx = "Wand_LS" + std::to_string(p) + "_TXlevel.png";
        EXPECT_TRUE(IsPng(Path(tx))) << tx;
        EXPECT_NE(page.find("<IMG SRC=\"" + tx + "\""), std::string::npos);
        EXPECT_TRUE(IsPng(Path("Wand_LS" + std::to_string(p) + "_RXlevel.png")));
    }
    // Headings number the sources from 1, so with three positions a #4 would mean that the loop
    // ran one too far.
    EXPECT_EQ(page.find("#4"), std::string::npos);
    EXPECT_STREQ(m_dlg.m_PdfFile, "Wand_Report_ISO16283_1.pdf");
    // The open bracket after the area matters: below 10 m² the page adds a remark there, which a
    // wall of 12 m² does not get.
    EXPECT_NE(page.find("Fläche der Trennwand 8.0m²("), std::string::npos);
}

TEST_F(SoundInsulationReport, RatingLines) {
    SetDefaultLanguageCode(0);
    CBuildingAcousticsRecord r;
    r.m_Mode = 1;
    r.m_Rating = 54;
    // The terms are rounded to the nearest whole number, not cut off: -1.2 gives -1, -4.6 gives
    // -5, -0.6 gives -1 and -7.9 gives -8.
    r.m_C = -1.2;
    r.m_Ctr = -4.6;
    r.m_CExt = -0.6;
    r.m_CtrExt = -7.9;
    struct Case {
        int mode, subMode, rangeMode;
        const char* line;
    } cases[] = {
        {1, 1, 0, "Sound insulation ISO 717-1  Rw1.9 (C;Ctr): 54 (-1;-5)dB"},
        {1, 3, 0, "Sound insulation ISO 717-1  Rw (C;Ctr): 54 (-1;-5)dB"},
        {1, 2, 1, "ISO Sound level difference ISO 717-1  Dn,e,w (C;Ctr): 54 (-1;-5)dB "
                  "(C_50_5000;Ctr_50_5000): (-1;-8)dB"},
        {2, 0, 0, "Impact level ISO 717-2  L'n,w (C1): 54 (-1)dB"},
        {2, 0, 1, "Impact level ISO 717-2  L'n,w (C1): 54 (-1)dB (C_50_2500;): (-1)dB"},
    };
    // One record serves all rows, and just the modes change. The extended terms appear with range
    // mode 1, and an impact line carries a single C term where an airborne line has C and Ctr.
    for (const Case& c : cases) {
        r.m_Mode = c.mode;
        r.m_SubMode = c.subMode;
        r.m_FrequencyRangeMode = c.rangeMode;
        EXPECT_STREQ(CSoundInsulationDlg::FormatRatingLine(r), c.line);
    }
}

TEST_F(SoundInsulationReport, ImpactPageAndWindowArea) {
    CBuildingAcousticsRecord& r = m_dlg.m_Record;
    r.m_Mode = 2;
    const std::string impact = Report();
    EXPECT_NE(impact.find("<TITLE>Bauakustik Trittschallpegel</TITLE>"), std::string::npos);
    // The geometry section belongs to airborne reports; the impact page must leave it out although
    // area and volume are still set in the record.
    EXPECT_EQ(impact.find("Informationen zur Geometrie"), std::string::npos);
    EXPECT_STREQ(m_dlg.m_PdfFile, "Wand_Report_ISO140_7.pdf");

    r.m_Mode = 1;
    // Sub mode 1 is the window, so the same area field is now labelled as window area instead of
    // partition wall.
    r.m_SubMode = 1;
    r.m_WallArea = 1.9;
    const std::string window = Report();
    EXPECT_NE(window.find("Fläche des Fensters 1.9m²"), std::string::npos);
}

TEST_F(SoundInsulationReport, PdfReportDataAndBatchFile) {
    // The evaluation runs while m_UsePositions is still 0, because the fixture fills just the
    // averaged levels and no single positions.
    m_dlg.m_Record.Calculate();
    m_dlg.m_Record.m_UsePositions = 1; // named as evaluated per position
    m_dlg.CreateReport(Path("Wand.htm").c_str());
    CReportDocument doc;
    // The data file has a fixed name and lies in the folder of the page, so a second report in the
    // same folder would replace it.
    doc.Read(Path("report.data").c_str(), "");
    EXPECT_STREQ(doc.m_outputFile, "Wand_Report_ISO16283_1.pdf");
    EXPECT_STREQ(doc.m_plotFile, "Wand_NormSchallpegeldiffernz.png");
    EXPECT_STREQ(doc.m_resultBox, "Bewertung nach ISO 717-1  R'w (C;Ctr): 53 (-2;-5)dB");
    ASSERT_EQ(doc.m_col1Data.GetSize(), 16);
    ASSERT_EQ(doc.m_col2Data.GetSize(), 16);
    EXPECT_STREQ(doc.m_col1Data[0], "100");
    EXPECT_STREQ(doc.m_col1Data[15], "3150");
    CString first;
    // The column holds text with one decimal, so the expected value is formatted the same way
    // instead of being compared as a number.
    first.Format("%.1f", m_dlg.m_Record.m_Result[0]);
    EXPECT_STREQ(doc.m_col2Data[0], first);
    ASSERT_GE(doc.m_lines.GetSize(), 3);
    EXPECT_STREQ(doc.m_description[1], "Fläche der Trennwand");
    EXPECT_STREQ(doc.m_lines[1], "12.0m²");
    EXPECT_STREQ(doc.m_lines[2], "50.0m³");

    const std::string batch = Read(Path("test.bat"));
    const std::string program = std::string(GetModuleFolder()) + "/leafrend";
    // Both paths are quoted, so a folder with a blank in its name remains one argument.
    EXPECT_EQ(batch, "\"" + program + "\" \"" + Path("report.data") + "\"");
}

TEST_F(SoundInsulationReport, PdfReportDataOfTheModes) {
    SetDefaultLanguageCode(0);
    CBuildingAcousticsRecord& r = m_dlg.m_Record;
    r.m_Rating = 54;
    r.m_C = -1.2;
    r.m_Ctr = -4.6;
    r.m_CExt = -0.6;
    r.m_CtrExt = -7.9;
    r.m_FrequencyRangeMode = 1;
    r.m_ExtBandCount = 21;
    for (int i = 0; i < 21; i++) {
        // Exact band centres, ten to a decade: i = 0 is 50 Hz and i = 20 is 50 * 10^2 = 5000 Hz.
        // The results run from 40 to 60 dB, so the last row must read 60.0.
        r.m_ExtFrequency[i] = 50 * std::pow(10.0, i / 10.0);
        r.m_ExtResult[i] = 40 + i;
    }
    struct Case {
        int mode, subMode, positions;
        double area;
        const char* title;
        // The line break inside the result box is kept in the data as the two characters backslash
        // and n, hence the doubled backslash in these strings.
        const char* box;
        const char* areaRow;
    } cases[] = {
        {1, 0, 1, 12, "Report Air sound insulation ISO 16283-1",
         "weighting to ISO 717-1  D'w (C;Ctr): 54 (-1;-5)dB\\n(C_50_5000;Ctr_50_5000): (-1;-8)dB", "12.0m²"},
        {1, 1, 0, 1.875, "Report Air sound insulation ISO 140-4",
         "Sound insulation ISO 717-1  Rw1.9 (C;Ctr): 54 (-1;-5)dB\\n(C_50_5000;Ctr_50_5000): (-1;-8)dB", "1.9m²"},
        {2, 0, 0, 12, "Report Impact level ISO 140-7", "Impact level ISO 717-2  L'n,w (C1): 54 (-1)dB\\n(C_50_2500): (-1)dB",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        r.m_Mode = c.mode;
        r.m_SubMode = c.subMode;
        r.m_SubModeReporting = 1;
        r.m_UsePositions = c.positions;
        r.m_WallArea = c.area;
        // Called without Calculate, so the ratings set by hand above reach the data file
        // unchanged.
        m_dlg.CreatePdfDocument(m_dir.c_str());
        CReportDocument doc;
        doc.Read(Path("report.data").c_str(), "");
        EXPECT_STREQ(doc.m_title, c.title);
        ASSERT_EQ(doc.m_col1Data.GetSize(), 21);
        EXPECT_STREQ(doc.m_col1Data[0], "50");
        EXPECT_STREQ(doc.m_col1Data[20], "5000");
        EXPECT_STREQ(doc.m_col2Data[20], "60.0");
        // Impact reports have no area row to compare, which their nullptr marks. The window area
        // of 1.875 m² is printed as 1.9 m².
        if (c.areaRow) {
            EXPECT_STREQ(doc.m_description[1], c.subMode == 1 ? "Area of window" : "Area of partition wall");
            EXPECT_STREQ(doc.m_lines[1], c.areaRow);
        }
        if (c.mode == 1 && c.subMode == 0)
            EXPECT_NE(std::string(doc.m_resultBox).find("\\n(C_50_5000;Ctr_50_5000): (-1;-8)dB"), std::string::npos);
        else
            EXPECT_STREQ(doc.m_resultBox, c.box);
    }
}

// The program is started from an argument vector: a report folder with a quote and a blank in its name
// still gets its PDF.
TEST_F(SoundInsulationReport, PdfProgramMakesThePdf) {
    const std::string folder = Path("Bau \"A\" 1");
    fs::create_directories(folder);
    CBuildingAcousticsRecord& r = m_dlg.m_Record;
    r.Calculate();
    r.m_UsePositions = 1;
    // The chart the PDF shows; any band chart serves here.
    CLevelResultArray levels;
    levels.Add(r.m_RXLevel);
    CSoundInsulationDlg::CreateLevelChartPNG((folder + "/plot.png").c_str(), levels, LEVEL_BANDS_THIRD_OCTAVE, 50,
                                             5000);
    // CreateReport would set these two names. Here they are given by hand, without a path, and are
    // taken relative to the folder handed to CreatePdfDocument.
    m_dlg.m_PlotFile = "plot.png";
    m_dlg.m_PdfFile = "Wand.pdf";
    m_dlg.CreatePdfDocument(folder.c_str());
    const std::string pdf = folder + "/Wand.pdf";
    // The PDF program runs on its own, so the test polls for its file, 600 times 50 ms or 30
    // seconds at the longest.
    for (int i = 0; i < 600 && !fs::exists(pdf); i++)
        usleep(50000);
    ASSERT_TRUE(fs::exists(pdf));
    usleep(500000); // the program may still be writing
    const std::string text = Path("pdf.txt");
    // Single quotes keep the shell from reading the double quotes and the blank in the folder
    // name.
    const std::string command = "pdftotext '" + pdf + "' '" + text + "'";
    ASSERT_EQ(system(command.c_str()), 0);
    EXPECT_NE(Read(text).find("53 (-2;-5)dB"), std::string::npos);
}

TEST_F(SoundInsulationReport, PageOfTheDialogBecomesAPdfWithItsOwnChart) {
    const std::string folder = Path("Bericht");
    fs::create_directories(folder);
    m_dlg.m_Record.Calculate();
    // Unlike the test before, nothing is prepared by hand: this one call has to draw the chart,
    // write the data and start the PDF program.
    m_dlg.CreateReport((folder + "/Wand.htm").c_str());
    EXPECT_EQ(Read(folder + "/Wand_NormSchallpegeldiffernz.png").rfind("\x89PNG", 0), 0u);
    const std::string pdf = folder + "/Wand_Report_ISO140_4.pdf";
    for (int i = 0; i < 600 && !fs::exists(pdf); i++)
        usleep(50000);
    ASSERT_TRUE(fs::exists(pdf));
    usleep(500000); // the program may still be writing
    const std::string text = Path("page.txt");
    const std::string command = "pdftotext '" + pdf + "' '" + text + "'";
    ASSERT_EQ(system(command.c_str()), 0);
    EXPECT_NE(Read(text).find("53 (-2;-5)dB"), std::string::npos);
}

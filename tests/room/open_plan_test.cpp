#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/framework/edit.h"
#include "platform/framework/headless_ui.h"
#include "room/din3382_3_dlg.h"
#include "room/open_plan_charts.h"
#include "room/open_plan_line.h"
#include "room/spectrum_dlg.h"
#include "tests/room/room_test_env.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void SetPoints(CDoubleArray& d, CDoubleArray& v, std::vector<std::pair<double, double>> points) {
    d.RemoveAll();
    v.RemoveAll();
    for (auto& p : points) {
        d.Add(p.first);
        v.Add(p.second);
    }
}

class RecordingCharts : public COpenPlanChartNeighbour {
public:
    int createDecayChartPNG(CString path, const float*, const float*, int count, CString title) override {
        paths.push_back(path.GetString());
        titles.push_back(title.GetString());
        counts.push_back(count);
        return 1;
    }
    int createSTIChartPNG(CString path, const float*, const float*, int count, CString title) override {
        return createDecayChartPNG(path, nullptr, nullptr, count, title);
    }
    std::vector<std::string> paths, titles;
    std::vector<int> counts;
};

class OpenPlan : public RoomTest {
protected:
    void TearDown() override {
        SetOpenPlanChartNeighbour(nullptr);
        RoomTest::TearDown();
    }
};

} // namespace

TEST_F(OpenPlan, ExampleLinesGiveTheirFourSingleNumbers) {
    CDIN3382_3Dlg dlg;
    dlg.MakeExampleLines();
    ASSERT_EQ(dlg.GetLineCount(), 3);
    EXPECT_EQ(dlg.m_nCurrent, 0);
    struct Expected {
        double d2s, lp4m, rD, rP;
    } expected[3] = {{7.65, 43.0, 10.6, 19.2}, {8.41, 52.2, 16.9, 29.2}, {9.18, 60.8, 23.8, 39.5}};
    for (int r = 0; r < 3; ++r) {
        COpenPlanLine& line = *dlg.GetLine(r);
        line.Evaluate("", "");
        EXPECT_NEAR(line.m_D2S, expected[r].d2s, 0.005) << r;
        EXPECT_NEAR(line.m_Lp4m, expected[r].lp4m, 0.05) << r;
        EXPECT_NEAR(line.m_rD, expected[r].rD, 0.05) << r;
        EXPECT_NEAR(line.m_rP, expected[r].rP, 0.05) << r;
    }
    const COpenPlanLine& first = *dlg.GetLine(0);
    EXPECT_NEAR(first.m_dLevelSlope, -11.03, 0.005);
    EXPECT_NEAR(first.m_dSTISlope, -0.0348, 0.00005);
    EXPECT_NEAR(first.m_dSTIIntercept, 0.868, 0.0005);
}

TEST_F(OpenPlan, TwoPointLinesGiveExactFigures) {
    COpenPlanLine line;
    SetPoints(line.m_LevelDistance, line.m_Level, {{2, 50}, {4, 44}});
    SetPoints(line.m_STIDistance, line.m_STI, {{1, 0.80}, {11, 0.30}});
    line.Evaluate("", "");
    EXPECT_NEAR(line.m_D2S, 6.0, 1e-12);
    EXPECT_NEAR(line.m_Lp4m, 44.0, 1e-12);
    EXPECT_NEAR(line.m_dSTISlope, -0.05, 1e-12);
    EXPECT_NEAR(line.m_dSTIIntercept, 0.85, 1e-12);
    EXPECT_NEAR(line.m_rD, 7.0, 1e-9);
    EXPECT_NEAR(line.m_rP, 13.0, 1e-9);
}

TEST_F(OpenPlan, FewerThanTwoDistinctDistancesGiveNotANumberKeptThroughAFile) {
    const std::vector<std::vector<std::pair<double, double>>> cases = {
        {}, {{3, 40}}, {{3, 40}, {3, 41}, {3, 42}}, {{0.7, 40}, {0.7, 38}}};
    for (const auto& points : cases) {
        COpenPlanLine line;
        SetPoints(line.m_LevelDistance, line.m_Level, points);
        SetPoints(line.m_STIDistance, line.m_STI, points);
        line.Evaluate("", "");
        EXPECT_TRUE(std::isnan(line.m_D2S)) << points.size();
        EXPECT_TRUE(std::isnan(line.m_Lp4m));
        EXPECT_TRUE(std::isnan(line.m_rD));
        EXPECT_TRUE(std::isnan(line.m_rP));
        const CString path = Path("nan.DIN3382_3").c_str();
        line.Save(path, "Line 0");
        COpenPlanLine back;
        back.Load(path, "Line 0");
        EXPECT_TRUE(std::isnan(back.m_rD));
        EXPECT_EQ(back.m_Level.GetSize(), static_cast<int>(points.size()));
    }
    // A distance of 0 or less from a file is taken as it is: no crash, no finite level figures.
    COpenPlanLine line;
    SetPoints(line.m_LevelDistance, line.m_Level, {{0, 50}, {-2, 44}, {4, 40}});
    line.Evaluate("", "");
    EXPECT_FALSE(std::isfinite(line.m_D2S));
}

TEST_F(OpenPlan, SpeechLevelOfTheReferenceIsTheWeightedSpeechSpectrum) {
    const double reference[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_NEAR(SpeechLevelAFromAttenuation(reference, reference), 57.4, 0.05);
    double half[7];
    for (int k = 0; k < 7; ++k)
        half[k] = reference[k] / 2.0;
    EXPECT_NEAR(SpeechLevelAFromAttenuation(half, reference), 57.4 + 20.0 * std::log10(2.0), 0.05);
}

TEST_F(OpenPlan, NewAndDeleteLines) {
    CDIN3382_3Dlg dlg;
    ASSERT_EQ(dlg.GetLineCount(), 1); // the dialog starts with one empty line
    COpenPlanLine* only = dlg.GetLine(0);
    dlg.DeleteCurrentLine();
    EXPECT_EQ(dlg.GetLineCount(), 1);
    EXPECT_EQ(dlg.GetLine(0), only);
    dlg.AddLine();
    dlg.AddLine();
    EXPECT_EQ(dlg.m_nCurrent, 2);
    COpenPlanLine* third = dlg.GetLine(2);
    dlg.m_nCurrent = 1;
    dlg.DeleteCurrentLine();
    EXPECT_EQ(dlg.GetLineCount(), 2);
    EXPECT_EQ(dlg.GetLine(1), third);
    EXPECT_EQ(dlg.m_nCurrent, 0);
}

TEST_F(OpenPlan, SaveAndLoadTheExampleLines) {
    CDIN3382_3Dlg dlg;
    dlg.MakeExampleLines();
    const CString path = Path("lines.DIN3382_3").c_str();
    dlg.SaveLines(path, "");
    const std::string text = ReadAll(path.GetString());
    EXPECT_EQ(text.find("Number of lines=3"), text.find("Number of lines"));
    EXPECT_LT(text.find("Number of lines"), text.find("[Line 0]"));
    EXPECT_NE(text.find("[Line 2]"), std::string::npos);
    EXPECT_EQ(text.find("[Line 3]"), std::string::npos);

    CDIN3382_3Dlg loaded;
    loaded.LoadLines(path, "");
    ASSERT_EQ(loaded.GetLineCount(), 3);
    EXPECT_EQ(loaded.m_nCurrent, 0);
    for (int r = 0; r < 3; ++r) {
        const COpenPlanLine &a = *dlg.GetLine(r), &b = *loaded.GetLine(r);
        ASSERT_EQ(a.m_Level.GetSize(), b.m_Level.GetSize());
        ASSERT_EQ(a.m_STI.GetSize(), b.m_STI.GetSize());
        for (int i = 0; i < a.m_Level.GetSize(); ++i) {
            EXPECT_NEAR(a.m_Level[i], b.m_Level[i], 1e-9);
            EXPECT_NEAR(a.m_LevelDistance[i], b.m_LevelDistance[i], 1e-9);
        }
        for (int i = 0; i < a.m_STI.GetSize(); ++i) {
            EXPECT_NEAR(a.m_STI[i], b.m_STI[i], 1e-9);
            EXPECT_NEAR(a.m_STIDistance[i], b.m_STIDistance[i], 1e-9);
        }
    }

    // In a named section the lines go below it.
    dlg.SaveLines(Path("named.ini").c_str(), "Office");
    const std::string named = ReadAll(Path("named.ini"));
    EXPECT_NE(named.find("[Office]"), std::string::npos);
    EXPECT_NE(named.find("[Office.Line 1]"), std::string::npos);
    CDIN3382_3Dlg fromNamed;
    fromNamed.LoadLines(Path("named.ini").c_str(), "Office");
    EXPECT_EQ(fromNamed.GetLineCount(), 3);
}

TEST_F(OpenPlan, LineCountsOfAFileAreBelievedOnlyAsFarAsItsSections) {
    struct Case {
        const char* count;
        int sections;
        int loaded;
    } cases[] = {{"0", 2, 0}, {"-5", 2, 0}, {"2147483647", 2, 2}, {"2", 3, 2}, {"x", 1, 0}};
    for (const Case& c : cases) {
        const std::string path = Path("count.DIN3382_3");
        {
            std::ofstream out(path);
            out << "[]\nNumber of lines=" << c.count << "\n";
            for (int i = 0; i < c.sections; ++i)
                out << "[Line " << i
                    << "]\nLevel dB.Cnt=1\nLevel dB.1=40\nLevel distance.Cnt=1\nLevel distance.1=2\n";
        }
        CDIN3382_3Dlg dlg;
        dlg.LoadLines(path.c_str(), "");
        EXPECT_EQ(dlg.GetLineCount(), c.loaded) << c.count;
        EXPECT_EQ(dlg.m_nCurrent, c.loaded ? 0 : -1);
    }
    CDIN3382_3Dlg missing;
    missing.LoadLines(Path("none.DIN3382_3").c_str(), "");
    EXPECT_EQ(missing.GetLineCount(), 0);
}

TEST_F(OpenPlan, ReportHasAHeadingAndTwoChartsPerLine) {
    RecordingCharts charts;
    SetOpenPlanChartNeighbour(&charts);
    CDIN3382_3Dlg dlg;
    dlg.MakeExampleLines();
    const std::string page = Path("report.html");
    dlg.WriteReport(page.c_str());
    const std::string text = ReadAll(page);
    EXPECT_NE(text.find("<TITLE>DIN3382-3</TITLE>"), std::string::npos);
    EXPECT_NE(text.find("<h1>DIN3382-3</h1>"), std::string::npos);
    size_t at = 0;
    for (int i = 1; i <= 3; ++i) {
        const std::string h2 = "<h2>Linie " + std::to_string(i) + "</h2>";
        at = text.find(h2, at);
        ASSERT_NE(at, std::string::npos) << h2;
        const size_t level = text.find("<h2>Pegelabnahme</h2>", at);
        const size_t sti = text.find("<h2>Sprachverständlichkeit</h2>", at);
        EXPECT_LT(level, sti);
        EXPECT_NE(text.find("DIN3382_3_level_line" + std::to_string(i) + ".png", at), std::string::npos);
        EXPECT_NE(text.find("DIN3382_3_STI_line" + std::to_string(i) + ".png", at), std::string::npos);
    }
    ASSERT_EQ(charts.paths.size(), 6u);
    EXPECT_EQ(charts.paths[0], Path("DIN3382_3_level_line1.png"));
    EXPECT_EQ(charts.paths[5], Path("DIN3382_3_STI_line3.png"));
    EXPECT_EQ(charts.titles[0], "Pegel");
    EXPECT_EQ(charts.titles[1], "STI");
    EXPECT_EQ(charts.counts[0], 9);
    EXPECT_EQ(charts.counts[1], 10);
    // The figures were computed for the report.
    EXPECT_NEAR(dlg.GetLine(0)->m_rD, 10.6, 0.05);
}

TEST_F(OpenPlan, EditingALineDropsRowsWithoutAPositiveDistance) {
    CDIN3382_3Dlg dlg;
    SetPoints(dlg.GetLine(0)->m_LevelDistance, dlg.GetLine(0)->m_Level, {{1, 60}, {2, 55}, {4, 49}});
    PushDialogScript([](CDialog& d) {
        auto& s = static_cast<CSpectrumDlg&>(d);
        EXPECT_EQ(s.GetRowCount(), 22);
        EXPECT_EQ(s.m_Title, "Linie 1");
        ASSERT_NE(s.GetFrequencyEdit(0), nullptr);
        s.GetFrequencyEdit(1)->SetWindowText("0"); // dropped
        s.GetFrequencyEdit(3)->SetWindowText("8"); // a new point
        s.GetLevelEdit(3)->SetWindowText("43.5");
        s.GetFrequencyEdit(4)->SetWindowText("-1"); // dropped
        s.GetLevelEdit(4)->SetWindowText("40");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_TRUE(dlg.EditCurrentLine(false));
    const COpenPlanLine& line = *dlg.GetLine(0);
    ASSERT_EQ(line.m_LevelDistance.GetSize(), 3);
    EXPECT_DOUBLE_EQ(line.m_LevelDistance[0], 1.0);
    EXPECT_DOUBLE_EQ(line.m_LevelDistance[1], 4.0);
    EXPECT_DOUBLE_EQ(line.m_LevelDistance[2], 8.0);
    EXPECT_DOUBLE_EQ(line.m_Level[2], 43.5);

    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    EXPECT_FALSE(dlg.EditCurrentLine(true));
    EXPECT_EQ(dlg.GetLine(0)->m_STI.GetSize(), 0);
}

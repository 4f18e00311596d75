// The reverberation chart with the DIN 18041 limits against a view that notes the remote commands and
// overlays it is sent: the overlays' names, points and scale, the axis ranges, the occupied-room times,
// the picture and the page; and the PDF link line, and the installed blocks behind the room windows'
// report functions.
#include "room_projects/din18041_reverb_chart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/folder_tree.h"
#include "common/html_writer.h"
#include "remote/remote_command.h"
#include "room/din18041_limits.h"
#include "room/reverb_results.h"
#include "room/windows/reverb_report.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/report_pdf_link.h"
#include "room_projects/reverb_band_tables.h"
#include "settings/report_curve_record.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"

namespace live_view {
// The fixture's frame class, named where its runtime class is declared.
inline CRuntimeClass* FrameClass() {
    // Frame is reachable here because the fixture's own namespace is reopened; the test's document
    // template below needs this class.
    return RUNTIME_CLASS(Frame);
}
} // namespace live_view

namespace {

// A copy of one overlay message. Name and points are copied while the message is being handled,
// because the record reaches the view as a bare pointer and the tests look at it after the drawing
// has returned.
struct SentOverlay {
    int slot;
    std::string name;
    double dbFactor;
    std::vector<float> x, y;
};

// A measurement view that notes every remote command and overlay record before handling it.
class ScriptedView : public CSndView {
    // The document template creates the view from its runtime class, so the class must be
    // dynamically creatable; no test constructs it directly.
    DECLARE_DYNCREATE(ScriptedView)
public:
    // Static because the framework creates the view and tests have no say in its construction. The
    // lists therefore outlive a test, and SetUp has to empty them.
    static std::vector<std::vector<double>> s_commands; // code, then the three float arguments
    static std::vector<SentOverlay> s_overlays;

protected:
    // Reads the command from the view's own m_RCs, not from the message parameters, and notes it
    // before the base handler runs. The list thus keeps the order of arrival even if handling one
    // command brings in another.
    afx_msg LRESULT OnNotedRemote(WPARAM w, LPARAM l) {
        const CRemoteCommand& c = m_RCs;
        s_commands.push_back(
            {static_cast<double>(c.m_nCommand), c.FloatArg(0), c.FloatArg(1), c.FloatArg(2)});
        return OnRemoteCMD(w, l);
    }
    afx_msg LRESULT OnNotedOverlay(WPARAM w, LPARAM l) {
        // The overlay message carries the address of its record in the first parameter.
        const auto* r = reinterpret_cast<const CReportCurveRecord*>(w);
        SentOverlay o{r->m_word, r->name.GetString(), r->dbFactor, {}, {}};
        for (int i = 0; i < r->points.count; ++i) {
            // A record may come without x values; -1 is noted then, which no band centre can be,
            // so a comparison of frequencies fails visibly.
            o.x.push_back(r->points.xValues ? r->points.xValues[i] : -1.0f);
            o.y.push_back(r->points.yValues[i]);
        }
        s_overlays.push_back(o);
        // The real handler still runs, so the view's own overlay count changes as it would outside
        // the test.
        return OnOverlayMessage(w, l);
    }
    DECLARE_MESSAGE_MAP()
};

// The two map entries are found before those of CSndView. Without the explicit calls to the base
// handlers above, the view would note the messages but no longer act on them.
IMPLEMENT_DYNCREATE(ScriptedView, CSndView)
BEGIN_MESSAGE_MAP(ScriptedView, CSndView)
ON_MESSAGE(WM_VIEW_REMOTE_CMD, OnNotedRemote)
ON_MESSAGE(WM_VIEW_OVERLAY, OnNotedOverlay)
END_MESSAGE_MAP()
std::vector<std::vector<double>> ScriptedView::s_commands;
std::vector<SentOverlay> ScriptedView::s_overlays;

// Stands in for the view's sleep function. It ignores the requested time and waits 50
// microseconds, which keeps the tests quick but still lets other threads run.
void ShortSleep(DWORD) {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Third-octave centres that reach past the 63 to 8000 Hz of the default limits at both ends, so
// the cut is visible. The tests index into it: 4 is 125 Hz, 13 is 1000 Hz, 20 is 5000 Hz and 21 is
// 6300 Hz.
const double kCentres[] = {50,  63,   80,   100,  125,  160,  200,  250,  315,  400,  500,  630,
                           800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};

// Fixture with one document whose view is a ScriptedView. Channel 0 holds a hand-made
// reverberation result, and the report folder lies in a temporary directory. Draw runs the chart
// once, after which First and IndexOf search the noted commands.
class ReverbChart : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        GetAppFolderTree().SetRootPath(root.path().c_str());
        GetAppFolderTree().CreateFolders();
        // The sleep function is a static of the view class, so the old one is kept here and put
        // back in TearDown for the tests that follow.
        savedSleep = CSndView::s_pfnRCSleep;
        CSndView::s_pfnRCSleep = &ShortSleep;
        // The template has to exist before NewDocument, which takes its view class from it.
        tpl = std::make_unique<CMultiDocTemplate>(11, RUNTIME_CLASS(CSndDoc), live_view::FrameClass(),
                                                  RUNTIME_CLASS(ScriptedView));
        NewDocument(1);
        view = ViewOf(0);
        ASSERT_NE(view, nullptr);
        report = root.path() + "/report";
        std::filesystem::create_directories(report);
        view->m_strReportFolder = report.c_str();
        CReverb_results& r = view->m_pReverbResults[0];
        r.thirdOctaveBands = static_cast<int>(std::size(kCentres));
        for (int i = 0; i < r.thirdOctaveBands; ++i) {
            r.oct3Fcenter[i] = static_cast<float>(kCentres[i]);
            // T20 is 0.8 s and RT60 0.7 s, so a test can tell which of the two a value was
            // computed from.
            r.oct3T20[i] = 0.8f;
            r.oct3RT60[i] = kCentres[i] == 125 ? 2.5f : 0.7f;
        }
        // Starts as 1 so that a drawing without occupied times has to reset it visibly.
        r.occupied = 1;
        settings.m_dMinFrequency = 100.0;
        settings.m_dMaxFrequency = 5000.0;
        settings.m_din18041.m_show = 1; // the rest at its defaults
        // Emptied last, so that whatever the creation of the document sent is not counted as part
        // of the chart.
        ScriptedView::s_commands.clear();
        ScriptedView::s_overlays.clear();
    }
    void TearDown() override {
        CSndView::s_pfnRCSleep = savedSleep;
        live_view::Fixture::TearDown();
    }
    // Draws channel 0 into a fresh page and returns its text. The page is closed before it is read
    // back, so that everything written is in the file.
    std::string Draw() {
        CHtmlWriter page;
        page.m_path = (report + "/page.htm").c_str();
        EXPECT_EQ(page.Open(), 1);
        DrawRT60PlotDIN18041(*view, page, 0, settings);
        page.Close();
        return ReadFile(report + "/page.htm");
    }
    // The float arguments of the first command of that code; empty when none was sent.
    static std::vector<double> First(int code) {
        for (const auto& c : ScriptedView::s_commands)
            if (static_cast<int>(c[0]) == code)
                return c;
        return {};
    }
    // Position of the first command of that code in the order of arrival, or -1 when none came.
    // Tests compare two positions to check which command went first.
    static int IndexOf(int code) {
        for (size_t i = 0; i < ScriptedView::s_commands.size(); ++i)
            if (static_cast<int>(ScriptedView::s_commands[i][0]) == code)
                return static_cast<int>(i);
        return -1;
    }

    TempDir root{"reverb-chart-"};
    std::string report;
    CWizardReverb_settings settings;
    CSndView* view = nullptr;
    void (*savedSleep)(DWORD) = nullptr;
};

} // namespace

// With default limits, both overlays, the ranges, the picture and the page are checked from a
// single drawing.
TEST_F(ReverbChart, TheLimitsGoToTheViewAsTwoNamedOverlaysAndThePictureIntoThePage) {
    const CDIN18041_limits& din = settings.m_din18041;
    const std::string page = Draw();

    ASSERT_EQ(ScriptedView::s_overlays.size(), 2u);
    const SentOverlay& low = ScriptedView::s_overlays[0];
    const SentOverlay& high = ScriptedView::s_overlays[1];
    EXPECT_EQ(low.slot, 0);
    EXPECT_EQ(high.slot, 1);
    EXPECT_EQ(low.name, "min. DIN18041:2016 A3:Unterricht/Kommunikation ");
    EXPECT_EQ(high.name, "max. DIN18041 V=1000m³  ");
    EXPECT_EQ(low.dbFactor, 10.0);
    EXPECT_EQ(high.dbFactor, 10.0);
    // The centres from 63 to 8000 Hz, both limits included, with the limits at each.
    ASSERT_EQ(low.x.size(), 22u);
    EXPECT_EQ(low.x.front(), 63.0f);
    EXPECT_EQ(low.x.back(), 8000.0f);
    double largest = 0.0;
    for (size_t i = 0; i < low.x.size(); ++i) {
        EXPECT_EQ(high.x[i], low.x[i]);
        EXPECT_FLOAT_EQ(low.y[i], static_cast<float>(din.GetMinLimit(low.x[i])));
        EXPECT_FLOAT_EQ(high.y[i], static_cast<float>(din.GetMaxLimit(low.x[i])));
        // Keeps the highest upper limit, needed below to show that the 2.5 s band and not a limit
        // decides the y range.
        largest = std::max(largest, static_cast<double>(high.y[i]));
    }

    EXPECT_EQ(IndexOf(20016), 0); // mode 262 first
    // When the command was not sent, First returns an empty vector and at() throws, so the test
    // fails instead of reading past the end.
    EXPECT_EQ(First(20016).at(1), 262.0);
    // The x range is the evaluation range widened by a tenth at each end: 100 Hz becomes 90 and
    // 5000 Hz becomes 5500.
    EXPECT_FLOAT_EQ(First(30000).at(1), 90.0f);
    EXPECT_FLOAT_EQ(First(30000).at(2), 5500.0f);
    // The 125 Hz band's 2.5 s is above every limit: it sets the y range.
    ASSERT_LT(largest, 2.5);
    EXPECT_FLOAT_EQ(First(30001).at(1), 0.0f);
    // The top of the axis is 1.3 times the largest value: 1.3 * 2.5 s = 3.25 s.
    EXPECT_FLOAT_EQ(First(30001).at(2), static_cast<float>(1.3 * 2.5));
    // The overlays go after the picture.
    ASSERT_GE(IndexOf(15), 0);
    EXPECT_GT(IndexOf(100002), IndexOf(15));
    // Two overlays were sent, yet none is left in the view once the chart is done.
    EXPECT_EQ(view->GetOverlayCount(), 0);

    EXPECT_TRUE(std::filesystem::exists(report + "/reverb.png"));
    EXPECT_TRUE(Has(page, "<BR>\n<BR>\n<IMG SRC=\"reverb.png\" ALIGN=center>\n<HR>\n")) << page;
    EXPECT_TRUE(Has(page, "<h2>DIN18041:2016</h2>")) << page;
    EXPECT_EQ(view->m_pReverbResults[0].occupied, 0);
}

TEST_F(ReverbChart, WithoutTheLimitsNoOverlayIsSentAndTheBandsSetTheRange) {
    settings.m_din18041.m_show = 0;
    // Removes the 2.5 s peak, which leaves 5000 Hz as the largest band inside the range.
    view->m_pReverbResults[0].oct3RT60[4] = 0.7f;  // 125 Hz as the others
    view->m_pReverbResults[0].oct3RT60[20] = 3.0f; // 5000 Hz: inside the evaluation range
    view->m_pReverbResults[0].oct3RT60[21] = 9.0f; // 6300 Hz: outside it
    const std::string page = Draw();
    EXPECT_TRUE(ScriptedView::s_overlays.empty());
    // 1.3 * 3.0 s = 3.9 s. Had the 6300 Hz band counted, the top would be 1.3 * 9.0 s = 11.7 s.
    EXPECT_FLOAT_EQ(First(30001).at(2), static_cast<float>(1.3 * 3.0));
    EXPECT_TRUE(Has(page, "reverb.png"));
}

TEST_F(ReverbChart, NoCentreInTheLimitsRangeGivesOnePointAt1000Hz) {
    settings.m_din18041.m_din2016.m_roomGroup = CDIN18041_2016::kGroupB;
    settings.m_din18041.m_din2016.m_roomType = 0; // B1: no frequency range
    Draw();
    ASSERT_EQ(ScriptedView::s_overlays.size(), 2u);
    for (const SentOverlay& o : ScriptedView::s_overlays) {
        // Comparing whole vectors also catches surplus points. The single point at 1000 Hz with 0
        // s keeps an overlay from being sent empty.
        EXPECT_EQ(o.x, std::vector<float>{1000.0f}) << o.name;
        EXPECT_EQ(o.y, std::vector<float>{0.0f}) << o.name;
    }
    // rfind with position 0 matches at the very start or not at all, so the prefix is checked and
    // the rest of the name left open.
    EXPECT_EQ(ScriptedView::s_overlays[0].name.rfind("min. DIN18041:2016 B1:", 0), 0u);
}

TEST_F(ReverbChart, Version2004NamesItsRoomTypeAndTheOccupiedTimesComeOnlyWith2016Mode2) {
    settings.m_din18041.m_version = CDIN18041_limits::kVersion2004;
    settings.m_din18041.m_din2004.m_roomType = 1;
    // Set on the 2016 record while version 2004 is chosen: the first drawing must ignore it and
    // leave occupied at 0.
    settings.m_din18041.m_din2016.m_persons = 2;
    Draw();
    ASSERT_EQ(ScriptedView::s_overlays.size(), 2u);
    EXPECT_EQ(ScriptedView::s_overlays[0].name,
              "min. DIN18041:2004 " +
                  std::string(settings.m_din18041.m_din2004.GetRoomTypeName().GetString()) + " ");
    EXPECT_EQ(view->m_pReverbResults[0].occupied, 0);

    settings.m_din18041.m_version = CDIN18041_limits::kVersion2016;
    CDIN18041_2016& din = settings.m_din18041.m_din2016;
    din.m_personCounts[0] = 40;
    Draw();
    const CReverb_results& r = view->m_pReverbResults[0];
    EXPECT_EQ(r.occupied, 1);
    for (int i = 0; i < r.thirdOctaveBands; ++i)
        EXPECT_FLOAT_EQ(r.oct3RT60Occupied[i],
                        static_cast<float>(din.OccupiedReverbTime(0.8, r.oct3Fcenter[i])));
    EXPECT_LT(r.oct3RT60Occupied[13], 0.79f); // 1000 Hz: the persons' absorption shortens it
}

TEST_F(ReverbChart, APauseThatStopsRemovesTheOverlaysAndWritesNoPicture) {
    CHtmlWriter page;
    page.m_path = (report + "/page.htm").c_str();
    ASSERT_EQ(page.Open(), 1);
    int waits = 0;
    // Goes on after the first wait and stops at the second. The lambda captures nothing, so that
    // it converts to a plain function pointer; the counter travels through the context argument.
    auto pause = [](void* context, int) { return ++*static_cast<int*>(context) < 2; };
    DrawRT60PlotDIN18041Paused(*view, page, 0, settings, pause, &waits);
    page.Close();
    // Both overlays had been sent before the stop, so the early end still has to clear them:
    // command 100002 goes out although command 15 for the picture does not.
    EXPECT_EQ(ScriptedView::s_overlays.size(), 2u);
    EXPECT_GE(IndexOf(100002), 0);
    EXPECT_EQ(IndexOf(15), -1);
    EXPECT_FALSE(Has(ReadFile(report + "/page.htm"), "reverb.png"));
    // A channel the view does not have: nothing happens.
    ScriptedView::s_commands.clear();
    CHtmlWriter other;
    DrawRT60PlotDIN18041(*view, other, 64, settings);
    DrawRT60PlotDIN18041(*view, other, -1, settings);
    EXPECT_TRUE(ScriptedView::s_commands.empty());
}

TEST_F(ReverbChart, InstalledBlocksStandBehindTheRoomWindowsReportFunctions) {
    // The settings record is shared by all tests; a fresh one brings back the default PDF name
    // expected below.
    GetRoomReverbSettings() = CWizardReverb_settings();
    CHtmlWriter page;
    page.m_path = (report + "/blocks.htm").c_str();
    ASSERT_EQ(page.Open(), 1);
    CString thirds, band, octaves;
    // Without blocks: no PDF link, no plain band table.
    CReverbReport::WritePdfLink(page);
    CReverbReport::WriteBandTables(*view, page, 0, settings, thirds, band, octaves, false);
    EXPECT_TRUE(band.IsEmpty());
    // A channel beyond the view's 64 results: nothing read, nothing written.
    thirds = "old";
    CReverbReport::WriteBandTables(*view, page, 64, settings, thirds, band, octaves, false);
    EXPECT_TRUE(thirds.IsEmpty());
    ScriptedView::s_commands.clear();
    // This pause always goes on, so the silence can come only from the channel number.
    DrawRT60PlotDIN18041(*view, page, 64, settings, [](void*, int) { return true; }, nullptr);
    EXPECT_TRUE(ScriptedView::s_commands.empty());

    const CReverbReportBlocks blocks = {&WriteReverbBandTables, &WriteReverbBandTablesOfResults,
                                        &DrawRT60PlotDIN18041Paused, &WriteReportPdfLink,
                                        &WriteRT60BandCsvFiles};
    // The blocks are handed over by address and taken back with nullptr before the local variable
    // goes. No ASSERT stands between the two calls, since its early return would leave the pointer
    // installed.
    SetReverbReportBlocks(&blocks);
    // Splits the page in two: the PDF link must be missing before this mark and present after it.
    page.WriteLine("<!-- installed -->");
    CReverbReport::WritePdfLink(page);
    CReverbReport::WriteBandTables(*view, page, 0, settings, thirds, band, octaves, false);
    SetReverbReportBlocks(nullptr);
    page.Close();

    EXPECT_EQ(band, MakeRT60BandTable(view->m_pReverbResults[0], 3));
    const std::string text = ReadFile(report + "/blocks.htm");
    const size_t installed = text.find("<!-- installed -->");
    ASSERT_NE(installed, std::string::npos);
    EXPECT_FALSE(Has(text.substr(0, installed), "Report_DIN3382.pdf"));
    EXPECT_TRUE(
        Has(text.substr(installed), "<BR>\n<a href=\"Report_DIN3382.pdf\">Results as PDF file</a>\n"));
    EXPECT_TRUE(std::filesystem::exists(report + "/RT60(T20)_octave_3.csv"));
}

TEST_F(ReverbChart, ThePdfLinkNamesTheWizardsPdfReportEscaped) {
    GetRoomReverbSettings() = CWizardReverb_settings();
    GetRoomReverbSettings().m_strPdfReport = "Bericht \"A\".pdf";
    CHtmlWriter page;
    page.m_path = (report + "/link.htm").c_str();
    ASSERT_EQ(page.Open(), 1);
    WriteReportPdfLink(page);
    page.Close();
    // Restored before the check so that later tests do not find this name in the shared record.
    GetRoomReverbSettings() = CWizardReverb_settings();
    EXPECT_TRUE(Has(ReadFile(report + "/link.htm"),
                    "<BR>\n<a href=\"Bericht &quot;A&quot;.pdf\">Results as PDF file</a>\n"));
}

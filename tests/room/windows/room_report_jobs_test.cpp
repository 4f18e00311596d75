// The band report and the octave decay overlays on the view's control thread: the bands they cover, the
// figures of each band, the files of the report and a cancelled folder choice.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/wavwrite.h"
#include "common/folder_tree.h"
#include "platform/framework/headless_ui.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/windows/room_report_jobs.h"
#include "room/wizard_reverb_settings.h"
#include "settings/view_settings.h"
#include "tests/room/room_signals.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"

namespace {

void ShortSleep(DWORD) {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class ReportJobs : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        // The view's screenshots pass through the remote-command folder of the tree.
        GetAppFolderTree().SetRootPath(dir.path().c_str());
        GetAppFolderTree().CreateFolders();
        reverb.m_dMinFrequency = 20.0;
        reverb.m_dMaxFrequency = 20000.0;
        reverb.m_dTimeWindow = 0.0;
        SetViewImpulseNeighbour(&plugIn);
        SetViewRoomNeighbour(&jobs);
        savedSleep = CRoomReportJobs::s_pfnSleep;
        CRoomReportJobs::s_pfnSleep = &ShortSleep;
        savedRCSleep = CSndView::s_pfnRCSleep;
        CSndView::s_pfnRCSleep = &ShortSleep;
        SetFolderBrowseResponder([this](const FolderBrowseRequest&) {
            FolderBrowseAnswer a;
            a.ok = !folder.empty();
            a.path = folder.c_str();
            return a;
        });
        NewDocument(1);
        view = ViewOf(0);
    }
    void TearDown() override {
        SetFolderBrowseResponder(nullptr);
        CRoomReportJobs::s_pfnSleep = savedSleep;
        CSndView::s_pfnRCSleep = savedRCSleep;
        SetViewRoomNeighbour(nullptr);
        SetViewImpulseNeighbour(nullptr);
        live_view::Fixture::TearDown();
    }
    void Load(const std::vector<float>& x, double fs) {
        const std::string path = dir.path() + "/r.wav";
        Cwavwrite w;
        w.setFormatPCM();
        w.setMono();
        w.m_bits = 32;
        w.setFormatFloat32();
        w.m_inputRate = fs;
        ASSERT_EQ(w.open(path.c_str()), 1);
        for (size_t i = 0; i < x.size(); i += 65536)
            w.write(x.data() + i, static_cast<int>(std::min<size_t>(65536, x.size() - i)));
        w.close();
        ASSERT_EQ(view->LoadImpulseResponseWave(path.c_str(), 1, 0), static_cast<int>(x.size()));
    }
    // Runs the command and draws the view (the refresh ticks) until its job has ended.
    bool Run(UINT command) {
        view->SendMessage(WM_COMMAND, command);
        for (int i = 0; i < 20000 && view->IsControlThreadRunning(); ++i) {
            Advance(10);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        Pump();
        return !view->IsControlThreadRunning();
    }

    TempDir dir{"roomjobs-"};
    std::string folder = dir.path() + "/report";
    CWizardReverb_settings reverb;
    CImpulseResponsePlugIn plugIn{&reverb};
    CRoomReportJobs jobs{&reverb};
    CSndView* view = nullptr;
    void (*savedSleep)(DWORD) = nullptr;
    void (*savedRCSleep)(DWORD) = nullptr;
};

} // namespace

TEST(RoomReportBands, TheFixedTablesInsideTheRangeAndBelowHalfTheSampleRate) {
    double c[64];
    struct Case {
        int kind;
        double fs, fmin, fmax;
        std::vector<double> expected;
    } cases[] = {
        {1, 48000, 500, 2000, {500, 1000, 2000}},
        {3, 48000, 500, 2000, {500, 630, 800, 1000, 1250, 1600, 2000}},
        {1, 8000, 20, 20000, {63, 125, 250, 500, 1000, 2000}},
        {1, 48000, 20, 20000, {63, 125, 250, 500, 1000, 2000, 4000, 8000}},
    };
    for (const Case& k : cases) {
        const int n = CRoomReportJobs::BandCentres(k.kind, k.fs, k.fmin, k.fmax, c, 64);
        EXPECT_EQ(std::vector<double>(c, c + n), k.expected) << k.kind << " " << k.fs;
    }
    EXPECT_EQ(CRoomReportJobs::BandCentres(3, 48000, 20, 20000, c, 64), 31);
}

TEST_F(ReportJobs, BandReportWritesOneSectionPictureAndTablePerOctave) {
    reverb.m_dMinFrequency = 500.0;
    reverb.m_dMaxFrequency = 2000.0;
    Load(DecayingTones(48000, 2.0, 1.0, {500, 1000, 2000}), 48000);
    ASSERT_TRUE(Run(33178));
    const std::string page = ReadAll(folder + "/report.htm");
    int sections = 0;
    for (size_t at = page.find("<h2>Band "); at != std::string::npos; at = page.find("<h2>Band ", at + 1))
        ++sections;
    EXPECT_EQ(sections, 3);
    for (const char* f : {"500", "1000", "2000"})
        EXPECT_NE(page.find(std::string("Band ") + f + "Hz"), std::string::npos) << f;
    EXPECT_NE(page.find("RT60=1.0"), std::string::npos);
    for (const char* file : {"500Hz_1.png", "1000Hz_2.png", "2000Hz_3.png", "Band_500Hz.csv",
                             "Band_1000Hz.csv", "Band_2000Hz.csv"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + file)) << file;
    EXPECT_FALSE(std::filesystem::exists(folder + "/Band_4000Hz.csv"));
    EXPECT_GT(std::filesystem::file_size(folder + "/Band_1000Hz.csv"), 100u);
}

TEST_F(ReportJobs, ThirdOctaveReportCoversSevenBands) {
    reverb.m_dMinFrequency = 500.0;
    reverb.m_dMaxFrequency = 2000.0;
    Load(DecayingTones(48000, 1.5, 1.0, {500, 1000, 2000}), 48000);
    ASSERT_TRUE(Run(32993));
    for (const char* f : {"500", "630", "800", "1000", "1250", "1600", "2000"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/Band_" + f + "Hz.csv")) << f;
    EXPECT_TRUE(std::filesystem::exists(folder + "/630Hz_2.png"));
}

TEST_F(ReportJobs, CancellingTheFolderLeavesTheViewUnchanged) {
    Load(DecayingTones(48000, 1.5, 1.0, {1000}), 48000);
    folder.clear();
    const int mode = view->GetViewMode();
    view->SendMessage(WM_COMMAND, 33178);
    EXPECT_FALSE(view->IsControlThreadRunning());
    EXPECT_EQ(view->GetViewMode(), mode);
    EXPECT_TRUE(view->m_strReportName.IsEmpty());
}

TEST_F(ReportJobs, WithoutAResponseTheReportsSayNoResponse) {
    for (UINT command : {33178u, 32993u, 32997u}) {
        boxes.clear();
        view->SendMessage(WM_COMMAND, command);
        EXPECT_EQ(boxes.size(), 1u) << command;
        EXPECT_FALSE(view->IsControlThreadRunning());
    }
}

TEST_F(ReportJobs, OctaveOverlaysAreNamedWithTheirBandsReverberationTime) {
    std::vector<float> x = DecayingTones(48000, 4.0, 2.0, {250});
    const std::vector<float> fast = DecayingTones(48000, 4.0, 0.5, {4000});
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += fast[i];
    Load(x, 48000);
    ASSERT_TRUE(Run(32997));
    std::vector<std::string> names;
    for (int k = 0; k < 8; ++k)
        names.push_back(view->m_pSettings->overlays[k].name.GetString());
    EXPECT_EQ(names[2], "250Hz RT60=2.00s ");
    EXPECT_EQ(names[6], "4000Hz RT60=0.50s ");
    EXPECT_EQ(names[0].rfind("63Hz RT60=", 0), 0u);
    EXPECT_EQ(view->m_nIRBandAnalysis, 1);
    EXPECT_EQ(view->m_nIRNarrowKind, 0);
}

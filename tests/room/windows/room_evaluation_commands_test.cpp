// The view's room evaluation commands: the STI of the response and its size rule, the DIN 18041 edition
// and limit switches with their check marks, the room-group limit chart, the averaging item and the
// dialogs they open.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "common/controls/measurement_positions_dlg.h"
#include "common/folder_tree.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/headless_ui.h"
#include "room/din18041_dialog_templates.h"
#include "room/din18041_persons_dlg.h"
#include "room/din3382_3_dlg.h"
#include "room/din3382_evaluation.h"
#include "room/impulse_averaging.h"
#include "room/room_chart_neighbour.h"
#include "room/sti_analyzer.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/windows/room_evaluation_commands.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/impulse_wave_averaging.h"
#include "tests/room/room_signals.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"
#include "texts/lang_string.h"

namespace {

// Used both for generating the responses and for the wave files, so 48000 frames last one second.
constexpr double kFs = 48000.0;

// check starts at -1, so a handler that sets no mark can be told from one that clears it. enabled
// starts TRUE, so a FALSE means that the item was actively disabled.
struct Probe : CCmdUI {
    void SetCheck(int n) override { check = n; }
    void Enable(BOOL on) override { enabled = on; }
    int check = -1;
    BOOL enabled = TRUE;
};

// Records a chart request instead of drawing it. The arrays belong to the caller, so their
// contents are copied during the call. Path, title and frequencies are replaced by each call,
// while names and curves are appended; an empty path means that no chart was requested.
class Charts : public CRoomChartNeighbour {
public:
    int createRT60ChartPNG(CString path, const float* f, const float* const* values, const CString* names,
                           int curves, int count, CString title) override {
        this->path = path.GetString();
        this->title = title.GetString();
        frequencies.assign(f, f + count);
        // values holds one pointer per curve, each to count floats that match the frequencies by
        // index.
        for (int i = 0; i < curves; ++i) {
            this->names.push_back(names[i].GetString());
            this->values.emplace_back(values[i], values[i] + count);
        }
        return 1;
    }
    std::string path, title;
    std::vector<std::string> names;
    std::vector<float> frequencies;
    std::vector<std::vector<float>> values;
};

// Sends the menu commands by number to a live view and reads their effects from the view, its
// message boxes and the settings behind GetRoomReverbSettings(). Those settings, the folder tree
// and the installed neighbours outlive a single test, so SetUp saves or redirects what the tests
// change, and TearDown puts back the edition and limit display and withdraws the neighbours.
class RoomCommands : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        // The root has to be set before CreateFolders, so that the application's folders are made
        // inside the test's own temporary directory.
        GetAppFolderTree().SetRootPath(root.path().c_str());
        GetAppFolderTree().CreateFolders();
        saved = GetRoomReverbSettings().m_din18041.m_version;
        savedShow = GetRoomReverbSettings().m_din18041.m_show;
        SetViewImpulseNeighbour(&plugIn);
        NewDocument(1);
        view = ViewOf(0);
    }
    void TearDown() override {
        GetRoomReverbSettings().m_din18041.m_version = saved;
        GetRoomReverbSettings().m_din18041.m_show = savedShow;
        // The chart test installs a local object here, which no longer exists once that test has
        // returned, so the pointer must not stay installed.
        SetRoomChartNeighbour(nullptr);
        SetViewImpulseNeighbour(nullptr);
        live_view::Fixture::TearDown();
    }
    // The response as a float wave of the frames, loaded (padded to at least 65536).
    void Load(const std::vector<float>& x) {
        const std::string path = root.path() + "/r.wav";
        Cwavwrite w;
        w.setFormatPCM();
        w.setMono();
        w.m_bits = 32;
        // Float samples keep the generated values without rounding them to integer steps.
        w.setFormatFloat32();
        w.m_inputRate = kFs;
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_EQ(w.open(path.c_str()), 1);
        w.write(x.data(), static_cast<int>(x.size()));
        // Closed before loading, so that the view reads a finished file.
        w.close();
        // The return value counts the frames in the file, not the padded size, which is found in
        // m_IRBuffer.count.
        ASSERT_EQ(view->LoadImpulseResponseWave(path.c_str(), 1, 0), static_cast<int>(x.size()));
    }
    // Returns the probe by value, so a test can read the check mark or the enabled state straight
    // from the call.
    Probe Update(UINT id) {
        Probe p;
        p.m_nID = id;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p;
    }

    TempDir root{"roomcmd-"};
    CWizardReverb_settings reverb;
    // Takes the address of reverb, which therefore has to be declared first.
    CImpulseResponsePlugIn plugIn{&reverb};
    CSndView* view = nullptr;
    int saved = 0, savedShow = 0;
};

} // namespace

TEST_F(RoomCommands, STIRefusesAResponseBelow65536PaddedSamplesAndRatesALongerOne) {
    // No wave has been loaded yet, so the command can only answer with the message for a missing
    // response.
    view->SendMessage(WM_COMMAND, 32953);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string(GetLangString(16))) << "no response";

    Load(ExponentialDecay(kFs, 1.0, 0.5, true));
    ASSERT_EQ(view->m_IRBuffer.count, 65536);
    // A response taken over from a measurement of 32768 samples keeps that padded size.
    view->m_IRBuffer.count = 32768;
    boxes.clear();
    // An impossible index as a marker: STI lies between 0 and 1, so a result that is still
    // negative proves that the refused command calculated nothing.
    view->GetSTIAnalyzer().result.STI = -10.0;
    view->SendMessage(WM_COMMAND, 32953);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Impulse response size must be larger than 65536 for STI measurement.");
    EXPECT_LT(view->GetSTIAnalyzer().result.STI, 0.0);

    // Exactly 65536 samples are enough. Only the count was lowered before, so restoring it makes
    // the loaded response complete again.
    view->m_IRBuffer.count = 65536;
    boxes.clear();
    view->SendMessage(WM_COMMAND, 32953);
    EXPECT_TRUE(boxes.empty());
    const double sti = view->GetSTIAnalyzer().result.STI;
    // A plausible range for this decay, not an exact index.
    EXPECT_GT(sti, 0.4);
    EXPECT_LT(sti, 0.8);
}

TEST_F(RoomCommands, EditionSwitchesToggleBetweenTheEditionsAndShowingTheLimitsSelects2016) {
    CDIN18041_limits& din = GetRoomReverbSettings().m_din18041;
    struct Case {
        UINT command;
        // Both commands swap editions 1 and 2, whichever is active; neither selects a fixed one.
        // 33228 sent at edition 2, for example, gives 1.
        int before, after;
    } cases[] = {{33227, 1, 2}, {33227, 2, 1}, {33228, 2, 1}, {33228, 1, 2}};
    for (const Case& c : cases) {
        // Set directly, so no row depends on the result of the row before.
        din.m_version = c.before;
        view->SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(din.m_version, c.after) << c.command << " from " << c.before;
        // The two marks exclude each other: 33227 is checked for edition 1 and 33228 for edition
        // 2.
        EXPECT_EQ(Update(33227).check, c.after == 1 ? 1 : 0);
        EXPECT_EQ(Update(33228).check, c.after == 2 ? 1 : 0);
    }
    din.m_version = 1;
    din.m_show = 1;
    view->SendMessage(WM_COMMAND, 33229);
    EXPECT_EQ(din.m_show, 0);
    EXPECT_EQ(din.m_version, 1) << "switching off keeps the edition";
    EXPECT_EQ(Update(33229).check, 0);
    view->SendMessage(WM_COMMAND, 33229);
    EXPECT_EQ(din.m_show, 1);
    // Switching the limits on moves edition 1 to 2, so switching off and on again doesn't bring
    // back the earlier choice.
    EXPECT_EQ(din.m_version, 2);
    EXPECT_EQ(Update(33229).check, 1);
}

TEST_F(RoomCommands, RoomGroupChartDrawsBothLimitsAtThe22CentresIntoTheTemporaryFolder) {
    Charts charts;
    SetRoomChartNeighbour(&charts);
    // The cancelled run comes first, while the recorder is still empty; after a drawn chart the
    // path could no longer show that nothing was requested.
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    view->SendMessage(WM_COMMAND, 33212); // cancelled: no chart
    EXPECT_TRUE(charts.path.empty());
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    view->SendMessage(WM_COMMAND, 33212);
    CString folder = GetAppFolderTree().GetPath(FOLDER_TEMP);
    // The folder path may come with or without a final slash; one is added only if it is missing.
    if (folder.Right(1) != "/")
        folder += "/";
    EXPECT_EQ(charts.path, std::string(folder + "Din18041_2015_limits.png"));
    EXPECT_EQ(charts.title, "DIN18041:2016");
    // The blank at the end of each name belongs to the expected text.
    EXPECT_EQ(charts.names, (std::vector<std::string>{"18041 min ", "18041 max "}));
    // Third-octave centres from 63 to 8000 Hz with both ends included make 22. The check stops the
    // test on another size, because the loop below indexes up to 21.
    ASSERT_EQ(charts.frequencies.size(), 22u);
    EXPECT_EQ(charts.frequencies.front(), 63.0f);
    EXPECT_EQ(charts.frequencies.back(), 8000.0f);
    // The dialog was confirmed without a change, so the expected limits are those of a newly
    // constructed object.
    CDIN18041_2016 defaults;
    for (size_t i = 0; i < 22; ++i) {
        // The chart takes floats while the limit is converted from the function's result, so the
        // comparison allows the last few bits to differ.
        EXPECT_FLOAT_EQ(charts.values[0][i], static_cast<float>(defaults.GetMinLimit(charts.frequencies[i])));
        EXPECT_FLOAT_EQ(charts.values[1][i], static_cast<float>(defaults.GetMaxLimit(charts.frequencies[i])));
        EXPECT_LT(charts.values[0][i], charts.values[1][i]);
    }
}

TEST_F(RoomCommands, AveragingIsGreyedWhileTheOtherEntriesStayEnabled) {
    // No averaging function is installed in this test, and that alone greys the item; the
    // averaging tests install one and find it enabled.
    EXPECT_FALSE(Update(32972).enabled);
    for (UINT id : {32953u, 33120u, 33150u, 33211u, 33212u, 33181u, 33234u})
        EXPECT_TRUE(Update(id).enabled) << id;
    // Without room acoustics every item is disabled.
    SetViewImpulseNeighbour(nullptr);
    for (UINT id : {32953u, 33227u, 33229u, 33234u})
        EXPECT_FALSE(Update(id).enabled) << id;
}

namespace {

// The averaging as the test sets it: its result, the folder it was given, and on success a float wave of
// 48000 frames under the wizard's wave name in the sub-folder "average".
int g_averageResult = 0;
// Kept outside the function, because a plain function has no captures through which a test could
// set its result or read the folder it was given.
std::string g_averagedSeries;
// A negative g_averageResult is returned at once and leaves no file behind. Otherwise the wave is
// written where the view will look for the average, and 0 is returned.
int FakeAverage(const CString& series) {
    g_averagedSeries = series.GetString();
    if (g_averageResult < 0)
        return g_averageResult;
    const std::string folder = g_averagedSeries + "/average";
    // Made before the wave is opened; a folder left from an earlier call is no error.
    std::filesystem::create_directories(folder);
    Cwavwrite w;
    w.setFormatPCM();
    w.setMono();
    w.m_bits = 32;
    w.setFormatFloat32();
    w.m_inputRate = kFs;
    // The name comes from the shared settings, so the written file and the one the view loads
    // can't drift apart.
    if (w.open((folder + "/" + GetRoomReverbSettings().m_strImpulseFile.GetString()).c_str()) != 1)
        return -1;
    std::vector<float> x(48000, 0.0f);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(std::exp(-static_cast<double>(i) / 4800.0) * ((i * 7919) % 13 - 6) / 6.0);
    w.write(x.data(), static_cast<int>(x.size()));
    w.close();
    return 0;
}

} // namespace

TEST_F(RoomCommands, AveragingWithItsResults) {
    SetAverageImpulseResponses(&FakeAverage);
    EXPECT_TRUE(Update(32972).enabled);
    const std::string series = root.path() + "/series";
    std::filesystem::create_directories(series);
    std::string browse = series;
    // The answer is built from browse at each call, so the test steers later commands by changing
    // that string: a path means OK, an empty string means cancelled.
    SetFolderBrowseResponder([&](const FolderBrowseRequest&) {
        FolderBrowseAnswer a;
        a.ok = !browse.empty();
        a.path = browse.c_str();
        return a;
    });
    // Each failure code has its own language text: -1 gives text 20, -2 gives 21 and -3 gives 22.
    const struct { int result, text; } failures[] = {{-1, 20}, {-2, 21}, {-3, 22}};
    for (const auto& f : failures) {
        boxes.clear();
        g_averageResult = f.result;
        view->SendMessage(WM_COMMAND, 32972);
        ASSERT_EQ(boxes.size(), 1u) << f.result;
        EXPECT_EQ(boxes[0], std::string(GetLangString(f.text).GetString())) << f.result;
        EXPECT_EQ(g_averagedSeries, series);
        // A failed averaging must not start the report thread.
        EXPECT_FALSE(view->IsControlThreadRunning());
    }
    // A cancelled folder averages nothing.
    g_averagedSeries.clear();
    // The recorded folder was emptied just before, so a value from the failure rounds can't be
    // taken for a new call.
    browse.clear();
    view->SendMessage(WM_COMMAND, 32972);
    EXPECT_TRUE(g_averagedSeries.empty());

    browse = series;
    g_averageResult = 0;
    // Set to 1 so that the reset to 0 checked below is visible.
    view->m_nIRSwitch[0] = 1;
    boxes.clear();
    view->SendMessage(WM_COMMAND, 32972);
    // Not an exact comparison, since loading may pad the 48000 frames.
    EXPECT_GE(view->m_nIRLength, 48000); // the averaged response was loaded
    EXPECT_EQ(std::string(view->m_strReportFolder.GetString()), series + "/average");
    EXPECT_EQ(std::string(view->m_strReportName.GetString()),
              std::string(GetLangString(1000119).GetString()));
    EXPECT_EQ(view->m_nIRSwitch[0], 0);
    // The report runs on its own thread. Pumping lets this thread handle messages while it waits,
    // and the limit of 5000 rounds turns a report that never ends into a failed check instead of a
    // hanging test.
    for (int i = 0; i < 5000 && view->IsControlThreadRunning(); ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(view->IsControlThreadRunning());
    // The responder refers to the local browse, so it has to be removed before the test returns.
    SetFolderBrowseResponder(nullptr);
    SetAverageImpulseResponses(nullptr);
    // The item follows the installed function at once and is grey again without it.
    EXPECT_FALSE(Update(32972).enabled);
}

// The averaging the room projects install, end to end: two positions of one room, the average loaded
// into the view and its report run in the series' "average" folder.
TEST_F(RoomCommands, InstalledAveragingAveragesTheSeriesAndReportsTheAverage) {
    SetAverageImpulseResponses(&AverageImpulseWaves);
    EXPECT_TRUE(Update(32972).enabled);
    const std::string series = root.path() + "/series";
    for (int position : {1, 2}) {
        // Gives the sub-folders MIC_1_LS_1 and MIC_2_LS_1, one impulse.wav for each microphone
        // position with the same loudspeaker.
        const std::string folder = series + "/MIC_" + std::to_string(position) + "_LS_1";
        std::filesystem::create_directories(folder);
        const std::vector<float> x = ExponentialDecay(kFs, 0.5, 0.3, true, position);
        Cwavwrite w;
        w.setMono();
        w.setFormatFloat32();
        w.m_inputRate = kFs;
        ASSERT_EQ(w.open((folder + "/impulse.wav").c_str()), 1);
        w.write(x.data(), static_cast<int>(x.size()));
        w.close();
    }
    SetFolderBrowseResponder([&](const FolderBrowseRequest&) {
        FolderBrowseAnswer a;
        a.ok = true;
        a.path = series.c_str();
        return a;
    });
    boxes.clear();
    view->SendMessage(WM_COMMAND, 32972);
    // An empty list shows that neither the averaging nor the loading of its result reported a
    // failure.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(std::filesystem::exists(series + "/average/impulse.wav"));
    // Half a second at 48 kHz is below the average's minimum length.
    EXPECT_EQ(GetAudioFileFrames((series + "/average/impulse.wav").c_str()), 65536);
    EXPECT_GE(view->m_nIRLength, 65536); // the average was loaded
    EXPECT_EQ(std::string(view->m_strReportFolder.GetString()), series + "/average");
    // Allows four times as many rounds as the test with the fake averaging; it ends as soon as the
    // report thread does.
    for (int i = 0; i < 20000 && view->IsControlThreadRunning(); ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(view->IsControlThreadRunning());
    SetFolderBrowseResponder(nullptr);
    SetAverageImpulseResponses(nullptr);
}

TEST_F(RoomCommands, DialogCommandsOpenTheirDialogs) {
    std::vector<std::string> opened;
    for (UINT command : {33120u, 33150u, 33211u, 33181u}) {
        // The script runs inside the SendMessage of the same round, so the names are collected in
        // the order of the commands.
        PushDialogScript([&](CDialog& d) {
            // The dialog's class tells which one was opened. An unknown class adds no name, so the
            // list comes out too short and the comparison fails.
            if (auto* positions = dynamic_cast<CMeasurementPositionsDlg*>(&d))
                opened.push_back(positions->m_nMode == 2 && positions->m_pRoomManager ? "manager"
                                                                                      : "positions");
            else if (dynamic_cast<CDIN18041PersonsDlg*>(&d))
                opened.push_back("persons");
            else if (dynamic_cast<CDIN3382_3Dlg*>(&d))
                opened.push_back("3382-3");
            // Ends the modal dialog; without it SendMessage would not return for the next command.
            ClickDlgButton(d, IDCANCEL);
        });
        view->SendMessage(WM_COMMAND, command);
    }
    // 33120 and 33150 both open the positions dialog in mode 2 with a room manager, hence the same
    // name twice.
    EXPECT_EQ(opened, (std::vector<std::string>{"manager", "manager", "persons", "3382-3"}));
    // Without the series evaluation the DIN 3382-3 calculation opens nothing and says nothing.
    boxes.clear();
    view->SendMessage(WM_COMMAND, 33234);
    EXPECT_TRUE(boxes.empty());
    // With it, the command hands the view to the evaluation.
    static CWnd* s_parent = nullptr;
    // The lambda captures nothing and reaches s_parent only because that variable is static.
    SetDIN3382Evaluation([](CWnd* parent) { s_parent = parent; });
    view->SendMessage(WM_COMMAND, 33234);
    // Removed before the check, so the function doesn't stay installed for later tests whatever
    // the result.
    SetDIN3382Evaluation(nullptr);
    EXPECT_EQ(s_parent, view);
}

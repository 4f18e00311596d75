// The wall-attenuation assistant: the band attenuation of two spectra, the frequency dialog's loop, the
// report of an input whose second channel is the first at a tenth of its amplitude, the decimal comma,
// and the start command's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/device_asio_input.h"
#include "common/folder_tree.h"
#include "dialogs/settings_dialog_templates.h"
#include "dsp/iir_filter_settings.h"
#include "engine/engine_generator_matrix_link.h"
#include "generator/generator_matrix.h"
#include "platform/framework/headless_ui.h"
#include "plot/plot_engine.h"
#include "room/windows/assistant_meter.h"
#include "room/windows/assistant_run.h"
#include "room/windows/attenuation_assistant.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/wizard_reverb_settings.h"
#include "tests/engine/generator_window_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_room_device.h"
#include "tests/view/live_view_fixture.h"
#include "texts/lang_string.h"

namespace {

// Channel 2 is channel 1 times 0.1: levels 20 dB lower, spectra a hundredth, impulse responses a tenth.
// The first look at a curve gives the white-noise power spectrum, the second the impulse response.
class TwoRoomMeter : public CAssistantMeter {
public:
    // Hands out the scripted levels in the order the run reads them and -80 dB once they are used
    // up, so an additional reading by the run shifts the later values. The cursor flag is noted at
    // each call, -1 without a plot. The lock is needed because the run calls this from its own
    // thread.
    double GetChannelLevel(CSndView& view, int channel) override {
        std::lock_guard<std::mutex> lock(m);
        cursorSeen.push_back(view.m_pPlot ? view.m_pPlot->m_readout.m_cursorOn : -1);
        std::deque<double>& q = levels[channel == 0 ? 0 : 1];
        if (q.empty())
            return -80.0;
        const double v = q.front();
        q.pop_front();
        return v;
    }
    // Both channels restart the generator from the same seed, so channel 2 is channel 1 times 0.1
    // sample by sample. The difference is therefore 20 dB in each band and not just on average,
    // which allows the narrow tolerances in the tests.
    int GetCurve(CSndView&, int curve, float* dest, int capacity) override {
        std::lock_guard<std::mutex> lock(m);
        const float gain = curve == 0 ? 1.0f : 0.1f;
        // The count per channel tells the curves apart: the first look returns up to 4096 spectrum
        // bins, each later one up to 65536 samples of the response. A change in how often the run
        // fetches a curve needs a change here.
        const bool spectrum = looks[curve == 0 ? 0 : 1]++ == 0;
        unsigned seed = 12345;
        const int n = std::min(spectrum ? 4096 : 65536, capacity);
        for (int i = 0; i < n; ++i) {
            seed = seed * 1103515245u + 12345u;
            const float r = static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f - 0.5f;
            // A power spectrum scales with the square of the gain, 0.01 for channel 2, the
            // response with the gain itself; both come out as 20 dB. The offset of 1 keeps the
            // spectrum between 0.75 and 1.25, so no band is without power.
            dest[i] = spectrum ? (1.0f + 0.5f * r) * gain * gain : r * gain;
        }
        return n;
    }
    std::mutex m;
    // silence, white noise, chirp
    std::deque<double> levels[2] = {{-80.0, -10.0, -12.0}, {-80.0, -30.0, -32.0}};
    int looks[2] = {0, 0};
    std::vector<int> cursorSeen; // the plot's cursor read-out at each level reading
};

std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Ignores the time asked for and pauses 100 microseconds, so the run goes through all its waits
// quickly while other threads still get their turn.
void ShortSleep(DWORD) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

struct BandRow {
    double centre;
    std::string value;
};

// The rows of each band table ("Attanuation [dB]") of the page.
std::vector<std::vector<BandRow>> BandTables(const std::string& page) {
    std::vector<std::vector<BandRow>> tables;
    // The header must match the report character by character, its spelling included; otherwise no
    // table is found and the tests fail on the table count.
    const std::string header = "<TD> Frequency [Hz] </TD> <TD> Attanuation [dB] </TD>";
    for (size_t at = page.find(header); at != std::string::npos; at = page.find(header, at + 1)) {
        const size_t end = page.find("</TABLE>", at);
        std::vector<BandRow> rows;
        const std::string cell = "<TR>\n<TD> ";
        // The search for rows stops at this table's end tag, so the rows of the next table are not
        // added to it. The header's own row starts before the position found and is not met again.
        for (size_t r = page.find(cell, at); r != std::string::npos && r < end; r = page.find(cell, r + 1)) {
            char centre[32] = {}, value[32] = {};
            // A width of 31 leaves space for the terminating zero. Rows that do not have the two
            // cells are skipped.
            if (std::sscanf(page.c_str() + r, "<TR>\n<TD> %31s </TD>\n<TD> %31s </TD>", centre, value) == 2) {
                // Just the centre is converted, with a decimal comma turned into a point for stod.
                // The value stays as text so that a test can check which separator the report
                // wrote.
                std::string c = centre;
                for (char& ch : c)
                    if (ch == ',')
                        ch = '.';
                rows.push_back({std::stod(c), value});
            }
        }
        tables.push_back(rows);
    }
    return tables;
}

class Attenuation : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        engine.m_strProgramFolder = reports.path().c_str();  // holds no generator program
        GetAppFolderTree().SetRootPath(root.path().c_str()); // where the screenshots are taken
        GetAppFolderTree().CreateFolders();
        SetViewImpulseNeighbour(&plugIn);
        SetAssistantMeter(&meter);
        savedSleep = CAssistantRun::s_pfnSleep;
        CAssistantRun::s_pfnSleep = &ShortSleep;
        savedRCSleep = CSndView::s_pfnRCSleep;
        CSndView::s_pfnRCSleep = &ShortSleep;
        // The folder is read when the dialog is asked for, not here, so a test that clears it
        // afterwards gets a cancelled dialog.
        SetFolderBrowseResponder([this](const FolderBrowseRequest&) {
            FolderBrowseAnswer a;
            a.ok = !folder.empty();
            a.path = folder.c_str();
            return a;
        });
        NewDocument(1);
        // The engine and the view's settings are given the same rate after the document exists,
        // since the view is obtained from it.
        engine.m_nSampleRate = 48000;
        view = ViewOf(0);
        view->m_pSettings->sampleRate = 48000.0;
    }
    // The meter, the plug-in and the responder refer to this fixture's members, so the global
    // pointers are cleared before those are destroyed. The two sleep functions are static and
    // would otherwise stay short for later tests.
    void TearDown() override {
        ClearDialogScripts();
        SetFolderBrowseResponder(nullptr);
        SetAssistantMeter(nullptr);
        SetViewImpulseNeighbour(nullptr);
        CAssistantRun::s_pfnSleep = savedSleep;
        CSndView::s_pfnRCSleep = savedRCSleep;
        engine.m_bDecimalComma = 0;
        live_view::Fixture::TearDown();
    }
    bool WaitForEnd() {
        // A shared copy of the state outlives the view. The loop pumps messages because the run
        // needs the window thread while it works, and it gives up after 60000 turns of at least a
        // millisecond. State 2 alone is not enough: the last Pump lets the view notice the end
        // before IsAssistantRunning is asked.
        std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
        for (int i = 0; i < 60000 && state->load() != 2; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Pump();
        return state->load() == 2 && !view->IsAssistantRunning();
    }
    bool Run() {
        view->SendMessage(WM_COMMAND, 32977);
        return WaitForEnd();
    }
    std::string Details() const { return ReadAll(folder + "/Room_Reportdetails.htm"); }
    std::string Log() const { return ReadAll(folder + "/Room_Report.log"); }
    // A frequency dialog answered with the range and the button.
    static void AnswerRange(const char* from, const char* to, int button) {
        // Scripts are queued, one for each dialog that opens, so they must be pushed in the order
        // of the dialogs and before the command is sent. The pointers are kept as they are;
        // callers pass literals, which stay valid on the run's thread.
        PushDialogScript([=](CDialog& d) {
            TypeDlgItemText(d, IDC_KONF_FROM, from);
            TypeDlgItemText(d, IDC_KONF_TO, to);
            ClickDlgButton(d, button);
        });
    }

    TempDir root{"attenuation-root-"};
    TempDir reports{"attenuation-"};
    // Built from the reports directory, which therefore has to be declared before it.
    std::string folder = reports.path() + "/wall";
    CWizardReverb_settings reverb;
    CImpulseResponsePlugIn plugIn{&reverb};
    TwoRoomMeter meter;
    CSndView* view = nullptr;
    void (*savedSleep)(DWORD) = nullptr;
    void (*savedRCSleep)(DWORD) = nullptr;
};

} // namespace

TEST(ThirdOctaveAttenuationOfSpectra, BandsWithinTheRangeAndTheirDifference) {
    const int bins = 8192;
    // The bins cover 0 to 24000 Hz, so index 4096 is 12000 Hz. The step from 2.0 to 0.002 is a
    // factor of 1000 in power, 30 dB.
    std::vector<float> p1(bins, 2.0f), p2(bins, 2.0f);
    for (int i = bins / 2; i < bins; ++i)
        p2[i] = 0.002f; // 30 dB less above fs/4
    std::vector<float> centres(256), a(256);
    const int n = ThirdOctaveAttenuation(p1.data(), p2.data(), bins, 48000.0, 100.0, 10000.0, centres.data(),
                                         a.data(), 256);
    // A band counts when both its edges lie in the range. The band at 100 Hz starts near 89 Hz and
    // the one at 10 kHz ends near 11.2 kHz, so 125 to 8000 Hz remain: 18 steps of a third of an
    // octave, 19 bands.
    ASSERT_EQ(n, 19);
    EXPECT_FLOAT_EQ(centres[0], 125.0f);
    EXPECT_NEAR(centres[n - 1], 8000.0f, 1.0f);
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(a[k], 0.0, 1e-4) << centres[k]; // equal power in both: 0 dB
    const int m = ThirdOctaveAttenuation(p1.data(), p2.data(), bins, 48000.0, 14000.0, 24000.0,
                                         centres.data(), a.data(), 256);
    ASSERT_EQ(m, 2); // 16 kHz and 20 kHz lie wholly above fs/4
    EXPECT_NEAR(a[0], 30.0, 1e-3);
    EXPECT_NEAR(a[1], 30.0, 1e-3);
    // Nineteen bands do not fit into ten places. The result is 0 and not a shortened list.
    EXPECT_EQ(ThirdOctaveAttenuation(p1.data(), p2.data(), bins, 48000.0, 100.0, 10000.0, centres.data(),
                                     a.data(), 10),
              0); // more bands than room
}

TEST_F(Attenuation, TenthOfTheAmplitudeIsTwentyDecibelsInEveryBand) {
    // The start command looks for the generator program's window and refuses without it, as
    // StartRefusals shows; the recorder provides that window for the length of the test.
    GeneratorWindowRecorder generator;
    AnswerRange("100", "10000", IDOK);
    ASSERT_TRUE(Run());
    const std::string details = Details(), log = Log();
    EXPECT_TRUE(Has(details, "Measurement of attanuation time detailed report"));
    EXPECT_TRUE(Has(log, "Automatic attanuation measurement report\n"));
    EXPECT_TRUE(Has(details, "Frequency Range from 100.0Hz to 10000.0Hz"));
    EXPECT_TRUE(Has(details, "FFT size 65536 points"));
    EXPECT_TRUE(Has(details, "Silence level #1 -80.00dB  #2 -80.00dB"));
    EXPECT_TRUE(Has(log, "Signal level with stimulus white noise #1 -10.00dB  #2 -30.00dB\n"));
    EXPECT_TRUE(Has(log, "Signal level via Chirp #1 -12.00dB  #2 -32.00dB\n"));
    // The broadband line twice, white noise and chirp, in the log and as headings.
    const std::string line = "Attanuation from 100.00Hz to 10000.00Hz 20.00dB\n";
    size_t inLog = 0, headings = 0;
    // The line is counted and not just looked up, so a run that left out one of the two stimuli or
    // reported it twice is noticed.
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++inLog;
    EXPECT_EQ(inLog, 2u);
    for (size_t at = details.find("<h3>" + line); at != std::string::npos;
         at = details.find("<h3>" + line, at + 1))
        ++headings;
    EXPECT_EQ(headings, 2u);
    EXPECT_TRUE(Has(details, "Attanuation in in 1/3 octave bands"));

    const auto tables = BandTables(details);
    ASSERT_EQ(tables.size(), 2u);
    for (const auto& rows : tables) {
        ASSERT_EQ(rows.size(), 19u);
        EXPECT_DOUBLE_EQ(rows.front().centre, 125.0);
        EXPECT_NEAR(rows.back().centre, 8000.0, 1.0);
        for (const BandRow& r : rows)
            EXPECT_NEAR(std::stod(r.value), 20.0, 0.05) << r.centre;
    }
    for (const char* picture : {"silence.png", "SineFFTShort.png", "Attanuation_wnoise.png", "ChirpFFT.png",
                                "ChirpImpulse.png", "Attanuation_chirp.png"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + picture)) << picture;
    EXPECT_TRUE(Has(details, "<a href=\"impulse.wav\">Measured impulse response (.wav file)</a>")) << details;
    EXPECT_TRUE(std::filesystem::exists(folder + "/impulse.wav"));
    const std::string summary = ReadAll(folder + "/Room_Report.htm");
    EXPECT_TRUE(Has(summary, "Automatic dual channel attanuation  measurement report"));
    EXPECT_TRUE(Has(summary, "Attanuation_chirp.png"));
    EXPECT_TRUE(Has(summary, "Room_Reportdetails.htm"));
    // The end: input filters off, the result curve no longer points at the run's arrays.
    for (int channel = 0; channel < 2; ++channel) {
        CIIRfilterSettings filter;
        engine.m_FreeFilter[channel][0].getParams(filter);
        EXPECT_EQ(filter.m_enable, 0) << channel;
    }
    EXPECT_EQ(view->m_pManualX, nullptr);
    EXPECT_EQ(view->m_nManualPoints, 0);
    // The run changes the FFT size for its measurements; the size of 1024 is back once it has
    // ended.
    EXPECT_EQ(engine.fft_size, 1024);
}

// The plot's cursor read-out is off whenever the run reads a level, and on again after the run.
TEST_F(Attenuation, ThePlotsDisplayFlagIsOffWhileTheRunMeasures) {
    ASSERT_NE(view->m_pPlot, nullptr);
    // Switched on first, so that both the hiding during the run and the return to the earlier
    // value can be seen.
    view->m_pPlot->m_readout.m_cursorOn = 1;
    GeneratorWindowRecorder generator;
    AnswerRange("100", "10000", IDOK);
    ASSERT_TRUE(Run());
    // Without a single reading the loop below would pass without having checked anything.
    ASSERT_FALSE(meter.cursorSeen.empty());
    for (int seen : meter.cursorSeen)
        EXPECT_EQ(seen, 0);
    EXPECT_EQ(view->m_pPlot->m_readout.m_cursorOn, 1);
}

TEST_F(Attenuation, DecimalCommaInTheBandTables) {
    GeneratorWindowRecorder generator;
    engine.m_bDecimalComma = 1;
    AnswerRange("100", "10000", IDOK);
    ASSERT_TRUE(Run());
    const auto tables = BandTables(Details());
    ASSERT_EQ(tables.size(), 2u);
    for (const auto& rows : tables) {
        ASSERT_FALSE(rows.empty());
        for (const BandRow& r : rows)
            EXPECT_EQ(r.value, "20,00") << r.centre;
    }
}

TEST_F(Attenuation, AnEmptyRangeAsksAgainAndCancelKeepsTheDefaults) {
    GeneratorWindowRecorder generator;
    // Equal limits hold no band, so the dialog comes back. The second answer types a usable range
    // but cancels: the defaults of 100 to 10000 Hz must stay, which the 19 bands confirm.
    AnswerRange("500", "500", IDOK);
    AnswerRange("500", "8000", IDCANCEL);
    ASSERT_TRUE(Run());
    EXPECT_EQ(PendingDialogScripts(), 0u); // the dialog was shown twice
    EXPECT_TRUE(Has(Details(), "Frequency Range from 100.0Hz to 10000.0Hz"));
    const auto tables = BandTables(Details());
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].size(), 19u);
}

TEST_F(Attenuation, ARangeTakenFromTheDialog) {
    GeneratorWindowRecorder generator;
    AnswerRange("500", "2000", IDOK);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Has(Log(), "Attanuation from 500.00Hz to 2000.00Hz 20.00dB\n"));
    const auto tables = BandTables(Details());
    ASSERT_EQ(tables.size(), 2u);
    // The bands at 500 and 2000 Hz reach beyond the limits, to about 447 and 2240 Hz, and drop
    // out. That leaves 630, 800, 1000, 1250 and 1600 Hz.
    EXPECT_EQ(tables[0].size(), 5u); // 630 .. 1600 Hz
}

TEST_F(Attenuation, StartRefusals) {
    // Without the generator program: its message, nothing else.
    view->SendMessage(WM_COMMAND, 32977);
    Pump();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Failed Finding Signal Generator Application");
    EXPECT_EQ(captions.back(), "Error");
    EXPECT_FALSE(view->IsAssistantRunning());

    GeneratorWindowRecorder generator;
    // A cancelled folder starts nothing.
    folder.clear();
    // With the folder name empty the browse responder reports a cancelled dialog.
    view->SendMessage(WM_COMMAND, 32977);
    Pump();
    EXPECT_FALSE(view->IsAssistantRunning());
    EXPECT_TRUE(view->m_strReportFolder.IsEmpty());

    // While an assistant runs: the question, whatever the answer nothing starts.
    HANDLE running = reinterpret_cast<HANDLE>(1);
    // An invented handle that is compared but has no thread behind it; together with state 0 it
    // makes the view believe that a run is active.
    view->m_hAssistantThread = running;
    view->m_pAssistantState->store(0);
    // No comes first because yes changes the shared state to 1, the stop request, while no must
    // leave it at 0. In both cases the handle stays the same, so no second run was started.
    for (int answer : {IDNO, IDYES}) {
        boxes.clear();
        SetMessageBoxResponder([&, answer](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return answer;
        });
        view->SendMessage(WM_COMMAND, 32977);
        ASSERT_EQ(boxes.size(), 1u) << answer;
        EXPECT_EQ(boxes[0], std::string(GetLangString(3).GetString()));
        EXPECT_EQ(view->m_hAssistantThread.load(), running);
        EXPECT_EQ(view->m_pAssistantState->load(), answer == IDYES ? 1 : 0);
    }
    // The invented handle is removed and the state set to ended before the fixture closes the
    // view, which would otherwise deal with a run that has no thread.
    view->m_hAssistantThread = nullptr;
    view->m_pAssistantState->store(2);
}

TEST_F(Attenuation, AStopRequestDoesNotEndTheRun) {
    GeneratorWindowRecorder generator;
    std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
    PushDialogScript([&](CDialog& d) {
        // State 1 asks the run to stop. This run still finishes with both tables and the summary,
        // and then sets state 2 as usual.
        state->store(1); // the view's stop command while the dialog is open
        ClickDlgButton(d, IDOK);
    });
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Has(ReadAll(folder + "/Room_Report.htm"), "detailed results"));
    EXPECT_EQ(BandTables(Details()).size(), 2u);
}

TEST_F(Attenuation, ViewClosedDuringTheRun) {
    GeneratorWindowRecorder generator;
    // Taken before the window goes, since the view pointer must not be used after DestroyWindow;
    // the shared state stays valid for the run and for the test.
    std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
    // Atomic because the dialog script sets it while the test's loop polls it.
    std::atomic<bool> inDialog{false};
    PushDialogScript([&](CDialog& d) {
        inDialog = true;
        // Closing the view sets the state to -1. Holding the dialog open until then guarantees
        // that the answer arrives after the request, so the order does not depend on timing.
        while (state->load() != -1) // the user answers only after the view has asked the run to stop
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, 32977);
    for (int i = 0; i < 20000 && !inDialog.load(); ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(inDialog.load());
    view->GetParentFrame()->DestroyWindow();
    Pump();
    // No messages are pumped in this loop: the run has to reach its end without help from the
    // window thread. The log file must not appear after the view is gone.
    for (int i = 0; i < 5000 && state->load() != 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(state->load(), 2);
    EXPECT_FALSE(std::filesystem::exists(folder + "/Room_Report.log"));
}

// End to end on a device whose second channel is the first at a tenth (each with a noise floor of
// -80 dB): the engine's own generator plays the white noise and the chirp into it (capture mode 5).
TEST_F(Attenuation, CapturedTenthOfTheAmplitudeIsTwentyDecibels) {
    SetAssistantMeter(nullptr);
    UseRealMessageClock();
    // The real sleeps and the real clock return because the device delivers its samples in real
    // time; shortened waits would read levels and curves before they have settled.
    CAssistantRun::s_pfnSleep = savedSleep;
    CSndView::s_pfnRCSleep = savedRCSleep;
    QvxTestAudioRoom room;
    room.channelGains = {1.0, 0.1};
    room.noiseFloorDb = -80.0;
    TestRoomDevice device("Two rooms", room);
    SetASIOInputTestDevice("Two rooms", 2, 2);
    CGeneratorMatrix matrix;
    CEngineGeneratorMatrixLink link(matrix);
    engine.InstallGeneratorMatrix(&link);
    engine.m_nCaptureMode = CAPTURE_ASIO_DLL;
    ASSERT_EQ(engine.LoadASIOInput(), 1);
    view->RC_start();
    AnswerRange("100", "10000", IDOK);
    // The result is kept and asserted after the engine has let go of the link and the device,
    // because a failing ASSERT leaves the function at once and both objects are local to it.
    const bool ran = Run();
    engine.Stop();
    engine.Close();
    engine.InstallGeneratorMatrix(nullptr);
    SetASIOInputTestDevice("");
    ASSERT_TRUE(ran);
    const std::string log = Log();
    EXPECT_TRUE(Has(log, "Attanuation from 100.00Hz to 10000.00Hz 20.00dB\n")) << log;
    const auto tables = BandTables(Details());
    ASSERT_EQ(tables.size(), 2u);
    for (const auto& rows : tables) {
        ASSERT_EQ(rows.size(), 19u);
        for (const BandRow& r : rows)
            EXPECT_NEAR(std::stod(r.value), 20.0, 0.05) << r.centre;
    }
}

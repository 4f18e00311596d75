// Tonvale on a desktop (a virtual X server of the test's own with a window manager), set through its
// panel with mouse and keyboard as a user would: its main frame shows, no stream reaches the sound server
// before Start, and after Start the sound server's null sink (or JACK) carries what the panel shows.
// Screenshots of the windows are kept in the test folder for the record.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/handle.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"
#include "tests/generator_app/tonvale_process.h"
#include "tests/support/audio_server.h"
#include "tests/support/background_program.h"
#include "tests/support/command_output.h"
#include "tests/support/desktop_screenshot.h"
#include "tests/support/jack_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_display.h"

extern char** environ;

namespace {

// What the command printed, without the line end.
std::string Shell(const std::string& cmd) {
    std::string out = RunCommand(cmd);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

bool WaitUntil(int ms, const std::function<bool()>& done) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The whole screen as a PNG in the test folder.
GdkPixbuf* Shot(const std::string& name) {
    return Screenshot(TestTmpDir() + "/" + name);
}

// --- what a recording holds (16-bit stereo), computed here from the samples

struct Stereo {
    std::vector<double> left, right; // full scale 1
};

Stereo Split16(const std::vector<unsigned char>& bytes, size_t from = 0) {
    Stereo s;
    for (size_t i = from; i + 3 < bytes.size(); i += 4) {
        s.left.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)) / 32768.0);
        s.right.push_back(static_cast<int16_t>(bytes[i + 2] | (bytes[i + 3] << 8)) / 32768.0);
    }
    return s;
}

double PeakDb(const std::vector<double>& x) {
    double p = 0.0;
    for (double v : x)
        p = std::max(p, std::fabs(v));
    return p > 0.0 ? 20.0 * std::log10(p) : -300.0;
}

double RmsDb(const std::vector<double>& x) {
    double sum = 0.0;
    for (double v : x)
        sum += v * v;
    return sum > 0.0 ? 10.0 * std::log10(sum / static_cast<double>(x.size())) : -300.0;
}

// Rising zero crossings, placed between the samples by linear interpolation.
std::vector<double> RisingCrossings(const std::vector<double>& x, double rate) {
    std::vector<double> t;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0 && x[i] >= 0.0)
            t.push_back((static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i])) / rate);
    return t;
}

// The frequency of a sine from its crossings over the whole recording.
double FrequencyHz(const std::vector<double>& x, double rate) {
    const std::vector<double> t = RisingCrossings(x, rate);
    if (t.size() < 2)
        return 0.0;
    return static_cast<double>(t.size() - 1) / (t.back() - t.front());
}

// The RMS in dB of full scale of the pink noise at linear level g: the white source (rand() / 32767 -
// 0.5, a uniform variable of 32768 values) through the pinking filter, scaled by 0.171. The filter's
// power gain is the energy of its impulse response.
double PinkNoiseRmsDb(double g) {
    const double n = 32768.0;
    const double whiteVariance = (n * n - 1.0) / 12.0 / (32767.0 * 32767.0);
    double b[7] = {0, 0, 0, 0, 0, 0, 0}, energy = 0.0;
    for (int i = 0; i < 100000; ++i) {
        const double w = i == 0 ? 1.0 : 0.0;
        b[0] = 0.99886 * b[0] + 0.0555179 * w;
        b[1] = 0.99332 * b[1] + 0.0750759 * w;
        b[2] = 0.96900 * b[2] + 0.1538520 * w;
        b[3] = 0.86650 * b[3] + 0.3104856 * w;
        b[4] = 0.55000 * b[4] + 0.5329522 * w;
        b[5] = -0.7616 * b[5] - 0.0168980 * w;
        const double p = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362 * w;
        b[6] = 0.115926 * w;
        energy += p * p;
    }
    return 20.0 * std::log10(g * 0.171 * std::sqrt(energy * whiteVariance));
}

// The lowest and highest frequency of a sweep, each from five periods between rising crossings, and
// the cycles in its first whole 2 s.
struct SweepRange {
    double lowest = 1e9, highest = 0.0, cyclesPerRepeat = 0.0;
};
SweepRange MeasureSweep(const std::vector<double>& x, double rate) {
    const std::vector<double> t = RisingCrossings(x, rate);
    SweepRange r;
    for (size_t i = 5; i < t.size(); ++i) {
        const double f = 5.0 / (t[i] - t[i - 5]);
        r.lowest = std::min(r.lowest, f);
        r.highest = std::max(r.highest, f);
    }
    for (double c : t)
        if (c < t.front() + 2.0)
            r.cyclesPerRepeat += 1.0;
    return r;
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The sample bytes of a wave file's "data" chunk.
std::vector<unsigned char> WaveData(const std::vector<unsigned char>& wav) {
    for (size_t i = 12; i + 8 <= wav.size();) {
        const size_t size = wav[i + 4] | (wav[i + 5] << 8) | (wav[i + 6] << 16) | (size_t(wav[i + 7]) << 24);
        if (std::string(wav.begin() + static_cast<long>(i), wav.begin() + static_cast<long>(i) + 4) == "data")
            return std::vector<unsigned char>(wav.begin() + static_cast<long>(i) + 8,
                                              wav.begin() +
                                                  static_cast<long>(std::min(wav.size(), i + 8 + size)));
        i += 8 + size + (size & 1);
    }
    return {};
}

constexpr double kRate = 44100.0;

// Places in Tonvale's main window (client coordinates of its frame, the panel of the English
// language at 96 dots per inch).
struct Spot {
    int x, y;
};
// The tool bar's buttons (top left corners), 23 pixels wide, with 8-pixel separators after the second
// and the fifth.
constexpr Spot kToolBarButtons[] = {{1, 27}, {24, 27}, {55, 27}, {78, 27}, {101, 27}, {132, 27}, {155, 27}};
constexpr Spot kOutputMenu{64, 11}, kStartItem{77, 36}, kSoundCardItem{90, 84};
constexpr Spot kMute{112, 273}, kAttenuator3{160, 195}, kAttenuator20{160, 240};
constexpr Spot kBalanceLeftEnd{164, 281}, kBalanceCentre{228, 276};
constexpr Spot kPinkNoise{18, 231}, kSineSweep{18, 261}, kSweepSettings{56, 280};
constexpr Spot kSweepStartEdit{200, 18}, kSweepStopEdit{200, 42}, kSweepTimeEdit{200, 66};
constexpr Spot kSweepLinear{20, 92}, kSweepLogarithmic{146, 92}, kSweepOk{46, 235};
constexpr Spot kFrequencyEdit{200, 73}, kLevelText{119, 158};
constexpr Spot kGeneratorMenu{113, 11}, kVolumeItem{120, 59}, kLevelVolumeEdit{202, 17};

class TonvaleDesktop : public ::testing::Test {
protected:
    // One desktop for all cases: GTK (the screenshots) keeps its connection to the display it opened.
    static void SetUpTestSuite() {
        s_x = new XvfbDisplay("1280x1024x24");
        if (!s_x->Running() || XvfbDisplay::Find("openbox").empty())
            return;
        setenv("DISPLAY", s_x->Name().c_str(), 1);
        s_gtk = gtk_init_check(nullptr, nullptr);
        s_wm = new BackgroundProgram({"openbox", "--sm-disable"});
    }
    // GTK is not called after the display has gone.
    static void TearDownTestSuite() {
        delete s_wm;
        delete s_x;
        s_wm = nullptr;
        s_x = nullptr;
        unsetenv("DISPLAY");
    }
    void SetUp() override {
        if (!s_x->Installed())
            GTEST_SKIP() << "Xvfb is not installed: Tonvale is not tested on a desktop";
        xdotool = XvfbDisplay::Find("xdotool");
        if (xdotool.empty() || XvfbDisplay::Find("openbox").empty() || XvfbDisplay::Find("pacat").empty())
            GTEST_SKIP() << "xdotool, openbox or pacat is not installed (scripts/install-deps)";
        ASSERT_TRUE(s_x->Running());
        ASSERT_TRUE(s_gtk);
        ASSERT_TRUE(s_wm && s_wm->Started());
        ASSERT_TRUE(server.running()) << server.error();
    }
    void TearDown() override {
        if (process) {
            // Ended as at the end of a session: it closes its window and saves "saved.sgs".
            QvxAskProcessToEnd(GetProcessId(process));
            if (WaitForSingleObject(process, 20000) != WAIT_OBJECT_0)
                TerminateProcess(process, 1);
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
    }
    void Start() {
        process = StartTonvale(work.path(), work.file("stdout.txt"));
        ASSERT_NE(process, nullptr);
        ASSERT_TRUE(WaitUntil(90000, [this] {
            window = Shell(Tool() + " search --onlyvisible --name '^Tonvale$' 2>/dev/null | head -1");
            return !window.empty();
        })) << "Tonvale's main frame did not show";
        Pause(1500); // its first paints
    }
    std::string Tool() const { return xdotool; }
    // The first visible window whose title matches, "" after the time.
    std::string FindWindow(const std::string& title, int ms) const {
        std::string found;
        WaitUntil(ms, [&] {
            found = Shell(Tool() + " search --onlyvisible --name '" + title + "' 2>/dev/null | head -1");
            return !found.empty();
        });
        return found;
    }
    // Replaces the text of the edit at the place by the value, without Enter or Escape.
    void Type(Spot edit, const std::string& value) const {
        Click(edit);
        Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
        Shell(Tool() + " type --delay 20 -- '" + value + "' 2>/dev/null");
    }
    // Dark pixels where the panel lies below the tool bar: its texts and controls.
    int PanelInk() const {
        const Spot origin = ClientOrigin();
        GdkPixbuf* shot = Shot("tonvale-panel.png");
        if (!shot)
            return -1;
        size_t colours = 0;
        int dark = 0;
        Inspect(shot, origin.x, origin.y + 55, 240, 380, colours, dark);
        g_object_unref(shot);
        return dark;
    }
    // Where the main window's client area lies on the screen.
    Spot ClientOrigin() const {
        Spot at{0, 0};
        sscanf(Shell(Tool() + " mousemove --window " + window + " 0 0 getmouselocation --shell").c_str(),
               "X=%d\nY=%d", &at.x, &at.y);
        return at;
    }
    void Click(Spot s) const {
        Shell(Tool() + " mousemove --window " + window + " " + std::to_string(s.x) + " " +
              std::to_string(s.y) + " click 1 2>/dev/null");
        Pause(300);
    }
    void Keys(const std::string& keys) const {
        Shell(Tool() + " key " + keys + " 2>/dev/null");
        Pause(300);
    }
    void Menu(Spot item, Spot menu = kOutputMenu) const {
        Click(menu);
        Pause(300);
        Click(item);
    }
    // Streams of programs on the sound server (its own loopback does not count).
    int Streams() const {
        const std::string list = Shell("pactl list sink-inputs short 2>/dev/null");
        int n = 0;
        size_t at = 0;
        while (at < list.size()) {
            size_t end = list.find('\n', at);
            if (end == std::string::npos)
                end = list.size();
            const std::string line = list.substr(at, end - at);
            if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
                line.find("module-loopback") == std::string::npos)
                ++n;
            at = end + 1;
        }
        return n;
    }
    // What the null sink plays for the time, recorded from its monitor.
    Stereo Record(double seconds) const {
        const std::string raw = work.file("monitor.raw");
        const long bytes = static_cast<long>(seconds * kRate) * 4;
        Shell("pacat --record --raw -d null.monitor --format=s16le --rate=44100 --channels=2 "
              "--latency-msec=20 2>/dev/null | head -c " +
              std::to_string(bytes) + " > '" + raw + "'");
        return Split16(ReadBytes(raw));
    }

    static XvfbDisplay* s_x;
    static BackgroundProgram* s_wm;
    static bool s_gtk;
    std::string xdotool, window;
    ScopedEnv shown{"QVX_HEADLESS", "0"};
    AudioServer server;
    TempDir work{"tonvale-desktop-"};
    ScopedEnv config{"QVX_CONFIG_HOME", work.file("config")};
    HANDLE process = nullptr;
};

XvfbDisplay* TonvaleDesktop::s_x = nullptr;
BackgroundProgram* TonvaleDesktop::s_wm = nullptr;
bool TonvaleDesktop::s_gtk = false;

} // namespace

TEST_F(TonvaleDesktop, PlaysWhatItsPanelShowsFromStartOnly) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const Spot origin = ClientOrigin();
    GdkPixbuf* shot = Shot("tonvale-main-window.png");
    ASSERT_NE(shot, nullptr);
    size_t colours = 0;
    int dark = 0;
    Inspect(shot, 100, 100, 260, 510, colours, dark); // the frame at (100, 100), 245 x 460 and its border
    EXPECT_GT(colours, 20u) << "the main frame is not on the screen";
    EXPECT_GT(dark, 800) << "the panel's texts and controls are missing";
    // Every tool-bar button shows its picture: its face holds far more colours than the shades of a
    // blank button.
    for (const Spot& button : kToolBarButtons) {
        Inspect(shot, origin.x + button.x + 2, origin.y + button.y + 2, 19, 18, colours, dark);
        EXPECT_GT(colours, 60u) << "no picture on the tool-bar button at x " << button.x;
    }
    g_object_unref(shot);
    EXPECT_EQ(Streams(), 0) << "an output stream before Start";

    // 1 kHz sine (the start values), level -20.00 dB: the -3 dB attenuator off, the -20 dB one on; the
    // balance at its left end; sounding; Start.
    Click(kAttenuator3);
    Click(kAttenuator20);
    Click(kBalanceLeftEnd);
    Keys("Home");
    Click(kMute);
    EXPECT_EQ(Streams(), 0) << "the panel alone opened the output";
    Menu(kStartItem);
    ASSERT_TRUE(WaitUntil(10000, [this] { return Streams() == 1; })) << "no stream after Start";
    Pause(600); // past the fade-in
    Stereo s = Record(1.0);
    ASSERT_GT(s.left.size(), 40000u);
    EXPECT_NEAR(FrequencyHz(s.left, kRate), 1000.0, 0.1);
    EXPECT_NEAR(PeakDb(s.left), -20.0, 0.1);
    EXPECT_NEAR(RmsDb(s.left), -20.0 - 10.0 * std::log10(2.0), 0.1);
    EXPECT_LT(RmsDb(s.right), -90.0);
    shot = Shot("tonvale-playing.png");
    if (shot)
        g_object_unref(shot);

    // The balance centred: both channels carry it.
    Click(kBalanceCentre);
    Pause(300);
    s = Record(0.5);
    EXPECT_NEAR(PeakDb(s.left), -20.0, 0.1);
    EXPECT_NEAR(PeakDb(s.right), -20.0, 0.1);
    EXPECT_NEAR(FrequencyHz(s.right, kRate), 1000.0, 0.1);

    // Pink noise at the same level; its RMS from the pinking filter (at volume 1 about -16.5 dB).
    Click(kPinkNoise);
    Pause(300);
    s = Record(3.0);
    const double pink = PinkNoiseRmsDb(0.1);
    EXPECT_NEAR(PinkNoiseRmsDb(1.0), -16.5, 0.1);
    EXPECT_NEAR(RmsDb(s.left), pink, 0.3);
    EXPECT_NEAR(RmsDb(s.right), pink, 0.3);

    // Sweeps of 20 Hz to 20 kHz in 2 s, set through the dialog, at the same level. Cycles in one whole
    // repeat, the integral of f over it: linear (20 + 20000) / 2 x 2 s; logarithmic
    // (20000 - 20) x 2 s / ln(1000). The logarithmic one is played as 4096 linear pieces of 21 samples,
    // each starting at its own frequency, the last stretched over the remaining 2184: about 4.5 cycles
    // fewer and 19.7 kHz at its end.
    const struct {
        Spot type;
        double cycles, tolerance;
    } sweeps[] = {{kSweepLinear, 20020.0, 3.0}, {kSweepLogarithmic, 19980.0 * 2.0 / std::log(1000.0), 6.0}};
    Click(kSineSweep);
    for (const auto& sweep : sweeps) {
        SCOPED_TRACE(sweep.cycles);
        Click(kSweepSettings);
        std::string dialog;
        ASSERT_TRUE(WaitUntil(10000, [&] {
            dialog = Shell(Tool() + " search --onlyvisible --name '^sweep$' 2>/dev/null | head -1");
            return !dialog.empty();
        })) << "the sweep dialog did not show";
        Pause(500);
        const std::string main = window;
        window = dialog;
        for (const auto& [field, value] :
             {std::pair{kSweepStartEdit, "20"}, {kSweepStopEdit, "20000"}, {kSweepTimeEdit, "2"}}) {
            Click(field);
            Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
            Shell(Tool() + " type --delay 20 " + value + " 2>/dev/null");
        }
        Click(sweep.type);
        shot = Shot("tonvale-sweep-dialog.png");
        if (shot)
            g_object_unref(shot);
        Click(kSweepOk);
        window = main;
        Pause(1000);
        s = Record(2.5);
        ASSERT_GT(s.left.size(), 100000u);
        for (const std::vector<double>* x : {&s.left, &s.right}) {
            EXPECT_NEAR(PeakDb(*x), -20.0, 0.2);
            EXPECT_NEAR(RmsDb(*x), -20.0 - 10.0 * std::log10(2.0), 0.2);
        }
        const SweepRange range = MeasureSweep(s.left, kRate);
        EXPECT_LT(range.lowest, 250.0);
        EXPECT_GT(range.highest, 19500.0);
        EXPECT_LT(range.highest, 20100.0);
        EXPECT_NEAR(range.cyclesPerRepeat, sweep.cycles, sweep.tolerance);
    }
}

namespace {

// Places in the sound-card dialog and in its ASIO dialog (client coordinates).
constexpr Spot kAsioButton{251, 108}, kSoundCardOk{127, 171}, kAsioDevice{175, 18}, kAsioOk{169, 99};

} // namespace

// The same sine through JACK (the ASIO stand-in), chosen in the sound-card dialog's ASIO dialog.
TEST_F(TonvaleDesktop, PlaysThePanelsSineThroughJack) {
    if (XvfbDisplay::Find("jackd").empty() || XvfbDisplay::Find("jack_rec").empty())
        GTEST_SKIP() << "jackd2 is not installed";
    JackServer jack(44100, 2);
    ASSERT_TRUE(jack.running());
    ASSERT_NO_FATAL_FAILURE(Start());
    Menu(kSoundCardItem);
    std::string dialog;
    ASSERT_TRUE(WaitUntil(10000, [&] {
        dialog = Shell(Tool() + " search --onlyvisible --name '^SoundCard settings$' 2>/dev/null | head -1");
        return !dialog.empty();
    }));
    Pause(500);
    GdkPixbuf* shot = Shot("tonvale-sound-card-dialog.png");
    if (shot)
        g_object_unref(shot);
    const std::string main = window;
    window = dialog;
    Click(kAsioButton);
    std::string asio;
    ASSERT_TRUE(WaitUntil(10000, [&] {
        asio = Shell(Tool() + " search --onlyvisible --name '^ASIO Settings$' 2>/dev/null | head -1");
        return !asio.empty();
    }));
    Pause(500);
    window = asio;
    Click(kAsioDevice); // the list opens; the driver is the entry after "do not use ASIO"
    Pause(400);
    Keys("Down");
    Keys("Return");
    shot = Shot("tonvale-asio-dialog.png");
    if (shot)
        g_object_unref(shot);
    Click(kAsioOk);
    window = dialog;
    Click(kSoundCardOk);
    window = main;
    Click(kAttenuator3);
    Click(kAttenuator20);
    Click(kBalanceLeftEnd);
    Keys("Home");
    Click(kMute);
    Menu(kStartItem);
    ASSERT_TRUE(WaitUntil(10000, [] {
        return Shell("jack_lsp 2>/dev/null").find("tonvale:out_1") != std::string::npos;
    })) << "no JACK ports after Start";
    Pause(600);
    const std::string wav = work.file("jack.wav");
    Shell("jack_rec -f '" + wav + "' -d 1 -b 16 tonvale:out_1 tonvale:out_2 >/dev/null 2>&1");
    Stereo s = Split16(WaveData(ReadBytes(wav)));
    ASSERT_GT(s.left.size(), 40000u);
    EXPECT_NEAR(FrequencyHz(s.left, kRate), 1000.0, 0.1);
    EXPECT_NEAR(PeakDb(s.left), -20.0, 0.1);
    EXPECT_NEAR(RmsDb(s.left), -20.0 - 10.0 * std::log10(2.0), 0.1);
    EXPECT_LT(RmsDb(s.right), -90.0);
    EXPECT_EQ(Streams(), 0) << "the sound server was opened as well";
}

// Enter applies what was typed into the panel's edits and into the level dialog; Escape leaves what was
// typed, closes only the dialog it was pressed in, and in the panel hides the panel (it closes as any
// window of its kind), which the tool bar's settings button shows again. The main frame stays throughout.
TEST_F(TonvaleDesktop, EnterAppliesTypedValuesAndEscapeLeavesTheFrame) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Type(kFrequencyEdit, "500");
    Keys("Return");
    Click(kMute);
    Menu(kStartItem);
    ASSERT_TRUE(WaitUntil(10000, [this] { return Streams() == 1; })) << "no stream after Start";
    Pause(600);
    Stereo s = Record(0.5);
    EXPECT_NEAR(FrequencyHz(s.left, kRate), 500.0, 0.1);
    EXPECT_NEAR(PeakDb(s.left), -3.0, 0.1) << "the start level: 0 dB with the -3 dB attenuator";

    // The level dialog, opened by a click on the panel's level text and by Generator › Volume: -20 dB
    // with Enter, then -40 dB with Escape.
    const std::string main = window;
    for (const char* key : {"Return", "Escape"}) {
        SCOPED_TRACE(key);
        window = main;
        if (key == std::string("Return"))
            Click(kLevelText);
        else
            Menu(kVolumeItem, kGeneratorMenu);
        window = FindWindow("^level$", 10000);
        ASSERT_FALSE(window.empty()) << "the level dialog did not show";
        Pause(500);
        Type(kLevelVolumeEdit, key == std::string("Return") ? "-20" : "-40");
        Keys(key);
        EXPECT_TRUE(WaitUntil(5000, [this] { return FindWindow("^level$", 0).empty(); })) << "still open";
        EXPECT_FALSE(FindWindow("^Tonvale$", 0).empty()) << "the main frame closed";
        Pause(300);
        s = Record(0.5);
        EXPECT_NEAR(PeakDb(s.left), -23.0, 0.1);
    }
    window = main;

    // Escape in the panel's frequency edit: nothing applied, the panel hidden, the frame running.
    EXPECT_GT(PanelInk(), 400) << "the panel is not shown";
    Type(kFrequencyEdit, "800");
    Keys("Escape");
    Pause(300);
    EXPECT_LT(PanelInk(), 50) << "the panel did not close";
    EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "Tonvale ended";
    EXPECT_FALSE(FindWindow("^Tonvale$", 0).empty()) << "the main frame closed";
    s = Record(0.5);
    EXPECT_NEAR(FrequencyHz(s.left, kRate), 500.0, 0.1);
    Click(Spot{kToolBarButtons[2].x + 11, kToolBarButtons[2].y + 11}); // "Einstellungen": show the panel
    Pause(300);
    EXPECT_GT(PanelInk(), 400) << "the settings button did not show the panel again";
}

namespace {

// The darkest channel of a pixel of the picture.
int Darkest(GdkPixbuf* pb, int x, int y) {
    const guchar* p =
        gdk_pixbuf_get_pixels(pb) + y * gdk_pixbuf_get_rowstride(pb) + x * gdk_pixbuf_get_n_channels(pb);
    return std::min({p[0], p[1], p[2]});
}

// The level meter's outlines in the right part of the panel: the columns that hold a black line of at
// least 60 pixels in rows from y0 to y1, with the length of their longest line.
struct Outline {
    int x, longest;
};
std::vector<Outline> MeterOutlines(GdkPixbuf* pb, int x0, int x1, int y0, int y1) {
    std::vector<Outline> found;
    for (int x = x0; x < x1; ++x) {
        int run = 0, longest = 0;
        for (int y = y0; y < y1; ++y) {
            run = Darkest(pb, x, y) < 60 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= 60)
            found.push_back({x, longest});
    }
    return found;
}

} // namespace

// The user makes the main frame narrower with the window manager: the panel is laid out again for the new
// width, no control is cut at the frame's edge (the frame keeps the width its panel needs), and the level
// meter is drawn anew where the new layout puts it, with nothing left of its old picture.
TEST_F(TonvaleDesktop, AFrameMadeNarrowerShowsItsPanelWholeAndItsMeterDrawnAnew) {
    ASSERT_NO_FATAL_FAILURE(Start());
    int width = 0, height = 0;
    auto geometry = [&] {
        const std::string g = Shell(Tool() + " getwindowgeometry " + window);
        const size_t at = g.find("Geometry: ");
        return at != std::string::npos && sscanf(g.c_str() + at, "Geometry: %dx%d", &width, &height) == 2;
    };
    ASSERT_TRUE(geometry());
    const int wide = width;
    // The panel as shown at the start: the meter's two bars whole (four outlines of one length).
    const Spot origin = ClientOrigin();
    GdkPixbuf* shot = Shot("tonvale-before-narrowing.png");
    ASSERT_NE(shot, nullptr);
    const int top = origin.y + 60, bottom = origin.y + height - 40;
    std::vector<Outline> outlines = MeterOutlines(shot, origin.x + wide - 45, origin.x + wide, top, bottom);
    g_object_unref(shot);
    ASSERT_EQ(outlines.size(), 4u) << "the meter's bars are not seen at the start";
    const int tall = outlines.front().longest;

    // Narrower than the panel can be laid out: the frame is as wide as the panel needs, narrower than it
    // was.
    Shell(Tool() + " windowsize " + window + " 200 " + std::to_string(height));
    ASSERT_TRUE(WaitUntil(5000, [&] { return geometry() && width < wide; }))
        << "the frame did not get narrower";
    Pause(1000); // the meter's next paints, at 200 ms
    ASSERT_TRUE(geometry());
    EXPECT_GT(width, 200) << "the frame did not keep the width its panel needs";
    shot = Shot("tonvale-narrowed.png");
    ASSERT_NE(shot, nullptr);
    // Nothing of a control at the frame's right edge: its last column is background all down the panel.
    int darkest = 255, at = 0;
    for (int y = top; y < bottom; ++y)
        if (Darkest(shot, origin.x + width - 1, y) < darkest) {
            darkest = Darkest(shot, origin.x + width - 1, y);
            at = y;
        }
    EXPECT_GE(darkest, 0xE8) << "a control is cut at the frame's edge, at y " << at - origin.y;
    // The meter is drawn where the panel now has it, once: four outlines of one length, shorter than
    // before with the panel's smaller font (the old picture, left beside the new one, would lengthen the
    // lines it shares the columns with).
    outlines = MeterOutlines(shot, origin.x + width - 45, origin.x + width, top, bottom);
    ASSERT_EQ(outlines.size(), 4u) << "the meter's bars are not whole";
    for (const Outline& o : outlines) {
        EXPECT_EQ(o.longest, outlines.front().longest) << "outline at x " << o.x - origin.x;
        EXPECT_LT(o.longest, tall) << "an old picture of the meter stayed at x " << o.x - origin.x;
    }
    g_object_unref(shot);
}

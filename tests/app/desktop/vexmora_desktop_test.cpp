// Vexmora on a desktop, driven as a user would with mouse and keyboard: the main window with its menu,
// tool bar, status bar and a view showing a live spectrum of a tone played into the sound server appears
// (the sound card input chosen by its name in the user's settings, recording the server's null sink); a
// settings dialog
// opened from the menu shows its values and keeps a changed one; the program ends with exit code 0 when its
// main window is closed. Screenshots of the main window and of the dialog are kept in the test folder for the
// record.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "tests/app/desktop/close_request.h"
#include "tests/app/vexmora_program.h"
#include "tests/support/audio_server.h"
#include "tests/support/desktop_screenshot.h"
#include "tests/support/xvfb_display.h"

namespace {

std::string Shell(const std::string& cmd) {
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, f))
            out += buf;
        pclose(f);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

class Desktop {
public:
    Desktop(const std::string& display, const std::string& xdotool)
        : m_tool("DISPLAY=" + display + " " + xdotool) {}
    std::string Run(const std::string& args) const { return Shell(m_tool + " " + args + " 2>/dev/null"); }
    // The first visible window whose title matches the pattern, "" when there is none.
    std::string Window(const std::string& titlePattern) const {
        return Shell(m_tool + " search --onlyvisible --name '" + titlePattern + "' 2>/dev/null | head -1");
    }
    // Phonetogram › Einstellungen: the menu opened with a click, the seventh item chosen with the keys.
    // The menu's title stands at x 583 … 662 of the menu bar (after File, View, Options, Presets, DSP,
    // Plug-Ins, Building acoustics, Schallleistung and ASIO); a new menu before it moves it.
    void OpenToneSettings() const {
        Run("mousemove 622 10 click 1 sleep 1 key Down Down Down Down Down Down Down sleep 0.3 key Return");
    }

private:
    std::string m_tool;
};

// A player of a wave file into the sound server, ended with the object.
class Player {
public:
    explicit Player(const std::string& wav) {
        std::string bin = "/usr/bin/paplay";
        char* argv[] = {bin.data(), const_cast<char*>(wav.c_str()), nullptr};
        if (posix_spawn(&m_pid, bin.c_str(), nullptr, nullptr, argv, environ) != 0)
            m_pid = -1;
    }
    ~Player() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    bool Started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

const char* kToneSettings = "^Stimmfeld Einstellungen$";
// Places in the dialog's client area (its template in dialog units, the dialog font of the layer): the
// lower-frequency field, OK and Cancel.
const int kLowerFrequency[2] = {209, 124};
const int kOk[2] = {400, 21};
const int kCancel[2] = {400, 48};

std::string At(const std::string& window, const int (&p)[2]) {
    return "mousemove --window " + window + " " + std::to_string(p[0]) + " " + std::to_string(p[1]);
}

TEST(VexmoraDesktop, ShowsItsWindowsTakesADialogsValueAndEndsWhenClosed) {
    XvfbDisplay x("1280x1024x24");
    if (!x.Installed())
        GTEST_SKIP() << "Xvfb is not installed: the program is not tested on a desktop";
    const std::string xdotool = XvfbDisplay::Find("xdotool");
    if (xdotool.empty())
        GTEST_SKIP() << "xdotool is not installed: the program is not driven on a desktop";
    ASSERT_TRUE(x.Running());
    setenv("DISPLAY", x.Name().c_str(), 1);
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    const Desktop desk(x.Name(), xdotool);

    AudioServer server;
    ASSERT_TRUE(server.running()) << server.error();
    const std::string tone = server.dir().file("tone.wav");
    ASSERT_EQ(
        std::system(("sox -q -n -r 48000 -c 2 -b 16 '" + tone + "' synth 120 sine 1000 vol 0.5").c_str()), 0);

    TempDir dir("vexmora-desktop-");
    Program p(dir);
    // The user's settings file chooses the sound card input (wave-in) and its device by name: ALSA's
    // "pulse", which records the sound server's null sink, where the tone plays.
    std::filesystem::create_directories(p.Docs() + "/Measurements/Config");
    {
        std::ofstream cal(p.Docs() + "/Measurements/Config/default.cal");
        cal << "[Settings]\nCapture Mode=0\nCapture Device Name=pulse\n";
    }
    std::vector<std::string> env = {"DISPLAY=" + x.Name()};
    for (const char* v : {"PULSE_SERVER", "PULSE_COOKIE", "PULSE_SINK", "PULSE_SOURCE", "PULSE_CLIENTCONFIG"})
        env.push_back(std::string(v) + "=" + getenv(v));
    p.Start({}, env);
    Player player(tone);
    ASSERT_TRUE(player.Started());
    // The main window's title begins with the application's name.
    std::string main;
    ASSERT_TRUE(p.WaitFor(
        [&] {
            main = desk.Window("^Tessavo: ");
            return !main.empty();
        },
        90))
        << p.Stderr();
    // Time for the view's first refreshes; then Start on the main tool bar (its ninth item, after two
    // groups of three buttons) opens the input and measures.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    desk.Run("mousemove 165 37 click 1");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const char* tmp = getenv("QVX_TEST_TMP");
    const std::string folder = tmp ? tmp : dir.path();
    std::filesystem::create_directories(folder);
    GdkPixbuf* shot = Screenshot(folder + "/vexmora-main-window.png");
    ASSERT_NE(shot, nullptr);
    size_t colours = 0;
    int dark = 0;
    Inspect(shot, 0, 0, 1024, 768, colours, dark);
    // Not blank: the menu bar's texts, the plot's frame, grid and scale lines in their colours.
    EXPECT_GT(colours, 30u);
    EXPECT_GT(dark, 2000);
    // The live spectrum: the first channel's blue curve rises from the plot's floor to the tone's
    // peak near the top (the plot spans y 90 ... 712 of the screen, 10 ... -100 dB).
    int curve = 0, peakY = 1 << 30;
    {
        const int stride = gdk_pixbuf_get_rowstride(shot), n = gdk_pixbuf_get_n_channels(shot);
        const guchar* px = gdk_pixbuf_get_pixels(shot);
        for (int y = 95; y < 650; ++y)
            for (int xx = 100; xx < 1000; ++xx) {
                const guchar* q = px + y * stride + xx * n;
                if (q[2] > 150 && q[0] < 60 && q[1] < 60) {
                    ++curve;
                    peakY = std::min(peakY, y);
                }
            }
    }
    EXPECT_GT(curve, 100) << "no live spectrum above the plot's floor";
    EXPECT_LT(peakY, 300) << "the tone's peak lies near the top";
    g_object_unref(shot);

    // The dialog shows its values; a changed one is taken back with OK.
    desk.OpenToneSettings();
    std::string dlg;
    ASSERT_TRUE(p.WaitFor([&] { return !(dlg = desk.Window(kToneSettings)).empty(); }, 30)) << p.Stderr();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    shot = Screenshot(folder + "/vexmora-dialog.png");
    ASSERT_NE(shot, nullptr);
    g_object_unref(shot);
    desk.Run(At(dlg, kLowerFrequency) + " click --repeat 3 1 sleep 0.3 type 45");
    desk.Run(At(dlg, kOk) + " sleep 0.2 click 1");
    ASSERT_TRUE(p.WaitFor([&] { return desk.Window(kToneSettings).empty(); }, 30));

    // Opened again, the field shows the new value (copied from it as a user would).
    desk.OpenToneSettings();
    ASSERT_TRUE(p.WaitFor([&] { return !(dlg = desk.Window(kToneSettings)).empty(); }, 30)) << p.Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    desk.Run(At(dlg, kLowerFrequency) + " click 1 sleep 0.3 key ctrl+a sleep 0.2 key ctrl+c");
    gchar* copied = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    EXPECT_STREQ(copied ? copied : "", "45");
    g_free(copied);
    desk.Run(At(dlg, kCancel) + " sleep 0.2 click 1");
    ASSERT_TRUE(p.WaitFor([&] { return desk.Window(kToneSettings).empty(); }, 30));

    // Closed as with the window's close button; a question at the end gets its default answer.
    ASSERT_TRUE(RequestClose(x.Name(), std::stoul(main)));
    std::string box;
    if (p.WaitFor([&] { return !(box = desk.Window("^Tessavo\\.$")).empty(); }, 10))
        desk.Run("windowfocus " + box + " mousemove --window " + box + " 20 10 sleep 0.5 key Return");
    EXPECT_EQ(p.Wait(60), 0) << p.Stderr();
}

} // namespace

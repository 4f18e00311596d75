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
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/desktop/close_request.h"
#include "tests/app/desktop/window_stack.h"
#include "tests/app/vexmora_program.h"
#include "tests/support/audio_server.h"
#include "tests/support/background_program.h"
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
        : m_display(display), m_tool("DISPLAY=" + display + " " + xdotool) {}
    std::string Run(const std::string& args) const { return Shell(m_tool + " " + args + " 2>/dev/null"); }
    // The first visible window whose title matches the pattern, "" when there is none.
    std::string Window(const std::string& titlePattern) const {
        return Shell(m_tool + " search --onlyvisible --name '" + titlePattern + "' 2>/dev/null | head -1");
    }
    // Whether a window of that title still exists, shown or not: an ended dialog hides before it is
    // destroyed.
    bool Exists(const std::string& titlePattern) const {
        return !Shell(m_tool + " search --name '" + titlePattern + "' 2>/dev/null | head -1").empty();
    }
    // A menu of the window's menu bar opened by a click at column x, and the keys typed once it shows
    // (typed before, they would reach the window); false when no menu showed within 20 s.
    bool Menu(const std::string& window, int x, const std::string& keys) const {
        Run("mousemove --window " + window + " " + std::to_string(x) + " 10 click 1");
        if (!WaitForPopupMenu(m_display, 20))
            return false;
        Run("key --delay 150 " + keys);
        return true;
    }
    // Phonetogram › Einstellungen, the seventh item. The menu's title stands at x 497 … 571 of the menu bar
    // (after File, View, Options, Presets, DSP, Plug-Ins, Building acoustics, Schallleistung and ASIO); a
    // new menu before it moves it.
    bool OpenToneSettings(const std::string& window) const {
        return Menu(window, 534, "Down Down Down Down Down Down Down Return");
    }

private:
    std::string m_display;
    std::string m_tool;
};

const char* kToneSettings = "^Stimmfeld Einstellungen$";
// Places in the dialog's client area (its template in dialog units, the dialog font of the layer): the
// lower-frequency field, OK and Cancel.
const int kLowerFrequency[2] = {209, 114};
const int kOk[2] = {400, 20};
const int kCancel[2] = {400, 44};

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
    // A player of the tone into the sound server.
    BackgroundProgram player({"/usr/bin/paplay", tone});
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
    const char* tmp = getenv("QVX_TEST_TMP");
    const std::string folder = tmp ? tmp : dir.path();
    std::filesystem::create_directories(folder);
    // The live spectrum: the first channel's blue curve rises from the plot's floor to the tone's
    // peak near the top (the plot spans y 90 ... 712 of the screen, 10 ... -100 dB). It shows within a
    // second of the start, in the thread checker's build after 2 to 3 s.
    GdkPixbuf* shot = nullptr;
    int curve = 0, peakY = 1 << 30;
    p.WaitFor(
        [&] {
            if (shot)
                g_object_unref(shot);
            shot = Screenshot(folder + "/vexmora-main-window.png");
            curve = 0;
            peakY = 1 << 30;
            if (!shot)
                return false;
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
            return curve > 100;
        },
        20);
    ASSERT_NE(shot, nullptr);
    size_t colours = 0;
    int dark = 0;
    Inspect(shot, 0, 0, 1024, 768, colours, dark);
    // Not blank: the menu bar's texts, the plot's frame, grid and scale lines in their colours.
    EXPECT_GT(colours, 30u);
    EXPECT_GT(dark, 2000);
    EXPECT_GT(curve, 100) << "no live spectrum above the plot's floor";
    EXPECT_LT(peakY, 300) << "the tone's peak lies near the top";
    g_object_unref(shot);

    // The dialog shows its values; a changed one is taken back with OK.
    ASSERT_TRUE(desk.OpenToneSettings(main)) << "the Phonetogram menu did not open";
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
    ASSERT_TRUE(desk.OpenToneSettings(main)) << "the Phonetogram menu did not open";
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

namespace {

// The environment of the test with another display.
std::vector<std::string> EnvironmentFor(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "DISPLAY=", 8) != 0)
            env.push_back(*e);
    env.push_back("DISPLAY=" + display);
    return env;
}

// The front panel: the program's visible window without a title of its own (the desktop may name it after
// the program).
std::string FrontPanel(const Desktop& desk) {
    std::istringstream ids(desk.Run("search --onlyvisible --classname '^vexmora-'"));
    std::string id;
    while (ids >> id) {
        const std::string name = desk.Run("getwindowname " + id);
        if (name.empty() || name.rfind("vexmora", 0) == 0)
            return id;
    }
    return "";
}

// A tip of the program near a screen point: a small window just below the point.
bool TipBelow(const Desktop& desk, int x, int y) {
    std::istringstream ids(desk.Run("search --onlyvisible --classname '^vexmora-'"));
    std::string id;
    while (ids >> id) {
        int wx = 0, wy = 0, w = 0, h = 0;
        if (sscanf(desk.Run("getwindowgeometry --shell " + id).c_str(),
                   "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &wx, &wy, &w, &h) == 4 &&
            h < 60 && wy > y && wy < y + 60 && wx < x + 40 && wx + w > x - 40)
            return true;
    }
    return false;
}

} // namespace

// A new user with a window manager: a home without a documents folder gets it and the 16 folders without
// a message; the tool bars show pictures and tips; the front panel hides itself after "1/3 oct" while its
// option is ticked, comes back with View › Presets and stays after it while the option is unticked, below the
// set-up's modal question; File › Exit ends the program.
TEST(VexmoraDesktop, ANewUserStartsMeasuresFromThePanelAndExits) {
    XvfbDisplay x("1280x1024x24");
    if (!x.Installed())
        GTEST_SKIP() << "Xvfb is not installed: the program is not tested on a desktop";
    const std::string xdotool = XvfbDisplay::Find("xdotool");
    if (xdotool.empty())
        GTEST_SKIP() << "xdotool is not installed: the program is not driven on a desktop";
    ASSERT_TRUE(x.Running());
    setenv("DISPLAY", x.Name().c_str(), 1);
    // The server takes connections once GTK has one (a display of this test's own: GTK may be open on
    // another test's server already).
    gtk_init_check(nullptr, nullptr);
    GdkDisplay* display = gdk_display_open(x.Name().c_str());
    ASSERT_NE(display, nullptr);
    std::vector<std::string> wmEnv = EnvironmentFor(x.Name());
    std::vector<char*> wmEnvp;
    for (std::string& e : wmEnv)
        wmEnvp.push_back(e.data());
    wmEnvp.push_back(nullptr);
    const BackgroundProgram wm({XvfbDisplay::Find("openbox")}, wmEnvp.data());
    if (!wm.Started())
        GTEST_SKIP() << "openbox is not installed: the program is not tested with a window manager";
    const Desktop desk(x.Name(), xdotool);

    TempDir dir("vexmora-new-user-");
    Program p(dir);
    std::filesystem::remove_all(p.Docs());
    p.Start({}, {"DISPLAY=" + x.Name()});
    std::string main;
    ASSERT_TRUE(p.WaitFor([&] { return !(main = desk.Window("^Tessavo: ")).empty(); }, 90)) << p.Stderr();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    for (const char* name :
         {"Screenshots", "Config", "Reverberation", "STIPA", "Level", "Temp", "DIN15905_autolog",
          "SPL_longterm", "Waves", "Remote_CMD", "WaveReports", "Webserver", "ProductionTest",
          "BuildingAcoustics", "Config/debug", "Trittschall"})
        EXPECT_TRUE(std::filesystem::is_directory(p.Docs() + "/Measurements/" + name)) << name;
    EXPECT_EQ(desk.Window("^Tessavo\\.?$"), "") << "a message box at the first start";
    const char* tmp = getenv("QVX_TEST_TMP");
    const std::string folder = tmp ? tmp : dir.path();
    std::filesystem::create_directories(folder);
    GdkPixbuf* shot = Screenshot(folder + "/vexmora-new-user.png",
                                 gdk_screen_get_root_window(gdk_display_get_default_screen(display)));
    ASSERT_NE(shot, nullptr);
    // The main tool bar's faces: pictures in many colours where blank buttons had two or three.
    const std::string geometry = desk.Run("getwindowgeometry --shell " + main);
    int mx = 0, my = 0;
    sscanf(geometry.c_str(), "WINDOW=%*d\nX=%d\nY=%d", &mx, &my);
    size_t colours = 0;
    int dark = 0;
    Inspect(shot, mx, my + 24, 400, 22, colours, dark);
    EXPECT_GT(colours, 20u) << "tool-bar buttons without pictures";
    g_object_unref(shot);
    // The pointer resting on Start shows its tip just below it; moved away, the tip goes.
    int px = 0, py = 0;
    ASSERT_TRUE(ScreenOrigin(x.Name(), std::stoul(main), px, py));
    px += 164;
    py += 37;
    // As a hand moves it: a few steps onto the button.
    const auto to = [](int sx, int sy) {
        return " mousemove " + std::to_string(sx) + " " + std::to_string(sy);
    };
    desk.Run("mousemove --window " + main + " 300 300 sleep 0.3" + to(px - 6, py - 2) + " sleep 0.1" +
             to(px - 3, py - 1) + " sleep 0.1" + to(px, py));
    EXPECT_TRUE(p.WaitFor([&] { return TipBelow(desk, px, py); }, 5)) << "no tip on the tool bar";
    desk.Run("mousemove --window " + main + " 300 300");
    EXPECT_TRUE(p.WaitFor([&] { return !TipBelow(desk, px, py); }, 5));

    // The panel (shown at the start, its option ticked).
    std::string panel = FrontPanel(desk);
    ASSERT_FALSE(panel.empty()) << "no front panel";
    // "1/3 oct" in the middle of its button (template 10, 12, 50 x 30 in Arial 10) hides the panel.
    desk.Run("mousemove --window " + panel + " 70 47 click 1");
    EXPECT_TRUE(p.WaitFor([&] { return FrontPanel(desk).empty(); }, 10)) << "the panel stays";
    // The set-up asks for the quick calibration of the uncalibrated input; Escape cancels it.
    std::string cal;
    ASSERT_TRUE(p.WaitFor([&] { return !(cal = desk.Window("^calibration$")).empty(); }, 20)) << p.Stderr();
    desk.Run("windowfocus " + cal + " sleep 0.5 key Escape");
    EXPECT_TRUE(p.WaitFor([&] { return !desk.Exists("^calibration$"); }, 10)) << "Escape";
    // View › Presets (the last item of View) shows it again.
    ASSERT_TRUE(desk.Menu(main, 50, "Up Return")) << "the View menu did not open";
    EXPECT_TRUE(p.WaitFor([&] { return !FrontPanel(desk).empty(); }, 10)) << "View > Presets";

    GdkPixbuf* again = Screenshot(folder + "/vexmora-panel-again.png",
                                  gdk_screen_get_root_window(gdk_display_get_default_screen(display)));
    if (again)
        g_object_unref(again);
    // Unticked, the option keeps the panel after a set-up button. The set-up's question comes above the
    // panel and stays there when the user clicks the panel (its empty top right).
    panel = FrontPanel(desk);
    ASSERT_FALSE(panel.empty());
    desk.Run("mousemove --window " + panel + " 27 290 click 1 sleep 0.5");
    desk.Run("mousemove --window " + panel + " 70 47 click 1");
    ASSERT_TRUE(p.WaitFor([&] { return !(cal = desk.Window("^calibration$")).empty(); }, 20)) << p.Stderr();
    EXPECT_EQ(FrontPanel(desk), panel) << "the panel hid although its option is unticked";
    EXPECT_TRUE(p.WaitFor([&] { return LiesAbove(x.Name(), std::stoul(cal), std::stoul(panel)); }, 5))
        << "the panel covers the modal dialog";
    desk.Run("mousemove --window " + panel + " 420 20 click 1 sleep 1");
    EXPECT_TRUE(LiesAbove(x.Name(), std::stoul(cal), std::stoul(panel)))
        << "a click raised the panel over it";
    GdkPixbuf* over = Screenshot(folder + "/vexmora-dialog-over-panel.png",
                                 gdk_screen_get_root_window(gdk_display_get_default_screen(display)));
    if (over)
        g_object_unref(over);
    desk.Run("windowfocus " + cal + " sleep 0.5 key Escape");
    EXPECT_TRUE(p.WaitFor([&] { return !desk.Exists("^calibration$"); }, 10)) << "Escape";
    // The panel comes back to the front once the dialog has gone.
    EXPECT_TRUE(p.WaitFor([&] { return FrontPanel(desk) == panel; }, 10)) << "the panel went with the dialog";
    // File › Exit (the last item of File), answering the question at the end with its default.
    ASSERT_TRUE(desk.Menu(main, 15, "Up Return")) << "the File menu did not open";
    std::string box;
    if (p.WaitFor([&] { return !(box = desk.Window("^Tessavo\\.$")).empty(); }, 10))
        desk.Run("windowfocus " + box + " mousemove --window " + box + " 20 10 sleep 0.5 key Return");
    EXPECT_EQ(p.Wait(60), 0) << p.Stderr();
    gdk_display_close(display);
}

#include "tests/app/desktop_suite/desktop_session.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <regex.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/app/desktop/close_request.h"
#include "tests/app/desktop/window_stack.h"
#include "tests/app/vexmora_program.h"
#include "tests/support/audio_server.h"
#include "tests/support/build_paths.h"
#include "tests/support/command_output.h"
#include "tests/support/desktop_screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_display.h"

namespace {

// A command's standard output without its last line break; its errors are passed over. They never join
// the output: xdotool reports a window that went away during a search with lines such as "X Error of
// failed request:  BadWindow (invalid Window parameter)", which taken for window ids make no command line.
std::string Shell(const std::string& cmd) {
    std::string out = RunCommand("( (" + cmd + ") 2>/dev/null )");
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// Ends a process group (SIGTERM, then SIGKILL after 2 s) and reaps its leader.
void EndGroup(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(-pid, SIGTERM);
    for (int i = 0; i < 40; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// A program of its own process group, started with the given environment additions.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (pid > 0)
        setpgid(pid, pid);
    return pid;
}

} // namespace

DesktopSession::DesktopSession(Size size) {
    for (const char* tool : {"Xvfb", "xdotool", "openbox", "sox", "paplay", "dbus-daemon"})
        if (XvfbDisplay::Find(tool).empty()) {
            m_skip = std::string(tool) + " is not installed (scripts/install-deps)";
            return;
        }
    m_xdotool = XvfbDisplay::Find("xdotool");
    const std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height) + "x24";
    m_x = std::make_unique<XvfbDisplay>(screen.c_str());
    if (!m_x->Running()) {
        m_error = "Xvfb did not start";
        return;
    }
    m_display = m_x->Name();
    setenv("DISPLAY", m_display.c_str(), 1);
    m_dir = std::make_unique<TempDir>("desktop-suite-");
    std::filesystem::create_directories(m_dir->file("wm"));
    m_windowManager = Spawn({"openbox"}, {"DISPLAY=" + m_display, "HOME=" + m_dir->file("wm")});
    // The session bus: the toolkit finds the accessibility bus through it (started on the first
    // request, by the bus, below the session's folder).
    const std::string bus = m_dir->file("session-bus");
    std::filesystem::create_directories(m_dir->file("bus-runtime"));
    m_bus = Spawn({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + bus},
                  {"DISPLAY=" + m_display, "XDG_RUNTIME_DIR=" + m_dir->file("bus-runtime")});
    for (int i = 0; i < 100 && !std::filesystem::exists(bus); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!std::filesystem::exists(bus)) {
        m_error = "the session bus did not start";
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
    m_audio = std::make_unique<AudioServer>();
    if (!m_audio->running()) {
        m_error = m_audio->error();
        return;
    }
    m_program = std::make_unique<Program>(*m_dir);
    m_config = m_program->Docs() + "/Measurements/Config";
    std::filesystem::create_directories(m_config);
    // The sound card input (wave-in), its device chosen by name: ALSA's "pulse", the sound server.
    std::ofstream(m_config + "/default.cal") << "[Settings]\nCapture Mode=0\nCapture Device Name=pulse\n";
    m_ready = true;
}

DesktopSession::~DesktopSession() {
    StopPlaying();
    m_program.reset(); // ends the program if it still runs
    EndGroup(m_windowManager);
    EndGroup(m_bus);
    m_audio.reset();
    m_x.reset();
}

std::string DesktopSession::Docs() const {
    return m_program ? m_program->Docs() : "";
}

std::string DesktopSession::Config() const {
    return m_config;
}

std::string DesktopSession::Folder() const {
    return m_dir ? m_dir->path() : "";
}

bool DesktopSession::SinkAt48k() {
    // The server's own null sink runs at its default rate, 44.1 kHz: a sink at the live monitor's
    // 48 kHz keeps resamplers, and their low-pass, out of the path from the played file to the program.
    if (Shell("pactl load-module module-null-sink sink_name=desktop48 rate=48000 channels=2").empty())
        return false;
    setenv("PULSE_SINK", "desktop48", 1);
    setenv("PULSE_SOURCE", "desktop48.monitor", 1);
    return true;
}

void DesktopSession::UserConfig(const std::string& lines) {
    std::ofstream(m_config + "/default.cal", std::ios::app) << lines;
}

bool DesktopSession::StartProgram(const std::vector<std::string>& args) {
    std::vector<std::string> env = {"DISPLAY=" + m_display};
    for (const char* v : {"PULSE_SERVER", "PULSE_COOKIE", "PULSE_SINK", "PULSE_SOURCE", "PULSE_CLIENTCONFIG",
                          "DBUS_SESSION_BUS_ADDRESS"})
        if (const char* value = getenv(v))
            env.push_back(std::string(v) + "=" + value);
    m_program->Start(args, env);
    m_mainWindow = Window("^Tessavo: ", 90);
    // The first refreshes of the views; the program is then ready for input.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return !m_mainWindow.empty();
}

std::string DesktopSession::Run(const std::string& args) const {
    return Shell("DISPLAY=" + m_display + " " + m_xdotool + " " + args);
}

std::string DesktopSession::Window(const std::string& pattern, double seconds) const {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    // The search's own kind of pattern (POSIX extended).
    regex_t title;
    if (regcomp(&title, pattern.c_str(), REG_EXTENDED | REG_NOSUB) != 0)
        return "";
    std::string match;
    do {
        // A window that goes away while the search reads it can be listed although it matched
        // nothing: each one found is asked for its title again.
        std::istringstream found(Run("search --onlyvisible --name '" + pattern + "'"));
        for (std::string w; match.empty() && std::getline(found, w);) {
            // The title with its trailing spaces, which the command's output would lose.
            std::string name = Run("getwindowname " + w + " | sed 's/$/|/'");
            if (!name.empty() && name.back() == '|')
                name.pop_back();
            if (!w.empty() && regexec(&title, name.c_str(), 0, nullptr, 0) == 0)
                match = w;
        }
        if (match.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (match.empty() && std::chrono::steady_clock::now() < end);
    regfree(&title);
    return match;
}

bool DesktopSession::Gone(const std::string& pattern, double seconds) const {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!Window(pattern, 0).empty()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

void DesktopSession::Settle(const std::string& window) const {
    std::string last;
    for (int i = 0; i < 25; ++i) {
        const std::string now = Run("getwindowgeometry " + window);
        if (!now.empty() && now == last)
            return;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

void DesktopSession::Menu(int x, const std::string& keys) const {
    // The menu bar lies at the top of the main window's client area, wherever the window manager put
    // the window. The keys wait for the menu: typed before it holds the keyboard, a busy program's
    // main window would get them.
    Run("mousemove --window " + m_mainWindow + " " + std::to_string(x) + " 10 click 1");
    if (!WaitForPopupMenu(m_display, 20)) {
        ADD_FAILURE() << "the menu at column " << x << " of the main window did not open";
        return;
    }
    Run("key --delay 150 " + keys);
}

bool DesktopSession::Play(const std::string& wav, bool loop) {
    StopPlaying();
    const std::string once = "paplay '" + wav + "'";
    m_player = Spawn({"sh", "-c", loop ? "while " + once + "; do :; done" : once}, {});
    return m_player > 0;
}

void DesktopSession::StopPlaying() {
    EndGroup(m_player);
}

ScreenPicture DesktopSession::Shot(const std::string& name) const {
    static const bool gtk = gtk_init_check(nullptr, nullptr);
    if (!gtk)
        return {};
    std::filesystem::create_directories(kDesktopShotsFolder);
    GdkPixbuf* pb = Screenshot(std::string(kDesktopShotsFolder) + "/" + name + ".png");
    if (!pb)
        return {};
    const int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
    const int stride = gdk_pixbuf_get_rowstride(pb), n = gdk_pixbuf_get_n_channels(pb);
    const guchar* px = gdk_pixbuf_get_pixels(pb);
    std::vector<RgbPixel> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const guchar* p = px + y * stride + x * n;
            pixels[static_cast<size_t>(y) * w + x] = {p[0], p[1], p[2]};
        }
    g_object_unref(pb);
    return ScreenPicture(w, h, std::move(pixels));
}

int DesktopSession::Close(int seconds) {
    if (m_mainWindow.empty() || !RequestClose(m_display, std::stoul(m_mainWindow)))
        return -1;
    // A question at the end gets its default answer.
    const std::string box = Window("^Tessavo\\.$", 5);
    if (!box.empty())
        Run("windowfocus " + box + " sleep 0.3 key Return");
    return m_program->Wait(seconds);
}

int DesktopSession::Ended(int seconds) {
    return m_program->Wait(seconds);
}

std::string DesktopSession::ProgramErrors() const {
    return m_program ? m_program->Stderr() : "";
}

pid_t DesktopSession::ProgramPid() const {
    return m_program && m_program->Pid() > 0 ? m_program->Pid() : -1;
}

pid_t DesktopSession::ServerPid() const {
    return m_x && m_x->Running() ? m_x->Pid() : -1;
}

#pragma once
// One user's desktop for a journey of the desktop suite: a virtual X server of its own (Xvfb, loopback
// only) with the openbox window manager, a sound server of its own with a null sink
// (scripts/start-audio-server), a fresh HOME and documents folder, and the real program started on it,
// recording the sound server through ALSA's "pulse" device, and a session bus of its own, on which the
// program's windows are open to a screen reader (AccessibleTexts). Everything the session starts is ended
// by its destructor within bounded time.
//
// The program ends other instances of itself when it starts, so a journey runs in a PID namespace of
// its own (the suite's CMakeLists.txt starts each journey's process with unshare) and journeys run one
// at a time.
//
// Interface, for journeys:
//   DesktopSession s({1920, 1080});      // X server, window manager, sound server, folders
//   s.Skip()                             // non-empty: what is missing on this machine (GTEST_SKIP)
//   s.Ready()                            // everything started; else s.Error() says what failed
//   s.SinkAt48k()                        // players and the program on a null sink at 48 kHz, before
//                                        // they start (the server's own runs at 44.1 kHz)
//   s.UserConfig(text)                   // lines added to the user's Config/default.cal before start
//   s.StartProgram()                     // the program with its main window; false after 90 s
//   s.StartProgram({"/SLAVE", ...})     // the same with command-line arguments
//   s.Run("key Return")                  // one xdotool command line on the session's display
//   s.Window("^calibration$", 20)        // the first visible window whose title matches, "" after 20 s
//   s.Gone("^calibration$", 10)          // true once no visible window's title matches (within 10 s)
//   s.Settle(window)                     // waits (up to 5 s) until the window manager placed it
//   s.Play(wav, loop)                    // plays a file into the null sink (again and again with loop)
//   s.StopPlaying()
//   s.Shot("name")                       // a screenshot, kept as <build>/desktop_suite/<name>.png
//   s.Close(60)                          // the main window closed as with its close button; exit code
//   s.Ended(60)                          // the exit code of a program ending by itself
//   s.Menu(x, keys)                      // a menu of the menu bar opened by a click at column x of the
//                                        // main window, keys typed once it is open (a test failure
//                                        // when it did not open within 20 s)
// Paths: s.Docs() (the user's documents folder), s.Config() (its Measurements/Config folder).
// Processes: s.ProgramPid(), s.ServerPid() (the X server).
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/app/desktop_suite/screen_picture.h"

class AudioServer;
class Program;
class TempDir;
class XvfbDisplay;

class DesktopSession {
public:
    struct Size {
        int width, height;
    };
    explicit DesktopSession(Size size);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    std::string Skip() const { return m_skip; }
    bool Ready() const { return m_ready; }
    const std::string& Error() const { return m_error; }
    std::string Docs() const;
    std::string Config() const;
    std::string Folder() const; // the session's own scratch folder (signals, exports)

    bool SinkAt48k();
    void UserConfig(const std::string& lines);
    bool StartProgram(const std::vector<std::string>& args = {});
    std::string Run(const std::string& xdotoolArgs) const;
    std::string Window(const std::string& titlePattern, double seconds) const;
    bool Gone(const std::string& titlePattern, double seconds) const;
    void Settle(const std::string& window) const;
    void Menu(int x, const std::string& keys) const;
    bool Play(const std::string& wav, bool loop);
    void StopPlaying();
    ScreenPicture Shot(const std::string& name) const;
    int Close(int seconds);
    int Ended(int seconds);
    std::string ProgramErrors() const;
    // The processes of the program and of the X server (for their processor time); -1 when none runs.
    pid_t ProgramPid() const;
    pid_t ServerPid() const;

private:
    std::string m_skip, m_error, m_display, m_xdotool, m_config;
    bool m_ready = false;
    std::unique_ptr<XvfbDisplay> m_x;
    std::unique_ptr<AudioServer> m_audio;
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<Program> m_program;
    pid_t m_windowManager = -1, m_player = -1, m_bus = -1;
    std::string m_mainWindow;
};

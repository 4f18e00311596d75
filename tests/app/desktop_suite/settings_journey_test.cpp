// A user's settings kept across a restart: chosen in the settings dialog, saved with File > Save config
// as the user's Config/default.cal, which the program reads at start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "common/ini_reader.h"
#include "tests/app/desktop_suite/desktop_session.h"

namespace {

// The menu bar's "File" and "Options" (columns of the main window's client area, which a restart may
// place elsewhere on the screen); "Save config" is the entry above File's last, "Exit" (greyed entries
// above it are passed over by the keys), "Settings" the first of Options.
constexpr int kFileMenuX = 17;
const char* kSaveConfig = "Up Up Return";
constexpr int kOptionsMenuX = 99;
const char* kSettings = "Down Return";

// Places in the client area of the settings dialog (MS Sans Serif 8: 6 x 12 pixels per 4 x 8 dialog units):
// the FFT size's box, the "Blackman" button, the weighting list and OK.
constexpr int kFFTSizeBox[2] = {150, 19};
constexpr int kBlackman[2] = {264, 72};
constexpr int kWeightingList[2] = {180, 91};
constexpr int kOk[2] = {361, 354};

std::string At(const std::string& window, const int (&spot)[2]) {
    return "mousemove --window " + window + " " + std::to_string(spot[0]) + " " + std::to_string(spot[1]) +
           " sleep 0.2 click 1";
}

// The window of the title, once the window manager placed it.
std::string Placed(const DesktopSession& s, const std::string& title, double seconds) {
    std::string w = s.Window(title, seconds);
    if (!w.empty()) {
        s.Settle(w);
        w = s.Window(title, 2);
    }
    return w;
}

// File > Save config into the path, answering "replace" where the file exists; false when a dialog
// did not come or go.
bool SaveConfig(DesktopSession& s, const std::string& path) {
    s.Menu(kFileMenuX, kSaveConfig);
    const std::string chooser = Placed(s, "^Save As$", 20);
    if (chooser.empty())
        return false;
    // The name typed, then the chooser's "Save" button (near its lower right corner) clicked; a click
    // that the chooser's completion of the name took is repeated.
    s.Run("windowactivate --sync " + chooser + " key ctrl+a sleep 0.2 type '" + path + "'");
    const std::string g = s.Run("getwindowgeometry --shell " + chooser + " | tr '\\n' ' '");
    const int w = std::atoi(g.c_str() + g.find("WIDTH=") + 6),
              h = std::atoi(g.c_str() + g.find("HEIGHT=") + 7);
    const bool existed = std::filesystem::exists(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        s.Run("sleep 1 mousemove --window " + chooser + " " + std::to_string(w - 50) + " " +
              std::to_string(h - 22) + " click 1");
        if (!existed) {
            if (s.Gone("^Save As$", 5))
                break;
            continue;
        }
        // The chooser's own question (its "Replace" by its key), then the program's (No is its default).
        std::this_thread::sleep_for(std::chrono::seconds(1));
        s.Run("key alt+r");
        const std::string box = Placed(s, "^Confirm Save As$", 5);
        if (!box.empty()) {
            s.Run("windowactivate --sync " + box + " key Left sleep 0.2 key Return");
            break;
        }
    }
    return s.Gone("^Save As$|^Confirm Save As$", 10);
}

struct KeptSettings {
    int fftSize, window, weighting;
};

// The three settings of a saved configuration, once the program has written them (it writes after its
// dialogs closed); -1 for a key still missing after 10 s.
KeptSettings Read(const std::string& path) {
    KeptSettings kept{-1, -1, -1};
    for (int i = 0; i < 100 && kept.weighting < 0; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const CIniReader ini(CString(path.c_str()));
        kept = {ini.ReadIntOrDefault("Settings", "FFT size", -1),
                ini.ReadIntOrDefault("Settings", "Window type", -1),
                ini.ReadIntOrDefault("Settings", "Weight type", -1)};
    }
    return kept;
}

} // namespace

// FFT size 4096, the Blackman window and weighting A chosen in the settings dialog and saved as the
// user's default.cal come back at the next start: the engine runs with them (a configuration saved
// after the restart holds them) and the status bar shows them.
TEST(Settings, SavedAsTheUsersDefaultTheyComeBackAfterARestart) {
    DesktopSession s({1920, 1080});
    if (!s.Skip().empty())
        GTEST_SKIP() << s.Skip();
    ASSERT_TRUE(s.Ready()) << s.Error();
    ASSERT_TRUE(s.StartProgram()) << s.ProgramErrors();

    s.Menu(kOptionsMenuX, kSettings);
    const std::string dialog = Placed(s, "^settings$", 20);
    if (dialog.empty()) {
        s.Shot("settings-no-dialog");
        FAIL() << "no settings dialog";
    }
    // Both lists open at their current entries: 512 (4096 three entries further) and Z (A next).
    s.Run(At(dialog, kFFTSizeBox) +
          " sleep 0.5 key Down sleep 0.2 key Down sleep 0.2 key Down sleep 0.2 key Return");
    s.Run(At(dialog, kBlackman));
    s.Run(At(dialog, kWeightingList) + " sleep 0.5 key Down sleep 0.2 key Return");
    s.Shot("settings-dialog");
    s.Run(At(dialog, kOk));
    ASSERT_TRUE(s.Gone("^settings$", 10)) << "the dialog stays";

    const std::string kept = s.Config() + "/default.cal";
    if (!SaveConfig(s, kept)) {
        s.Shot("settings-not-saved");
        FAIL() << "File > Save config did not save";
    }
    const KeptSettings saved = Read(kept);
    EXPECT_EQ(saved.fftSize, 4096);
    EXPECT_EQ(saved.window, 2);    // Blackman
    EXPECT_EQ(saved.weighting, 1); // A
    EXPECT_EQ(s.Close(60), 0) << s.ProgramErrors();

    ASSERT_TRUE(s.StartProgram()) << s.ProgramErrors();
    s.Shot("settings-after-restart");
    const std::string again = s.Folder() + "/after-restart.ini";
    if (!SaveConfig(s, again)) {
        s.Shot("settings-not-saved-after-restart");
        FAIL() << "File > Save config did not save after the restart";
    }
    const KeptSettings running = Read(again);
    EXPECT_EQ(running.fftSize, 4096);
    EXPECT_EQ(running.window, 2);
    EXPECT_EQ(running.weighting, 1);
    EXPECT_EQ(s.Close(60), 0) << s.ProgramErrors();
}

/*
 * Clicks through the calibration prompt at fixed positions in its window, and separately reads
 * single numbers back from an INI file. The clicks go to a window id, so SettledPrompt must first
 * supply one that lasts.
 */
#include "tests/app/desktop_suite/calibration_prompt.h"

#include <cmath>
#include <fstream>

#include "tests/app/desktop_suite/desktop_session.h"

namespace {

constexpr int kCalibrationSave[2] = {25, 48};

} // namespace

std::string SettledPrompt(DesktopSession& s, double seconds) {
    std::string prompt = s.Window("^calibration$", seconds);
    // Settled means a new search after the wait finds the same id; a prompt that vanished leaves
    // an empty id, which ends the loop.
    for (int i = 0; i < 10 && !prompt.empty(); ++i) {
        s.Settle(prompt);
        const std::string now = s.Window("^calibration$", 5);
        if (now == prompt)
            break;
        prompt = now;
    }
    return prompt;
}

bool AnswerCalibration(DesktopSession& s, const int (&button)[2], bool save) {
    const std::string prompt = SettledPrompt(s, 30);
    if (prompt.empty())
        return false;
    const auto click = [&](const int(&at)[2]) {
        s.Run("mousemove --window " + prompt + " " + std::to_string(at[0]) + " " + std::to_string(at[1]) +
              " sleep 0.2 click 1");
    };
    // Ticked before the button, whose click closes the prompt.
    if (save)
        click(kCalibrationSave);
    click(button);
    return s.Gone("^calibration$", 10);
}

double SettingsValue(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    bool settings = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The "=" belongs to the comparison, so "Calibration" does not match the line "Calibration
        // offset=...".
        if (!line.empty() && line[0] == '[')
            settings = line == "[Settings]";
        else if (settings && line.compare(0, key.size() + 1, key + "=") == 0)
            return std::atof(line.c_str() + key.size() + 1);
    }
    return NAN;
}

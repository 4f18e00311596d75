#pragma once
// The quick calibration as a user meets it: its prompt ("calibration") answered by a click on OK or
// Cancel, "save" ticked first when asked, and the user's default.cal that a saved calibration goes to.
#include <string>

class DesktopSession;

// The set-up that asks first on an uncalibrated input: "Vordefinierte Messungen" on the menu bar (after
// File … Wizards, in the menu's Liberation Sans 8 pt), its first submenu (the live monitor's set-ups),
// "Standard" the first entry.
constexpr int kPredefinedMenuX = 692;
constexpr const char* kLiveMonitorStandard = "Down Right Return";

// The prompt's OK and Cancel buttons and its "save" box in its client area.
constexpr int kCalibrationOk[2] = {248, 20};
constexpr int kCalibrationCancel[2] = {248, 50};

// The prompt's window once the window manager placed it (its first window may be replaced while it
// opens); empty when none opened within the seconds.
std::string SettledPrompt(DesktopSession& s, double seconds);

// The prompt, once the window manager placed it (its first window may be replaced while it opens),
// answered with a click on a button; false when it did not open within 30 s or did not close.
bool AnswerCalibration(DesktopSession& s, const int (&button)[2], bool save = false);

// The value of a key of section "Settings" in an INI file; NaN when it is not there.
double SettingsValue(const std::string& path, const std::string& key);

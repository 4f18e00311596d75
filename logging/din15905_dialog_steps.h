#pragma once
// What the two DIN 15905-5 protocol dialogs share: the clock of their presets, the "Setzen" step of a
// time field and the choice of a configuration file.
#include <functional>

#include "platform/base/cstring.h"
#include "platform/framework/time.h"

class CWnd;

// The current time for the presets; tests install a clock of their own (empty: the system's).
CTime DIN15905DialogNow();
void SetDIN15905DialogClock(std::function<CTime()> clock);
// The time cut to the full minute (local time).
CTime CutToMinute(const CTime& time);
// Runs the date and time dialog preset from the field; on OK the field takes its time. True on OK.
bool EditDIN15905Time(CWnd* parent, CTime& field);
// The configuration file to load or to save ("Config", "ini", no initial folder); empty when cancelled.
CString AskDIN15905ConfigFile(bool save);

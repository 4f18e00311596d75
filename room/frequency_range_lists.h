#pragma once
// The two band lists (lowest and highest frequency) of the reverberation settings dialogs: the nominal
// third-octave centres from 10 Hz to 80 kHz within the dialog's bounds, "%3.0f". The stored range
// reaches a little beyond the chosen centres (lowest / 1.2, highest x 1.2), so that reopening selects
// the same centres again.
class CWnd;

// Fills both combo boxes and selects, in the lowest list, the first centre f with f + 0.1 >= lowest and,
// in the highest list, the first f with f x 1.25 + 0.1 >= highest (none when there is no such f).
void FillFrequencyRangeLists(CWnd& dlg, int lowestId, int highestId, double lowerBound, double upperBound,
                             double lowest, double highest);
// The range of the two selected entries (text to number: a text that is no number gives 0); a list
// without a selection keeps the caller's value.
void ReadFrequencyRangeLists(CWnd& dlg, int lowestId, int highestId, double& lowest, double& highest);

#pragma once
// The frequency lists of the reverberation settings dialogs: the nominal third-octave centres of a
// range as "%3.0f" entries, and the frequency an entry stands for.
#include "platform/base/cstring.h"

class CComboBox;

// The 40 nominal third-octave centres 10 Hz ... 80 kHz, ascending.
constexpr int ThirdOctaveCentreTableCount = 40;
extern const double ThirdOctaveCentreTable[ThirdOctaveCentreTableCount];

class CThirdOctaveChoice {
public:
    // Fills a list with the centres lower <= f <= upper. The lowest list selects the first f with
    // f + 0.1 >= frequency, the highest list the first f with f * 1.25 + 0.1 >= frequency; without
    // such an f nothing is selected.
    static void FillLowest(CComboBox* list, double lower, double upper, double frequency);
    static void FillHighest(CComboBox* list, double lower, double upper, double frequency);
    // The lowest frequency of the selected entry (its value / 1.2) and the highest (value * 1.2); a list
    // without a selection keeps the frequency given.
    static double LowestOf(const CComboBox* list, double keep);
    static double HighestOf(const CComboBox* list, double keep);

private:
    static void Fill(CComboBox* list, double lower, double upper, double frequency, double factor);
    static bool SelectedValue(const CComboBox* list, double& value);
};

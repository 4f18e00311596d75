#include "room/third_octave_choice.h"

#include "platform/base/c_locale.h"
#include "platform/framework/combo_box.h"

const double ThirdOctaveCentreTable[ThirdOctaveCentreTableCount] = {
    10,   12.5, 16,   20,   25,   31.5, 40,   50,    63,    80,    100,   125,   160,   200,
    250,  315,  400,  500,  630,  800,  1000, 1250,  1600,  2000,  2500,  3150,  4000,  5000,
    6300, 8000, 10000, 12500, 16000, 20000, 25000, 31500, 40000, 50000, 63000, 80000};

void CThirdOctaveChoice::Fill(CComboBox* list, double lower, double upper, double frequency, double factor) {
    if (!list)
        return;
    list->ResetContent();
    int selection = -1;
    for (double f : ThirdOctaveCentreTable) {
        if (f < lower || f > upper)
            continue;
        CString text;
        text.Format("%3.0f", f);
        int index = list->AddString(text);
        if (selection < 0 && f * factor + 0.1 >= frequency)
            selection = index;
    }
    list->SetCurSel(selection);
}

void CThirdOctaveChoice::FillLowest(CComboBox* list, double lower, double upper, double frequency) {
    Fill(list, lower, upper, frequency, 1.0);
}

void CThirdOctaveChoice::FillHighest(CComboBox* list, double lower, double upper, double frequency) {
    Fill(list, lower, upper, frequency, 1.25);
}

bool CThirdOctaveChoice::SelectedValue(const CComboBox* list, double& value) {
    if (!list || list->GetCurSel() < 0)
        return false;
    CString text;
    list->GetLBText(list->GetCurSel(), text);
    value = AtofC(text);
    return true;
}

double CThirdOctaveChoice::LowestOf(const CComboBox* list, double keep) {
    double value = 0.0;
    return SelectedValue(list, value) ? value / 1.2 : keep;
}

double CThirdOctaveChoice::HighestOf(const CComboBox* list, double keep) {
    double value = 0.0;
    return SelectedValue(list, value) ? value * 1.2 : keep;
}

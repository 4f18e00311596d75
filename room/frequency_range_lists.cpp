#include "room/frequency_range_lists.h"

#include <cstdlib>

#include "dsp/fractional_octave.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/wnd.h"

namespace {

void Fill(CComboBox* box, double lowerBound, double upperBound, bool highestList, double value) {
    if (!box)
        return;
    box->ResetContent();
    int selected = -1;
    int index = 0;
    for (int i = 0; i < ThirdOctaveCentreCount; i++) {
        const double f = ThirdOctaveCentreFrequencies[i];
        if (f < 10.0 || f > 80000.0 || f < lowerBound || f > upperBound)
            continue;
        CString text;
        text.Format("%3.0f", f);
        box->AddString(text);
        const bool reaches = highestList ? f * 1.25 + 0.1 >= value : f + 0.1 >= value;
        if (selected < 0 && reaches)
            selected = index;
        index++;
    }
    box->SetCurSel(selected);
}

bool Selected(CComboBox* box, double& value) {
    if (!box || box->GetCurSel() < 0)
        return false;
    CString text;
    box->GetLBText(box->GetCurSel(), text);
    value = std::strtod(text.GetString(), nullptr);
    return true;
}

} // namespace

void FillFrequencyRangeLists(CWnd& dlg, int lowestId, int highestId, double lowerBound, double upperBound,
                             double lowest, double highest) {
    Fill(static_cast<CComboBox*>(dlg.GetDlgItem(lowestId)), lowerBound, upperBound, false, lowest);
    Fill(static_cast<CComboBox*>(dlg.GetDlgItem(highestId)), lowerBound, upperBound, true, highest);
}

void ReadFrequencyRangeLists(CWnd& dlg, int lowestId, int highestId, double& lowest, double& highest) {
    double f = 0.0;
    if (Selected(static_cast<CComboBox*>(dlg.GetDlgItem(lowestId)), f))
        lowest = f / 1.2;
    if (Selected(static_cast<CComboBox*>(dlg.GetDlgItem(highestId)), f))
        highest = f * 1.2;
}

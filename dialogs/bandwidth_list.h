#pragma once
// The input-bandwidth list of the demodulator and the wow-and-flutter meter: every table value as
// "%.2f" in the combo box, the index selected.
class CComboBox;

void FillBandwidthList(CComboBox* list, const double* bandwidths, int count, int selected);

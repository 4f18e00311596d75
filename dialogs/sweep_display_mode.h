#pragma once
// CSweepDisplayMode: the display modes a sweep plot offers, as a four-entry choice list: "default" (-1),
// linear with the unit suffix (0), "dB" (1) and "%" (2).
#include "platform/base/cstring.h"

class CSweepDisplayMode {
public:
    static constexpr int kCount = 4;

    // The text of list entry index (0 .. 3), empty outside.
    CString GetText(int index) const;
    // The mode value of list entry index; -1 outside.
    static int SelectorIndexToOffset(int index);
    // The list entry of a mode value; -1 for a value the list does not hold.
    static int OffsetToSelectorIndex(int value);

    CString m_unitSuffix; // follows "linear", " [V]" in the results dialog
};

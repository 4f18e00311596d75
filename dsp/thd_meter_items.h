#pragma once
// CTHDmeterItems: the result kinds a THD-meter sweep can show, in the order of the choice lists that
// offer them (off, RMS, RMS Watt, THD+N, THD, phase, tracked RMS, then the harmonics 1 .. 12).
#include "platform/base/cstring.h"

class CTHDmeterItems {
public:
    // 19.
    static int getCount();
    // The kind of list entry index (0 .. 18): 0, 1, 7, 2, 3, 4, 5, 256 .. 267; 0 outside.
    static int getKind(int index);
    // The name of a kind in the user's language.
    static CString getName(int kind);
    // The list index of a kind, -1 for a kind the list does not hold.
    static int indexOfKind(int kind);
};

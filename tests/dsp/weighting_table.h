#pragma once
// Rows of the weighting standard's table, as the weighting tests write them.
#include <cmath>

// A frequency of the standard's table: nominal 31.5 Hz stands for the exact 1000 * 10^(-15/10) Hz.
inline double Exact(int tenthDecade) {
    return 1000.0 * std::pow(10.0, tenthDecade / 10.0);
}

struct Nominal {
    int band;               // tenths of a decade from 1 kHz
    double db, plus, minus; // design goal and IEC 61672-1 class 1 acceptance limits
};

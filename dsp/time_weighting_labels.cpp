#include "dsp/time_weighting_labels.h"

CString GetTimeWeightingLetter(int index) {
    switch (index) {
    case 1: return "I";
    case 2: return "F";
    case 3: return "S";
    case 4: return "CCIR";
    case 6: return "10s";
    case 7: return "60s";
    default: return "";
    }
}

CString GetTimeWeightingName(int index) {
    switch (index) {
    case 1: return "Imp";
    case 2: return "Fast";
    case 3: return "Slow";
    case 4: return "CCIR";
    case 6: return "10s";
    case 7: return "60s";
    default: return "";
    }
}

#include "logging/codes/spl_quantity_codes.h"

#include "dsp/weighting_power.h"

namespace {

const char* const kNames[] = {
    "LEQ",           "SPL Fast",        "SPL Slow",        "Peak",        "Taktmaximalpegel LAFT(t)",
    "C Peak",        "LEQ(A)",          "LEQ(C)",          "LEQ(Z)",      "Loudness (sone)",
    "Peak Impulse",  "LEQ Impulse",     "MIN Slow",        "Peak Slow",   "MIN Fast",
    "Peak Fast",     "LEQ Fast",        "MIN (0ms)",       "Peak (0ms)",  "LEQ (0ms)",
    "Sharpness (acum)"};
constexpr int kNamed = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));

bool WeightingImplied(int code) {
    return (code >= spl_quantity::kTaktmax && code <= spl_quantity::kLoudness) || code == spl_quantity::kSharpness;
}

} // namespace

CString getSPLQuantityName(int code) {
    const int i = code - spl_quantity::kBase;
    if (i < 0 || i >= kNamed)
        return CString();
    return CString(kNames[i]);
}

CString getSPLQuantityLabel(int code, int weighting) {
    const CString name = getSPLQuantityName(code);
    if (WeightingImplied(code))
        return name;
    return name + "(" + GetWeightingName(weighting) + ")";
}

#include "plot/styles/curve_label.h"

#include "texts/lang_string.h"

namespace {
constexpr int kTextOverlay = 1000336;
constexpr int kMaxCurves = 64;
} // namespace

CString GetCurveLabel(int index, int kind) {
    CString s;
    if (index < 0)
        return s;
    if (kind == 2 && index < kMaxCurves) {
        s.Format("%s %i", GetLangString(kTextOverlay).GetString(), index + 1);
        return s;
    }
    if (kind == 2 || kind == 1) {
        static const char* const holds[3] = {"MAX", "MIN", "AVG"};
        if (index < 3)
            s = holds[index];
        return s;
    }
    if (kind == 0 && index < kMaxCurves)
        s.Format("Ch#%i", index + 1);
    return s;
}

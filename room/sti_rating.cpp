#include "room/sti_rating.h"

#include "texts/lang_string.h"

CString GetSTIRatingText(double sti) {
    if (!(sti >= 0.0 && sti <= 1.0))
        return "--";
    if (sti <= 0.30)
        return GetLangString(1000176);
    if (sti <= 0.45)
        return GetLangString(1000177);
    if (sti <= 0.60)
        return GetLangString(1000178);
    if (sti <= 0.75)
        return GetLangString(1000179);
    return GetLangString(1000180);
}

CString GetSTICategory(double sti) {
    if (!(sti >= 0.0 && sti <= 1.0))
        return "-";
    static const double kLimits[] = {0.36, 0.40, 0.44, 0.48, 0.52, 0.56, 0.60, 0.64, 0.68, 0.72, 0.76};
    static const char* const kNames[] = {"U", "J", "I", "H", "G", "F", "E", "D", "C", "B", "A"};
    for (int i = 0; i < 11; i++)
        if (sti < kLimits[i])
            return kNames[i];
    return "A+";
}

#include "platform/base/c_locale.h"

#include <cstdlib>

locale_t QvxCLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

double StrToDoubleC(const char* s, char** end) {
    if (!s) {
        if (end)
            *end = nullptr;
        return 0.0;
    }
    return strtod_l(s, end, QvxCLocale());
}

double AtofC(const char* s) {
    return StrToDoubleC(s, nullptr);
}

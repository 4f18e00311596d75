#include "platform/system/time_locale.h"

#include <clocale>
#include <initializer_list>

BOOL SetGermanTimeLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_AT.UTF-8", "de_CH.UTF-8"})
        if (std::setlocale(LC_TIME, name))
            return TRUE;
    return FALSE;
}

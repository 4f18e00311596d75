#pragma once
// Numbers in files and texts are always written and read in the C locale, whatever locale the process
// runs in; the decimal comma is the program's own option, applied to finished texts.
#include <locale.h>

locale_t QvxCLocale();
// strtod / atof in the C locale.
double StrToDoubleC(const char* s, char** end);
double AtofC(const char* s);

// Makes the calling thread use the C locale for the lifetime of the object (printf, strtod ...).
class ScopedCLocale {
public:
    ScopedCLocale() : m_old(uselocale(QvxCLocale())) {}
    ~ScopedCLocale() { uselocale(m_old); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_old;
};

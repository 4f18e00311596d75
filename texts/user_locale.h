#pragma once
// The user's default locale as the environment names it (LC_ALL, then the category variable, then
// LANG). The process locale is never changed: other threads format numbers in the C locale.
#include "platform/base/cstring.h"

// The locale name in effect for messages or for numbers ("de_DE.UTF-8"; "C" when nothing is set).
CString GetUserMessagesLocaleName();
CString GetUserNumericLocaleName();
// The English name of the locale's language ("German", "English", ...); empty when unknown.
CString GetLocaleEnglishLanguageName(const CString& localeName);
// The decimal separator of a locale: the system's locale data when installed, else the usual
// separator of the language and territory.
CString GetLocaleDecimalSeparator(const CString& localeName);
// 1 when the user's locale writes numbers with a decimal comma.
int IsDecimalCommaLocale();

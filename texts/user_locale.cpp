#include "texts/user_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace {

CString FromEnvironment(const char* category) {
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v)
            return v;
    }
    return "C";
}

// "de_AT.UTF-8@euro" -> language "de", territory "AT".
void SplitLocaleName(const CString& name, std::string& language, std::string& territory) {
    const std::string& s = name.str();
    size_t end = s.find_first_of("_.@");
    language = s.substr(0, end);
    territory.clear();
    if (end != std::string::npos && s[end] == '_') {
        size_t tEnd = s.find_first_of(".@", end + 1);
        territory = s.substr(end + 1, tEnd == std::string::npos ? std::string::npos : tEnd - end - 1);
    }
}

bool OneOf(const std::string& v, std::initializer_list<const char*> list) {
    for (const char* s : list)
        if (v == s)
            return true;
    return false;
}

} // namespace

CString GetUserMessagesLocaleName() {
    return FromEnvironment("LC_MESSAGES");
}
CString GetUserNumericLocaleName() {
    return FromEnvironment("LC_NUMERIC");
}

CString GetLocaleEnglishLanguageName(const CString& localeName) {
    static const struct {
        const char* code;
        const char* name;
    } kNames[] = {{"en", "English"},  {"de", "German"},    {"it", "Italian"},    {"es", "Spanish"},
                  {"fr", "French"},   {"nl", "Dutch"},     {"pt", "Portuguese"}, {"da", "Danish"},
                  {"sv", "Swedish"},  {"nb", "Norwegian"}, {"nn", "Norwegian"},  {"fi", "Finnish"},
                  {"pl", "Polish"},   {"cs", "Czech"},     {"hu", "Hungarian"},  {"ru", "Russian"},
                  {"ja", "Japanese"}, {"zh", "Chinese"},   {"ko", "Korean"},     {"tr", "Turkish"}};
    std::string language, territory;
    SplitLocaleName(localeName, language, territory);
    for (const auto& n : kNames)
        if (language == n.code)
            return n.name;
    return CString();
}

CString GetLocaleDecimalSeparator(const CString& localeName) {
    // The system's own locale data, read through a locale object of our own.
    if (locale_t loc = newlocale(LC_NUMERIC_MASK, localeName.GetString(), static_cast<locale_t>(nullptr))) {
        CString sep = nl_langinfo_l(RADIXCHAR, loc);
        freelocale(loc);
        if (!sep.IsEmpty())
            return sep;
    }
    // Not installed here: the separator the language normally uses.
    std::string language, territory;
    SplitLocaleName(localeName, language, territory);
    if (OneOf(language, {"de", "it", "fr"}))
        return OneOf(territory, {"CH", "LI"}) ? "." : ",";
    if (language == "es")
        return OneOf(territory, {"MX", "US", "PR", "DO", "GT", "HN", "NI", "PA", "SV"}) ? "." : ",";
    if (OneOf(language, {"nl", "pt", "da", "sv", "nb", "nn", "no", "fi", "is", "pl", "cs", "sk", "sl",
                         "hr", "sr", "bs", "ru", "uk", "be", "bg", "ro", "hu", "tr", "el", "et", "lv",
                         "lt", "ca", "eu", "gl", "id", "vi", "af", "az", "ka", "kk", "mk", "sq"}))
        return ",";
    return ".";
}

int IsDecimalCommaLocale() {
    return GetLocaleDecimalSeparator(GetUserNumericLocaleName()) == "," ? 1 : 0;
}

#include "texts/lang_string.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "common/registry_values.h"
#include "platform/system/registry.h"
#include "texts/composed_texts.h"
#include "texts/lang_table.h"
#include "texts/string_resources.h"
#include "texts/text_table_data.h"
#include "texts/user_locale.h"

namespace {

// The current language: decided once, then only the language command changes it.
std::atomic<int> g_languageCode{0};
std::atomic<bool> g_languageDetermined{false};

// The table is read from any thread; a shared pointer keeps it alive for a lookup that runs while
// another thread frees it.
std::shared_ptr<const CLangTable> g_table;
std::mutex g_tableMutex;

std::shared_ptr<const CLangTable> CurrentTable() {
    return std::atomic_load(&g_table);
}

// The table, created when there is none; the answer stays valid even if another thread frees the
// table right after.
std::shared_ptr<const CLangTable> EnsureTable() {
    std::shared_ptr<const CLangTable> t = CurrentTable();
    if (t)
        return t;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    t = CurrentTable();
    if (!t) {
        // A failure while filling leaves no table behind; the exception goes on to the caller.
        t = std::make_shared<const CLangTable>();
        std::atomic_store(&g_table, t);
    }
    return t;
}

int ClampLanguage(int language) {
    if (language < LANG_CODE_ENGLISH)
        return LANG_CODE_ENGLISH;
    if (language > LANG_CODE_FRENCH)
        return LANG_CODE_FRENCH;
    return language;
}

int LanguageFromLocale() {
    return GetLocaleEnglishLanguageName(GetUserMessagesLocaleName()) == "German" ? LANG_CODE_GERMAN
                                                                                 : LANG_CODE_ENGLISH;
}

HKEY OpenConfigKey() {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kLanguageRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// The stored choice; a missing or unreadable value keeps the fallback.
int ReadStoredLanguage(int fallback) {
    HKEY key = OpenConfigKey();
    if (!key)
        return fallback;
    DWORD value = static_cast<DWORD>(fallback);
    RegReadDword(key, kLanguageRegistryValue, &value, static_cast<DWORD>(fallback));
    RegCloseKey(key);
    return static_cast<int>(value);
}

void StoreLanguage(int language) {
    HKEY key = OpenConfigKey();
    if (!key)
        return;
    RegWriteDword(key, kLanguageRegistryValue, static_cast<DWORD>(language));
    RegCloseKey(key);
}

} // namespace

CString GetLangString(int id) {
    return GetLangStringEx(id, LANG_CODE_CURRENT);
}

CString GetLangStringEx(int id, int language) {
    language = language == LANG_CODE_CURRENT ? GetDefaultLanguageCode() : ClampLanguage(language);
    if (id < kTextTableFirstId)
        return GetComposedText(id, language);
    if (id > kTextTableLastId)
        return CString();
    std::shared_ptr<const CLangTable> table = EnsureTable();
    return table ? table->GetText(language, id - kTextTableFirstId) : CString();
}

CString GetLangStringUpper(int id) {
    CString text = GetLangString(id);
    if (text.IsEmpty())
        return text;
    // The first character may take several bytes.
    int n = 1;
    unsigned char c = static_cast<unsigned char>(text[0]);
    if (c >= 0xC0)
        n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (n > text.GetLength())
        n = text.GetLength();
    CString first = text.Left(n);
    first.MakeUpper();
    return first + text.Mid(n);
}

int FindLangStringId(CString text, int firstId, int lastId, int language) {
    text.MakeUpper();
    if (firstId < 0) {
        firstId = kTextTableFirstId;
        lastId = kTextTableLastId;
    }
    language = language == LANG_CODE_CURRENT ? GetDefaultLanguageCode() : ClampLanguage(language);
    // One table for the whole scan: menu translation runs it for every caption.
    std::shared_ptr<const CLangTable> table = lastId >= kTextTableFirstId ? EnsureTable() : nullptr;
    for (long long id = firstId; id <= lastId; ++id) {
        int i = static_cast<int>(id);
        CString candidate = table && i >= kTextTableFirstId && i <= kTextTableLastId
                                ? table->GetText(language, i - kTextTableFirstId)
                                : GetLangStringEx(i, language);
        candidate.MakeUpper();
        if (candidate == text)
            return i;
    }
    return -1;
}

int GetDefaultLanguageCode() {
    if (g_languageDetermined.load(std::memory_order_acquire))
        return g_languageCode.load(std::memory_order_relaxed);
    // A stored choice wins over the locale; a value written by hand outside 0..4 is clamped.
    int code = ClampLanguage(ReadStoredLanguage(LanguageFromLocale()));
    g_languageCode.store(code, std::memory_order_relaxed);
    g_languageDetermined.store(true, std::memory_order_release);
    return code;
}

void ForgetDefaultLanguageCode() {
    g_languageDetermined.store(false, std::memory_order_release);
    g_languageCode.store(0, std::memory_order_relaxed);
}

void SetDefaultLanguageCode(int language) {
    language = ClampLanguage(language);
    g_languageCode.store(language, std::memory_order_relaxed);
    StoreLanguage(language);
}

void StoreDefaultLanguageCode(int language) {
    StoreLanguage(ClampLanguage(language));
}

WORD GetLanguageLangId() {
    switch (GetDefaultLanguageCode()) {
    case LANG_CODE_ENGLISH:
        return 0x0409;
    case LANG_CODE_GERMAN:
        return 0x0407;
    case LANG_CODE_ITALIAN:
        return 0x0410;
    case LANG_CODE_SPANISH:
        return 0x040A;
    default:
        return 0x0000;
    }
}

CString LoadLangResourceString(UINT id, WORD langId) {
    if (langId == 0)
        langId = GetLanguageLangId();
    return FindStringResource(id, langId);
}

void CreateLangTable() {
    EnsureTable();
}

void FreeLangTable() {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    std::atomic_store(&g_table, std::shared_ptr<const CLangTable>());
}

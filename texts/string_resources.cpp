#include "texts/string_resources.h"

#include <unordered_map>

#include "texts/text_table_data.h"

namespace {

constexpr WORD kEnglishLangId = 0x0409;

const std::unordered_map<unsigned long long, const char*>& Index() {
    static const std::unordered_map<unsigned long long, const char*> index = [] {
        std::unordered_map<unsigned long long, const char*> m;
        for (const TextResourceEntry* e = g_textResources; e->text; ++e)
            m.emplace((static_cast<unsigned long long>(e->langId) << 32) | e->id, e->text);
        return m;
    }();
    return index;
}

} // namespace

CString FindStringResource(UINT id, WORD langId) {
    // String-table ids are 16 bits wide.
    if (id > 0xFFFF)
        return CString();
    if (langId == 0)
        langId = kEnglishLangId;
    auto it = Index().find((static_cast<unsigned long long>(langId) << 32) | id);
    return it == Index().end() ? CString() : CString(it->second);
}

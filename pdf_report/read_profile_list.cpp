#include "pdf_report/read_profile_list.h"

#include <vector>

#include "pdf_report/win1252.h"
#include "platform/system/profile.h"

CString ReadProfileString(const CString& path, const CString& section, const char* key, const CString& def) {
    // Room for kProfileValueChars characters of up to four bytes each; the cut is made by characters
    // so that it never splits one.
    std::vector<char> buf(4 * kProfileValueChars + 8);
    DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), static_cast<DWORD>(buf.size()), path);
    CString value(buf.data(), static_cast<int>(n));
    value.Truncate(Utf8PrefixBytes(value, kProfileValueChars));
    return value;
}

void ReadProfileList(const CString& path, const CString& section, const char* key, CStringArray& list) {
    list.RemoveAll();
    CString countKey = CString(key) + ".Cnt";
    int count = static_cast<int>(GetPrivateProfileIntA(section, countKey, 0, path));
    if (count <= 0)
        return;
    if (count > kProfileListMax)
        count = kProfileListMax;
    list.SetSize(count);
    for (int i = 0; i < count; ++i) {
        CString element;
        element.Format("%s.%d", key, i + 1);
        list[i] = ReadProfileString(path, section, element, "");
    }
}

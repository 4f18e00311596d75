#include "common/registry_tree.h"

#include <vector>

BOOL RegDeleteKeyTree(HKEY root, CString subKey) {
    if (subKey.IsEmpty())
        return FALSE; // never the whole root
    if (RegDeleteKey(root, subKey.GetString()) == ERROR_SUCCESS)
        return TRUE;
    HKEY key = nullptr;
    LONG rc = RegOpenKeyEx(root, subKey.GetString(), 0, KEY_READ, &key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return TRUE;
    if (rc != ERROR_SUCCESS)
        return FALSE;
    if (subKey.Right(1) != "\\")
        subKey += "\\";
    std::vector<char> name(8192);
    while (true) {
        DWORD length = static_cast<DWORD>(name.size());
        if (RegEnumKeyEx(key, 0, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (!RegDeleteKeyTree(root, subKey + CString(name.data())))
            break;
    }
    subKey.Delete(subKey.GetLength() - 1);
    RegCloseKey(key);
    return RegDeleteKey(root, subKey.GetString()) == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL DeleteRegistryTree(HKEY root, CString subKey) {
    return RegDeleteKeyTree(root, subKey);
}

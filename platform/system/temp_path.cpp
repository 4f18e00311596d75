#include "platform/system/temp_path.h"

#include <cstdlib>
#include <cstring>

CString GetTempFolderPath() {
    const char* t = std::getenv("TMPDIR");
    CString folder = t && *t ? t : "/tmp";
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/')
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

DWORD GetTempPath(DWORD size, LPSTR buffer) {
    const CString path = GetTempFolderPath() + (GetTempFolderPath() == "/" ? "" : "/");
    const DWORD length = static_cast<DWORD>(path.GetLength());
    if (!buffer || size <= length)
        return length + 1;
    std::memcpy(buffer, path.GetString(), length + 1);
    return length;
}

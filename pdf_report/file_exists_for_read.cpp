#include "pdf_report/file_exists_for_read.h"

#include <cstdio>

#include "platform/system/file_api.h"

bool FileExistsForRead(const CString& path) {
    if (path.IsEmpty())
        return false;
    const DWORD attributes = GetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false; // a folder opens for reading here but is no picture
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    fclose(f);
    return true;
}

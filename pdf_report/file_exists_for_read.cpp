#include "pdf_report/file_exists_for_read.h"

#include <cstdio>
#include <sys/stat.h>

bool FileExistsForRead(const CString& path) {
    if (path.IsEmpty())
        return false;
    struct stat st;
    if (stat(path, &st) != 0 || S_ISDIR(st.st_mode))
        return false; // a folder opens for reading here but is no picture
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    fclose(f);
    return true;
}

#pragma once
// CAtomicFileWriter: writes a whole file through a stream and puts it in place in one step. The bytes go
// to a temporary file beside the target (the target's name with ".tmp", the process id and a counter
// appended), every write checked; Commit syncs it, renames it over the target and syncs the folder. A
// reader sees the old file or the new one, never a part. Without Commit, or when anything failed, the
// temporary file is removed and the target stays as it was. The fault switches of checked_file.h apply.
#include <cstdio>
#include <string>

#include "platform/system/checked_file.h"

class CAtomicFileWriter {
public:
    CAtomicFileWriter() = default;
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    // Creates the temporary file for path. 0 or errno.
    int Open(const std::string& path);
    // The stream to write; null when not open.
    FILE* stream() const { return m_file.stream(); }
    // 0 when the file is in place, else the errno of the first failure (write, sync, close or rename).
    int Commit();
    // Removes the temporary file; the target is not touched.
    void Discard();

private:
    CCheckedFile m_file;
    std::string m_path;
    std::string m_temp;
};

#pragma once
// A file opened for reading at given offsets: reads do not move a shared position, so any thread may
// read any part. Closed when the object goes.
#include <cstddef>
#include <cstdint>
#include <string>

class CReadOnlyFile {
public:
    CReadOnlyFile() = default;
    ~CReadOnlyFile();
    CReadOnlyFile(const CReadOnlyFile&) = delete;
    CReadOnlyFile& operator=(const CReadOnlyFile&) = delete;

    // 0, or the errno of the failure.
    int Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // Exactly n bytes at the offset; false on a short read or an error.
    bool ReadAt(void* out, size_t n, int64_t offset) const;
    // The size of the open file; -1 when it cannot be queried.
    int64_t GetSize() const;

private:
    int m_fd = -1;
};

// The file's size and times: the last write, and its creation where the file system keeps it (else
// the last write). False when the path cannot be queried.
struct QvxFileTimes {
    int64_t size = 0;
    int64_t writtenSeconds = 0;
    long writtenNanoseconds = 0;
    int64_t createdSeconds = 0;
    long createdNanoseconds = 0;
};
bool QvxGetFileTimes(const std::string& path, QvxFileTimes* times);

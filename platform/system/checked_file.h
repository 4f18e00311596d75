#pragma once
// CCheckedFile: a file whose every write, flush, sync and close is checked. The stream it hands out is
// an ordinary FILE* for writers that take one; its bytes reach the file through the checked path, so a
// short or failed write is seen by Close or Sync. Errors are errno values (0 = success).
//
// Test-only I/O faults (off unless a test arms them; the program never does): ENOSPC once a byte budget
// of new file bytes is spent (as on a full disk, rewriting bytes a file already has still works), or a
// simulated power cut after which every file operation does nothing. They cover the checked files,
// WriteFileAtomically and SyncFolder.
#include <cstdint>
#include <cstdio>
#include <string>

class CCheckedFile {
public:
    CCheckedFile() = default;
    ~CCheckedFile();
    CCheckedFile(const CCheckedFile&) = delete;
    CCheckedFile& operator=(const CCheckedFile&) = delete;

    // Modes "wb" (create or empty), "ab" (create or append), "r+b" (existing, write at Seek). 0 or errno.
    int Open(const std::string& path, const char* mode);
    bool IsOpen() const { return m_stream != nullptr; }
    // Null when not open.
    FILE* stream() const { return m_stream; }
    int Write(const void* data, size_t size);
    // Writes bytes at a position of the file without moving the stream's own position; what the
    // stream holds goes out first, so the bytes written here never reach the disk before the ones
    // written before them. 0 or errno.
    int WriteAt(const void* data, size_t size, int64_t offset);
    // Flushes the stream and the file's data to the disk (fdatasync).
    int Sync();
    // Flushes and closes; the first error of the file's life (0 when none). Closing a closed file: 0.
    int Close();
    // The first error seen so far (writes through the stream included).
    int Error() const { return m_error; }
    // The file's size with what the stream holds written out; -1 when not open or on an error.
    int64_t Size();
    // Cuts the file to its first bytes (stream flushed first).
    int Truncate(int64_t size);
    // After a failed write: drops what the stream still buffers, cuts the file to its first bytes and
    // opens it again for appending, with the error cleared. 0 or errno.
    int RewindTo(int64_t size);
    const std::string& path() const { return m_path; }

    // Used by the stream's write function.
    int m_fd = -1;
    int m_error = 0;
    // The file's size while every write goes to its end (counted, so that Size() needs no fstat on a
    // file appended to at every poll); -1 when not known.
    int64_t m_end = -1;

private:
    FILE* m_stream = nullptr;
    std::string m_path;
};

// Size of a file in bytes, -1 when it cannot be read.
int64_t GetFileSizeBytes(const std::string& path);
// Syncs a folder's entries (names made, renamed or removed in it). 0 or errno.
int SyncFolder(const std::string& folder);
// rename(2) with the fault switches; 0 or errno.
int RenameFileChecked(const std::string& from, const std::string& to);

// Test-only fault switches.
// Writes fail with ENOSPC once `bytes` more bytes have been added to files (-1 disarms).
void ArmIoFaultNoSpace(int64_t bytes);
// Every file operation (open for writing, write, sync, close, rename, remove) after the next `ops` ones
// does nothing and reports success, as if the power had gone (-1 disarms).
void ArmIoFaultPowerCut(int64_t ops);
// As ArmIoFaultPowerCut, and the cut also drops what the page cache held: every checked file written
// since the arming goes back to its size at its last sync (or at its opening when it had none). Files
// replaced whole (WriteFileAtomically) and folder entries are taken as on the disk.
void ArmIoFaultPowerCutDroppingUnsynced(int64_t ops);
void DisarmIoFaults();
// Called with the index of every file operation before it runs (null: none); for kill tests that stop
// a process at a chosen write point.
void SetIoOperationHook(void (*hook)(int64_t operation));
// File operations counted since the process began (for choosing cut points).
int64_t GetIoOperationCount();
// Syncs performed and skipped; with skipping on, Sync and SyncFolder count but do not sync.
void SetIoSyncSkipped(bool skip);
int64_t GetIoSyncCount();
// fsync of an open descriptor under the sync switches (counted; skipped with skipping on). 0 or errno.
int SyncDescriptor(int fd);

// For the other writers of the layer: 0 to go on, ENOSPC when the budget is spent, or -1 when the
// operation must do nothing (power cut). bytes: what the operation writes.
int IoFaultCheck(int64_t bytes);

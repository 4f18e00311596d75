#include "platform/system/checked_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Faults {
    std::mutex mutex;
    int64_t noSpaceBudget = -1;
    int64_t cutAfter = -1;
    bool cut = false;
    // With the page cache modelled: each checked file's size at its last sync (or at its opening), to
    // which the cut takes it back.
    bool dropUnsynced = false;
    std::map<std::string, int64_t> synced;
};

Faults& F() {
    static Faults* f = new Faults;
    return *f;
}

std::atomic<int64_t> g_ops{0};
std::atomic<int64_t> g_syncs{0};
std::atomic<bool> g_skipSync{false};
std::atomic<bool> g_armed{false};
std::atomic<void (*)(int64_t)> g_hook{nullptr};

// Bytes of a write that may go out (all of them when no budget is armed); -1: power cut, do nothing.
int64_t Allowance(int64_t bytes) {
    const int64_t op = g_ops.fetch_add(1, std::memory_order_relaxed);
    if (void (*hook)(int64_t) = g_hook.load())
        hook(op);
    if (!g_armed.load(std::memory_order_relaxed))
        return bytes;
    Faults& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.cutAfter >= 0) {
        if (f.cut || f.cutAfter == 0) {
            if (!f.cut && f.dropUnsynced)
                for (const auto& [path, size] : f.synced) {
                    struct stat st;
                    // A file that cannot be cut back keeps its bytes, as if they had reached the disk.
                    if (::stat(path.c_str(), &st) == 0 && static_cast<int64_t>(st.st_size) > size) {
                        const int cutBack = ::truncate(path.c_str(), static_cast<off_t>(size));
                        static_cast<void>(cutBack);
                    }
                }
            f.cut = true;
            return -1;
        }
        --f.cutAfter;
    }
    if (f.noSpaceBudget >= 0) {
        const int64_t n = bytes < f.noSpaceBudget ? bytes : f.noSpaceBudget;
        f.noSpaceBudget -= n;
        return n;
    }
    return bytes;
}

int WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return 0;
}

// Bytes of a write at the descriptor's position that lie beyond the end of the file; rewriting bytes
// a file already has takes no space on a full disk.
int64_t GrowthOf(int fd, int64_t size) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_APPEND))
        return size;
    struct stat st;
    const off_t pos = ::lseek(fd, 0, SEEK_CUR);
    if (pos < 0 || ::fstat(fd, &st) != 0)
        return size;
    const int64_t beyond = static_cast<int64_t>(pos) + size - static_cast<int64_t>(st.st_size);
    return beyond < 0 ? 0 : (beyond > size ? size : beyond);
}

ssize_t CookieWrite(void* cookie, const char* buf, size_t size) {
    auto* file = static_cast<CCheckedFile*>(cookie);
    if (file->m_error != 0) {
        errno = file->m_error;
        return -1;
    }
    const int64_t n = static_cast<int64_t>(size);
    const int64_t growth = g_armed.load(std::memory_order_relaxed) ? GrowthOf(file->m_fd, n) : n;
    const int64_t allowedGrowth = Allowance(growth);
    if (allowedGrowth < 0)
        return static_cast<ssize_t>(size);
    const int64_t allowed = n - growth + allowedGrowth;
    int err = WriteAll(file->m_fd, buf, static_cast<size_t>(allowed));
    if (err == 0 && file->m_end >= 0)
        file->m_end += allowed;
    if (err == 0 && allowed < static_cast<int64_t>(size))
        err = ENOSPC;
    if (err != 0) {
        file->m_end = -1;
        file->m_error = err;
        errno = err;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

ssize_t CookieRead(void*, char*, size_t) {
    return 0;
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
    auto* file = static_cast<CCheckedFile*>(cookie);
    file->m_end = -1; // the position may no longer be the end
    const off64_t r = ::lseek64(file->m_fd, *offset, whence);
    if (r < 0)
        return -1;
    *offset = r;
    return 0;
}

int CookieClose(void*) {
    return 0;
}

// With the page cache modelled, notes what of the checked file at path has reached the disk.
void NoteSynced(const std::string& path, int64_t size) {
    if (!g_armed.load(std::memory_order_relaxed))
        return;
    Faults& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.dropUnsynced && !f.cut)
        f.synced[path] = size;
}

void NoteRenamed(const std::string& from, const std::string& to) {
    if (!g_armed.load(std::memory_order_relaxed))
        return;
    Faults& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    auto it = f.synced.find(from);
    if (!f.dropUnsynced || f.cut || it == f.synced.end())
        return;
    f.synced[to] = it->second;
    f.synced.erase(from);
}

} // namespace

int IoFaultCheck(int64_t bytes) {
    const int64_t allowed = Allowance(bytes);
    if (allowed < 0)
        return -1;
    return allowed < bytes ? ENOSPC : 0;
}

void ArmIoFaultNoSpace(int64_t bytes) {
    std::lock_guard<std::mutex> lock(F().mutex);
    F().noSpaceBudget = bytes;
    g_armed = bytes >= 0 || F().cutAfter >= 0;
}

void ArmIoFaultPowerCut(int64_t ops) {
    std::lock_guard<std::mutex> lock(F().mutex);
    F().cutAfter = ops;
    F().cut = false;
    F().dropUnsynced = false;
    F().synced.clear();
    g_armed = ops >= 0 || F().noSpaceBudget >= 0;
}

void ArmIoFaultPowerCutDroppingUnsynced(int64_t ops) {
    ArmIoFaultPowerCut(ops);
    std::lock_guard<std::mutex> lock(F().mutex);
    F().dropUnsynced = ops >= 0;
}

void DisarmIoFaults() {
    std::lock_guard<std::mutex> lock(F().mutex);
    F().noSpaceBudget = -1;
    F().cutAfter = -1;
    F().cut = false;
    F().dropUnsynced = false;
    F().synced.clear();
    g_armed = false;
}

void SetIoOperationHook(void (*hook)(int64_t)) {
    g_hook = hook;
}

int64_t GetIoOperationCount() {
    return g_ops.load();
}

void SetIoSyncSkipped(bool skip) {
    g_skipSync = skip;
}

int64_t GetIoSyncCount() {
    return g_syncs.load();
}

int SyncDescriptor(int fd) {
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    if (g_skipSync.load())
        return 0;
    return ::fsync(fd) == 0 ? 0 : errno;
}

CCheckedFile::~CCheckedFile() {
    Close();
}

int CCheckedFile::Open(const std::string& path, const char* mode) {
    Close();
    m_error = 0;
    m_path = path;
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    if (std::strcmp(mode, "wb") == 0)
        flags |= O_TRUNC;
    else if (std::strcmp(mode, "ab") == 0)
        flags |= O_APPEND;
    else if (std::strcmp(mode, "r+b") == 0)
        flags = O_WRONLY | O_CLOEXEC;
    else
        return EINVAL;
    if (IoFaultCheck(0) < 0) {
        // After a power cut nothing reaches the disk: the writes go nowhere.
        m_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    } else {
        m_fd = ::open(path.c_str(), flags, 0666);
    }
    if (m_fd < 0)
        return errno;
    m_end = -1;
    if (flags & O_TRUNC) {
        m_end = 0;
    } else if (flags & O_APPEND) {
        struct stat st;
        if (::fstat(m_fd, &st) == 0)
            m_end = static_cast<int64_t>(st.st_size);
    }
    if (g_armed.load(std::memory_order_relaxed)) {
        struct stat st;
        NoteSynced(path, ::fstat(m_fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0);
    }
    cookie_io_functions_t io{CookieRead, CookieWrite, CookieSeek, CookieClose};
    m_stream = fopencookie(this, "w", io);
    if (!m_stream) {
        const int err = errno ? errno : ENOMEM;
        ::close(m_fd);
        m_fd = -1;
        return err;
    }
    return 0;
}

int CCheckedFile::Write(const void* data, size_t size) {
    if (!m_stream)
        return EBADF;
    if (size > 0 && std::fwrite(data, 1, size, m_stream) != size && m_error == 0)
        m_error = EIO;
    return m_error;
}

int CCheckedFile::WriteAt(const void* data, size_t size, int64_t offset) {
    if (!m_stream)
        return EBADF;
    if (std::fflush(m_stream) != 0 && m_error == 0)
        m_error = EIO;
    if (m_error != 0)
        return m_error;
    m_end = -1; // the stream's position need no longer be the end
    int64_t growth = static_cast<int64_t>(size);
    struct stat st;
    if (g_armed.load(std::memory_order_relaxed) && ::fstat(m_fd, &st) == 0) {
        const int64_t beyond = offset + growth - static_cast<int64_t>(st.st_size);
        growth = beyond < 0 ? 0 : (beyond > growth ? growth : beyond);
    }
    const int64_t allowed = Allowance(growth);
    if (allowed < 0)
        return 0;
    if (allowed < growth)
        return m_error = ENOSPC;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t w = ::pwrite(m_fd, p, size, static_cast<off_t>(offset));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return m_error = errno;
        }
        p += w;
        offset += w;
        size -= static_cast<size_t>(w);
    }
    return 0;
}

int CCheckedFile::Sync() {
    if (!m_stream)
        return EBADF;
    if (std::fflush(m_stream) != 0 && m_error == 0)
        m_error = EIO;
    if (m_error != 0)
        return m_error;
    if (IoFaultCheck(0) < 0)
        return 0;
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    if (!g_skipSync.load() && ::fdatasync(m_fd) != 0)
        m_error = errno;
    if (m_error == 0 && g_armed.load(std::memory_order_relaxed)) {
        struct stat st;
        if (::fstat(m_fd, &st) == 0)
            NoteSynced(m_path, static_cast<int64_t>(st.st_size));
    }
    return m_error;
}

int64_t CCheckedFile::Size() {
    if (!m_stream || std::fflush(m_stream) != 0 || m_error != 0)
        return -1;
    if (m_end >= 0)
        return m_end;
    struct stat st;
    return ::fstat(m_fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

int CCheckedFile::Truncate(int64_t size) {
    if (!m_stream)
        return EBADF;
    if (std::fflush(m_stream) != 0 && m_error == 0)
        m_error = EIO;
    m_end = -1;
    if (m_error == 0 && IoFaultCheck(0) == 0 && ::ftruncate(m_fd, size) != 0)
        m_error = errno;
    return m_error;
}

int CCheckedFile::RewindTo(int64_t size) {
    const std::string path = m_path;
    if (m_stream) {
        // With an error set the stream's write refuses, so closing drops the buffered bytes.
        if (m_error == 0)
            m_error = ECANCELED;
        Close();
    }
    m_error = 0;
    if (IoFaultCheck(0) == 0 && ::truncate(path.c_str(), size) != 0)
        return errno;
    return Open(path, "ab");
}

int CCheckedFile::Close() {
    if (!m_stream)
        return 0;
    if (std::fflush(m_stream) != 0 && m_error == 0)
        m_error = EIO;
    std::fclose(m_stream);
    m_stream = nullptr;
    m_end = -1;
    const bool cut = IoFaultCheck(0) < 0;
    if (::close(m_fd) != 0 && !cut && m_error == 0)
        m_error = errno;
    m_fd = -1;
    return m_error;
}

int64_t GetFileSizeBytes(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

int SyncFolder(const std::string& folder) {
    if (IoFaultCheck(0) < 0)
        return 0;
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    if (g_skipSync.load())
        return 0;
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    // Some file systems do not sync folders; that is no failure of the write.
    if (err == EINVAL || err == EROFS)
        err = 0;
    ::close(fd);
    return err;
}

int RenameFileChecked(const std::string& from, const std::string& to) {
    const int f = IoFaultCheck(0);
    if (f < 0)
        return 0;
    if (::rename(from.c_str(), to.c_str()) != 0)
        return errno;
    NoteRenamed(from, to);
    return 0;
}

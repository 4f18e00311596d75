#include "platform/system/shared_memory.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/error_text.h"
#include "platform/system/handle.h"
#include "platform/system/last_error.h"

namespace {

// Every holder of an object keeps a shared lock on it; whoever closes it last can take the exclusive
// lock and removes the name, so the object lives exactly as long as someone uses it.
struct MappingObject : QvxKernelObject {
    int fd = -1;
    std::string name; // empty for an unnamed mapping, whose name is removed at once
    bool writable = true;
    bool IsSignaled() const override { return false; }
    ~MappingObject() override {
        if (fd < 0)
            return;
        if (!name.empty() && flock(fd, LOCK_EX | LOCK_NB) == 0 && SameObject(fd, name))
            shm_unlink(name.c_str());
        ::close(fd);
    }
    static bool SameObject(int fd, const std::string& name) {
        int other = shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
        if (other < 0)
            return false;
        struct stat a, b;
        bool same =
            fstat(fd, &a) == 0 && fstat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
        ::close(other);
        return same;
    }
};

struct View {
    size_t length;
    std::shared_ptr<MappingObject> object;
};

std::mutex& ViewLock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::map<const void*, View>& Views() {
    static auto* views = new std::map<const void*, View>;
    return *views;
}

void FailWith(int err) {
    SetLastError(QvxErrorFromErrno(err));
}

// Opens (or creates, with create) the named object and takes the holder's lock. The name can vanish
// between the open and the lock when the last holder closes at that moment: then it is tried again.
int OpenNamed(const std::string& name, bool create, bool writable, bool* created, DWORD* error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        *created = false;
        int fd = -1;
        if (create) {
            fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0)
                *created = true;
            else if (errno != EEXIST) {
                *error = QvxErrorFromErrno(errno);
                return -1;
            }
        }
        if (fd < 0) {
            fd = shm_open(name.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
            if (fd < 0) {
                if (errno == ENOENT && create)
                    continue;
                *error =
                    errno == ENOENT ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND) : QvxErrorFromErrno(errno);
                return -1;
            }
        }
        while (flock(fd, LOCK_SH) != 0) {
            if (errno != EINTR) {
                *error = QvxErrorFromErrno(errno);
                ::close(fd);
                return -1;
            }
        }
        struct stat st;
        if (fstat(fd, &st) != 0) {
            *error = QvxErrorFromErrno(errno);
            ::close(fd);
            return -1;
        }
        if (st.st_uid != geteuid()) {
            // Anyone may have planted it: never feed or read another user's block.
            *error = static_cast<DWORD>(ERROR_ACCESS_DENIED);
            ::close(fd);
            return -1;
        }
        if (!*created && !MappingObject::SameObject(fd, name)) {
            ::close(fd);
            if (!create) {
                *error = static_cast<DWORD>(ERROR_FILE_NOT_FOUND);
                return -1;
            }
            continue;
        }
        return fd;
    }
    *error = static_cast<DWORD>(ERROR_ACCESS_DENIED);
    return -1;
}

HANDLE HandleOf(int fd, const std::string& name, bool writable) {
    auto object = std::make_shared<MappingObject>();
    object->fd = fd;
    object->name = name;
    object->writable = writable;
    return QvxCreateHandle(object);
}

} // namespace

std::string QvxSharedMemoryName(LPCSTR lpName) {
    if (!lpName)
        return "";
    std::string rest = lpName;
    for (const char* prefix : {"Global\\", "Local\\"}) {
        size_t n = std::strlen(prefix);
        if (rest.compare(0, n, prefix) == 0) {
            rest = rest.substr(n);
            break;
        }
    }
    if (rest.empty())
        return "";
    for (char& c : rest)
        if (c == '/' || c == '\\')
            c = '_';
    std::string name = "/qvx-" + std::to_string(static_cast<unsigned long>(geteuid())) + "-" + rest;
    return name.size() > 255 ? "" : name;
}

HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                         DWORD dwMaximumSizeLow, LPCSTR lpName) {
    off_t size = static_cast<off_t>((static_cast<uint64_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow);
    if (hFile != INVALID_HANDLE_VALUE || size <= 0 ||
        (flProtect != PAGE_READWRITE && flProtect != PAGE_READONLY)) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return nullptr;
    }
    bool writable = flProtect == PAGE_READWRITE;
    if (!lpName) {
        static std::atomic<unsigned> counter{0};
        std::string name = "/qvx-" + std::to_string(static_cast<unsigned long>(geteuid())) + "-unnamed-" +
                           std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(counter++);
        int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            FailWith(errno);
            return nullptr;
        }
        shm_unlink(name.c_str());
        if (ftruncate(fd, size) != 0) {
            FailWith(errno);
            ::close(fd);
            return nullptr;
        }
        SetLastError(0);
        return HandleOf(fd, "", writable);
    }
    std::string name = QvxSharedMemoryName(lpName);
    if (name.empty()) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return nullptr;
    }
    bool created = false;
    DWORD error = 0;
    int fd = OpenNamed(name, true, true, &created, &error);
    if (fd < 0) {
        SetLastError(error);
        return nullptr;
    }
    struct stat st;
    bool sized = fstat(fd, &st) == 0;
    // A size of 0 is an object its creator has not sized yet.
    if (sized && (created || st.st_size == 0))
        sized = ftruncate(fd, size) == 0;
    if (!sized) {
        FailWith(errno);
        if (created)
            shm_unlink(name.c_str());
        ::close(fd);
        return nullptr;
    }
    HANDLE h = HandleOf(fd, name, writable);
    SetLastError(created ? 0 : ERROR_ALREADY_EXISTS);
    return h;
}

HANDLE OpenFileMapping(DWORD dwDesiredAccess, BOOL, LPCSTR lpName) {
    std::string name = QvxSharedMemoryName(lpName);
    if (name.empty()) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return nullptr;
    }
    bool writable = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
    bool created = false;
    DWORD error = 0;
    int fd = OpenNamed(name, false, writable, &created, &error);
    if (fd < 0) {
        SetLastError(error);
        return nullptr;
    }
    return HandleOf(fd, name, writable);
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, size_t dwNumberOfBytesToMap) {
    auto object = QvxGetHandleObjectAs<MappingObject>(hFileMappingObject);
    if (!object) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return nullptr;
    }
    uint64_t offset = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    if (offset % static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    struct stat st;
    if (fstat(object->fd, &st) != 0) {
        FailWith(errno);
        return nullptr;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    uint64_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : (offset < size ? size - offset : 0);
    if (length == 0 || offset > size || length > size - offset) {
        SetLastError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
        return nullptr;
    }
    bool write = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
    if (write && !object->writable) {
        SetLastError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
        return nullptr;
    }
    void* p = mmap(nullptr, length, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, object->fd,
                   static_cast<off_t>(offset));
    if (p == MAP_FAILED) {
        FailWith(errno);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(ViewLock());
    Views()[p] = View{length, object};
    return p;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
    std::shared_ptr<MappingObject> keep; // released outside the lock
    {
        std::lock_guard<std::mutex> lock(ViewLock());
        auto it = Views().find(lpBaseAddress);
        if (it == Views().end()) {
            SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
            return FALSE;
        }
        munmap(const_cast<void*>(lpBaseAddress), it->second.length);
        keep = std::move(it->second.object);
        Views().erase(it);
    }
    return TRUE;
}

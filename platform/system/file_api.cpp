#include "platform/system/file_api.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/system/error_text.h"
#include "platform/system/last_error.h"

namespace {

bool WriteAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Copies the regular file source into a new temporary file beside destination and returns its name,
// or "" on failure (nothing is left behind then).
std::string CopyToTemporary(const std::string& source, const std::string& destination) {
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return std::string();
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return std::string();
    }
    // A short name in the destination's folder, also when the destination's own name is long.
    size_t slash = destination.rfind('/');
    std::string temp =
        (slash == std::string::npos ? std::string() : destination.substr(0, slash + 1)) + ".qvxcopyXXXXXX";
    int out = mkostemp(&temp[0], O_CLOEXEC);
    if (out < 0) {
        close(in);
        return std::string();
    }
    bool ok = true;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t r = read(in, buffer.data(), buffer.size());
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            ok = false;
            break;
        }
        if (r == 0)
            break;
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(r))) {
            ok = false;
            break;
        }
    }
    close(in);
    if (ok && fchmod(out, st.st_mode & 07777) != 0)
        ok = false;
    if (close(out) != 0)
        ok = false;
    if (!ok) {
        unlink(temp.c_str());
        return std::string();
    }
    return temp;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// rename(2) replaces an existing destination; a move must not. renameat2 refuses atomically where the
// file system supports it; elsewhere a hard link (which never replaces) does it for files.
bool MoveNoReplace(const std::string& source, const std::string& destination) {
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    int err = errno;
    struct stat st;
    if (lstat(source.c_str(), &st) != 0 || err == EEXIST)
        return false;
    if (err == EXDEV) {
        // Another volume: files are copied and the source removed; folders are not moved.
        if (!S_ISREG(st.st_mode))
            return false;
        std::string temp = CopyToTemporary(source, destination);
        if (temp.empty())
            return false;
        bool linked = link(temp.c_str(), destination.c_str()) == 0;
        unlink(temp.c_str());
        if (!linked)
            return false;
        unlink(source.c_str());
        return true;
    }
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        if (link(source.c_str(), destination.c_str()) == 0) {
            unlink(source.c_str());
            return true;
        }
        if (errno == EEXIST)
            return false;
    }
    if (Exists(destination))
        return false;
    return rename(source.c_str(), destination.c_str()) == 0;
}

bool Usable(LPCSTR path) {
    return path && *path;
}

// The last component of the path without closing separators.
std::string LastName(const std::string& path) {
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return std::string();
    size_t sep = path.find_last_of("/\\", end);
    return path.substr(sep == std::string::npos ? 0 : sep + 1,
                       end - (sep == std::string::npos ? 0 : sep + 1) + 1);
}

} // namespace

DWORD GetFileAttributes(LPCSTR path) {
    struct stat st;
    if (!Usable(path) || stat(path, &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((st.st_mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    std::string name = LastName(path);
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL CreateDirectory(LPCSTR path, void*) {
    return Usable(path) && mkdir(path, 0777) == 0;
}

BOOL RemoveDirectory(LPCSTR path) {
    return Usable(path) && rmdir(path) == 0;
}

BOOL DeleteFile(LPCSTR path) {
    struct stat st;
    if (!Usable(path) || lstat(path, &st) != 0 || S_ISDIR(st.st_mode))
        return FALSE;
    return unlink(path) == 0;
}

BOOL CopyFile(LPCSTR source, LPCSTR destination, BOOL failIfExists) {
    if (!Usable(source) || !Usable(destination))
        return FALSE;
    std::string temp = CopyToTemporary(source, destination);
    if (temp.empty())
        return FALSE;
    // Without replacing, the finished copy is linked in place, which fails when the name exists.
    bool placed =
        failIfExists ? link(temp.c_str(), destination) == 0 : rename(temp.c_str(), destination) == 0;
    if (failIfExists || !placed)
        unlink(temp.c_str());
    return placed;
}

BOOL MoveFile(LPCSTR source, LPCSTR destination) {
    return Usable(source) && Usable(destination) && MoveNoReplace(source, destination);
}

BOOL GetDiskFreeSpaceEx(LPCSTR path, ULONGLONG* freeBytesAvailable, ULONGLONG* totalBytes,
                        ULONGLONG* totalFreeBytes) {
    struct statvfs sv;
    if (!Usable(path) || statvfs(path, &sv) != 0)
        return FALSE;
    const ULONGLONG unit = sv.f_frsize;
    if (freeBytesAvailable)
        *freeBytesAvailable = static_cast<ULONGLONG>(sv.f_bavail) * unit;
    if (totalBytes)
        *totalBytes = static_cast<ULONGLONG>(sv.f_blocks) * unit;
    if (totalFreeBytes)
        *totalFreeBytes = static_cast<ULONGLONG>(sv.f_bfree) * unit;
    return TRUE;
}

bool QvxIsFileLocked(LPCSTR path) {
    if (!Usable(path))
        return true;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool locked = false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        locked = true;
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        locked = errno == EWOULDBLOCK;
    } else {
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK)
            locked = true;
        flock(fd, LOCK_UN);
    }
    close(fd);
    return locked;
}

bool QvxIsSameFile(FILE* stream, LPCSTR path) {
    struct stat a, b;
    return stream && Usable(path) && stat(path, &b) == 0 && fstat(fileno(stream), &a) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool QvxIsSamePath(LPCSTR pa, LPCSTR pb) {
    struct stat a, b;
    return Usable(pa) && Usable(pb) && stat(pa, &a) == 0 && stat(pb, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool QvxCreatePrivateFolder(LPCSTR path) {
    return Usable(path) && mkdir(path, 0700) == 0;
}

bool QvxIsExecutable(LPCSTR path) {
    return Usable(path) && access(path, X_OK) == 0;
}

bool QvxListFolder(LPCSTR folder, std::vector<QvxFolderEntry>* entries) {
    std::string base = folder ? folder : "";
    DIR* dir = opendir(base.empty() ? "." : base.c_str());
    if (!dir)
        return false;
    while (dirent* entry = readdir(dir)) {
        std::string name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        std::string full = (base == "/" ? std::string() : base) + "/" + name;
        if (base.empty())
            full = name;
        struct stat st;
        if (stat(full.c_str(), &st) != 0)
            continue;
        struct stat own;
        const bool link = lstat(full.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
        if (entries)
            entries->push_back({name, S_ISDIR(st.st_mode), link});
    }
    closedir(dir);
    return true;
}

QvxPathKind QvxGetPathKind(LPCSTR path) {
    struct stat st;
    if (!Usable(path) || stat(path, &st) != 0)
        return Usable(path) && errno == ENOENT ? QvxPathKind::Missing : QvxPathKind::Unknown;
    return S_ISREG(st.st_mode) ? QvxPathKind::File : QvxPathKind::Other;
}

BOOL QvxGetFileSize(LPCSTR path, ULONGLONG* size) {
    int fd = Usable(path) ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        SetLastError(QvxErrorFromErrno(Usable(path) ? errno : ENOENT));
        if (fd >= 0)
            close(fd);
        return FALSE;
    }
    close(fd);
    if (size)
        *size = static_cast<ULONGLONG>(st.st_size);
    return TRUE;
}

bool QvxGetStreamFileSize(FILE* stream, ULONGLONG* size, bool* regular) {
    struct stat st;
    if (!stream || fstat(fileno(stream), &st) != 0)
        return false;
    if (size)
        *size = static_cast<ULONGLONG>(st.st_size);
    if (regular)
        *regular = S_ISREG(st.st_mode);
    return true;
}

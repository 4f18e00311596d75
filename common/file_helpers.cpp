#include "common/file_helpers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "common/path_helpers.h"
#include "platform/system/config_home.h"

namespace fs = std::filesystem;

namespace {

// Long-path and network-share prefixes mean nothing here: the long form is the path itself.
std::string LongForm(const CString& path) {
    return path.str();
}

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

// Folders below which ShellDeletePath may delete.
std::mutex g_rootsLock;
std::vector<std::string> g_addedRoots;

fs::path Canonical(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? fs::path() : c;
}

fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? Canonical(home) : fs::path();
}

// The path whose last component is taken as it is (a link there is deleted, not followed); every
// folder above it is resolved. Empty when the path has no last component to delete.
fs::path ResolveTarget(const std::string& path) {
    if (path.empty())
        return fs::path();
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec)
        return fs::path();
    p = p.lexically_normal();
    if (p.filename().empty())
        p = p.parent_path();
    fs::path name = p.filename();
    if (name.empty() || name == "." || name == "..")
        return fs::path();
    fs::path parent = Canonical(p.parent_path());
    if (parent.empty())
        return fs::path();
    return parent / name;
}

// True when inner lies strictly below outer.
bool IsStrictlyBelow(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty())
            continue; // a trailing separator of outer
        if (i == inner.end() || *i != *o)
            return false;
    }
    return i != inner.end();
}

bool IsProtectedRoot(const fs::path& root, const fs::path& home) {
    return root.empty() || root == root.root_path() || (!home.empty() && root == home);
}

std::vector<fs::path> OwnedRoots(const fs::path& home) {
    std::vector<std::string> raw;
    const char* tmp = std::getenv("TMPDIR");
    raw.push_back(tmp && *tmp ? tmp : "/tmp");
    const char* test = std::getenv("QVX_TEST_TMP");
    if (test && *test)
        raw.push_back(test);
    raw.push_back(GetQvxConfigHome());
    {
        std::lock_guard<std::mutex> lock(g_rootsLock);
        raw.insert(raw.end(), g_addedRoots.begin(), g_addedRoots.end());
    }
    std::vector<fs::path> roots;
    for (const std::string& r : raw) {
        if (r.empty() || r[0] != '/')
            continue;
        fs::path c = Canonical(r);
        if (!IsProtectedRoot(c, home))
            roots.push_back(c);
    }
    return roots;
}

bool IsDeleteAllowed(const fs::path& target) {
    if (target.empty())
        return false;
    fs::path home = HomeFolder();
    if (target == target.root_path())
        return false;
    // Neither the home folder nor anything that holds it.
    if (!home.empty() && (target == home || IsStrictlyBelow(home, target)))
        return false;
    for (const fs::path& root : OwnedRoots(home))
        if (IsStrictlyBelow(target, root))
            return true;
    return false;
}

} // namespace

BOOL FileExistsLong(const CString& path) {
    struct stat st;
    return !path.IsEmpty() && stat(LongForm(path).c_str(), &st) == 0;
}

DWORD GetFileAttributesLong(const CString& path) {
    struct stat st;
    if (path.IsEmpty() || stat(LongForm(path).c_str(), &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((st.st_mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    CString name = StripPath(path);
    name.TrimRight('/');
    if (name.GetLength() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool PathExistsLong(const CString& path) {
    return GetFileAttributesLong(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectoryLong(const CString& path) {
    DWORD attributes = GetFileAttributesLong(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void CreateDirectoryLong(const CString& path) {
    if (!path.IsEmpty())
        mkdir(LongForm(path).c_str(), 0777);
}

bool CreateDirectoryExclusive(const CString& path) {
    return !path.IsEmpty() && mkdir(LongForm(path).c_str(), 0700) == 0;
}

void CreateDirectoryRecursive(const CString& path) {
    if (path.IsEmpty() || GetFileAttributesLong(path) != INVALID_FILE_ATTRIBUTES)
        return;
    int sep = path.ReverseFind('/');
    if (sep > 0) {
        CString parent = path.Left(sep);
        CreateDirectoryRecursive(parent);
    }
    CreateDirectoryLong(path);
}

BOOL RemoveDirectoryLong(const CString& path) {
    return !path.IsEmpty() && rmdir(LongForm(path).c_str()) == 0;
}

bool IsSameFileLong(const CString& a, const CString& b) {
    if (a == b)
        return true;
    struct stat sa, sb;
    return stat(LongForm(a).c_str(), &sa) == 0 && stat(LongForm(b).c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

BOOL DeleteFileLong(const CString& path) {
    struct stat st;
    std::string p = LongForm(path);
    if (p.empty() || lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return FALSE;
    return unlink(p.c_str()) == 0;
}

BOOL CopyFileWide(const CString& source, const CString& destination) {
    std::string src = LongForm(source);
    std::string dst = LongForm(destination);
    if (src.empty() || dst.empty())
        return FALSE;
    // The destination is replaced only once the complete copy exists beside it.
    std::string temp = CopyToTemporary(src, dst);
    if (temp.empty())
        return FALSE;
    if (rename(temp.c_str(), dst.c_str()) != 0) {
        unlink(temp.c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFileLong(const CString& source, const CString& destination) {
    return CopyFileWide(source, destination);
}

BOOL CopyFileToFolder(const CString& source, const CString& folder) {
    return CopyFileLong(source, folder + "/" + StripPath(source));
}

BOOL MoveFileWide(const CString& source, const CString& destination) {
    std::string src = LongForm(source);
    std::string dst = LongForm(destination);
    if (src.empty() || dst.empty())
        return FALSE;
    return MoveNoReplace(src, dst);
}

BOOL MoveFileLong(const CString& source, const CString& destination) {
    return MoveFileWide(source, destination);
}

ULONGLONG GetDiskFreeSpaceLong(const CString& path) {
    struct statvfs sv;
    if (path.IsEmpty() || statvfs(LongForm(path).c_str(), &sv) != 0)
        return 0;
    return static_cast<ULONGLONG>(sv.f_bavail) * static_cast<ULONGLONG>(sv.f_frsize);
}

CString FindFileInFolders(const CString& path, const CStringArray& folders) {
    if (FileExistsLong(path))
        return path;
    CString name = StripPath(path);
    for (int i = 0; i < folders.GetSize(); i++) {
        CString candidate = folders[i].IsEmpty() ? name : folders[i] + "/" + name;
        if (FileExistsLong(candidate))
            return candidate;
    }
    return CString();
}

bool IsFileLocked(const CString& path) {
    if (path.IsEmpty())
        return true;
    int fd = open(path.GetString(), O_RDONLY | O_CLOEXEC);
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

void AddShellDeleteRoot(const CString& folder) {
    if (folder.IsEmpty())
        return;
    std::lock_guard<std::mutex> lock(g_rootsLock);
    g_addedRoots.push_back(folder.str());
}

bool ShellDeletePath(const CString& path) {
    fs::path target = ResolveTarget(path.str());
    if (!IsDeleteAllowed(target))
        return false;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(target, ec)))
        return false;
    fs::remove_all(target, ec);
    return !ec;
}

bool CopyLinesReplacing(FILE* source, FILE* destination, const CString& find, const CString& replacement) {
    char* line = nullptr;
    size_t capacity = 0;
    bool ok = true;
    for (;;) {
        ssize_t n = getline(&line, &capacity, source);
        if (n < 0)
            break;
        std::string text(line, static_cast<size_t>(n));
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        CString out(text);
        if (!find.IsEmpty())
            out.Replace(find, replacement);
        const std::string& bytes = out.str();
        if (fwrite(bytes.data(), 1, bytes.size(), destination) != bytes.size() ||
            fputc('\n', destination) == EOF) {
            ok = false;
            break;
        }
    }
    free(line);
    if (ferror(source))
        ok = false;
    return ok;
}

int ReplaceTextInFile(const CString& find, const CString& replacement, const CString& source,
                      const CString& destination) {
    FILE* in = fopen(source.GetString(), "r");
    if (!in)
        return 0;
    // Opening the destination would empty the source when both are the same file.
    struct stat a, b;
    if (stat(destination.GetString(), &b) == 0 && fstat(fileno(in), &a) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino) {
        fclose(in);
        return 0;
    }
    FILE* out = fopen(destination.GetString(), "w");
    if (!out) {
        fclose(in);
        return 0;
    }
    CopyLinesReplacing(in, out, find, replacement);
    fclose(in);
    fclose(out);
    return 0;
}

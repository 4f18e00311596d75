#include "common/file_helpers.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/delete_guard.h"
#include "common/path_helpers.h"
#include "platform/system/file_api.h"

namespace fs = std::filesystem;

namespace {

// Long-path and network-share prefixes mean nothing here: the long form is the path itself.
std::string LongForm(const CString& path) {
    return path.str();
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
    fs::path parent = CanonicalPath(p.parent_path().string());
    if (parent.empty())
        return fs::path();
    return parent / name;
}

} // namespace

BOOL FileExistsLong(const CString& path) {
    return GetFileAttributes(LongForm(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

DWORD GetFileAttributesLong(const CString& path) {
    return GetFileAttributes(LongForm(path).c_str());
}

bool PathExistsLong(const CString& path) {
    return GetFileAttributesLong(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectoryLong(const CString& path) {
    DWORD attributes = GetFileAttributesLong(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void CreateDirectoryLong(const CString& path) {
    CreateDirectory(LongForm(path).c_str(), nullptr);
}

bool CreateDirectoryExclusive(const CString& path) {
    return !path.IsEmpty() && QvxCreatePrivateFolder(LongForm(path).c_str());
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
    return RemoveDirectory(LongForm(path).c_str());
}

bool IsSameFileLong(const CString& a, const CString& b) {
    if (a == b)
        return true;
    return QvxIsSamePath(LongForm(a).c_str(), LongForm(b).c_str());
}

bool IsPathBelowFolder(const CString& path, const CString& folder) {
    if (path.IsEmpty() || folder.IsEmpty())
        return false;
    std::error_code error;
    const fs::path base = fs::weakly_canonical(fs::absolute(LongForm(folder), error), error);
    if (error)
        return false;
    const fs::path target = fs::weakly_canonical(fs::absolute(LongForm(path), error), error);
    if (error)
        return false;
    auto b = base.begin(), t = target.begin();
    for (; b != base.end(); ++b, ++t) {
        if (b->empty() && std::next(b) == base.end())
            break; // a folder given with a trailing separator
        if (t == target.end() || *t != *b)
            return false;
    }
    return t != target.end() && !t->empty();
}

BOOL DeleteFileLong(const CString& path) {
    return DeleteFile(LongForm(path).c_str());
}

BOOL CopyFileWide(const CString& source, const CString& destination) {
    return CopyFile(LongForm(source).c_str(), LongForm(destination).c_str(), FALSE);
}

BOOL CopyFileLong(const CString& source, const CString& destination) {
    return CopyFileWide(source, destination);
}

BOOL CopyFileToFolder(const CString& source, const CString& folder) {
    return CopyFileLong(source, folder + "/" + StripPath(source));
}

BOOL MoveFileWide(const CString& source, const CString& destination) {
    return MoveFile(LongForm(source).c_str(), LongForm(destination).c_str());
}

BOOL MoveFileLong(const CString& source, const CString& destination) {
    return MoveFileWide(source, destination);
}

ULONGLONG GetDiskFreeSpaceLong(const CString& path) {
    ULONGLONG available = 0;
    return GetDiskFreeSpaceEx(LongForm(path).c_str(), &available, nullptr, nullptr) ? available : 0;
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
    return QvxIsFileLocked(path.GetString());
}

void AddShellDeleteRoot(const CString& folder) {
    AddOwnedRoot(folder.str());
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
    if (QvxIsSameFile(in, destination.GetString())) {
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

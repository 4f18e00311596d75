#include "common/find_files.h"

#include <cctype>
#include <vector>

#include "platform/system/file_api.h"

namespace {

bool Glob(const char* p, const char* n) {
    // Iterative match with one back-tracking point for the last "*".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' || (*p && std::tolower(static_cast<unsigned char>(*p)) ==
                                           std::tolower(static_cast<unsigned char>(*n)))) {
            ++p;
            ++n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == '\0';
}

bool HasDot(const CString& name) {
    return name.Find('.') >= 0;
}

template <class Add> int ListFolder(CString folder, CString pattern, bool wantFolders, Add add) {
    if (pattern.IsEmpty())
        pattern = "*.*";
    while (folder.GetLength() > 1 && folder.Right(1) == "/")
        folder.Delete(folder.GetLength() - 1);
    // A dangling link is neither a file nor a folder one can open: the listing leaves it out.
    std::vector<QvxFolderEntry> entries;
    if (!QvxListFolder(folder.GetString(), &entries))
        return 0;
    int count = 0;
    for (const QvxFolderEntry& entry : entries) {
        CString name(entry.name);
        if (!MatchesWindowsWildcard(name, pattern) || entry.isFolder != wantFolders)
            continue;
        CString full = (folder == "/" ? CString() : folder) + "/" + name;
        add(full, name);
        ++count;
    }
    return count;
}

} // namespace

bool MatchesWindowsWildcard(const CString& name, const CString& pattern) {
    if (Glob(pattern.GetString(), name.GetString()))
        return true;
    int n = pattern.GetLength();
    if (n >= 2 && pattern.Right(2) == ".*" && !HasDot(name))
        return Glob(pattern.Left(n - 2).GetString(), name.GetString());
    if (n >= 1 && pattern.Right(1) == "." && !HasDot(name))
        return Glob(pattern.Left(n - 1).GetString(), name.GetString());
    return false;
}

int FindFiles(CString folder, CStringArray* files, CString pattern) {
    if (!files)
        return 0;
    files->RemoveAll();
    return ListFolder(folder, pattern, false,
                      [files](const CString& full, const CString&) { files->Add(full); });
}

int FindSubfolders(CString folder, CStringArray* folders, CString pattern) {
    if (!folders)
        return 0;
    folders->RemoveAll();
    ListFolder(folder, pattern, true, [folders](const CString&, const CString& name) { folders->Add(name); });
    return folders->GetSize();
}

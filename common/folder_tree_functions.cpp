#include "common/folder_tree_functions.h"

#include <cstdlib>
#include <filesystem>

#include "common/file_helpers.h"
#include "common/find_files.h"
#include "common/path_helpers.h"
#include "platform/framework/arrays.h"
#include "platform/system/special_folders.h"

namespace fs = std::filesystem;

namespace {

const char* const kGuardedTexts[] = {"\\",   "",     ".",    "..",   "c:\\", "C:\\", "D:\\", "d:\\", "e:\\",
                                     "E:\\", "F:\\", "f:\\", "g:\\", "G:\\", "H:\\", "h:\\", "/"};

fs::path CanonicalOrEmpty(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    return ec ? fs::path() : p;
}

// True when inner is outer or lies below it.
bool IsAtOrBelow(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty())
            continue;
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

} // namespace

bool IsProtectedFolderTree(const CString& folder) {
    for (const char* text : kGuardedTexts)
        if (folder == text)
            return true;
    fs::path target = CanonicalOrEmpty(folder.str());
    if (target.empty() || target == target.root_path())
        return true;
    // Neither the home folder nor anything that holds it, nor the shared temporary folder itself.
    CString home = GetHomeFolder();
    if (!home.IsEmpty() && IsAtOrBelow(CanonicalOrEmpty(home.str()), target))
        return true;
    const char* tmp = std::getenv("TMPDIR");
    if (target == CanonicalOrEmpty(tmp && *tmp ? tmp : "/tmp") || target == CanonicalOrEmpty("/tmp"))
        return true;
    return false;
}

int DeleteFolderTree(CString folder) {
    if (IsProtectedFolderTree(folder))
        return 0;
    CStringArray files, subfolders;
    FindFiles(folder, &files, "*.*");
    FindSubfolders(folder, &subfolders, "*.*");
    // ShellDeletePath deletes only below the folders the program owns, and a link as the link itself.
    for (int i = 0; i < files.GetSize(); ++i)
        ShellDeletePath(files[i]);
    for (int i = 0; i < subfolders.GetSize(); ++i) {
        CString path = folder + "/" + subfolders[i];
        ShellDeletePath(path);
    }
    return 0;
}

int CopyFolderTree(CString source, CString destination) {
    if (source == destination)
        return 0;
    fs::path from = CanonicalOrEmpty(source.str());
    fs::path to = CanonicalOrEmpty(destination.str());
    if (from.empty() || to.empty() || IsAtOrBelow(to, from))
        return 0; // a copy into its own source would copy itself without end
    CreateDirectoryLong(destination);
    CStringArray files, subfolders;
    FindFiles(source, &files, "*.*");
    FindSubfolders(source, &subfolders, "*.*");
    for (int i = 0; i < files.GetSize(); ++i)
        CopyFileLong(files[i], destination + "/" + GetFileNameOfPath(files[i]));
    for (int i = 0; i < subfolders.GetSize(); ++i)
        CopyFolderTree(source + "/" + subfolders[i], destination + "/" + subfolders[i]);
    return 0;
}

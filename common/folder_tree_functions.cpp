#include "common/folder_tree_functions.h"

#include <filesystem>

#include "common/delete_guard.h"
#include "common/file_helpers.h"
#include "common/find_files.h"
#include "common/path_helpers.h"
#include "platform/framework/arrays.h"
#include "platform/system/special_folders.h"

namespace fs = std::filesystem;

namespace {

const char* const kGuardedTexts[] = {"\\",   "",     ".",    "..",   "c:\\", "C:\\", "D:\\", "d:\\", "e:\\",
                                     "E:\\", "F:\\", "f:\\", "g:\\", "G:\\", "H:\\", "h:\\", "/"};

} // namespace

bool IsProtectedFolderTree(const CString& folder) {
    for (const char* text : kGuardedTexts)
        if (folder == text)
            return true;
    // Neither the home folder nor anything that holds it, nor the shared temporary folder itself.
    fs::path target = CanonicalPath(folder.str());
    if (IsHomeOrAbove(target))
        return true;
    return target == CanonicalPath(GetSystemTempFolder().str()) || target == CanonicalPath("/tmp");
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
    fs::path from = CanonicalPath(source.str());
    fs::path to = CanonicalPath(destination.str());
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

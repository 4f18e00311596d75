#pragma once
// Points the application's folder tree at a folder of the test for the lifetime of the object, so that
// records which create their folders in the tree stay inside the test's own folders.
#include <string>

#include "common/folder_tree.h"

class ScopedFolderTreeRoot {
public:
    explicit ScopedFolderTreeRoot(const std::string& root) : m_old(GetAppFolderTree().GetRootPath()) {
        GetAppFolderTree().SetRootPath(root.c_str());
    }
    ~ScopedFolderTreeRoot() { GetAppFolderTree().SetRootPath(m_old); }
    ScopedFolderTreeRoot(const ScopedFolderTreeRoot&) = delete;
    ScopedFolderTreeRoot& operator=(const ScopedFolderTreeRoot&) = delete;

private:
    CString m_old;
};

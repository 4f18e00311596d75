#pragma once
// The program's folder tree below its data root. Only what the lower layers need is here: the
// temporary-data folder (id 1006, "Temp" below the root) and the measurement folders of the room
// manager ("Measurements" below the root: "Reverberation" 1000, "Level" 1001, "STIPA" 1016).
#include "platform/base/cstring.h"

constexpr int FOLDER_ID_REVERBERATION = 1000;
constexpr int FOLDER_ID_LEVEL = 1001;
constexpr int FOLDER_ID_TEMP = 1006;
constexpr int FOLDER_ID_STIPA = 1016;

class CFolderTree {
public:
    CFolderTree() = default;
    explicit CFolderTree(CString rootPath) : m_rootPath(std::move(rootPath)) {}

    void SetRootPath(const CString& rootPath) { m_rootPath = rootPath; }
    const CString& GetRootPath() const { return m_rootPath; }
    // The full path of the folder of the id; "" for an id the tree does not know.
    CString GetPath(int id) const;

private:
    CString m_rootPath;
};

// The application's folder tree. Its root is the program's folder in the user's documents
// ("Quorvex" there) until the application sets its own.
CFolderTree& GetAppFolderTree();

// "Temp" of the application's folder tree.
CString GetTempFolder();

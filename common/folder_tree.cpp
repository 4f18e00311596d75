#include "common/folder_tree.h"

#include "platform/system/special_folders.h"

CString CFolderTree::GetPath(int id) const {
    switch (id) {
    case FOLDER_ID_REVERBERATION:
        return m_rootPath + "/Measurements/Reverberation";
    case FOLDER_ID_LEVEL:
        return m_rootPath + "/Measurements/Level";
    case FOLDER_ID_STIPA:
        return m_rootPath + "/Measurements/STIPA";
    case FOLDER_ID_TEMP:
        return m_rootPath + "/Temp";
    default:
        return "";
    }
}

CFolderTree& GetAppFolderTree() {
    static CFolderTree tree(GetMyDocumentsFolder() + "/Quorvex");
    return tree;
}

CString GetTempFolder() {
    return GetAppFolderTree().GetPath(FOLDER_ID_TEMP);
}

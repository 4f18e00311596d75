#include "common/folder_tree.h"

#include "platform/base/maker_name.h"
#include "platform/system/special_folders.h"

CString CFolderTree::GetPath(int id) const {
    switch (id) {
    case FOLDER_ID_TEMP:
        return m_rootPath + "/Temp";
    default:
        return "";
    }
}

CFolderTree& GetAppFolderTree() {
    static CFolderTree tree(GetMyDocumentsFolder() + "/" + kMakerName);
    return tree;
}

CString GetTempFolder() {
    return GetAppFolderTree().GetPath(FOLDER_ID_TEMP);
}

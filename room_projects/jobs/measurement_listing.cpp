#include "room_projects/jobs/measurement_listing.h"

#include <vector>

#include "common/file_helpers.h"
#include "common/path_helpers.h"
#include "platform/system/file_api.h"

int listSubfolders(CStringArray& folders, const CString& folder, const CString& excluded, bool withLinks) {
    std::vector<QvxFolderEntry> entries;
    if (folder.IsEmpty() || !QvxListFolder(folder.GetString(), &entries))
        return -1;
    int count = 0;
    for (const QvxFolderEntry& entry : entries) {
        const CString name(entry.name.c_str());
        if (!entry.isFolder || (entry.isLink && !withLinks) || name == excluded)
            continue;
        folders.Add(name);
        ++count;
    }
    return count > 0 ? count : -1;
}

int listMeasurementFiles(CStringArray& files, const CString& folder, const CString& fileName,
                         const CString& excluded, bool withLinks) {
    CStringArray subfolders;
    if (listSubfolders(subfolders, folder, excluded, withLinks) < 0)
        return -1;
    int count = 0;
    for (int i = 0; i < subfolders.GetSize(); ++i) {
        const CString path = JoinPath(JoinPath(folder, subfolders[i]), fileName);
        if (!FileExistsLong(path) || IsDirectoryLong(path))
            continue;
        files.Add(path);
        ++count;
    }
    return count > 0 ? count : -1;
}

#include "room_projects/series_folders.h"

#include "room_projects/jobs/measurement_listing.h"

// Unlike the statistics walk, the averaging reads one level only, so links to folders count.
int FindSubfolderNames(CStringArray& names, const CString& folder, const CString& skip) {
    return listSubfolders(names, folder, skip, true);
}

int FindSubfoldersWithFile(CStringArray& files, const CString& folder, const CString& fileName,
                           const CString& skip) {
    return listMeasurementFiles(files, folder, fileName, skip, true);
}

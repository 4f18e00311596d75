#include "common/zip_helpers.h"

#include "common/file_helpers.h"
#include "common/path_helpers.h"
#include "common/process_helpers.h"
#include "platform/framework/arrays.h"
#include "platform/system/file_api.h"
#include "platform/system/special_folders.h"

namespace {

// The packer runs in the folder of the file; "." for a bare name.
CString FolderOf(const CString& path) {
    CString folder = GetParentFolder(path);
    return folder.IsEmpty() ? CString(".") : folder;
}

CString Packer(const char* name) {
    CString own = GetModuleFolder() + "/" + name;
    return QvxIsExecutable(own.GetString()) ? own : CString(name);
}

} // namespace

void ZipFolder(CString workingFolder, CString archivePath, CString subFolder) {
    CStringArray args;
    args.Add(Packer("zip"));
    args.Add("-q");
    args.Add("-r");
    args.Add(archivePath);
    args.Add(subFolder.IsEmpty() ? CString(".") : subFolder);
    args.Add("-x");
    args.Add("*.zip");
    executeCommandLine(args, workingFolder, nullptr);
}

int ZipAddFile(CString archivePath, CString filePath) {
    CStringArray args;
    args.Add(Packer("zip"));
    args.Add("-q");
    args.Add("-j");
    args.Add(archivePath);
    args.Add(filePath);
    executeCommandLine(args, FolderOf(filePath), nullptr);
    return 0;
}

CString ZipSingleFile(CString filePath) {
    CString folder = FolderOf(filePath);
    CString name = GetFileNameOfPath(filePath);
    int dot = name.ReverseFind('.');
    CString archiveName = (dot > 0 ? name.Left(dot) : name) + ".zip";
    CString archivePath = folder + "/" + archiveName;
    if (archiveName == name)
        return ""; // packing x.zip into x.zip would destroy it
    DeleteFileLong(archivePath);
    CStringArray args;
    args.Add(Packer("zip"));
    args.Add("-q");
    args.Add("-j");
    args.Add(archivePath);
    args.Add(folder + "/" + name);
    DWORD exitCode = 1;
    if (!executeCommandLine(args, folder, &exitCode) || exitCode != 0)
        return "";
    if (!FileExistsLong(archivePath))
        return "";
    return archiveName;
}

int UnzipFile(CString archivePath) {
    CStringArray args;
    args.Add(Packer("unzip"));
    args.Add("-q");
    args.Add("-o");
    args.Add(archivePath);
    executeCommandLine(args, FolderOf(archivePath), nullptr);
    return 0;
}

int UnzipArchive(CString archivePath) {
    return UnzipFile(archivePath);
}

int UnzipArchive(CString archivePath, const CStringArray& members) {
    CStringArray args;
    args.Add(Packer("unzip"));
    args.Add("-q");
    args.Add("-o");
    args.Add(archivePath);
    for (int i = 0; i < members.GetSize(); i++)
        args.Add(members[i]);
    executeCommandLine(args, FolderOf(archivePath), nullptr);
    return 0;
}

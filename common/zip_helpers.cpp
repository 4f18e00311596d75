#include "common/zip_helpers.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "common/process_helpers.h"
#include "platform/framework/arrays.h"

namespace {

CString FolderOf(const CString& path) {
    int slash = path.ReverseFind('/');
    return slash < 0 ? CString(".") : (slash == 0 ? CString("/") : path.Left(slash));
}

CString NameOf(const CString& path) {
    int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString ProgramFolder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "";
    buf[n] = '\0';
    return FolderOf(CString(buf));
}

CString Packer(const char* name) {
    CString own = ProgramFolder() + "/" + name;
    return access(own.GetString(), X_OK) == 0 ? own : CString(name);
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
    CString name = NameOf(filePath);
    int dot = name.ReverseFind('.');
    CString archiveName = (dot > 0 ? name.Left(dot) : name) + ".zip";
    CString archivePath = folder + "/" + archiveName;
    if (archiveName == name)
        return ""; // packing x.zip into x.zip would destroy it
    unlink(archivePath.GetString());
    CStringArray args;
    args.Add(Packer("zip"));
    args.Add("-q");
    args.Add("-j");
    args.Add(archivePath);
    args.Add(folder + "/" + name);
    DWORD exitCode = 1;
    if (!executeCommandLine(args, folder, &exitCode) || exitCode != 0)
        return "";
    struct stat st;
    if (stat(archivePath.GetString(), &st) != 0)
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

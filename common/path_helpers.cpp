#include "common/path_helpers.h"

#include <unistd.h>

#include <vector>

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

int LastSeparator(const CString& path) {
    for (int i = path.GetLength() - 1; i >= 0; i--)
        if (IsSeparator(path[i]))
            return i;
    return -1;
}

} // namespace

CString GetFileNameOfPath(CString path) {
    int sep = LastSeparator(path);
    return sep < 0 ? path : path.Mid(sep + 1);
}

CString StripPath(CString path) {
    // The name starts after the last separator that is followed by something other than a separator.
    int start = 0;
    for (int i = 0; i + 1 < path.GetLength(); i++)
        if (IsSeparator(path[i]) && !IsSeparator(path[i + 1]))
            start = i + 1;
    return path.Mid(start);
}

CString GetFolderOfPath(CString path) {
    int sep = LastSeparator(path);
    return sep < 0 ? CString() : path.Left(sep);
}

CString JoinPath(const CString& folder, const CString& name) {
    if (folder.IsEmpty())
        return name;
    if (folder[folder.GetLength() - 1] == '/')
        return folder + name;
    return folder + "/" + name;
}

bool IsSinglePathComponent(const CString& name) {
    if (name.IsEmpty() || name == "." || name == "..")
        return false;
    return name.FindOneOf("/\\") < 0;
}

CString GetParentFolderName(CString path) {
    int sep = LastSeparator(path);
    if (sep < 0)
        return CString();
    CString folder = path.Left(sep);
    int before = LastSeparator(folder);
    return folder.Mid(before + 1);
}

CString GetExtension(CString path, int* position) {
    int dot = -1;
    if (path.GetLength() >= 2) {
        for (int i = 0; i < path.GetLength(); i++) {
            char c = path[i];
            if (c == '.')
                dot = i;
            else if (IsSeparator(c) || c == ' ')
                dot = -1;
        }
    }
    if (position)
        *position = dot;
    return dot < 0 ? CString() : path.Mid(dot);
}

CString GetExtensionNoDot(CString path) {
    CString ext = GetExtension(path);
    ext.Remove('.');
    return ext;
}

CString RemoveExtension(CString path) {
    int dot = -1;
    GetExtension(path, &dot);
    return dot < 0 ? path : path.Left(dot);
}

CString ChangeExtensionCore(CString path, CString extension) {
    extension.Remove('.');
    return RemoveExtension(path) + "." + extension;
}

CString ChangeExtension(CString path, CString extension) {
    return ChangeExtensionCore(path, extension);
}

CString GetFileTitle(CString path) {
    CString name = StripPath(path);
    if (!GetExtensionNoDot(name).IsEmpty())
        name = RemoveExtension(name);
    return name;
}

CString GetModulePath() {
    std::vector<char> buffer(8192);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return CString();
    return CString(std::string(buffer.data(), static_cast<size_t>(n)));
}

CString GetModuleFolder() {
    CString path = GetModulePath();
    while (path.Replace("/./", "/") > 0) {
    }
    return GetFolderOfPath(path);
}

#include "platform/system/special_folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

CString FromEnv(const char* name) {
    const char* v = std::getenv(name);
    CString s(v && *v == '/' ? v : "");
    while (s.GetLength() > 1 && s.Right(1) == "/")
        s.Delete(s.GetLength() - 1);
    return s;
}

CString BelowHome(const char* name) {
    CString home = GetHomeFolder();
    return home.IsEmpty() ? CString() : home + "/" + name;
}

} // namespace

CString GetHomeFolder() {
    CString home = FromEnv("HOME");
    if (!home.IsEmpty())
        return home;
    if (const passwd* pw = getpwuid(getuid()))
        if (pw->pw_dir && *pw->pw_dir)
            return pw->pw_dir;
    return "";
}

CString GetMyDocumentsFolder() {
    CString dir = FromEnv("XDG_DOCUMENTS_DIR");
    return dir.IsEmpty() ? BelowHome("Documents") : dir;
}

CString GetAppDataFolder() {
    CString dir = FromEnv("XDG_CONFIG_HOME");
    return dir.IsEmpty() ? BelowHome(".config") : dir;
}

CString GetSystemFolder() {
    return "/usr/bin";
}

CString GetSystemTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? CString(tmp) : CString("/tmp");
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
    int slash = path.ReverseFind('/');
    return slash < 0 ? CString() : path.Left(slash);
}

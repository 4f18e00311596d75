#include "platform/system/special_folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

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

CString GetMakerAppDataFolder() {
    CString dir = GetAppDataFolder();
    return dir.IsEmpty() ? dir : dir + "/Quorvex";
}

#include "platform/system/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool OwnedClosedFolder(const std::string& path, mode_t forbidden) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return st.st_uid == geteuid() && (st.st_mode & forbidden) == 0;
}

} // namespace

std::string QvxRuntimeFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/' && OwnedClosedFolder(xdg, S_IWGRP | S_IWOTH))
        return xdg;
    std::string path = "/tmp/qvx-" + std::to_string(static_cast<unsigned>(geteuid()));
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return "";
    return OwnedClosedFolder(path, S_IRWXG | S_IRWXO) ? path : "";
}

bool QvxWindowsBetweenPrograms() {
    const char* v = std::getenv("QVX_WINDOWS_BETWEEN_PROGRAMS");
    return !(v && std::strcmp(v, "0") == 0);
}

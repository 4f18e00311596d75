#include "platform/system/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/system/temp_path.h"

namespace {

// realpath of an existing path, empty when it cannot be resolved.
std::string Real(const std::string& path) {
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer))
        return std::string();
    return buffer;
}

} // namespace

std::string QvxUserTempFolderName(const std::string& prefix) {
    return std::string(GetTempFolderPath().GetString()) + "/" + prefix + "_" + std::to_string(geteuid());
}

bool QvxMakePrivateFolder(const std::string& folder) {
    if (folder.empty())
        return false;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return false;
    return true;
}

bool QvxResolveInsideFolder(const std::string& folder, const std::string& name, std::string* path) {
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    std::string root = Real(folder);
    if (root.empty())
        return false;
    std::string full = name[0] == '/' ? name : root + "/" + name;
    std::string resolved = Real(full);
    if (resolved.empty()) {
        // A file still to be written: its folder must resolve, and its own name be a plain one.
        size_t slash = full.find_last_of('/');
        std::string leaf = full.substr(slash + 1);
        if (leaf.empty() || leaf == "." || leaf == "..")
            return false;
        std::string parent = Real(slash == 0 ? std::string("/") : full.substr(0, slash));
        if (parent.empty())
            return false;
        struct stat st {};
        if (lstat(full.c_str(), &st) == 0)
            return false; // a dangling link
        resolved = parent + "/" + leaf;
    }
    if (resolved.size() <= root.size() + 1 || resolved.compare(0, root.size(), root) != 0 ||
        resolved[root.size()] != '/')
        return false;
    *path = resolved;
    return true;
}

#include "platform/system/config_home.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/base/maker_name.h"
#include "platform/system/special_folders.h"

std::string GetQvxConfigHome() {
    const char* own = std::getenv("QVX_CONFIG_HOME");
    if (own && *own) {
        std::string s(own);
        while (s.size() > 1 && s.back() == '/')
            s.pop_back();
        return s;
    }
    CString data = GetAppDataFolder();
    return (data.IsEmpty() ? std::string("/tmp/.config") : data.str()) + "/" + kMakerName;
}

CString GetUserDataFolder() {
    return CString(GetQvxConfigHome());
}

int CreateFolderTree(const std::string& path) {
    if (path.empty())
        return EINVAL;
    std::string part;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        part = path.substr(0, pos);
        if (part.empty())
            continue;
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

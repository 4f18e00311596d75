#pragma once
// The program's per-user configuration folder: $QVX_CONFIG_HOME when set (tests give each case its own),
// else $XDG_CONFIG_HOME/Quorvex, else ~/.config/Quorvex. No trailing slash.
#include <string>

#include "platform/base/cstring.h"

std::string GetQvxConfigHome();
// The program's data folder (the maker's folder of application data): the configuration folder above.
CString GetUserDataFolder();
inline CString GetMakerAppDataFolder() {
    return GetUserDataFolder();
}
// Creates the folder and its parents as needed; 0 or the errno.
int CreateFolderTree(const std::string& path);

#include "common/folder_tree.h"
#include "platform/system/config_home.h"
#include "platform/system/special_folders.h"
#include "tests/support/scoped_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

TEST(SpecialFolders, FollowTheXdgPlaces) {
    // The maker's folder follows the XDG places only when no own configuration folder is named.
    ScopedEnv noOwnConfig("QVX_CONFIG_HOME", nullptr);
    std::string oldDocs = getenv("XDG_DOCUMENTS_DIR") ? getenv("XDG_DOCUMENTS_DIR") : "";
    std::string oldConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_DOCUMENTS_DIR", "/data/docs/", 1);
    setenv("XDG_CONFIG_HOME", "/data/config", 1);
    EXPECT_EQ(GetMyDocumentsFolder(), "/data/docs");
    EXPECT_EQ(GetAppDataFolder(), "/data/config");
    EXPECT_EQ(GetMakerAppDataFolder(), "/data/config/Quorvex");
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(GetMyDocumentsFolder(), GetHomeFolder() + "/Documents");
    EXPECT_EQ(GetAppDataFolder(), GetHomeFolder() + "/.config");
    if (!oldDocs.empty())
        setenv("XDG_DOCUMENTS_DIR", oldDocs.c_str(), 1);
    if (!oldConfig.empty())
        setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    EXPECT_EQ(GetSystemFolder(), "/usr/bin");

    CString oldRoot = GetAppFolderTree().GetRootPath();
    GetAppFolderTree().SetRootPath("/data/root");
    EXPECT_EQ(GetTempFolder(), "/data/root/Measurements/Temp");
    GetAppFolderTree().SetRootPath(oldRoot);
}

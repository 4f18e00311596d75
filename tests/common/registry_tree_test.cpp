#include <gtest/gtest.h>

#include "common/registry_tree.h"
#include "tests/support/scoped_config_home.h"

namespace {

void CreateKey(const char* path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD v = 1;
    RegSetValueEx(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
}

bool KeyExists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

} // namespace

TEST(RegDeleteKeyTree, DeletesTheKeyWithEverythingBelowIt) {
    ScopedConfigHome home;
    CreateKey("SOFTWARE\\Quorvex\\Vexmora\\config\\a\\b\\c");
    CreateKey("SOFTWARE\\Quorvex\\Vexmora\\config\\d");
    CreateKey("SOFTWARE\\Quorvex\\Vexmora\\keep");
    EXPECT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config"));
    EXPECT_FALSE(KeyExists("SOFTWARE\\Quorvex\\Vexmora\\config"));
    EXPECT_FALSE(KeyExists("SOFTWARE\\Quorvex\\Vexmora\\config\\a\\b"));
    EXPECT_TRUE(KeyExists("SOFTWARE\\Quorvex\\Vexmora\\keep"));
}

TEST(RegDeleteKeyTree, MissingKeyCountsAsDeletedAndTheRootIsRefused) {
    ScopedConfigHome home;
    EXPECT_TRUE(RegDeleteKeyTree(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\NoSuchKey"));
    EXPECT_TRUE(RegDeleteKeyTree(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\NoSuchKey\\"));
    CreateKey("SOFTWARE\\Quorvex\\x");
    EXPECT_FALSE(RegDeleteKeyTree(HKEY_CURRENT_USER, ""));
    EXPECT_TRUE(KeyExists("SOFTWARE\\Quorvex\\x"));
}

#include "platform/system/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/file_contents.h"
#include "tests/support/scoped_config_home.h"

namespace {

const char* kApp = "SOFTWARE\\Quorvex\\Vexmora\\config";

LONG SetString(HKEY k, const char* name, const char* text) {
    return RegSetValueEx(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                         static_cast<DWORD>(strlen(text) + 1));
}

} // namespace

TEST(Registry, MissingKeyReadsAsMissing) {
    ScopedConfigHome home;
    HKEY k;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kApp, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(RegistryStoreFile(HKEY_CURRENT_USER))) << "reads create nothing";
}

TEST(Registry, ValuesSurviveInTheStoreFile) {
    ScopedConfigHome home;
    HKEY k;
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kApp, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disp),
              ERROR_SUCCESS);
    EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
    DWORD lang = 1;
    EXPECT_EQ(RegSetValueEx(k, "default language code", 0, REG_DWORD, reinterpret_cast<BYTE*>(&lang), 4),
              ERROR_SUCCESS);
    EXPECT_EQ(SetString(k, "Path", "/home/u/Mess \"daten\"\\x\n"), ERROR_SUCCESS);
    BYTE blob[3] = {0, 0xFF, 7};
    EXPECT_EQ(RegSetValueEx(k, "Blob", 0, REG_BINARY, blob, 3), ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_NE(ReadFile(RegistryStoreFile(HKEY_CURRENT_USER)).find("default language code"),
              std::string::npos);

    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\QUORVEX\\vexmora\\CONFIG", 0, KEY_READ, &k),
              ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = 4;
    EXPECT_EQ(
        RegQueryValueEx(k, "Default Language Code", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 1u);
    char text[64];
    size = 4;
    EXPECT_EQ(RegQueryValueEx(k, "Path", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 24u);
    size = sizeof text;
    EXPECT_EQ(RegQueryValueEx(k, "Path", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, "/home/u/Mess \"daten\"\\x\n");
    BYTE back[8];
    size = sizeof back;
    EXPECT_EQ(RegQueryValueEx(k, "Blob", nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(back[1], 0xFF);
    EXPECT_EQ(RegQueryValueEx(k, "nothing", nullptr, &type, back, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValueEx(k, "x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), ERROR_ACCESS_DENIED)
        << "opened for reading only";
    RegCloseKey(k);
}

TEST(Registry, EnumerateAndDelete) {
    ScopedConfigHome home;
    HKEY root, k;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora", &root), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKey(root, "config", &k), ERROR_SUCCESS);
    SetString(k, "a", "1");
    SetString(k, "b", "2");
    RegCloseKey(k);
    ASSERT_EQ(RegCreateKey(root, "Recent File List\\deep", &k), ERROR_SUCCESS);
    RegCloseKey(k);
    char name[64];
    DWORD cch = sizeof name;
    std::vector<std::string> subs;
    for (DWORD i = 0;
         cch = sizeof name, RegEnumKeyEx(root, i, name, &cch, nullptr, nullptr, nullptr, nullptr) == 0; ++i)
        subs.push_back(name);
    EXPECT_EQ(subs, (std::vector<std::string>{"config", "Recent File List"}));
    ASSERT_EQ(RegOpenKeyEx(root, "config", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    cch = sizeof name;
    EXPECT_EQ(RegEnumValue(k, 1, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "b");
    cch = sizeof name;
    EXPECT_EQ(RegEnumValue(k, 2, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS_REG);
    EXPECT_EQ(RegDeleteValue(k, "A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(k, "A"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(k);
    EXPECT_EQ(RegDeleteKey(root, "Recent File List"), ERROR_ACCESS_DENIED) << "it still has a sub-key";
    EXPECT_EQ(RegDeleteKey(root, "Recent File List\\deep"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(root, "Recent File List"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kApp, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    RegCloseKey(root);
}

TEST(Registry, DamagedStoreReadsEmptyAndIsKeptBeforeRewrite) {
    ScopedConfigHome home;
    std::string file = RegistryStoreFile(HKEY_CURRENT_USER);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    const std::string junk = "QVX-REGISTRY 1\nkey \"SOFTWARE\ngarbage \x01\x02";
    std::ofstream(file, std::ios::binary) << junk;
    HKEY k;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadFile(file), junk) << "reading leaves the file alone";
    testing::internal::CaptureStderr();
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, kApp, &k), ERROR_SUCCESS);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("damaged"), std::string::npos);
    EXPECT_EQ(SetString(k, "v", "new"), ERROR_SUCCESS);
    RegCloseKey(k);
    int backups = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) {
            ++backups;
            EXPECT_EQ(ReadFile(e.path().string()), junk);
        }
    EXPECT_EQ(backups, 1);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kApp, 0, KEY_READ, &k), ERROR_SUCCESS);
    char text[8];
    DWORD size = sizeof text;
    EXPECT_EQ(RegQueryValueEx(k, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "new");
    RegCloseKey(k);
}

TEST(Registry, ConfigHomeMovesTheStore) {
    ScopedConfigHome home;
    EXPECT_EQ(RegistryStoreFile(HKEY_LOCAL_MACHINE), home.path() + "/registry/HKEY_LOCAL_MACHINE.reg");
}

TEST(Registry, TwoProcessesWritingLoseNothing) {
    ScopedConfigHome home;
    auto writeMany = [](const char* prefix) {
        HKEY k;
        if (RegCreateKey(HKEY_CURRENT_USER, kApp, &k) != ERROR_SUCCESS)
            return false;
        for (int i = 0; i < 30; ++i) {
            DWORD v = static_cast<DWORD>(i);
            std::string name = prefix + std::to_string(i);
            if (RegSetValueEx(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS)
                return false;
        }
        RegCloseKey(k);
        return true;
    };
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(writeMany("child") ? 0 : 1);
    EXPECT_TRUE(writeMany("parent"));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    HKEY k;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kApp, 0, KEY_READ, &k), ERROR_SUCCESS);
    DWORD values = 0;
    EXPECT_EQ(RegQueryInfoKey(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                              nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 60u);
    RegCloseKey(k);
}

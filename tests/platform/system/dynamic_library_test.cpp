#include <gtest/gtest.h>

#include "platform/system/dynamic_library.h"
#include "platform/system/last_error.h"

TEST(DynamicLibrary, DllNamesStandForTheirSharedObject) {
    struct Case {
        const char* name;
        const char* path;
    };
    for (const Case& c :
         {Case{"dll_input.dll", "dll_input.so"}, Case{"dll_input_DT9837.dll", "dll_input_DT9837.so"},
          Case{"/opt/q/ASIO_in_DLL.dll", "/opt/q/ASIO_in_DLL.so"}, Case{"X.DLL", "X.so"},
          Case{"effect.so", "effect.so"}, Case{"my.dll.txt", "my.dll.txt"}, Case{".dll", ".so"},
          Case{"dll", "dll"}, Case{"", ""}})
        EXPECT_EQ(PluginLibraryPath(c.name), c.path) << c.name;
    EXPECT_EQ(PluginLibraryPath(nullptr), "");
}

TEST(DynamicLibrary, BareNamesAreNotSearchedFor) {
    // The system loader would find this one on its search path; a plug-in name must not reach it.
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("libm.so.6"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(LoadLibrary(""), nullptr);
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
    EXPECT_EQ(LoadLibrary("/nonexistent/folder/plugin.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(nullptr, "main"), nullptr);
    EXPECT_EQ(FreeLibrary(nullptr), FALSE);
}

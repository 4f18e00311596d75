#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

#include "common/clipboard_text.h"
#include "common/folder_tree.h"
#include "common/live_objects.h"
#include "common/local_address.h"
#include "platform/framework/object.h"
#include "platform/system/clipboard.h"
#include "platform/system/special_folders.h"

TEST(Clipboard, TextRoundTripsAndEmptyTextIsText) {
    SetClipboardText("Leq 63.2 dB\r\nLAF 70.1");
    EXPECT_EQ(GetClipboardText(), "Leq 63.2 dB\r\nLAF 70.1");
    SetClipboardTextSz("");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardText(), "");
    SetClipboardTextSz(nullptr);
    EXPECT_EQ(GetClipboardText(), "");
}

TEST(Clipboard, BusyClipboardChangesNothing) {
    SetClipboardText("before");
    ASSERT_TRUE(OpenClipboard(nullptr));
    std::thread([] {
        SetClipboardText("other");
        EXPECT_EQ(GetClipboardText(), "");
    }).join();
    CloseClipboard();
    EXPECT_EQ(GetClipboardText(), "before");
}

TEST(LiveObjects, OnlyRegisteredObjectsAreValid) {
    EXPECT_EQ(IsValidObject(nullptr), 0);
    CObject* stale = nullptr;
    {
        struct Job : CObject {
            CLiveObjectMark mark{this};
        } job;
        EXPECT_NE(IsValidObject(&job), 0);
        stale = &job;
    }
    EXPECT_EQ(IsValidObject(stale), 0);
    struct Plain : CObject {
    } unregistered;
    EXPECT_EQ(IsValidObject(&unregistered), 0);
}

TEST(SpecialFolders, FollowTheXdgPlaces) {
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
    EXPECT_EQ(GetTempFolder(), "/data/root/Temp");
    EXPECT_EQ(GetAppFolderTree().GetPath(1), "");
    GetAppFolderTree().SetRootPath(oldRoot);
}

TEST(LocalAddress, IsADottedIPv4Address) {
    CString address = GetLocalIPAddress();
    if (address.IsEmpty())
        GTEST_SKIP() << "no IPv4 interface is up";
    unsigned a, b, c, d;
    char rest;
    EXPECT_EQ(sscanf(address.GetString(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest), 4) << address.GetString();
}

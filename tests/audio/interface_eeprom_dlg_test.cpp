#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/interface_eeprom_dlg.h"
#include "audio/service_password.h"
#include "common/registry_values.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/registry.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"

namespace {

class InterfaceEeprom : public ConfigHomeTest {
protected:
    void TearDown() override {
        SetFileDialogResponder(nullptr);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    // Types the fields and presses OK (then Cancel when the dialog stayed open).
    int Run(CInterfaceEepromDlg& d, const char* password, const char* vid, const char* pid) {
        PushDialogScript([=](CDialog& dlg) {
            TypeDlgItemText(dlg, IDC_EEPROM_PASSWORD, password);
            TypeDlgItemText(dlg, IDC_EEPROM_VID, vid);
            TypeDlgItemText(dlg, IDC_EEPROM_PID, pid);
            ClickDlgButton(dlg, IDOK);
        });
        return static_cast<int>(d.DoModal());
    }
};

} // namespace

TEST_F(InterfaceEeprom, ThePasswordIsKeptOnlyAsAHash) {
    EXPECT_FALSE(IsValidServicePassword("123456"));
    EXPECT_FALSE(IsValidServicePassword("12345678"));
    EXPECT_FALSE(IsValidServicePassword("12345a7"));
    EXPECT_FALSE(IsValidServicePassword("1234567 "));
    EXPECT_TRUE(IsValidServicePassword("0012345"));
    EXPECT_FALSE(CheckServicePassword("0012345")); // none set: nothing is accepted
    EXPECT_EQ(SetServicePassword("12a4567"), 0);
    ASSERT_EQ(SetServicePassword("0012345"), 1);
    EXPECT_TRUE(CheckServicePassword("0012345"));
    EXPECT_FALSE(CheckServicePassword("0012346"));
    EXPECT_FALSE(CheckServicePassword("0012345 "));
    // Nowhere in the store in the clear.
    std::string store;
    for (const auto& e : std::filesystem::recursive_directory_iterator(m_home.path()))
        if (e.is_regular_file())
            store += ReadFile(e.path().string());
    EXPECT_EQ(store.find("0012345"), std::string::npos);
    EXPECT_NE(store.find("$"), std::string::npos);
}

TEST_F(InterfaceEeprom, TheStoreHoldingTheHashIsTheUsersOwn) {
    // A store written before, readable by everyone, is tightened by the write of the hash.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvex\\other", 0, nullptr, 0, KEY_WRITE,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegWriteDword(key, "x", 1);
    RegCloseKey(key);
    const std::string store = RegistryStoreFile(HKEY_LOCAL_MACHINE);
    namespace fs = std::filesystem;
    fs::permissions(store, fs::perms(0644));
    ASSERT_EQ(SetServicePassword("0012345"), 1);
    EXPECT_EQ(fs::status(store).permissions() & fs::perms::all, fs::perms(0600));
}

TEST_F(InterfaceEeprom, OkNeedsThePasswordAndIdsInRange) {
    ASSERT_EQ(SetServicePassword("7654321"), 1);
    CapturedMessageBoxes boxes;
    struct Case {
        const char *password, *vid, *pid, *message;
        int result, vidOut, pidOut;
    } cases[] = {
        {"7654321 ", "d8c", "167", "Wrong password", IDCANCEL, 0x0D8C, 0x0167},
        {"", "d8c", "167", "Wrong password", IDCANCEL, 0x0D8C, 0x0167},
        {"7654321", "0", "167", "VID must be between 1 and FFFF", IDCANCEL, 0x0D8C, 0x0167},
        {"7654321", "10000", "167", "VID must be between 1 and FFFF", IDCANCEL, 0x0D8C, 0x0167},
        {"7654321", "-1", "167", "VID must be between 1 and FFFF", IDCANCEL, 0x0D8C, 0x0167},
        {"7654321", "d8c", "10000", "PID must be between 0 and FFFF", IDCANCEL, 0x0D8C, 0x0167},
        {"7654321", "0869", "0", nullptr, IDOK, 0x0869, 0},
        {"7654321", "FFFF", "ffff", nullptr, IDOK, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        boxes.texts.clear();
        CInterfaceEepromDlg d;
        EXPECT_EQ(Run(d, c.password, c.vid, c.pid), c.result) << c.password << " " << c.vid << " " << c.pid;
        if (c.message) {
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0], c.message);
        } else {
            EXPECT_TRUE(boxes.texts.empty());
        }
        EXPECT_EQ(d.m_nVID, c.vidOut);
        EXPECT_EQ(d.m_nPID, c.pidOut);
    }
}

TEST_F(InterfaceEeprom, FieldsStartInHexAndBrowseFillsThePath) {
    CInterfaceEepromDlg d;
    FileDialogRequest asked;
    SetFileDialogResponder([&](const FileDialogRequest& r) {
        asked = r;
        FileDialogAnswer a;
        a.ok = true;
        a.path = "/images/nerix.bin";
        return a;
    });
    CString vid, pid, path;
    PushDialogScript([&](CDialog& dlg) {
        dlg.GetDlgItemText(IDC_EEPROM_VID, vid);
        dlg.GetDlgItemText(IDC_EEPROM_PID, pid);
        ClickDlgButton(dlg, IDC_EEPROM_BROWSE);
        dlg.GetDlgItemText(IDC_EEPROM_IMAGE, path);
        ClickDlgButton(dlg, IDCANCEL);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(vid, "d8c");
    EXPECT_EQ(pid, "167");
    EXPECT_EQ(path, "/images/nerix.bin");
    EXPECT_TRUE(asked.open);
    EXPECT_EQ(asked.filter, "EEprom files (*.bin)|*.bin||");
    EXPECT_EQ(asked.defaultExtension, ".*");
}

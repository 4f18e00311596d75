/*
 * Drives the RTA logger dialog with scripted input and compares what reaches its members with what
 * reaches the station settings file. A script is queued with PushDialogScript and runs inside
 * DoModal, so it has to be pushed before the dialog opens. The fixture supplies the file path, and
 * the tests read that file back through CIniReader and TA_Laerm_Server_settings.
 */
#include "dialogs/rta_logger_dlg.h"

#include <filesystem>

#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "dialogs/level_dialog_templates.h"
#include "noise_reports/records/ta_laerm_server_settings.h"
#include "platform/system/message_box.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/setup_dialog_test.h"

namespace {
// The station settings file in the Config folder of a folder tree of the test's own.
class RtaLoggerDlgTest : public SetupDialogTest {
protected:
    // The parent folder has to exist before a test saves to file; create_directories accepts a
    // folder that is already there.
    void SetUp() override {
        SetupDialogTest::SetUp();
        std::filesystem::create_directories(std::filesystem::path(file.GetString()).parent_path());
    }
    // Stands before file because members are initialised in order of declaration: the path must be
    // taken from the tree after root has been set up on m_dir.
    ScopedFolderTreeRoot root{m_dir};
    const CString file = GetAppFolderTree().GetPath(FILE_TA_LAERM_CFG);
};
} // namespace

TEST_F(RtaLoggerDlgTest, SaveWritesTheTwoKeysOnlyAndCancelDiscardsTheEdits) {
    // The FTP entries seeded here are compared again at the end, which would expose a Save that
    // replaced the whole section.
    TA_Laerm_Server_settings account;
    account.m_ftpUrl = "ftp.example.org";
    account.m_ftpUser = "station";
    account.m_ftpPassword = "secret";
    account.m_autologFileName = "old";
    account.m_autologInterval = 60.0;
    account.save(file, "");

    CRTALoggerDlg dlg;
    dlg.m_strFileName = "old";
    dlg.m_dInterval = 60.0;
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_RTA_FILE_NAME), "old");
        TypeDlgItemText(d, IDC_RTA_FILE_NAME, "log1");
        TypeDlgItemText(d, IDC_RTA_INTERVAL, "5");
        ClickDlgButton(d, IDC_RTA_SAVE);
        ClickDlgButton(d, IDCANCEL); // Save left the dialog open
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Save put log1 into the file, yet after Cancel the member still holds the value set before
    // DoModal.
    EXPECT_STREQ(dlg.m_strFileName, "old");

    const CIniReader ini(file);
    EXPECT_STREQ(ini.ReadString("TA_Laerm_Server_settings", "Autolog File Name", ""), "log1");
    // The typed 5 is stored as a number with twelve decimals, not as the text of the field.
    EXPECT_STREQ(ini.ReadString("TA_Laerm_Server_settings", "Autolog Intervall", ""), "5.000000000000");
    TA_Laerm_Server_settings reread;
    reread.load(file, "");
    EXPECT_STREQ(reread.m_ftpUrl, "ftp.example.org");
    EXPECT_STREQ(reread.m_ftpUser, "station");
    EXPECT_STREQ(reread.m_ftpPassword, "secret");
}

TEST_F(RtaLoggerDlgTest, OkReadsTheFieldsAndWritesNothing) {
    CRTALoggerDlg dlg;
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, IDC_RTA_FILE_NAME, "log2");
        TypeDlgItemText(d, IDC_RTA_INTERVAL, "10");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_strFileName, "log2");
    EXPECT_DOUBLE_EQ(dlg.m_dInterval, 10.0);
    // No file was seeded in this test, so a missing key makes the lookup return its default, none.
    const CIniReader ini(file);
    EXPECT_STREQ(ini.ReadString("TA_Laerm_Server_settings", "Autolog File Name", "none"), "none");
}

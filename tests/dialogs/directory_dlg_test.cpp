// The directory dialog: the wave folder stored on OK, the root folder stored at once by Set and Reset.
#include <gtest/gtest.h>

#include <string>

#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/registry_values.h"
#include "dialogs/directory_dlg.h"
#include "dialogs/settings_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/registry.h"
#include "platform/system/special_folders.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

// Runs CDirectoryDlg without a screen. A test queues a script that plays the user, then calls
// DoModal, which uses the script up. The script queue and the folder browser's answer live outside
// the fixture object, so SetUp and TearDown must clear them or one test would affect the next.
class DirectoryDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
    }
    void TearDown() override {
        SetFolderBrowseResponder(nullptr);
        // A script still queued means that a dialog the test expected did not open. EXPECT instead
        // of ASSERT lets the clean-up below run even after that failure.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    // The stored "root path", or "<none>" when the value is missing.
    static std::string StoredRoot() {
        HKEY key = nullptr;
        // A key that can't be opened is reported like a missing value, so callers need just one
        // check for a root that was not stored.
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kFolderTreeRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "<none>";
        CString value;
        RegReadCString(key, "root path", &value, "<none>");
        RegCloseKey(key);
        return value.GetString();
    }
    static void AnswerBrowser(const std::string& folder) {
        // The lambda copies folder because it is called later, when a browse button is clicked and
        // the caller's string may be gone. An empty folder stands for a cancelled browser: ok
        // becomes false.
        SetFolderBrowseResponder([folder](const FolderBrowseRequest&) {
            FolderBrowseAnswer a;
            a.ok = !folder.empty();
            a.path = folder.c_str();
            return a;
        });
    }
    CString WavesStored() const {
        return CIniReader(m_tree.GetFolder(FILE_DEFAULT_CAL)).ReadString("Paths", "Waves", "<none>");
    }
    // Built with the fixture object, before SetUp runs, so m_dir must already hold its value once
    // the base class is constructed.
    CFolderTree m_tree{CString(m_dir.c_str())};
};

CString Text(CWnd& d, int id) {
    CString s;
    d.GetDlgItemText(id, s);
    return s;
}

} // namespace

TEST_F(DirectoryDlgTest, ShowsBothFoldersAndStoresAChosenWaveFolderOnOK) {
    m_tree.CreateFolders();
    const std::string chosen = Path("recordings");
    AnswerBrowser(chosen);
    CDirectoryDlg dlg(nullptr, &m_tree);
    // The script is queued here and runs inside DoModal below, so the locals it captures by
    // reference are still alive.
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_DIR_ROOT), m_dir.c_str());
        EXPECT_STREQ(Text(d, IDC_DIR_WAVES), m_tree.GetFolder(FOLDER_WAVES));
        EXPECT_STREQ(Text(d, IDC_DIR_ROOT_GROUP), "Root directory");
        EXPECT_STREQ(Text(d, IDC_DIR_WAVES_GROUP), "Audio recordings");
        ClickDlgButton(d, IDC_DIR_WAVES_BROWSE);
        EXPECT_STREQ(Text(d, IDC_DIR_WAVES), chosen.c_str());
        AnswerBrowser(""); // a cancelled browser changes nothing
        ClickDlgButton(d, IDC_DIR_WAVES_BROWSE);
        EXPECT_STREQ(Text(d, IDC_DIR_WAVES), chosen.c_str());
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // OK writes the folder to the ini file, and GetPath then follows that entry. The root stays
    // unstored because Set was not clicked.
    EXPECT_STREQ(WavesStored(), chosen.c_str());
    EXPECT_STREQ(m_tree.GetPath(FOLDER_WAVES), chosen.c_str());
    EXPECT_EQ(StoredRoot(), "<none>");
}

TEST_F(DirectoryDlgTest, ResetWaveFolderThenOKStoresTheComputedDefault) {
    m_tree.CreateFolders();
    // Stores a folder that differs from the default, so the final check can tell a reset from an
    // entry left untouched.
    CIniWriter(m_tree.GetFolder(FILE_DEFAULT_CAL)).WriteString("Paths", "Waves", Path("elsewhere").c_str());
    CDirectoryDlg dlg(nullptr, &m_tree);
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_DIR_WAVES), Path("elsewhere").c_str());
        ClickDlgButton(d, IDC_DIR_WAVES_RESET);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(WavesStored(), m_tree.GetFolder(FOLDER_WAVES));
}

TEST_F(DirectoryDlgTest, SetRootIsStoredAtOnceAndCancelKeepsItButNotTheWaveFolder) {
    CapturedMessageBoxes boxes;
    const std::string root = Path("new-root");
    AnswerBrowser(root);
    CDirectoryDlg dlg(nullptr, &m_tree);
    PushDialogScript([&](CDialog& d) {
        ClickDlgButton(d, IDC_DIR_ROOT_BROWSE);
        EXPECT_STREQ(Text(d, IDC_DIR_ROOT), root.c_str());
        EXPECT_EQ(StoredRoot(), "<none>"); // browsing stores nothing
        ClickDlgButton(d, IDC_DIR_ROOT_SET);
        // Changes the wave folder in the dialog only; the Cancel that follows drops it, while the
        // root written by Set stays.
        ClickDlgButton(d, IDC_DIR_WAVES_RESET);
        ClickDlgButton(d, IDCANCEL);
    });
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(StoredRoot(), root);
    EXPECT_TRUE(boxes.saw("Please restart the program"));
    EXPECT_STREQ(WavesStored(), "<none>");
}

TEST_F(DirectoryDlgTest, ResetRootStoresAnEmptyRootAndShowsTheDocumentsFolder) {
    CapturedMessageBoxes boxes;
    CDirectoryDlg dlg(nullptr, &m_tree);
    PushDialogScript([&](CDialog& d) {
        ClickDlgButton(d, IDC_DIR_ROOT_RESET);
        EXPECT_STREQ(Text(d, IDC_DIR_ROOT), GetMyDocumentsFolder());
        ClickDlgButton(d, IDCANCEL);
    });
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(StoredRoot(), "");
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Please restart the program"});
}

TEST_F(DirectoryDlgTest, GermanGroupCaptions) {
    // Language 1 is passed in the call, so the check does not rely on the language currently in
    // use.
    EXPECT_STREQ(GetLangStringEx(1000811, 1), "Wurzelverzeichnis");
    EXPECT_STREQ(GetLangStringEx(1000812, 1), "Tonaufzeichnungen");
}

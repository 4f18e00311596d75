/*
 * Drives the station server dialog, and the information dialog opened from it, through scripts,
 * then compares the settings object and the settings file with what was typed. A script has to be
 * pushed before RunStationServerSettings, which returns when the dialog closes; with nested
 * dialogs the scripts are used in the order they were pushed. The tests separate what OK stores,
 * what Cancel discards and what the buttons inside the dialog store at once.
 */
#include "noise_reports/station_server_dlg.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "common/folder_tree.h"
#include "noise_reports/records/ta_laerm_server_settings.h"
#include "noise_reports/station_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/system/messages.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/setup_dialog_test.h"

namespace {

// A main window that counts the commands it receives.
class CountingMain : public CWnd {
public:
    int stationInfo = 0;

protected:
    // Counts and then passes the command on, so the base class still handles it as usual.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == CStationServerDlg::kStationInfoCommand)
            ++stationInfo;
        return CWnd::OnCommand(wParam, lParam);
    }
};

class StationServerDlgTest : public SetupDialogTest {
protected:
    void SetUp() override {
        SetupDialogTest::SetUp();
        // The tests save the settings file themselves before any dialog runs, so its folder has to
        // exist.
        std::filesystem::create_directories(std::filesystem::path(File().GetString()).parent_path());
    }
    static CString File() { return CStationServerDlg::SettingsFile(); }
    // Loads the file into a new object on each call, so a check sees what was written and not a
    // value left in memory.
    static TA_Laerm_Server_settings Stored() {
        TA_Laerm_Server_settings s;
        s.load(File(), "");
        return s;
    }
    // Dispatches what is waiting and returns when the queue is empty; it does not wait for later
    // messages.
    static void PumpMessages() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
    // The folder has to be declared before the tree root that is built from its path.
    TempDir m_root;
    ScopedFolderTreeRoot m_tree{m_root.path()};
};

} // namespace

TEST_F(StationServerDlgTest, IntervalsShowInMinutesAndAreStoredInSeconds) {
    TA_Laerm_Server_settings stored;
    // 900 s shows as 15 minutes and 3600 s as 60. Going back, 2.5 minutes are stored as 2.5 * 60 =
    // 150 s.
    stored.m_webserverInterval = 900.0;
    stored.m_alertInterval = 3600.0;
    stored.m_ftpPassword = "ftp-secret";
    stored.save(File(), "");
    TA_Laerm_Server_settings app;
    CString web, mail;
    DWORD passwordStyle = 0;
    // The texts are copied out while the dialog is open, since its controls are gone once
    // RunStationServerSettings has returned.
    PushDialogScript([&](CDialog& d) {
        web = Text(d, IDC_SRV_WEB_INTERVAL);
        mail = Text(d, IDC_SRV_MAIL_INTERVAL);
        passwordStyle = static_cast<DWORD>(
            ::GetWindowLongPtr(::GetDlgItem(d.GetSafeHwnd(), IDC_SRV_FTP_PASSWORD), GWL_STYLE));
        TypeDlgItemText(d, IDC_SRV_WEB_INTERVAL, "2.5");
        TypeDlgItemText(d, IDC_SRV_FTP_SERVER, "127.0.0.1");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(RunStationServerSettings(app, nullptr), IDOK);
    EXPECT_EQ(web, "15");
    EXPECT_EQ(mail, "60");
    EXPECT_TRUE(passwordStyle & ES_PASSWORD);
    EXPECT_DOUBLE_EQ(app.m_webserverInterval, 150.0);
    EXPECT_DOUBLE_EQ(Stored().m_webserverInterval, 150.0);
    // Fields that were not typed into must survive OK: this interval makes the way from seconds to
    // minutes and back, and the FTP password below stays as saved.
    EXPECT_DOUBLE_EQ(Stored().m_alertInterval, 3600.0);
    EXPECT_EQ(Stored().m_ftpUrl, "127.0.0.1");
    EXPECT_EQ(Stored().m_ftpPassword, "ftp-secret");

    // Cancel changes nothing, neither in the settings nor in the file.
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, IDC_SRV_WEB_INTERVAL, "7");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(RunStationServerSettings(app, nullptr), IDCANCEL);
    EXPECT_DOUBLE_EQ(app.m_webserverInterval, 150.0);
    EXPECT_DOUBLE_EQ(Stored().m_webserverInterval, 150.0);
}

TEST_F(StationServerDlgTest, TestMailNeedsAStationNameThenStoresNameAndAddressAndAsksForTheMail) {
    CountingMain main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    // The dialog sends its request for the mail to the application's main window, so the counting
    // window has to be registered before the dialog runs.
    AfxSetMainWnd(&main);
    TA_Laerm_Server_settings app;
    CapturedMessageBoxes boxes;
    bool openAfterRefusal = false;
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, IDC_SRV_MAIL, "ops@example.org");
        TypeDlgItemText(d, IDC_SRV_WEB_INTERVAL, "30");
        ClickDlgButton(d, IDC_SRV_TEST_MAIL); // no name
        // Has to be read inside the script; after the run the window would be gone in any case.
        openAfterRefusal = ::IsWindow(d.GetSafeHwnd()) && ::IsWindowVisible(d.GetSafeHwnd());
        TypeDlgItemText(d, IDC_SRV_STATION, "Station Nord");
        ClickDlgButton(d, IDC_SRV_TEST_MAIL);
        ClickDlgButton(d, IDCANCEL);
    });
    RunStationServerSettings(app, nullptr);
    EXPECT_TRUE(boxes.saw("Die Station hat keinen Namen"));
    // Two clicks but one box: the second click finds a name and passes without a message.
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(openAfterRefusal);
    // Name and address are stored at once; the interval only with OK.
    EXPECT_EQ(Stored().m_stationComment, "Station Nord");
    EXPECT_EQ(Stored().m_alertEmail, "ops@example.org");
    // The 30 minutes typed would be 1800 s. The dialog ended with Cancel, so the file still gives
    // -1.
    EXPECT_DOUBLE_EQ(Stored().m_webserverInterval, -1.0);
    // The request is counted when its message is dispatched, so the queue is emptied before the
    // check.
    PumpMessages();
    EXPECT_EQ(main.stationInfo, 1);
    // main is a local object, so it is taken out of its global role before it is destroyed.
    AfxSetMainWnd(nullptr);
    main.DestroyWindow();
}

TEST_F(StationServerDlgTest, StationTextsAreSavedByTheirOwnOkEvenWhenTheServerDialogIsCancelled) {
    TA_Laerm_Server_settings stored;
    stored.m_ftpUser = "keeper";
    stored.save(File(), "");
    TA_Laerm_Server_settings app;
    CString shownTitle;
    PushDialogScript([&](CDialog& d) {
        // This edit is cancelled although the information dialog writes the same file in between.
        // The file must therefore keep "keeper" while it takes the new texts.
        TypeDlgItemText(d, IDC_SRV_FTP_USER, "changed");
        ClickDlgButton(d, IDC_SRV_STATION_INFO);
        ClickDlgButton(d, IDCANCEL);
    });
    // Paired by index with the control ids below. The seven texts all differ, so two fields stored
    // the wrong way round would be noticed.
    const char* texts[] = {"T", "Info", "Ort 1", "Betreiber 2", "Lizenz 3", "Mikrofon 4", "Kal 5"};
    const int ids[] = {IDC_INFO_TITLE,   IDC_INFO_DESCRIPTION, IDC_INFO_PLACE,      IDC_INFO_OPERATOR,
                       IDC_INFO_LICENCE, IDC_INFO_MICROPHONE,  IDC_INFO_CALIBRATION};
    PushDialogScript([&](CDialog& d) {
        shownTitle = Text(d, IDC_INFO_TITLE);
        for (int i = 0; i < 7; ++i)
            TypeDlgItemText(d, ids[i], texts[i]);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(RunStationServerSettings(app, nullptr), IDCANCEL);
    // Nothing was saved for the title, so the dialog shows the value of a newly constructed
    // settings object.
    EXPECT_EQ(shownTitle, TA_Laerm_Server_settings().m_commentTitle);
    const TA_Laerm_Server_settings back = Stored();
    EXPECT_EQ(back.m_commentTitle, "T");
    EXPECT_EQ(back.m_commentInfo, "Info");
    EXPECT_EQ(back.m_commentLocation, "Ort 1");
    EXPECT_EQ(back.m_commentOwner, "Betreiber 2");
    EXPECT_EQ(back.m_commentLicense, "Lizenz 3");
    EXPECT_EQ(back.m_commentMicrophone, "Mikrofon 4");
    EXPECT_EQ(back.m_commentLastCalibration, "Kal 5");
    EXPECT_EQ(back.m_ftpUser, "keeper");
    // The texts also reach the caller's object, although the outer dialog returned IDCANCEL.
    EXPECT_EQ(app.m_commentTitle, "T");

    // Cancel in the information dialog keeps the texts.
    PushDialogScript([&](CDialog& d) {
        ClickDlgButton(d, IDC_SRV_STATION_INFO);
        ClickDlgButton(d, IDCANCEL);
    });
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, IDC_INFO_TITLE, "other");
        ClickDlgButton(d, IDCANCEL);
    });
    RunStationServerSettings(app, nullptr);
    EXPECT_EQ(Stored().m_commentTitle, "T");
}

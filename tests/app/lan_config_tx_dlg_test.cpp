// LAN config TX: an address that is no dotted IPv4 address keeps the dialog open with its message; the
// address goes to and comes back from the address file.
#include "app/lan_config_tx_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lan_config_dlg_templates.h"
#include "app/lan_config_rx_dlg.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/temp_dir.h"

namespace {

class LANConfigDlg : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDialogScripts();
        // Every message box is answered with OK at once and its text kept, so a refusal can be
        // checked after the dialog has closed.
        m_old = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return IDOK;
        });
    }
    void TearDown() override {
        // A script left over means that an expected dialog did not open. The check has to come
        // before the clearing, which would hide it.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        // The installed responder captures this fixture, so it must not stay in place after the
        // test.
        SetMessageBoxResponder(m_old);
    }
    std::vector<std::string> boxes;
    MessageBoxResponder m_old;
};

} // namespace

TEST_F(LANConfigDlg, InvalidAddressKeepsTheDialogOpenAndLoadBringsTheSavedOneBack) {
    TempDir dir;
    CLANConfigTXDlg dlg;
    dlg.m_strAddressFile = (dir.path() + "/default.cal").c_str();
    std::vector<std::string> seen;
    PushDialogScript([&](CDialog& d) {
        d.SetDlgItemText(IDC_LAN_IP, "192.168.1.2");
        ClickDlgButton(d, IDC_LAN_SAVE);
        for (const char* bad : {"300.1.1.1", "0.0.0.0", "abc", ""}) {
            d.SetDlgItemText(IDC_LAN_IP, bad);
            ClickDlgButton(d, IDOK); // refused: the script goes on in the open dialog
        }
        // The field is empty after the last bad entry, so the address read next can only come from
        // the file that Save wrote. The final OK is accepted because of it.
        ClickDlgButton(d, IDC_LAN_LOAD);
        CString text;
        d.GetDlgItemText(IDC_LAN_IP, text);
        seen.push_back(text.GetString());
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], "The IP address '300.1.1.1' is not valid. A valid example  is 192.168.1.2.");
    EXPECT_EQ(seen.back(), "192.168.1.2");
    EXPECT_EQ(dlg.m_strIP, "192.168.1.2");
}

TEST_F(LANConfigDlg, ReceiverDialogTakesItsPort) {
    CLANConfigRXDlg dlg;
    dlg.m_strIP = "127.0.0.1";
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_LAN_ON);
        d.SetDlgItemText(IDC_LAN_PORT, "50100");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_bOn, 1);
    EXPECT_EQ(dlg.m_nPort, 50100);
}

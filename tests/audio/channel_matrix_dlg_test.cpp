// The channel matrix: its run-time rows, the OK rules, the buttons and the scale file.
#include <gtest/gtest.h>

#include "audio/channel_matrix_dlg.h"
#include "audio/device_dialog_templates.h"
#include "common/folder_tree.h"
#include "common/ini_writer.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

class ChannelMatrixTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(0);
        ClearDialogScripts();
        tree = std::make_unique<CFolderTree>(CString(dir.path().c_str()));
        tree->CreateFolders();
        SetAppFolderTree(tree.get());
    }
    void TearDown() override {
        CChannelMatrixDlg::CalibrationDialogHook() = nullptr;
        SetAppFolderTree(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    TempDir dir{"chmatrix"};
    std::unique_ptr<CFolderTree> tree;
};

CString ItemText(CWnd& d, int id) {
    CString s;
    d.GetDlgItemText(id, s);
    return s;
}

CString Selected(CWnd& d, int id) {
    char text[64] = {};
    const LRESULT sel = d.SendDlgItemMessage(id, CB_GETCURSEL);
    if (sel >= 0)
        d.SendDlgItemMessage(id, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return text;
}

} // namespace

TEST_F(ChannelMatrixTest, PrescalerIsTheEntryOfSmallestRelativeDistance) {
    const struct {
        double preScale;
        const char* shown;
    } cases[] = {{3.0, "5"}, {1.5, "2"}, {1.0, "1"}, {7.5, "10"}, {0.0, "1"}, {400.0, "1000"}, {1e6, "1000"}};
    for (const auto& c : cases) {
        CChannelMatrixDlg dlg;
        dlg.m_Channels.get(0).preScale = c.preScale;
        PushDialogScript([&c](CDialog& d) {
            EXPECT_STREQ(Selected(d, IDC_CM_PRESCALE), c.shown) << c.preScale;
            ClickDlgButton(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_DOUBLE_EQ(dlg.m_Channels.get(0).preScale, atof(c.shown));
    }
}

TEST_F(ChannelMatrixTest, OkLimitsTheInputChannelAndReadsTheScaleNumber) {
    CChannelMatrixDlg dlg;
    dlg.m_Channels.get(30).scaleDb = 7.0;
    dlg.m_Channels.get(1).active = 0;
    const struct {
        const char *input, *scale;
        int channel;
        double db;
    } rows[] = {
        {"0", "abc", 0, 0.0}, {"-5", "3.5 dB", 0, 3.5}, {"70", "-12", 63, -12.0}, {"17", "", 16, 0.0}};
    PushDialogScript([&rows](CDialog& d) {
        EXPECT_STREQ(ItemText(d, IDC_CM_DISPLAY + 23), "24");
        EXPECT_EQ(d.GetDlgItem(IDC_CM_DISPLAY + 24), nullptr);
        EXPECT_STREQ(ItemText(d, IDC_CM_DSP + 0), "D");
        EXPECT_STREQ(ItemText(d, IDC_CM_CAL + 0), "C");
        for (int i = 0; i < 4; ++i) {
            TypeDlgItemText(d, IDC_CM_INPUT + i, rows[i].input);
            TypeDlgItemText(d, IDC_CM_SCALE + i, rows[i].scale);
        }
        ClickDlgButton(d, IDC_CM_DISPLAY + 1);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dlg.m_Channels.get(i).inputChannel, rows[i].channel) << i;
        EXPECT_DOUBLE_EQ(dlg.m_Channels.get(i).scaleDb, rows[i].db) << i;
    }
    EXPECT_EQ(dlg.m_Channels.get(1).active, 1);
    EXPECT_DOUBLE_EQ(dlg.m_Channels.get(30).scaleDb, 7.0); // beyond the rows: unchanged
}

TEST_F(ChannelMatrixTest, ResetAndTheAllButtonsSetEveryRow) {
    CChannelMatrixDlg dlg;
    for (int i = 0; i < 24; ++i) {
        dlg.m_Channels.get(i).scaleDb = 1.25 * i;
        dlg.m_Channels.get(i).inputChannel = 5;
    }
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(ItemText(d, IDC_CM_SCALE + 2), "2.50");
        ClickDlgButton(d, IDC_CM_RESET);
        for (int i = 0; i < 24; ++i) {
            EXPECT_STREQ(ItemText(d, IDC_CM_SCALE + i), "0.00") << i;
            EXPECT_EQ(std::string(ItemText(d, IDC_CM_INPUT + i).GetString()), std::to_string(i + 1));
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_CM_DISPLAY + i), 1u);
        }
        ClickDlgButton(d, IDC_CM_ALL_OFF);
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_CM_DISPLAY + i), 0u);
        ClickDlgButton(d, IDC_CM_ALL_ON);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_CM_DISPLAY + 23), 1u);
        CRect window;
        d.GetWindowRect(&window);
        EXPECT_GE(window.Height(), 25 * 24 + 85);
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(ChannelMatrixTest, LoadScalesTakesTheFilesRowsAndZeroesTheOthers) {
    Cchannel_settings_array stored;
    stored.count = 2;
    stored.get(0).scaleDb = -3.5;
    stored.get(1).scaleDb = 4.25;
    stored.writeIni(tree->GetPath(FILE_DEFAULT_CAL));
    CChannelMatrixDlg dlg;
    for (int i = 0; i < 64; ++i)
        dlg.m_Channels.get(i).scaleDb = 9.0;
    PushDialogScript([&dlg](CDialog& d) {
        ClickDlgButton(d, IDC_CM_LOAD_SCALES);
        EXPECT_STREQ(ItemText(d, IDC_CM_SCALE + 0), "-3.50");
        EXPECT_STREQ(ItemText(d, IDC_CM_SCALE + 1), "4.25");
        EXPECT_DOUBLE_EQ(dlg.m_Channels.get(2).scaleDb, 0.0);
        EXPECT_DOUBLE_EQ(dlg.m_Channels.get(63).scaleDb, 0.0);
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(ChannelMatrixTest, SaveScalesWritesTheRowsThatLoadScalesReadsBack) {
    CChannelMatrixDlg dlg;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_CM_SCALE + 5, "6.5");
        ClickDlgButton(d, IDC_CM_SAVE_SCALES);
        TypeDlgItemText(d, IDC_CM_SCALE + 5, "0");
        ClickDlgButton(d, IDC_CM_LOAD_SCALES);
        EXPECT_STREQ(ItemText(d, IDC_CM_SCALE + 5), "6.50");
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
    Cchannel_settings_array read;
    read.readIni(tree->GetPath(FILE_DEFAULT_CAL));
    EXPECT_EQ(read.count, 24);
}

TEST_F(ChannelMatrixTest, CalibrationButtonWithoutTheHookOpensNothingAndKeepsTheScale) {
    CChannelMatrixDlg dlg;
    dlg.m_Channels.get(3).scaleDb = 2.0;
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_CM_CAL + 3);
        EXPECT_STREQ(ItemText(d, IDC_CM_SCALE + 3), "2.00");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_Channels.get(3).scaleDb, 2.0);

    int seenChannel = -1;
    CChannelMatrixDlg::CalibrationDialogHook() = [&seenChannel](CWnd*, int channel, double* factor) {
        seenChannel = channel;
        EXPECT_NEAR(*factor, 1.0, 1e-12);
        *factor = 10.0;
        return static_cast<INT_PTR>(IDOK);
    };
    CChannelMatrixDlg hooked;
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_CM_CAL + 7);
        EXPECT_STREQ(ItemText(d, IDC_CM_SCALE + 7), "20.00");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(hooked.DoModal(), IDOK);
    EXPECT_EQ(seenChannel, 7);
    EXPECT_DOUBLE_EQ(hooked.m_Channels.get(7).scaleDb, 20.0);
}

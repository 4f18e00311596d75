#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "room/reverb_evaluation_dialog_templates.h"
#include "room/reverb_range_dlg.h"
#include "room/reverb_slope_dlg.h"
#include "room/room_size_report_dlg.h"
#include "tests/room/room_test_env.h"

namespace {

class ReverbDialogs : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return DefaultMessageBoxAnswer(r.style);
        });
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        RoomTest::TearDown();
    }
    std::vector<std::string> boxes;
};

CComboBox* Combo(CDialog& d, int id) {
    return static_cast<CComboBox*>(d.GetDlgItem(id));
}

CString Entry(CDialog& d, int id, int index) {
    CString s;
    Combo(d, id)->GetLBText(index, s);
    return s;
}

CString Selected(CDialog& d, int id) {
    const int i = Combo(d, id)->GetCurSel();
    return i < 0 ? CString("<none>") : Entry(d, id, i);
}

} // namespace

TEST_F(ReverbDialogs, SlopeDialogSaysBothOrderingFaultsAndStaysOpen) {
    CReverbSlopeDlg dlg;
    dlg.m_nRegressionPoints = 10;
    dlg.m_dStartLevel = -40;
    dlg.m_dStopLevel = -20;
    dlg.m_dTargetLevel = -60;
    dlg.m_dLowestFrequency = 1000;
    dlg.m_dHighestFrequency = 500;
    PushDialogScript([](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_STREQ(title, "settings");
        ClickDlgButton(d, IDOK);
        EXPECT_TRUE(d.GetSafeHwnd() && d.IsWindowVisible());
        TypeDlgItemText(d, IDC_RVE_START_LEVEL, "-5");
        TypeDlgItemText(d, IDC_RVE_LOWEST, "100");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Die untere Frequenz muss kleiner als die obere Frequenz sein");
    EXPECT_EQ(boxes[1], "Der Start-Pegel muss größer sein als der Stopp-Pegel");
    EXPECT_DOUBLE_EQ(dlg.m_dStartLevel, -5);
    EXPECT_DOUBLE_EQ(dlg.m_dLowestFrequency, 100);
}

TEST_F(ReverbDialogs, SlopeDialogRanges) {
    struct Case {
        int id;
        const char* text;
        bool accepted;
    } cases[] = {{IDC_RVE_POINTS, "1", false},          {IDC_RVE_POINTS, "128", true},
                 {IDC_RVE_STOP_LEVEL, "-61", false},    {IDC_RVE_TARGET_LEVEL, "1", false},
                 {IDC_RVE_TIME_WINDOW, "10001", false}, {IDC_RVE_TIME_WINDOW, "10000", true},
                 {IDC_RVE_HIGHEST, "0", false},         {IDC_RVE_LOWEST, "0", true}};
    for (const Case& c : cases) {
        CReverbSlopeDlg dlg;
        dlg.m_nRegressionPoints = 10;
        dlg.m_dStartLevel = -5;
        dlg.m_dStopLevel = -25;
        dlg.m_dLowestFrequency = 100;
        dlg.m_dHighestFrequency = 5000;
        PushDialogScript([c](CDialog& d) {
            TypeDlgItemText(d, c.id, c.text);
            ClickDlgButton(d, IDOK);
        });
        EXPECT_EQ(dlg.DoModal() == IDOK, c.accepted) << c.id << " " << c.text;
    }
}

TEST_F(ReverbDialogs, RangeListsStartAt30HzAndOkWidensTheChosenBands) {
    CReverbRangeDlg dlg;
    dlg.m_dLowestFrequency = 90;
    dlg.m_dHighestFrequency = 10000;
    dlg.m_dTimeWindow = 250;
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Entry(d, IDC_RVE_LOWEST_LIST, 0), " 32");
        EXPECT_STREQ(Selected(d, IDC_RVE_LOWEST_LIST), "100");
        EXPECT_STREQ(Selected(d, IDC_RVE_HIGHEST_LIST), "8000");
        EXPECT_STREQ(Entry(d, IDC_RVE_HIGHEST_LIST, Combo(d, IDC_RVE_HIGHEST_LIST)->GetCount() - 1), "20000");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NEAR(dlg.m_dLowestFrequency, 83.333, 1e-3);
    EXPECT_NEAR(dlg.m_dHighestFrequency, 9600.0, 1e-9);
    EXPECT_DOUBLE_EQ(dlg.m_dTimeWindow, 250);

    // The same band in both lists is a range; a lowest band above the highest is refused.
    CReverbRangeDlg same;
    same.m_dLowestFrequency = 1000;
    same.m_dHighestFrequency = 1000;
    PushDialogScript([](CDialog& d) {
        SelectDlgItem(d, IDC_RVE_HIGHEST_LIST, Combo(d, IDC_RVE_LOWEST_LIST)->GetCurSel());
        EXPECT_STREQ(Selected(d, IDC_RVE_HIGHEST_LIST), "1000");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(same.DoModal(), IDOK);
    EXPECT_TRUE(boxes.empty());
    EXPECT_NEAR(same.m_dLowestFrequency, 833.333, 1e-3);
    EXPECT_NEAR(same.m_dHighestFrequency, 1200.0, 1e-9);

    CReverbRangeDlg crossed;
    crossed.m_dLowestFrequency = 1000;
    crossed.m_dHighestFrequency = 400;
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    EXPECT_EQ(crossed.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Die untere Frequenz muss kleiner als die obere Frequenz sein");
    EXPECT_DOUBLE_EQ(crossed.m_dLowestFrequency, 1000);
}

TEST_F(ReverbDialogs, RoomSizeReportSelectsItsIndexAndNoneOutsideTheRange) {
    struct Case {
        int index;
        int checked; // the radio checked, -1 none
    } cases[] = {{2, 2}, {7, -1}, {-1, -1}};
    for (const Case& c : cases) {
        CRoomSizeRTDlg dlg;
        dlg.m_nRoomSize = c.index;
        PushDialogScript([c](CDialog& d) {
            for (int i = 0; i < 5; i++)
                EXPECT_EQ(d.IsDlgButtonChecked(IDC_RVE_SIZE_FIRST + i) != 0, i == c.checked)
                    << c.index << " " << i;
            CString heading;
            d.GetDlgItemText(IDC_RVE_SIZE_HEADING, heading);
            EXPECT_STREQ(heading, "max reverberation time");
            ClickDlgButton(d, IDC_RVE_SIZE_FIRST + 3);
            ClickDlgButton(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nRoomSize, 3);
    }
}

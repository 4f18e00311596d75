#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "room/reverb_properties_dlg.h"
#include "room/room_size_dlg.h"
#include "tests/room/room_test_env.h"

namespace {

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

CComboBox* List(CWnd& w, int id) {
    return static_cast<CComboBox*>(w.GetDlgItem(id));
}

CString Selected(CWnd& w, int id) {
    CString s;
    CComboBox* list = List(w, id);
    if (list && list->GetCurSel() >= 0)
        list->GetLBText(list->GetCurSel(), s);
    return s;
}

CString Entry(CWnd& w, int id, int index) {
    CString s;
    List(w, id)->GetLBText(index, s);
    return s;
}

const char kFrequencyOrder[] = "Die untere Frequenz muss kleiner als die obere Frequenz sein";
const char kLevelOrder[] = "Der Start-Pegel muss größer sein als der Stopp-Pegel";

} // namespace

class ReverbSettingsDialogs : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return DefaultMessageBoxAnswer(r.style);
        });
    }
    static void Pass(CReverbPropertiesDlg& dlg, double lowest, double highest) {
        dlg.m_dLowestFrequency = lowest;
        dlg.m_dHighestFrequency = highest;
        dlg.m_dDecayStart = -5.0;
        dlg.m_dDecayStop = -25.0;
    }
    std::vector<std::string> boxes;
};

TEST_F(ReverbSettingsDialogs, PropertiesSelectTheBandsOfTheRangeAndStoreBeyondTheirCentres) {
    CReverbPropertiesDlg dlg;
    Pass(dlg, 90.0, 10000.0);
    PushDialogScript([](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_STREQ(title, "settings");
        EXPECT_STREQ(Text(d, IDCANCEL), "Cancel");
        EXPECT_STREQ(Text(d, CReverbPropertiesDlg::IDC_FREQUENCY_GROUP), "frequency range");
        EXPECT_STREQ(Text(d, CReverbPropertiesDlg::IDC_SAVE), "save");
        EXPECT_STREQ(Text(d, CReverbPropertiesDlg::IDC_RESET), "reset");
        EXPECT_STREQ(Text(d, CReverbPropertiesDlg::IDC_MEASURE_NOISE), "Measure background noise level");
        EXPECT_STREQ(Text(d, CReverbPropertiesDlg::IDC_SHOW_HINTS), "Display hints dialog");
        EXPECT_EQ(d.IsDlgButtonChecked(CReverbPropertiesDlg::IDC_SHOW_HINTS), 1u);
        EXPECT_STREQ(Selected(d, CReverbPropertiesDlg::IDC_LOWEST_LIST), "100");
        EXPECT_STREQ(Selected(d, CReverbPropertiesDlg::IDC_HIGHEST_LIST), "8000");
        // 40 Hz ... 20 kHz, the 31.5 Hz band left out.
        EXPECT_STREQ(Entry(d, CReverbPropertiesDlg::IDC_LOWEST_LIST, 0), " 40");
        CComboBox* highest = List(d, CReverbPropertiesDlg::IDC_HIGHEST_LIST);
        EXPECT_EQ(highest->GetCount(), 28);
        EXPECT_STREQ(Entry(d, CReverbPropertiesDlg::IDC_HIGHEST_LIST, highest->GetCount() - 1), "20000");
        ClickDlgButton(d, CReverbPropertiesDlg::IDC_SAVE);
        ClickDlgButton(d, CReverbPropertiesDlg::IDC_MEASURE_NOISE);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NEAR(dlg.m_dLowestFrequency, 83.333, 0.001);
    EXPECT_DOUBLE_EQ(dlg.m_dHighestFrequency, 9600.0);
    EXPECT_EQ(dlg.m_bSave, 1);
    EXPECT_EQ(dlg.m_bReset, 0);
    EXPECT_EQ(dlg.m_bMeasureBackgroundNoise, 1);
    EXPECT_TRUE(boxes.empty());

    // Reopened with the stored values, the same centres come up again.
    CReverbPropertiesDlg again;
    Pass(again, dlg.m_dLowestFrequency, dlg.m_dHighestFrequency);
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Selected(d, CReverbPropertiesDlg::IDC_LOWEST_LIST), "100");
        EXPECT_STREQ(Selected(d, CReverbPropertiesDlg::IDC_HIGHEST_LIST), "8000");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_NEAR(again.m_dLowestFrequency, 83.333, 0.001);
    EXPECT_DOUBLE_EQ(again.m_dHighestFrequency, 9600.0);
}

TEST_F(ReverbSettingsDialogs, PropertiesForTheModalAnalysisListFromSixteenHertz) {
    CReverbPropertiesDlg dlg;
    dlg.m_dLowerListBound = 16.0;
    dlg.m_dUpperListBound = 20000.0;
    dlg.m_dLowestFrequency = 16.0;
    dlg.m_dHighestFrequency = 1000.0;
    dlg.m_dDecayStart = -5.0;
    dlg.m_dDecayStop = -25.0;
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Entry(d, CReverbPropertiesDlg::IDC_LOWEST_LIST, 0), " 16");
        EXPECT_STREQ(Selected(d, CReverbPropertiesDlg::IDC_LOWEST_LIST), " 16");
        EXPECT_STREQ(Selected(d, CReverbPropertiesDlg::IDC_HIGHEST_LIST), "800");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NEAR(dlg.m_dLowestFrequency, 13.333, 0.001);
    EXPECT_DOUBLE_EQ(dlg.m_dHighestFrequency, 960.0);
}

TEST_F(ReverbSettingsDialogs, PropertiesAcceptOneBandAndRefuseEachOrderingFault) {
    struct Case {
        const char* name;
        int lowestIndex; // in the lists 40 Hz ... 20 kHz
        int highestIndex;
        double start, stop;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"same band in both lists", 10, 10, -5, -25, {}},
        {"lowest above highest", 12, 10, -5, -25, {kFrequencyOrder}},
        {"start equal to stop", 0, 10, -20, -20, {kLevelOrder}},
        {"both faults, in order", 12, 10, -40, -20, {kFrequencyOrder, kLevelOrder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        CReverbPropertiesDlg dlg;
        Pass(dlg, 100.0, 8000.0);
        dlg.m_dDecayStart = c.start;
        dlg.m_dDecayStop = c.stop;
        const bool accepted = c.messages.empty();
        PushDialogScript([&](CDialog& d) {
            SelectDlgItem(d, CReverbPropertiesDlg::IDC_LOWEST_LIST, c.lowestIndex);
            SelectDlgItem(d, CReverbPropertiesDlg::IDC_HIGHEST_LIST, c.highestIndex);
            ClickDlgButton(d, IDOK);
            EXPECT_EQ(d.ContinueModal(), !accepted); // a refusal keeps the dialog open
        });
        EXPECT_EQ(dlg.DoModal(), accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(boxes, c.messages);
        if (accepted) {
            EXPECT_NEAR(dlg.m_dLowestFrequency, 400.0 / 1.2, 1e-9);
            EXPECT_NEAR(dlg.m_dHighestFrequency, 400.0 * 1.2, 1e-9);
        }
    }
}

TEST_F(ReverbSettingsDialogs, PropertiesKeepAFrequencyWhoseListHasNoSelection) {
    // Above every listed band: neither list can select an entry for it.
    CReverbPropertiesDlg dlg;
    Pass(dlg, 30000.0, 40000.0);
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(List(d, CReverbPropertiesDlg::IDC_LOWEST_LIST)->GetCurSel(), -1);
        EXPECT_EQ(List(d, CReverbPropertiesDlg::IDC_HIGHEST_LIST)->GetCurSel(), -1);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_dLowestFrequency, 30000.0);
    EXPECT_EQ(dlg.m_dHighestFrequency, 40000.0);
}

TEST_F(ReverbSettingsDialogs, RoomSizeShowsTheReverberationLimitsAndTheSequenceTexts) {
    CRoomSizeDlg dlg;
    dlg.m_nRoomSize = 7;
    dlg.m_dTimeWindowMs = 240.0;
    PushDialogScript([](CDialog& d) {
        const char* limits[] = {"RT60<0.3s", "RT60<0.6s", "RT60<1.3s", "RT60<2.6s", "RT60<5.1s"};
        for (int i = 0; i < 5; i++)
            EXPECT_STREQ(Text(d, CRoomSizeDlg::IDC_FIRST_RT60_LABEL + i), limits[i]);
        CString title;
        d.GetWindowText(title);
        EXPECT_STREQ(title, "Raumgröße");
        EXPECT_STREQ(Text(d, CRoomSizeDlg::IDC_SIZE_STANDARD), "Standard  ");
        EXPECT_STREQ(Text(d, CRoomSizeDlg::IDC_SIZE_LARGE_ROOM), "Large room");
        EXPECT_STREQ(Text(d, CRoomSizeDlg::IDC_SIZE_CHURCH), "Church");
        EXPECT_STREQ(Text(d, CRoomSizeDlg::IDC_SIZE_LONG_2M), "Long Sequence 2M (40s)");
        EXPECT_STREQ(Text(d, CRoomSizeDlg::IDC_SIZE_LONG_8M), "Long Sequence 8M (2m:40s)");
        EXPECT_STREQ(Text(d, CRoomSizeDlg::IDC_TIME_WINDOW_LABEL), "manual time window");
        EXPECT_STREQ(Text(d, CRoomSizeDlg::IDC_HELP_BUTTON), "Help");
        EXPECT_EQ(d.IsDlgButtonChecked(CRoomSizeDlg::IDC_SIZE_LONG_4M), 1u);
        EXPECT_STREQ(Text(d, CRoomSizeDlg::IDC_TIME_WINDOW), "240");
        ClickDlgButton(d, CRoomSizeDlg::IDC_HELP_BUTTON);
        ClickDlgButton(d, CRoomSizeDlg::IDC_SIZE_LONG_8M); // the last button of the group
        TypeDlgItemText(d, CRoomSizeDlg::IDC_TIME_WINDOW, "-1");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nRoomSize, 8);
    EXPECT_EQ(dlg.m_dTimeWindowMs, -1.0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (GetLangString(1000800) + GetLangString(1000801)).GetString());
    EXPECT_NE(boxes[0].find("We recommend using a small sequence length (64k)"), std::string::npos);
}

TEST_F(ReverbSettingsDialogs, RoomSizeRefusesATimeWindowOutsideItsRange) {
    for (const char* typed : {"-2", "10001"}) {
        SCOPED_TRACE(typed);
        boxes.clear();
        CRoomSizeDlg dlg;
        PushDialogScript([typed](CDialog& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(CRoomSizeDlg::IDC_SIZE_STANDARD), 1u);
            TypeDlgItemText(d, CRoomSizeDlg::IDC_TIME_WINDOW, typed);
            ClickDlgButton(d, IDOK);
            EXPECT_TRUE(d.ContinueModal());
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL); // the caller takes the fields only after IDOK
        EXPECT_EQ(boxes.size(), 1u);
    }
}

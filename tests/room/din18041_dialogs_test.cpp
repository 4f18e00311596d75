#include <gtest/gtest.h>

#include <vector>

#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "room/din18041.h"
#include "room/din18041_2016.h"
#include "room/din18041_dialog_templates.h"
#include "room/din18041_group_a_dlg.h"
#include "room/din18041_group_b_dlg.h"
#include "room/din18041_group_texts.h"
#include "room/din18041_persons_dlg.h"
#include "room/din18041_room_group_dlg.h"
#include "room/din18041_room_type_dlg.h"
#include "tests/room/room_test_env.h"

namespace {

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

} // namespace

class DIN18041Dialogs : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return DefaultMessageBoxAnswer(r.style);
        });
    }
    std::vector<std::string> boxes;
};

TEST_F(DIN18041Dialogs, RoomTypeOfASportHallClearsTheEmptyRoomCheck) {
    CDIN18041 room;
    CDIN18041RoomTypeDlg dlg(room);
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_DIN_CALC_EMPTY), 1u);
        EXPECT_STREQ(Text(d, IDCANCEL), GetLangString(1000112));
        ClickDlgButton(d, IDC_DIN_FIRST_RADIO + 3);
        TypeDlgItemText(d, IDC_DIN_VOLUME, "4000");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(room.m_roomType, 3);
    EXPECT_EQ(room.m_volume, 4000.0);
    EXPECT_EQ(room.m_calcForEmptyRoom, 0);
}

TEST_F(DIN18041Dialogs, RoomTypeRefusesAVolumeOutsideItsRange) {
    CDIN18041 room;
    CDIN18041RoomTypeDlg dlg(room);
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DIN_VOLUME, "9000");
        ClickDlgButton(d, IDOK); // refused: the dialog stays open and is cancelled after the script
        EXPECT_TRUE(d.ContinueModal());
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(room.m_volume, 1000.0);
    EXPECT_FALSE(boxes.empty());
}

TEST_F(DIN18041Dialogs, GroupChoiceShowsTheTextUnderItsCategory) {
    CDIN18041_2016 room;
    CDIN18041RoomGroupDlg dlg(room);
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_DIN_GROUP_A_TEXT), "A3:Unterricht/Kommunikation");
        PushDialogScript([](CDialog& b) {
            ClickDlgButton(b, IDC_DIN_FIRST_RADIO + 2);
            TypeDlgItemText(b, IDC_DIN_HEIGHT, "2.4");
            ClickDlgButton(b, IDC_DIN_CALC_EMPTY);
            ClickDlgButton(b, IDOK);
        });
        ClickDlgButton(d, IDC_DIN_GROUP_B);
        EXPECT_STREQ(Text(d, IDC_DIN_GROUP_A_TEXT), "");
        EXPECT_STREQ(Text(d, IDC_DIN_GROUP_B_TEXT), "B3:Räume zum längerfristigen Verweilen");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(room.m_roomGroup, CDIN18041_2016::kGroupB);
    EXPECT_EQ(room.m_roomType, 2);
    EXPECT_EQ(room.m_height, 2.4);
    EXPECT_EQ(room.m_persons, 1);

    // Cancel leaves the room as it was, whatever the group dialogs chose.
    CDIN18041RoomGroupDlg again(room);
    PushDialogScript([](CDialog& d) {
        PushDialogScript([](CDialog& a) {
            ClickDlgButton(a, IDC_DIN_FIRST_RADIO + 5);
            ClickDlgButton(a, IDOK);
        });
        ClickDlgButton(d, IDC_DIN_GROUP_A);
        EXPECT_STREQ(Text(d, IDC_DIN_GROUP_A_TEXT), "A5:Sport");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(room.m_roomGroup, CDIN18041_2016::kGroupB);
}

TEST_F(DIN18041Dialogs, GroupADialogPersonsModeAndInformation) {
    CDIN18041_2016 room;
    CDIN18041GroupADlg dlg(room);
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_DIN_FIRST_RADIO + 1);
        ClickDlgButton(d, IDC_DIN_DETAILS);
        ClickDlgButton(d, IDC_DIN_PERCEPTION);
        ClickDlgButton(d, IDC_DIN_EXAMPLES);
        ClickDlgButton(d, IDC_DIN_CALC_EMPTY);
        ClickDlgButton(d, IDC_DIN_CONVERT_VALUES); // both: the measured values are converted
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(room.m_roomType, 1);
    EXPECT_EQ(room.m_persons, 2);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], GetDIN18041GroupADetails(1).GetString());
    EXPECT_EQ(boxes[1], GetDIN18041GroupAPerception(1).GetString());
    EXPECT_EQ(boxes[2], GetDIN18041GroupAExamples(1).GetString());
    for (int t = 0; t <= 5; t++)
        EXPECT_FALSE(GetDIN18041GroupAExamples(t).IsEmpty());
    for (int t = 0; t <= 4; t++)
        EXPECT_FALSE(GetDIN18041GroupBExamples(t).IsEmpty());
    EXPECT_TRUE(GetDIN18041GroupBExamples(5).IsEmpty());

    CDIN18041GroupBDlg b(room);
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_DIN_FIRST_RADIO + 4);
        ClickDlgButton(d, IDC_DIN_GROUP_INFO);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(b.DoModal(), IDOK);
    EXPECT_EQ(boxes.back(), GetDIN18041GroupBExamples(4).GetString());
    EXPECT_EQ(room.m_persons, 2); // the check boxes came up with the room's mode
}

TEST_F(DIN18041Dialogs, PersonsDialogCalculatesTheAbsorption) {
    CDIN18041_2016 room;
    CDIN18041PersonsDlg dlg(room);
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DIN_FIRST_COUNT + 1, "25");
        TypeDlgItemText(d, IDC_DIN_FIRST_COUNT + 6, "2");
        ClickDlgButton(d, IDC_DIN_CALCULATE);
        EXPECT_STREQ(Text(d, IDC_DIN_AREAS), "3.95\t7.80\t10.70\t12.25\t14.75\t14.85\t");
        EXPECT_STREQ(Text(d, IDC_DIN_PERSON_SUM), "27");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(room.m_personCounts[1], 25);
    EXPECT_EQ(room.m_personCounts[6], 2);
}

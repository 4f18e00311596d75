/*
 * Steps the fields of the date and time dialog with its plus and minus buttons and reads the
 * result from m_Value after OK. The same buttons follow two kinds of arithmetic: a plain value is
 * a duration with 30-day months that cannot go below zero, while a value filled by setTime moves
 * in the calendar.
 */
#include "dialogs/date_time_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

class DateTimeDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    // Presses the buttons in turn, then OK.
    CDateTimeValue Press(const CDateTimeValue& start, std::vector<int> buttons) {
        CDateTimeDlg dlg;
        dlg.m_Value = start;
        PushDialogScript([buttons](CDialog& d) {
            for (int id : buttons)
                ClickDlgButton(d, id);
            ClickDlgButton(d, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return dlg.m_Value;
    }
};

// The step buttons have consecutive ids in the order year, month, day, hour, minute, second, so
// offset 5 is the second.
constexpr int kPlusSecond = IDC_DT_PLUS_YEAR + 5;
constexpr int kMinusYear = IDC_DT_MINUS_YEAR;

} // namespace

TEST_F(DateTimeDlgTest, ADurationStepsBy30DayMonthsAndStopsAtZero) {
    CDateTimeValue d;
    d.day = 29;
    d.hour = 23;
    d.minute = 59;
    d.second = 59;
    // One second more makes exactly 30 days, which carry into month 1 and leave day 0.
    CDateTimeValue v = Press(d, {kPlusSecond});
    EXPECT_EQ(v.month, 1);
    EXPECT_EQ(v.day, 0);
    EXPECT_EQ(v.hour, 0);
    EXPECT_EQ(v.minute, 0);
    EXPECT_DOUBLE_EQ(v.second, 0);

    CDateTimeValue some;
    some.month = 5;
    some.day = 3;
    some.minute = 7;
    // 5 months and 3 days are 153 days, less than the 365 of a year, so the result is zero and not
    // negative.
    v = Press(some, {kMinusYear});
    EXPECT_EQ(v.year + v.month + v.day + v.hour + v.minute, 0);
    EXPECT_DOUBLE_EQ(v.second, 0);

    CDateTimeValue normal;
    normal.year = 2;
    normal.month = 3;
    normal.day = 12;
    normal.hour = 4;
    for (int field = 0; field < 6; ++field) {
        v = Press(normal, {IDC_DT_PLUS_YEAR + field, IDC_DT_MINUS_YEAR + field});
        EXPECT_DOUBLE_EQ(v.toSeconds(), normal.toSeconds()) << field;
        // The total alone would not show a changed split, since 3 months equal 90 days in seconds.
        EXPECT_EQ(v.month, 3) << field;
    }
}

TEST_F(DateTimeDlgTest, ADateStepsInTheCalendarAndTypedFieldsCount) {
    CDateTimeValue date;
    date.setTime(CTime(2024, 12, 31, 0, 0, 0));
    CDateTimeDlg dlg;
    dlg.m_Value = date;
    PushDialogScript([](CDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_STREQ(caption, GetLangString(1000031));
        ClickDlgButton(d, kPlusSecond);
        CString s;
        d.GetDlgItemText(IDC_DT_DAY, s);
        EXPECT_STREQ(s, "31");
        d.GetDlgItemText(IDC_DT_MONTH, s);
        EXPECT_STREQ(s, "12");
        // The step has to start from the typed text: 22 + 1 gives 23, and the second added before
        // stays, so the result is 23:00:01.
        TypeDlgItemText(d, IDC_DT_HOUR, "22");
        ClickDlgButton(d, IDC_DT_PLUS_YEAR + 3); // hour + 1
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_Value.year, 2024);
    EXPECT_EQ(dlg.m_Value.month, 12);
    EXPECT_EQ(dlg.m_Value.day, 31);
    EXPECT_EQ(dlg.m_Value.hour, 23);
    EXPECT_DOUBLE_EQ(dlg.m_Value.second, 1);
    EXPECT_EQ(dlg.m_Value.getTime().GetTime(), CTime(2024, 12, 31, 23, 0, 1).GetTime());
}

#include <gtest/gtest.h>

#include "common/controls/entry_dialog_templates.h"
#include "common/controls/measurement_results_dlg.h"
#include "common/controls/name_level_dlg.h"
#include "common/controls/result_name_dlg.h"
#include "common/controls/text_entry_dlg.h"
#include "platform/framework/ddx.h"
#include "tests/common/controls/dialog_fixture.h"

namespace {

class EntryDialogs : public DialogEnvironment {};

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

} // namespace

TEST_F(EntryDialogs, ResultNameChoiceReplacesWhatWasTypedAndTheTitleIsTheResultsText) {
    CResultNameDlg d;
    EXPECT_EQ(d.m_nChoices, 5);
    ASSERT_EQ(d.m_choices.GetSize(), 5);
    EXPECT_STREQ(d.m_choices[4], "5");
    PushDialogScript([](CDialog& dlg) {
        CString title;
        dlg.GetWindowText(title);
        EXPECT_STREQ(title, GetLangString(1000111));
        EXPECT_STREQ(title, "results");
        TypeDlgItemText(dlg, IDC_RESULT_NAME, "typed");
        ClickDlgButton(dlg, IDC_CHOICE_3);
        EXPECT_STREQ(Text(dlg, IDC_RESULT_NAME), "3");
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_STREQ(d.m_strName, "3");

    CResultNameDlg typedAfter;
    PushDialogScript([](CDialog& dlg) {
        ClickDlgButton(dlg, IDC_CHOICE_3);
        TypeDlgItemText(dlg, IDC_RESULT_NAME, "Hall A");
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_EQ(typedAfter.DoModal(), IDOK);
    EXPECT_STREQ(typedAfter.m_strName, "Hall A");
}

TEST_F(EntryDialogs, ResultNameTitleFollowsTheLanguageAndCancelKeepsAChoice) {
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    CResultNameDlg d;
    d.m_strName = "proposed";
    PushDialogScript([](CDialog& dlg) {
        CString title;
        dlg.GetWindowText(title);
        EXPECT_STREQ(title, "Ergebnisse");
        EXPECT_STREQ(Text(dlg, IDC_RESULT_NAME), "proposed");
        ClickDlgButton(dlg, IDC_CHOICE_5);
        TypeDlgItemText(dlg, IDC_RESULT_NAME, "not read");
        ClickDlgButton(dlg, IDCANCEL);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_STREQ(d.m_strName, "5"); // the choice set the member before Cancel
}

TEST_F(EntryDialogs, TextEntryShowsCallerTextsAndAnEmptyUnit) {
    CTextEntryDlg d;
    EXPECT_TRUE(d.m_strCaption.IsEmpty() && d.m_strPrompt.IsEmpty() && d.m_strText.IsEmpty() &&
                d.m_strUnit.IsEmpty());
    d.m_strCaption = "Room";
    d.m_strPrompt = "Name of the room";
    d.m_strText = "Hall";
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    PushDialogScript([](CDialog& dlg) {
        CString title;
        dlg.GetWindowText(title);
        EXPECT_STREQ(title, "Room");
        EXPECT_STREQ(Text(dlg, IDC_PROMPT), "Name of the room");
        EXPECT_STREQ(Text(dlg, IDC_ENTRY_UNIT), ""); // not the resource's "dB"
        EXPECT_STREQ(Text(dlg, IDCANCEL), "Abbrechen");
        EXPECT_FALSE(dlg.GetDlgItem(IDC_HIDDEN_CHECK)->IsWindowVisible());
        TypeDlgItemText(dlg, IDC_ENTRY_TEXT, "");
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_STREQ(d.m_strText, ""); // an empty text is returned as it is
    CCalibrationDlg& alias = d;
    EXPECT_EQ(&alias, &d);
}

TEST_F(EntryDialogs, NameLevelRefusesANonNumberAndStaysOpen) {
    CNameLevelDlg d;
    EXPECT_EQ(d.m_dLevel, 0.0);
    d.m_strCaption = "Marker zur Pegelanpassung";
    d.m_strNamePrompt = GetLangString(1000338);
    d.m_strLevelPrompt = GetLangString(1000728);
    d.m_strLevelUnit = "dB";
    PushDialogScript([this](CDialog& dlg) {
        EXPECT_STREQ(Text(dlg, IDC_ENTRY_TEXT), "0");
        EXPECT_STREQ(Text(dlg, IDC_NAME_UNIT), "");
        EXPECT_STREQ(Text(dlg, IDC_LEVEL_UNIT), "dB");
        EXPECT_STREQ(Text(dlg, IDC_LEVEL_PROMPT), "Level offset");
        EXPECT_STREQ(Text(dlg, IDCANCEL), "Cancel");
        TypeDlgItemText(dlg, IDC_RESULT_NAME, "Start");
        for (const char* bad : {"", "loud", "3 dB"}) {
            TypeDlgItemText(dlg, IDC_ENTRY_TEXT, bad);
            ClickDlgButton(dlg, IDOK);
            EXPECT_TRUE(dlg.ContinueModal()) << bad;
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, IDC_ENTRY_TEXT));
        }
        ASSERT_EQ(boxes.size(), 3u);
        for (auto& b : boxes)
            EXPECT_STREQ(b.text, kDdxEnterNumber);
        TypeDlgItemText(dlg, IDC_ENTRY_TEXT, "-3.5");
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_STREQ(d.m_strName, "Start");
    EXPECT_DOUBLE_EQ(d.m_dLevel, -3.5);
}

TEST_F(EntryDialogs, TemplatesHoldTheResourceLayout) {
    RegisterEntryDialogTemplates();
    const DialogTemplate* t = FindDialogTemplate(IDD_RESULT_NAME);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cx, 187);
    EXPECT_EQ(t->cy, 138);
    EXPECT_EQ(t->caption, "Ergebnisse");
    EXPECT_EQ(t->fontFace, "MS Sans Serif");
    struct Want {
        UINT dialog;
        int id, x, y, cx, cy;
    };
    const Want wants[] = {
        {IDD_RESULT_NAME, IDOK, 15, 116, 50, 15},         {IDD_RESULT_NAME, IDC_CHOICE_5, 147, 54, 32, 25},
        {IDD_TEXT_ENTRY, IDC_PROMPT, 6, 5, 174, 27},      {IDD_TEXT_ENTRY, IDC_HIDDEN_CHECK, 112, 65, 67, 11},
        {IDD_NAME_LEVEL, IDC_ENTRY_TEXT, 89, 59, 38, 12}, {IDD_NAME_LEVEL, IDC_LEVEL_UNIT, 139, 61, 43, 8},
    };
    for (const Want& w : wants) {
        const DialogTemplate* d = FindDialogTemplate(w.dialog);
        ASSERT_TRUE(d);
        bool found = false;
        for (const auto& it : d->items)
            if (it.id == w.id) {
                found = true;
                EXPECT_EQ(it.x, w.x) << w.dialog << "/" << w.id;
                EXPECT_EQ(it.y, w.y) << w.dialog << "/" << w.id;
                EXPECT_EQ(it.cx, w.cx) << w.dialog << "/" << w.id;
                EXPECT_EQ(it.cy, w.cy) << w.dialog << "/" << w.id;
            }
        EXPECT_TRUE(found) << w.dialog << "/" << w.id;
    }
}

TEST_F(EntryDialogs, MeasurementResultsTextsComeFromTheTextTable) {
    CMeasurementResultsDlg d;
    EXPECT_EQ(d.m_nChoices, 5);
    PushDialogScript([](CDialog& dlg) {
        CString title;
        dlg.GetWindowText(title);
        EXPECT_STREQ(title, "results");
        EXPECT_STREQ(Text(dlg, IDC_SET_PARAMETERS), "configure");
        EXPECT_STREQ(Text(dlg, IDC_LEVEL_MEASUREMENT), "adjust levels");
        EXPECT_STREQ(Text(dlg, IDC_USE_MANAGER), "use manager");
        EXPECT_STREQ(Text(dlg, IDCANCEL), "Cancel");
        ClickDlgButton(dlg, IDC_CHOICE_4);
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_STREQ(d.m_strName, "4");
}

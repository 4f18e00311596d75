/*
 * Checks that the language dialog turns a language code into a checked button and back. A script
 * queued before DoModal looks at the buttons, clicks, and closes the dialog; afterwards
 * m_nLanguage shows whether the choice was taken. A code of -1 stands for no choice.
 */
#include "dialogs/language_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/shell_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

// The position in this array is the language code: 0 checks English, 4 French. Reordering it
// breaks the comparison with m_nLanguage.
constexpr int kButtons[] = {IDC_LANGUAGE_ENGLISH, IDC_LANGUAGE_GERMAN, IDC_LANGUAGE_ITALIAN, IDC_LANGUAGE_SPANISH,
                            IDC_LANGUAGE_FRENCH};

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

class LanguageDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        // The record of shown dialogs is emptied too, since a test counts on its own dialog being
        // entry 0.
        ClearShownDialogs();
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
};

} // namespace

TEST_F(LanguageDlgTest, TheButtonOfEachCodeIsCheckedAndReadBack) {
    // All 25 pairs run, among them the ones that click the button already checked.
    for (int shown = 0; shown < 5; ++shown) {
        for (int chosen = 0; chosen < 5; ++chosen) {
            CLanguageDlg dlg;
            dlg.m_nLanguage = shown;
            PushDialogScript([&](CDialog& d) {
                for (int i = 0; i < 5; ++i)
                    EXPECT_EQ(d.IsDlgButtonChecked(kButtons[i]), i == shown ? 1u : 0u) << shown << " " << i;
                ClickDlgButton(d, kButtons[chosen]);
                ClickDlgButton(d, IDOK);
            });
            ASSERT_EQ(dlg.DoModal(), IDOK);
            EXPECT_EQ(dlg.m_nLanguage, chosen) << "shown " << shown;
        }
    }
}

TEST_F(LanguageDlgTest, CaptionButtonsAndTheTranslatedCancel) {
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    CLanguageDlg dlg;
    EXPECT_EQ(dlg.m_nLanguage, -1);
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDCANCEL), "Abbrechen");
        EXPECT_STREQ(Text(d, IDC_LANGUAGE_ENGLISH), "English");
        EXPECT_STREQ(Text(d, IDC_LANGUAGE_GERMAN), "Deutsch");
        EXPECT_STREQ(Text(d, IDC_LANGUAGE_ITALIAN), "Italiano");
        EXPECT_STREQ(Text(d, IDC_LANGUAGE_SPANISH), "Espa\xC3\xB1ol");
        // The literal is split because the a of "ais" is a hex digit and would be read as part of
        // the \xA7 escape.
        EXPECT_STREQ(Text(d, IDC_LANGUAGE_FRENCH), "Fran\xC3\xA7"
                                                   "ais");
        for (int id : kButtons)
            EXPECT_EQ(d.IsDlgButtonChecked(id), 0u);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nLanguage, -1); // nothing checked, nothing chosen
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 49u);
    EXPECT_STREQ(ShownDialogs()[0].caption, "Language - Sprache");
}

TEST_F(LanguageDlgTest, CancelKeepsTheCodeTheCallerSet) {
    CLanguageDlg dlg;
    dlg.m_nLanguage = 3;
    PushDialogScript([](CDialog& d) {
        // German is code 1; Cancel has to drop it and leave 3.
        ClickDlgButton(d, IDC_LANGUAGE_GERMAN);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nLanguage, 3);
}

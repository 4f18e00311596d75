/*
 * Tests the overlay settings dialog in a single run: the template for each language, the range
 * checks on channel and overlay number, and the values taken on OK. One script makes two refused
 * attempts and then a valid one inside the same modal loop, and the captured message boxes count
 * the refusals.
 */
#include "dialogs/entry/dynamic_overlays_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {
class DynamicOverlaysDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        ClearShownDialogs();
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
};
} // namespace

TEST_F(DynamicOverlaysDlgTest, GermanUsesItsOwnTemplateAndTheRangesAreChecked) {
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    CapturedMessageBoxes boxes;
    CDynamicOverlaysDlg dlg;
    // Channel 65 stops the first OK. With channel 2 in place, overlay 11 stops the second. Overlay
    // 10 lets the third through, which gives two message boxes in all but only one shown dialog.
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DYN_CHANNEL, "65");
        ClickDlgButton(d, IDOK);
        TypeDlgItemText(d, IDC_DYN_CHANNEL, "2");
        TypeDlgItemText(d, IDC_DYN_OVERLAY, "11");
        ClickDlgButton(d, IDOK);
        TypeDlgItemText(d, IDC_DYN_OVERLAY, "10");
        ClickDlgButton(d, IDC_DYN_ENABLE);
        TypeDlgItemText(d, IDC_DYN_FREQUENCY, "2500");
        TypeDlgItemText(d, IDC_DYN_OFFSET, "-6");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 785u);
    EXPECT_STREQ(ShownDialogs()[0].caption, GetLangStringUpper(1000352));
    EXPECT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(dlg.m_nChannel, 2);
    EXPECT_EQ(dlg.m_nOverlay, 10);
    EXPECT_EQ(dlg.m_bEnable, 1);
    EXPECT_DOUBLE_EQ(dlg.m_dFrequency, 2500);
    EXPECT_DOUBLE_EQ(dlg.m_dOffset, -6);

    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
    // This dialog is not run, so it needs no script and still has its initial values.
    CDynamicOverlaysDlg english;
    EXPECT_EQ(english.GetTemplateID(), 88u);
    EXPECT_EQ(english.m_nChannel, 1);
    EXPECT_DOUBLE_EQ(english.m_dFrequency, 1000.0);
}

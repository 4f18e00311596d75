/*
 * Checks the dialogs for room acoustic values and for background noise. The first is fed through
 * m_pValues and update(), which turns the numbers into texts both with and without a window. The
 * second runs modally under a script, with responders answering the file dialog and the message
 * box it opens.
 */
#include "dialogs/background_noise_dlg.h"
#include "dialogs/room_acoustic_dlg.h"
#include "dialogs/room_value_dialog_templates.h"
#include "platform/system/message_box.h"
#include "tests/support/setup_dialog_test.h"

namespace {
class RoomValueDialogs : public SetupDialogTest {};
} // namespace

// Exactly 0.5 s still counts as milliseconds, and 0.51 is the first case in seconds. A negative
// time means no value and gives dashes, while zero is a real result, "0ms".
TEST_F(RoomValueDialogs, TimesAreSecondsAboveHalfASecondElseMilliseconds) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{0.5, "500ms"}, {0.51, "0.51s"},  {-1.0, "--"},
                 {0.0, "0ms"},   {2.345, "2.35s"}, {0.0456, "46ms"}};
    for (const Case& c : cases)
        EXPECT_STREQ(CRoomAcousticDlg::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST_F(RoomValueDialogs, ClarityAndDefinitionOnlyWithADefinitionAboveZero) {
    CRoomAcousticDlg dlg;
    CRoomAcousticValues v;
    v.RT60 = 0.51;
    v.T20 = 0.5;
    v.D50 = 0.0;
    v.C50 = 10.0;
    dlg.m_pValues = &v;
    dlg.update();
    EXPECT_STREQ(dlg.m_strRT60, "0.51s");
    EXPECT_STREQ(dlg.m_strT20, "500ms");
    EXPECT_STREQ(dlg.m_strT30, "--");
    for (const CString* s : {&dlg.m_strC30, &dlg.m_strC50, &dlg.m_strC80, &dlg.m_strD50, &dlg.m_strD80})
        EXPECT_STREQ(*s, "--");

    v.D50 = 0.5;
    v.D80 = 0.8;
    v.C30 = 1.0;
    v.C80 = 100.0;
    ASSERT_TRUE(dlg.CreateWindowFor(nullptr));
    dlg.m_pValues = &v;
    dlg.update();
    EXPECT_STREQ(Text(dlg, IDC_RA_D50), "50.00%");
    EXPECT_STREQ(Text(dlg, IDC_RA_D80), "80.00%");
    EXPECT_STREQ(Text(dlg, IDC_RA_C50), "10.0dB");
    EXPECT_STREQ(Text(dlg, IDC_RA_C80), "20.0dB");
    EXPECT_STREQ(Text(dlg, IDC_RA_C30), "0.0dB");
    CString title;
    dlg.GetWindowText(title);
    EXPECT_STREQ(title, "room acoustics");
    EXPECT_STREQ(Text(dlg, IDC_RA_CLARITY_GROUP), "clarity");

    // Taking the values away is allowed, and the next update() must replace the old numbers in the
    // open window with dashes.
    dlg.m_pValues = nullptr;
    dlg.update();
    EXPECT_STREQ(Text(dlg, IDC_RA_RT60), "--");
    EXPECT_STREQ(Text(dlg, IDC_RA_D50), "--");
    dlg.DestroyWindow();
}

TEST_F(RoomValueDialogs, BackgroundNoiseChoiceTakesTheFileAndKeepsTheTypedLevel) {
    CBackgroundNoiseDlg dlg;
    dlg.m_strWaveFile = "/old.wav";
    SetFileDialogResponder([](const FileDialogRequest& r) {
        EXPECT_TRUE(r.open);
        return FileDialogAnswer{true, "/data/noise.wav", 1};
    });
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_BGN_FILE), "/old.wav");
        ClickDlgButton(d, IDC_BGN_ACTIVE);
        // The level is typed before the file is chosen, so it would be lost if taking over the
        // file put the old member values back into the controls.
        TypeDlgItemText(d, IDC_BGN_LEVEL, "42.5");
        ClickDlgButton(d, IDC_BGN_CHOOSE);
        EXPECT_STREQ(Text(d, IDC_BGN_FILE), "/data/noise.wav");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // With no responder set, the file choice in the second dialog below counts as cancelled.
    SetFileDialogResponder(nullptr);
    EXPECT_EQ(dlg.m_bActive, 1);
    EXPECT_DOUBLE_EQ(dlg.m_dLevel_dB, 42.5);
    EXPECT_STREQ(dlg.m_strWaveFile, "/data/noise.wav");

    // A cancelled choice keeps the file; a level outside -200 ... 200 keeps the dialog open.
    CBackgroundNoiseDlg second;
    second.m_strWaveFile = "/kept.wav";
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_BGN_CHOOSE);
        TypeDlgItemText(d, IDC_BGN_LEVEL, "201");
        ClickDlgButton(d, IDOK);
    });
    SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
    // The script ends after the refused OK with the dialog still open, so DoModal ends with
    // IDCANCEL and not IDOK.
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    SetMessageBoxResponder(nullptr);
    EXPECT_STREQ(second.m_strWaveFile, "/kept.wav");
}

// The advanced input and recorder settings: the device lists, the range checks and the dual settings.
#include <gtest/gtest.h>

#include <memory>

#include <vector>

#include "dialogs/advanced_setting_dlg.h"
#include "dialogs/processing_dialog_templates.h"
#include "engine/sound_in.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

// Scripts pushed before DoModal act as the user. The base set-up runs first and the base tear-down
// last, and the queue is emptied at both ends so that no script leaks into the next test.
class AdvancedSettingTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(0);
        ClearDialogScripts();
    }
    void TearDown() override {
        // A script still waiting here means that an expected dialog never opened, so its checks
        // never ran; that counts as a failure.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
};

// A name iterator over a fixed list.
CAdvancedSettingDlg::NameIterator Names(std::vector<const char*> names) {
    // The vector is captured by value because the returned iterator outlives this call. The names
    // themselves are bare pointers, so callers pass string literals.
    return [names](int* index, CString* name) {
        // An empty name marks the end, and the index goes back to 0 so that the next walk starts
        // afresh. With two names, the calls give index 0, index 1, then the end; with an empty
        // list the first call already ends.
        if (*index < 0 || *index >= static_cast<int>(names.size())) {
            *index = 0;
            name->Empty();
            return;
        }
        *name = names[static_cast<size_t>(*index)];
        ++*index;
    };
}

} // namespace

// Input index 2 has no entry to point at, so OK hands back 0, while the valid output index 1 of
// two devices stays selected.
TEST_F(AdvancedSettingTest, WithoutWaveInDevicesTheListStaysEmptyAndTheIndexBecomesZero) {
    CAdvancedSettingDlg dlg;
    dlg.m_nextWaveInName = Names({});
    dlg.m_nextWaveOutName = Names({"out A", "out B"});
    dlg.m_nInputDevice = 2;
    dlg.m_nOutputDevice = 1;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.SendDlgItemMessage(IDC_ADV_INPUT_DEVICE, CB_GETCOUNT), 0);
        EXPECT_EQ(d.SendDlgItemMessage(IDC_ADV_OUTPUT_DEVICE, CB_GETCOUNT), 2);
        EXPECT_EQ(d.SendDlgItemMessage(IDC_ADV_OUTPUT_DEVICE, CB_GETCURSEL), 1);
        CString text;
        d.GetDlgItemText(IDC_ADV_DUAL_SETTINGS, text);
        EXPECT_STREQ(text, "stereo settings");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nInputDevice, 0);
}

// Index 5 with two devices falls back to entry 0, and OK returns the name of that entry along with
// the index. The second run uses the same object and shows that a fresh choice is stored.
TEST_F(AdvancedSettingTest, AStoredIndexBeyondTheDevicesIsShownAndReturnedAsZero) {
    CAdvancedSettingDlg dlg;
    dlg.m_nextWaveInName = Names({"in A", "in B"});
    dlg.m_nInputDevice = 5;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.SendDlgItemMessage(IDC_ADV_INPUT_DEVICE, CB_GETCURSEL), 0);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nInputDevice, 0);
    EXPECT_STREQ(dlg.m_strInputDevice, "in A");

    PushDialogScript([](CDialog& d) {
        SelectDlgItem(d, IDC_ADV_INPUT_DEVICE, 1);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nInputDevice, 1);
}

TEST_F(AdvancedSettingTest, FileLengthsOutsideTheRangeAreRefusedAndTheDialogStaysOpen) {
    CAdvancedSettingDlg dlg;
    dlg.m_nextWaveInName = Names({});
    dlg.m_nextWaveOutName = Names({});
    CapturedMessageBoxes boxes;
    PushDialogScript([](CDialog& d) {
        // One value lies below the range and one above it. Each OK must leave the window up, which
        // together gives the two message boxes counted at the end.
        for (const char* refused : {"0.0005", "2001"}) {
            TypeDlgItemText(d, IDC_ADV_FILE_LENGTH, refused);
            ClickDlgButton(d, IDOK);
            EXPECT_TRUE(d.IsWindowVisible()) << refused;
        }
        // The smallest accepted length, which closes the dialog and carries the other two choices
        // with it: list entry 2 is "24" and the right button is channel choice 2.
        TypeDlgItemText(d, IDC_ADV_FILE_LENGTH, "0.001");
        SelectDlgItem(d, IDC_ADV_RESOLUTION, 2);
        ClickDlgButton(d, IDC_ADV_RIGHT);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes.texts.size(), 2u);
    EXPECT_DOUBLE_EQ(dlg.m_dFileLength, 0.001);
    EXPECT_STREQ(dlg.m_strResolution, "24");
    EXPECT_EQ(dlg.m_nChannelSelect, 2);
}

TEST_F(AdvancedSettingTest, DualSettingsButtonEditsTheEnginesValuesOnlyAfterOk) {
    auto owned = std::make_unique<CSoundIn>();
    CSoundIn& engine = *owned;
    engine.m_nDualFreqOp = 5;
    CAdvancedSettingDlg dlg;
    dlg.m_pEngine = &engine;
    dlg.m_nextWaveInName = Names({});
    dlg.m_nextWaveOutName = Names({});
    PushDialogScript([](CDialog& d) {
        // The script for the inner dialog has to be queued before the button is pressed, because
        // the press opens that dialog and runs it to its end before returning.
        PushDialogScript([](CDialog& dual) {
            EXPECT_EQ(dual.IsDlgButtonChecked(kDualFreqButtons[5]), 1u);
            ClickDlgButton(dual, kDualTimeButtons[2]);
            ClickDlgButton(dual, IDCANCEL);
        });
        ClickDlgButton(d, IDC_ADV_DUAL_SETTINGS);
        PushDialogScript([](CDialog& dual) {
            ClickDlgButton(dual, kDualTimeButtons[2]);
            ClickDlgButton(dual, IDOK);
        });
        ClickDlgButton(d, IDC_ADV_DUAL_SETTINGS);
        // Cancelling the outer dialog does not take back the time option 2 that the inner OK has
        // already written to the engine.
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(engine.m_nDualTimeOp, 2);
    EXPECT_EQ(engine.m_nDualFreqOp, 5);
}

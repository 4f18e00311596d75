// The channel matrix's calibration button reaches the per-channel level calibration of its view through
// the link the application installs.
#include "app/level_calibration_hook.h"

#include <gtest/gtest.h>

#include "audio/channel_matrix_dlg.h"
#include "audio/device_dialog_templates.h"
#include "dialogs/calibration_dialog_templates.h"
#include "dialogs/channel_reading_source.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "settings/channel_settings_array.h"

namespace {

// A view window with readings: 0.1 V on every channel.
class ReadingWnd : public CWnd, public CChannelReadingSource {
public:
    bool GetChannelReading(int, double* rms, double* zeroPeak, double* peakPeak) override {
        *rms = 0.1;
        *zeroPeak = *peakPeak = 0.2;
        return true;
    }
    Cchannel_settings_array* GetReadingChannels() override { return &channels; }
    CGeneratorMatrix* GetReadingGeneratorMatrix() override { return nullptr; }
    void RefreshGeneratorControls() override {}
    Cchannel_settings_array channels;
};

} // namespace

TEST(LevelCalibrationHook, TheMatrixOpensTheChannelCalibrationOnItsView) {
    ClearDialogScripts();
    InstallLevelCalibrationHook();
    // Declared before the dialogs, which hold a plain pointer to it, so it outlives both.
    ReadingWnd view;
    CChannelMatrixDlg dlg;
    dlg.m_pView = &view;
    // The scripts nest as the dialogs do: each one queues the next just before the click that
    // opens the inner dialog, and goes on with its own clicks when that dialog has closed.
    PushDialogScript([](CDialog& d) {
        PushDialogScript([](CDialog& channel) {
            CString title;
            channel.GetWindowText(title);
            EXPECT_STREQ(title, "Level calibration channel #3");
            PushDialogScript([](CDialog& electrical) {
                TypeDlgItemText(electrical, IDC_CAL_REFERENCE, "1"); // 1 V against 0.1 V: 20 dB
                ClickDlgButton(electrical, IDOK);
            });
            ClickDlgButton(channel, IDC_LCC_ELECTRICAL);
            ClickDlgButton(channel, IDOK);
        });
        // The button ids count up from IDC_CM_CAL by the zero-based channel, so + 2 is the channel
        // titled #3 and stored at index 2.
        ClickDlgButton(d, IDC_CM_CAL + 2);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The title check sits inside a script and would be skipped silently if its dialog did not
    // open; an empty queue shows that all three scripts ran.
    EXPECT_EQ(PendingDialogScripts(), 0u);
    // 20 * log10(1 V / 0.1 V) = 20 dB, carried from the electrical dialog through the channel
    // dialog into the matrix by the three OKs.
    EXPECT_NEAR(dlg.m_Channels.get(2).scaleDb, 20.0, 1e-9);

    // Without the link the button opens nothing.
    RemoveLevelCalibrationHook();
    CChannelMatrixDlg unlinked;
    unlinked.m_pView = &view;
    // One script is enough here, as no second dialog may open; the scale then keeps its 0 dB.
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_CM_CAL + 2);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(unlinked.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(unlinked.m_Channels.get(2).scaleDb, 0.0);
}

#include "app/level_calibration_hook.h"

#include "audio/channel_matrix_dlg.h"
#include "dialogs/channel_reading_source.h"
#include "dialogs/level_calibration_channel_dlg.h"
#include "platform/system/message_box.h"

void InstallLevelCalibrationHook() {
    CChannelMatrixDlg::CalibrationDialogHook() = [](CWnd* view, int channel, double* factor) -> INT_PTR {
        CLevelCalibrationChannelDlg dlg(view);
        dlg.m_pView = dynamic_cast<CChannelReadingSource*>(view);
        dlg.m_nChannel = channel;
        dlg.m_dFactor = *factor;
        const INT_PTR answer = dlg.DoModal();
        if (answer == IDOK)
            *factor = dlg.m_dFactor;
        return answer;
    };
}

void RemoveLevelCalibrationHook() {
    CChannelMatrixDlg::CalibrationDialogHook() = nullptr;
}

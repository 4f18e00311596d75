#pragma once
// CChannelMatrixDlg (dialog 62, "Channel Matrix"): for the first 24 curves of a measurement window,
// whether the curve is shown, the engine input it takes, its scale in dB, its pre-scaler, its line
// style, its curve math and its calibration factor. It works on a copy of the 64 channel records;
// channels 24 to 63 pass through unchanged.
#include <functional>
#include <memory>

#include "platform/framework/arrays.h"
#include "platform/framework/button.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/dialog.h"
#include "platform/framework/edit.h"
#include "settings/channel_settings_array.h"

class CChannelMatrixDlg : public CDialog {
public:
    static constexpr int kRows = 24;
    static constexpr int kPrescalers = 6;
    static const double kPrescaler[kPrescalers]; // 1, 2, 5, 10, 100, 1000

    explicit CChannelMatrixDlg(CWnd* pParent = nullptr);

    // The calibration-factor dialog of a row (owning view, channel index, linear factor in and out);
    // IDOK when the factor was accepted. The application installs it; without it the CAL buttons open
    // nothing and the scale stays.
    typedef std::function<INT_PTR(CWnd* view, int channel, double* factor)> CalibrationDialog;
    static CalibrationDialog& CalibrationDialogHook();

    // The drop-list entry for a pre-scale factor: the smallest relative distance, the first on a tie.
    static int PrescalerIndex(double preScale);

    int m_nRows = kRows;
    Cchannel_settings_array m_Channels;
    CWnd* m_pView = nullptr;   // the owning view, handed to the per-row dialogs
    CStringArray m_CurveNames; // the owning view's curve names for the curve-math dialog

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDestroy();
    afx_msg void OnReset();
    afx_msg void OnAllOff();
    afx_msg void OnAllOn();
    afx_msg void OnSaveScales();
    afx_msg void OnLoadScales();
    afx_msg void OnLineStyle(UINT id);
    afx_msg void OnDsp(UINT id);
    afx_msg void OnCalibration(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    void CreateRows();
    void ShowScale(int row);
    double ReadScale(int row) const;

    struct Row {
        std::unique_ptr<CButton> display, line, dsp, cal;
        std::unique_ptr<CEdit> input, scale;
        std::unique_ptr<CComboBox> prescale;
    };
    Row m_rows[kRows];
};

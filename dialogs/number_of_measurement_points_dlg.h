#pragma once
// CNumberOfMeasurementPointsDlg (dialog 1553): thins out a long level recording before it is loaded:
// shows its points, interval and duration, proposes a coarser interval (a whole multiple of the
// recorded one, taken from the customary intervals) and shows the memory the loaded data will take.
// The caller reads back the decimation and whether the spectral data are skipped.
#include "platform/framework/dialog.h"

class CMeasurementPointsMemory;

class CNumberOfMeasurementPointsDlg : public CDialog {
public:
    static constexpr int kIntervals = 31;
    static const double kIntervalSeconds[kIntervals];

    explicit CNumberOfMeasurementPointsDlg(CWnd* pParent = nullptr);

    // The two "set" rules on the members (also used without the window). With a recorded interval of 0
    // or less both keep the current values.
    void SetByPoints();
    void SetByInterval();

    const CMeasurementPointsMemory* m_pLoggerData = nullptr;
    double m_dDuration = 0.0;
    double m_dInterval = 0.0;
    int m_nPoints = 0;
    int m_nDecimation = 1;
    int m_nNewPoints = 0;
    double m_dNewInterval = 0.0;
    int m_bSkipSpectral = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void ShowMemory();

private:
    void ResetNewValues();
};

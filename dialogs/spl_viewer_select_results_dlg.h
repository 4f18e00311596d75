#pragma once
// CSPLViewerSelectResultsDlg (dialog 1466 "SPL Viewer  select results"): what the long-term level viewer
// shows of a recorded level measurement: the quantity ("Type", codes from 0x2000 on), the wideband
// configuration (its weighting) and either the whole band ("full span") or one band centre. It also
// lists the recording's time resolution, duration, number of data blocks and start.
//
// The caller sets the quantity code, the weighting selection, the selected frequency, the logger and
// optionally the allowed codes; after IDOK it reads the three members back. Without a logger the
// lists of weightings and centres stay empty and the recording counts as empty.
#include <cstdint>

#include "platform/framework/arrays.h"
#include "platform/framework/dialog.h"

class CMeasurementPointsMemory;

class CSPLViewerSelectResultsDlg : public CDialog {
public:
    static constexpr int kFirstCode = 0x2000;
    static constexpr int kCodeCount = 21; // 0x2000 .. 0x2014
    static constexpr int kClockMaximum = 0x2004;

    explicit CSPLViewerSelectResultsDlg(CWnd* pParent = nullptr);

    // The label of the chosen quantity for the chosen weighting ("SPL Fast(A)").
    CString getQuantityName() const;

    int m_nWeighting = -1;       // index of the logger's wideband configuration
    int m_nQuantityCode = 0;     // 0x2000 ...
    double m_dFrequency = -1.0;  // -1: full span
    CUIntArray m_allowedCodes;   // empty: the 21 codes from 0x2000
    const CMeasurementPointsMemory* m_pLogger = nullptr;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // The weighting kind of a wideband configuration (the index itself without the logger's answer).
    int WeightingKind(int index) const;
    void FillTypeList();
    void FillWeightingList();
    void FillCentreList();
    void ShowRecording();
};

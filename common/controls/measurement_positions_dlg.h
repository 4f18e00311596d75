#pragma once
// CMeasurementPositionsDlg (dialog 1487): the measurement position of the room manager for a new or an
// existing measurement, with the manager's three flags. For a new measurement OK creates the
// position's folder, asking first when it exists; for an existing one the folder must exist.
#include "platform/framework/dialog.h"

class CMeasurementPositionsDlg : public CDialog {
public:
    explicit CMeasurementPositionsDlg(bool existingPosition, CWnd* pParent = nullptr);

    CString m_strPositionFolder;
    int m_bUseManager = 0;
    int m_bSetParameters = 1;
    int m_bLevelMeasurement = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    bool m_bExisting;
};

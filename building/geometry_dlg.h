#pragma once
// CGeometryDlg (dialog 1501): the receiving-room volume and the partition area of a building-acoustics
// record, or the volume and total surface of the reverberation room in the sound power mode (4).
#include "platform/framework/dialog.h"

constexpr UINT IDD_GEOMETRY = 1501;
constexpr int IDC_GEOMETRY_VOLUME = 1559;
constexpr int IDC_GEOMETRY_AREA = 1560;
constexpr int IDC_GEOMETRY_VOLUME_LABEL = 677;
constexpr int IDC_GEOMETRY_AREA_LABEL = 1680;

class CGeometryDlg : public CDialog {
public:
    explicit CGeometryDlg(CWnd* pParent = nullptr);

    int m_Mode = -1;
    double m_Area = 0;   // m2
    double m_Volume = 0; // m3

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterGeometryDlgTemplate();

#pragma once
// CMarkerTimeDlg (dialog 1497 "Marker"): start and end clock time of one marker as hour, minute and
// second, with the marker's name and the dates of start and end shown. The caller fills the members and
// reads the numbers back after OK.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

constexpr UINT IDD_MARKER_TIME = 1497;
constexpr int IDC_MT_START_HOUR = 1602;
constexpr int IDC_MT_START_MINUTE = 1603;
constexpr int IDC_MT_START_SECOND = 1604;
constexpr int IDC_MT_END_HOUR = 1605;
constexpr int IDC_MT_END_MINUTE = 1606;
constexpr int IDC_MT_END_SECOND = 1607;
constexpr int IDC_MT_NAME = 1608;
constexpr int IDC_MT_START_DATE = 1609;
constexpr int IDC_MT_END_DATE = 1610;

class CMarkerTimeDlg : public CDialog {
public:
    explicit CMarkerTimeDlg(CWnd* pParent = nullptr);

    int m_nEndHour = 0;
    int m_nEndMinute = 0;
    int m_nEndSecond = 0;
    int m_nStartHour = 0;
    int m_nStartMinute = 0;
    int m_nStartSecond = 0;
    CString m_strEndDate;
    CString m_strStartDate;
    CString m_strName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterMarkerTimeDlgTemplate();

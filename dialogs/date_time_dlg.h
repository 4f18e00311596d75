#pragma once
// CDateTimeDlg (dialog 1467): edits a CDateTimeValue field by field, with a minus and a plus button per
// field. A duration steps by 365-day years and 30-day months and stops at 0; a calendar time steps by
// calendar units in local time.
#include "dialogs/date_time_value.h"
#include "platform/framework/dialog.h"

class CDateTimeDlg : public CDialog {
public:
    explicit CDateTimeDlg(CWnd* pParent = nullptr);

    CDateTimeValue m_Value;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A minus or plus button of the field: count -1 or +1.
    void Step(CDateTimeValue::Field field, int count);
};

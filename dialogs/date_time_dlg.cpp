/*
 * Lets a date or a duration be typed or stepped with buttons. OnCommand turns a button id into a
 * field and a direction, and Step reads the typed fields, moves the value and shows it again.
 * Whether calendar steps or fixed-length steps apply depends on how m_Value was filled before the
 * dialog opened.
 */
#include "dialogs/date_time_dlg.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {
// Seconds of one step of each field as a duration.
const double kStepSeconds[] = {31536000.0, 2592000.0, 86400.0, 3600.0, 60.0, 1.0};
} // namespace

CDateTimeDlg::CDateTimeDlg(CWnd* pParent) : CDialog(IDD_DATE_TIME, pParent) {
    RegisterDisplayDialogTemplates();
}

void CDateTimeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DT_YEAR, m_Value.year);
    DDX_Text(pDX, IDC_DT_MONTH, m_Value.month);
    DDX_Text(pDX, IDC_DT_DAY, m_Value.day);
    DDX_Text(pDX, IDC_DT_HOUR, m_Value.hour);
    DDX_Text(pDX, IDC_DT_MINUTE, m_Value.minute);
    DDX_Text(pDX, IDC_DT_SECOND, m_Value.second);
}

BOOL CDateTimeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(1488, GetLangString(1000636));
    SetDlgItemText(1491, GetLangString(1000638));
    SetDlgItemText(1493, GetLangString(1000231));
    SetDlgItemText(1495, GetLangString(1000230));
    SetDlgItemText(1497, GetLangString(1000642));
    SetDlgItemText(1499, GetLangString(1000644));
    SetWindowText(GetLangString(1000031));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    return TRUE;
}

BOOL CDateTimeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        // The six minus ids follow the order of CDateTimeValue::Field, so the offset is the field:
        // IDC_DT_MINUS_YEAR + 2 steps DAY by -1. The plus ids work alike.
        if (id >= IDC_DT_MINUS_YEAR && id <= IDC_DT_MINUS_YEAR + 5) {
            Step(static_cast<CDateTimeValue::Field>(id - IDC_DT_MINUS_YEAR), -1);
            return TRUE;
        }
        if (id >= IDC_DT_PLUS_YEAR && id <= IDC_DT_PLUS_YEAR + 5) {
            Step(static_cast<CDateTimeValue::Field>(id - IDC_DT_PLUS_YEAR), 1);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDateTimeDlg::Step(CDateTimeValue::Field field, int count) {
    // Typed text is taken over first, so that the step starts from what is on screen; unreadable
    // input ends the step.
    if (!UpdateData(TRUE))
        return;
    if (m_Value.isCalendarTime()) {
        m_Value.stepCalendar(field, count);
    } else {
        // Fields borrow through the total: 1 day less 1 hour is 86400 - 3600 = 82800 s, which
        // fromSeconds splits into 0 days and 23 hours.
        double s = m_Value.toSeconds() + count * kStepSeconds[field];
        if (s < 0)
            s = 0;
        m_Value.fromSeconds(s);
    }
    UpdateData(FALSE);
}

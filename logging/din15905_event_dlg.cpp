#include "logging/din15905_event_dlg.h"

#include "logging/din15905_dialog_steps.h"
#include "logging/din15905_dialog_templates.h"
#include "platform/framework/ddx.h"

CDIN15905EventDlg::CDIN15905EventDlg(CWnd* pParent) : CDialog(IDD_DIN15905_EVENT, pParent) {
    RegisterDIN15905DialogTemplates();
    const CTime now = DIN15905DialogNow();
    const CTime minute = CutToMinute(now);
    m_protocol.m_eventDate = now;
    m_protocol.m_eventBegin = minute;
    m_protocol.m_eventEnd = minute + CTimeSpan(3600);
    m_protocol.m_measurementBegin = minute;
    m_protocol.m_measurementEnd = minute + CTimeSpan(3600);
}

void CDIN15905EventDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DIN_PLACE, m_protocol.m_place);
    DDX_Text(pDX, IDC_DIN_EVENT_NAME, m_protocol.m_eventName);
    DDX_Text(pDX, IDC_DIN_ORGANISER, m_protocol.m_organiser);
}

BOOL CDIN15905EventDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    showTimes();
    return TRUE;
}

void CDIN15905EventDlg::showTimes() {
    SetDlgItemText(IDC_DIN_EVENT_DATE, m_protocol.m_eventDate.Format("%d %b %Y"));
    SetDlgItemText(IDC_DIN_EVENT_BEGIN, m_protocol.m_eventBegin.Format("%H:%M"));
    SetDlgItemText(IDC_DIN_EVENT_END, m_protocol.m_eventEnd.Format("%H:%M"));
}

void CDIN15905EventDlg::onLoad() {
    const CString path = AskDIN15905ConfigFile(false);
    if (path.IsEmpty())
        return;
    // Both parts: the measurement part travels on to the measurement dialog.
    m_protocol.loadEvent(path, "");
    m_protocol.loadMeasurement(path, "");
    UpdateData(FALSE);
    showTimes();
}

void CDIN15905EventDlg::onSave() {
    if (!UpdateData(TRUE))
        return;
    const CString path = AskDIN15905ConfigFile(true);
    if (path.IsEmpty())
        return;
    m_protocol.saveEvent(path, "");
}

BOOL CDIN15905EventDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        CTime* field = nullptr;
        switch (LOWORD(wParam)) {
        case IDC_DIN_SET_DATE:
            field = &m_protocol.m_eventDate;
            break;
        case IDC_DIN_SET_EVENT_BEGIN:
            field = &m_protocol.m_eventBegin;
            break;
        case IDC_DIN_SET_EVENT_END:
            field = &m_protocol.m_eventEnd;
            break;
        case IDC_DIN_LOAD:
            onLoad();
            return TRUE;
        case IDC_DIN_SAVE:
            onSave();
            return TRUE;
        default:
            break;
        }
        if (field) {
            EditDIN15905Time(this, *field);
            showTimes();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

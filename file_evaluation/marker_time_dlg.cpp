/*
 * Shows and edits a marker's start and end clock time in a modal form. The constructor registers
 * the template, so it exists before the dialog can be opened. DoDataExchange then moves the six
 * numbers and the two date texts between members and controls, while OnInitDialog puts in the
 * name, which is display only. The caller has to fill the members before showing the dialog.
 */
#include "file_evaluation/marker_time_dlg.h"

#include <mutex>

#include "platform/framework/control_classes.h"
#include "platform/framework/ddx.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"

namespace {

void RegisterMarkerTimeTemplate() {
    // The constructor and RegisterMarkerTimeDlgTemplate both come through here; the flag keeps the
    // registration to a single run, also with several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t = ModalFrame(IDD_MARKER_TIME, "Marker", 186, 108);
        t.items = {
            DefPushButton("OK", IDOK, 13, 87, 50, 14),
            PushButton("Cancel", IDCANCEL, 129, 87, 50, 14),
            LText("Name", IDC_MT_NAME, 7, 14, 151, 8),
            GroupBox("Start", -1, 7, 27, 172, 27),
            LText("", IDC_MT_START_DATE, 16, 38, 70, 8),
            EditText(IDC_MT_START_HOUR, 95, 35, 16, 13),
            LText("H:", -1, 112, 38, 10, 8),
            EditText(IDC_MT_START_MINUTE, 124, 35, 16, 13),
            LText("M:", -1, 141, 38, 10, 8),
            EditText(IDC_MT_START_SECOND, 152, 35, 16, 13),
            LText("S", -1, 169, 38, 8, 8),
            GroupBox("Ende", -1, 7, 55, 172, 27),
            LText("", IDC_MT_END_DATE, 16, 66, 70, 8),
            EditText(IDC_MT_END_HOUR, 95, 63, 16, 13),
            LText("H:", -1, 112, 66, 10, 8),
            EditText(IDC_MT_END_MINUTE, 124, 63, 16, 13),
            LText("M:", -1, 141, 66, 10, 8),
            EditText(IDC_MT_END_SECOND, 152, 63, 16, 13),
            LText("S", -1, 169, 66, 8, 8),
        };
        RegisterDialogTemplate(t);
    });
}

} // namespace

CMarkerTimeDlg::CMarkerTimeDlg(CWnd* pParent) : CDialog(IDD_MARKER_TIME, pParent) {
    RegisterMarkerTimeTemplate();
}

void CMarkerTimeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MT_END_HOUR, m_nEndHour);
    // Each range check directly follows the exchange of its own field, so that a failed check
    // returns the user to that field. Bounds are inclusive: 24 hours and 60 minutes or seconds
    // pass.
    DDV_MinMaxInt(pDX, m_nEndHour, 0, 24);
    DDX_Text(pDX, IDC_MT_END_MINUTE, m_nEndMinute);
    DDV_MinMaxInt(pDX, m_nEndMinute, 0, 60);
    DDX_Text(pDX, IDC_MT_END_SECOND, m_nEndSecond);
    DDV_MinMaxInt(pDX, m_nEndSecond, 0, 60);
    DDX_Text(pDX, IDC_MT_START_HOUR, m_nStartHour);
    DDV_MinMaxInt(pDX, m_nStartHour, 0, 24);
    DDX_Text(pDX, IDC_MT_START_MINUTE, m_nStartMinute);
    DDV_MinMaxInt(pDX, m_nStartMinute, 0, 60);
    DDX_Text(pDX, IDC_MT_START_SECOND, m_nStartSecond);
    DDV_MinMaxInt(pDX, m_nStartSecond, 0, 60);
    DDX_Text(pDX, IDC_MT_END_DATE, m_strEndDate);
    DDX_Text(pDX, IDC_MT_START_DATE, m_strStartDate);
}

BOOL CMarkerTimeDlg::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    // The name is not part of DoDataExchange, so it is set once here, after the base call.
    SetDlgItemText(IDC_MT_NAME, m_strName);
    return result;
}

void RegisterMarkerTimeDlgTemplate() {
    RegisterMarkerTimeTemplate();
}

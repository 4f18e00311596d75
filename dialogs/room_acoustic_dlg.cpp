/*
 * Turns a record of room-acoustic values into texts and shows them in a window that can stay open
 * beside the view. The view sets m_pValues and calls update, which formats the members and pushes
 * them to the controls through DoDataExchange. The record is only pointed to, so it must outlive
 * its use here.
 */
#include "dialogs/room_acoustic_dlg.h"

#include <cmath>

#include "dialogs/room_value_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "texts/lang_string.h"

namespace {

CString Percent(double fraction) {
    CString s;
    s.Format("%.2f%%", fraction * 100.0);
    return s;
}

// Takes an energy ratio, hence the factor 10: a ratio of 2 gives "3.0dB". The ratio must be
// positive for the logarithm to be finite.
CString Decibel(double ratio) {
    CString s;
    s.Format("%.1fdB", 10.0 * std::log10(ratio));
    return s;
}

} // namespace

CRoomAcousticDlg::CRoomAcousticDlg(CWnd* pView) : CDialog(IDD_ROOM_ACOUSTIC, nullptr), m_pView(pView) {
    RegisterRoomValueDialogTemplates();
}

BOOL CRoomAcousticDlg::CreateWindowFor(CWnd* pView) {
    m_pView = pView;
    // Creation runs OnInitDialog and with it update, so values set beforehand appear at once.
    return Create(IDD_ROOM_ACOUSTIC, nullptr);
}

// Exactly 0.5 still counts as short and gives "500ms", while 0.51 gives "0.51s".
CString CRoomAcousticDlg::FormatTime(double seconds) {
    CString s;
    if (seconds < 0.0)
        s = "--";
    else if (seconds > 0.5)
        s.Format("%.2fs", seconds);
    else
        s.Format("%.0fms", seconds * 1000.0);
    return s;
}

void CRoomAcousticDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RA_TEMPLATE, m_strTemplate);
    DDX_Text(pDX, IDC_RA_C50, m_strC50);
    DDX_Text(pDX, IDC_RA_C30, m_strC30);
    DDX_Text(pDX, IDC_RA_C80, m_strC80);
    DDX_Text(pDX, IDC_RA_EDT, m_strEDT);
    DDX_Text(pDX, IDC_RA_T20, m_strT20);
    DDX_Text(pDX, IDC_RA_RT60, m_strRT60);
    DDX_Text(pDX, IDC_RA_D50, m_strD50);
    DDX_Text(pDX, IDC_RA_D80, m_strD80);
    DDX_Text(pDX, IDC_RA_T30, m_strT30);
    DDX_Text(pDX, IDC_RA_TS, m_strTS);
}

BOOL CRoomAcousticDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_RA_CLARITY_GROUP, GetLangString(1000113));
    SetDlgItemText(IDC_RA_DEFINITION_GROUP, GetLangString(1000114));
    SetDlgItemText(IDC_RA_REVERB_GROUP, GetLangString(1000035));
    SetWindowText(GetLangString(1000115));
    update();
    return TRUE;
}

void CRoomAcousticDlg::update() {
    CString* const all[] = {&m_strTemplate, &m_strC50, &m_strC30, &m_strC80, &m_strEDT, &m_strT20,
                            &m_strRT60,     &m_strD50, &m_strD80, &m_strT30, &m_strTS};
    if (!m_pValues) {
        for (CString* s : all)
            *s = "--";
    } else {
        const CRoomAcousticValues& v = *m_pValues;
        m_strRT60 = FormatTime(v.RT60);
        m_strT20 = FormatTime(v.T20);
        m_strT30 = FormatTime(v.T30);
        m_strEDT = FormatTime(v.EDT);
        m_strTS = FormatTime(v.TS);
        m_strC30 = m_strC50 = m_strC80 = m_strD50 = m_strD80 = "--";
        // D50 alone decides whether all five clarity and definition texts are filled; its default
        // of -1 leaves them at "--". A D50 of 0.5 with a C50 of 1 shows "50.00%" and "0.0dB".
        if (v.D50 > 0.0) {
            m_strD50 = Percent(v.D50);
            m_strD80 = Percent(v.D80);
            m_strC50 = Decibel(v.C50);
            m_strC80 = Decibel(v.C80);
            m_strC30 = Decibel(v.C30);
        }
    }
    // Before the window exists only the members change; OnInitDialog calls update again later.
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

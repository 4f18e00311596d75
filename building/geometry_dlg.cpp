#include "building/geometry_dlg.h"

#include <mutex>

#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

void RegisterGeometryTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = IDD_GEOMETRY;
        t.caption = "Geometriedaten";
        t.cx = 232;
        t.cy = 86;
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.items = {
            DefPushButton("OK", IDOK, 7, 65, 50, 14),
            PushButton("Cancel", IDCANCEL, 65, 65, 50, 14),
            LText("Raumvolumen des Empfangsraums", IDC_GEOMETRY_VOLUME_LABEL, 7, 9, 130, 8),
            EditText(IDC_GEOMETRY_VOLUME, 140, 7, 60, 12),
            LText("m³", -1, 205, 9, 20, 8),
            LText("Fläche der Trennwand", IDC_GEOMETRY_AREA_LABEL, 7, 31, 130, 8),
            EditText(IDC_GEOMETRY_AREA, 140, 29, 60, 12),
            LText("m²", -1, 205, 31, 20, 8),
        };
        RegisterDialogTemplate(t);
    });
}

} // namespace

CGeometryDlg::CGeometryDlg(CWnd* pParent) : CDialog(IDD_GEOMETRY, pParent) {
    RegisterGeometryTemplate();
}

void CGeometryDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_GEOMETRY_AREA, m_Area);
    DDV_MinMaxDouble(pDX, m_Area, 0.1, 10000000);
    DDX_Text(pDX, IDC_GEOMETRY_VOLUME, m_Volume);
    DDV_MinMaxDouble(pDX, m_Volume, 0.1, 1000000);
}

BOOL CGeometryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->SetWindowText(GetLangString(1000112));
    SetWindowText(GetLangString(1000747));
    SetDlgItemText(IDC_GEOMETRY_VOLUME_LABEL, GetLangString(1000754) + " " + GetLangString(1000684));
    SetDlgItemText(IDC_GEOMETRY_AREA_LABEL, GetLangString(1000748));
    if (m_Mode == 4) {
        SetWindowText("Geometrie des Hallraumes");
        SetDlgItemText(IDC_GEOMETRY_VOLUME_LABEL, GetLangString(1000754));
        SetDlgItemText(IDC_GEOMETRY_AREA_LABEL, "Hüllfläche (Wand+Decke+Boden)");
    }
    return TRUE;
}

void RegisterGeometryDlgTemplate() {
    RegisterGeometryTemplate();
}

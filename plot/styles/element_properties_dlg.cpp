#include "plot/styles/element_properties_dlg.h"

#include <mutex>

#include "platform/framework/ddx.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = IDD_ELEMENT_PROPERTIES;
        t.caption = "Properties";
        t.cx = 186;
        t.cy = 78;
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.items = {
            LText("Label", IDC_ELEMENT_LABEL_TEXT, 7, 9, 40, 8),
            EditText(IDC_ELEMENT_LABEL, 50, 7, 129, 13),
            LText("Fontsize", IDC_ELEMENT_FONTSIZE_TEXT, 7, 27, 40, 8),
            EditText(IDC_ELEMENT_FONTSIZE, 50, 25, 40, 13, ES_AUTOHSCROLL | ES_NUMBER),
            CheckBox("", IDC_ELEMENT_DELETE, 50, 43, 10, 10),
            LText("Delete", IDC_ELEMENT_DELETE_TEXT, 62, 44, 60, 8),
            DefPushButton("OK", IDOK, 72, 58, 50, 14, WS_GROUP),
            PushButton("Cancel", IDCANCEL, 129, 58, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

} // namespace

CElementPropertiesDlg::CElementPropertiesDlg(CWnd* pParent) : CDialog(IDD_ELEMENT_PROPERTIES, pParent) {
    RegisterTemplate();
}

BOOL CElementPropertiesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000247));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_ELEMENT_DELETE_TEXT, GetLangString(1000609));
    SetDlgItemText(IDC_ELEMENT_LABEL_TEXT, GetLangString(1000249));
    SetDlgItemText(IDC_ELEMENT_FONTSIZE_TEXT, GetLangString(1000148));
    return TRUE;
}

void CElementPropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ELEMENT_LABEL, m_label);
    DDX_Text(pDX, IDC_ELEMENT_FONTSIZE, m_fontSize);
    DDV_MinMaxUInt(pDX, m_fontSize, 1, 200);
    DDX_Check(pDX, IDC_ELEMENT_DELETE, m_delete);
}

void RegisterElementPropertiesDlgTemplate() {
    RegisterTemplate();
}

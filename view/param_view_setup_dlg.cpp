/*
 * Builds the setup dialog of a parameter window from a template made in code and moves its state
 * between the controls and the public members. Plain fields go both ways through DoDataExchange,
 * while the two lists and the two colours are filled in OnInitDialog and read back in OnOK. The
 * template's English captions stand until OnInitDialog replaces most of them with texts from the
 * language table. List choices are kept as zero-based positions, so m_kind is an index into
 * m_names.
 */
#include "view/param_view_setup_dlg.h"

#include <mutex>

#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

void RegisterSetupTemplate() {
    // The flag is shared by all callers, so the constructor and the public register function can
    // both call this at will; the template is built by the first call and later ones return at
    // once.
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t = dlg::ModalFrame(IDD_PARAM_VIEW_SETUP, "ParamView Setup", 250, 196);
        // The order of the items is also the tab order. WS_GROUP on the linear button starts the
        // radio group that DDX_Radio counts through, so the other two scale buttons must follow it
        // directly. The height of 200 of a combo box includes its dropped-down list.
        t.items = {
            dlg::LText("Parameter", IDC_PVS_PARAMETER_LABEL, 7, 7, 60, 8),
            dlg::ComboBox(IDC_PVS_PARAMETER, 7, 17, 110, 200, CBS_DROPDOWNLIST | WS_VSCROLL),
            dlg::LText("Channel", IDC_PVS_CHANNEL_LABEL, 125, 7, 60, 8),
            dlg::ComboBox(IDC_PVS_CHANNEL, 125, 17, 50, 200, CBS_DROPDOWNLIST | WS_VSCROLL),
            dlg::GroupBox("Scale Mode", IDC_PVS_SCALE_GROUP, 7, 35, 110, 50),
            dlg::Control("linear", IDC_PVS_SCALE_LINEAR, "Button", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE,
                         13, 46, 90, 10),
            dlg::RadioButton("linear %", IDC_PVS_SCALE_PERCENT, 13, 58, 90, 10),
            dlg::RadioButton("LOG (dB)", IDC_PVS_SCALE_LOG, 13, 70, 90, 10),
            dlg::GroupBox("Meter", -1, 125, 35, 118, 78),
            dlg::CheckBox("enable", IDC_PVS_BAR_ENABLE, 131, 46, 50, 10),
            dlg::CheckBox("vertical", IDC_PVS_BAR_VERTICAL, 185, 46, 50, 10),
            dlg::LText("min", -1, 131, 60, 40, 8),
            dlg::EditText(IDC_PVS_BAR_MIN, 175, 58, 60, 12),
            dlg::LText("threshold", IDC_PVS_THRESHOLD_LABEL, 131, 76, 40, 8),
            dlg::EditText(IDC_PVS_BAR_THRESHOLD, 175, 74, 60, 12),
            dlg::LText("max", -1, 131, 92, 40, 8),
            dlg::EditText(IDC_PVS_BAR_MAX, 175, 90, 60, 12),
            dlg::GroupBox("Text", -1, 7, 88, 110, 44),
            dlg::CheckBox("enable", IDC_PVS_TEXT_ENABLE, 13, 99, 50, 10),
            dlg::CheckBox("vertical", IDC_PVS_TEXT_VERTICAL, 63, 99, 50, 10),
            dlg::LText("Label", IDC_PVS_LABEL_LABEL, 13, 115, 25, 8),
            dlg::EditText(IDC_PVS_LABEL, 40, 113, 70, 12),
            dlg::GroupBox("Size", IDC_PVS_SIZE_GROUP, 125, 116, 118, 28),
            dlg::EditText(IDC_PVS_SIZE, 131, 127, 40, 12),
            dlg::CheckBox("auto", IDC_PVS_SIZE_AUTO, 180, 128, 50, 10),
            dlg::LText("Color", -1, 7, 137, 50, 8),
            dlg::Control("", IDC_PVS_FONT_COLOR, "ComboBox",
                         CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, 7, 147,
                         110, 200),
            dlg::LText("Background", IDC_PVS_BACKGROUND_LABEL, 125, 148, 60, 8),
            dlg::Control("", IDC_PVS_BACKGROUND, "ComboBox",
                         CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, 125,
                         158, 118, 200),
            dlg::DefPushButton("OK", IDOK, 70, 176, 50, 14),
            dlg::PushButton("Cancel", IDCANCEL, 130, 176, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// The cast is unchecked, so the id must belong to a combo box. A missing control comes back as
// null, which the callers test for.
CComboBox* Combo(CWnd& dlg, int id) {
    return static_cast<CComboBox*>(dlg.GetDlgItem(id));
}

} // namespace

CParamViewSetupDlg::CParamViewSetupDlg(CWnd* pParent) : CDialog(IDD_PARAM_VIEW_SETUP, pParent) {
    // The base class has received only the template's number so far; the template itself must be
    // registered by the time the dialog is created.
    RegisterSetupTemplate();
}

CParamViewSetupDlg::~CParamViewSetupDlg() = default;

// Runs in both directions: the base OnInitDialog uses it to write the members into the controls,
// and the base OnOK to read them back.
void CParamViewSetupDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PVS_FONT_COLOR, m_fontColorBox);
    DDX_Control(pDX, IDC_PVS_BACKGROUND, m_backgroundBox);
    // Stores the position within the radio group: 0 linear, 1 linear %, 2 LOG (dB).
    DDX_Radio(pDX, IDC_PVS_SCALE_LINEAR, m_scaleMode);
    DDX_Check(pDX, IDC_PVS_BAR_ENABLE, m_barEnable);
    DDX_Check(pDX, IDC_PVS_BAR_VERTICAL, m_barOrientation);
    DDX_Text(pDX, IDC_PVS_BAR_MIN, m_barMin);
    DDX_Text(pDX, IDC_PVS_BAR_THRESHOLD, m_barThr);
    DDX_Text(pDX, IDC_PVS_BAR_MAX, m_barMax);
    DDX_Check(pDX, IDC_PVS_TEXT_ENABLE, m_textEnable);
    DDX_Check(pDX, IDC_PVS_TEXT_VERTICAL, m_textOrientation);
    DDX_Text(pDX, IDC_PVS_LABEL, m_label);
    DDX_Text(pDX, IDC_PVS_SIZE, m_fontSize);
    // Checks the field exchanged just before, so it must stay directly behind that DDX_Text. On
    // reading, 2 or 1001 is refused and the dialog stays open, even while the automatic size is
    // ticked.
    DDV_MinMaxInt(pDX, m_fontSize, 3, 1000);
    DDX_Check(pDX, IDC_PVS_SIZE_AUTO, m_autoSize);
}

BOOL CParamViewSetupDlg::OnInitDialog() {
    // Must come first: it attaches the two colour boxes to their controls, which the Fill calls
    // below rely on.
    CDialog::OnInitDialog();
    if (CComboBox* box = Combo(*this, IDC_PVS_PARAMETER)) {
        // The template gives this list no CBS_SORT, so the names keep their order and a list
        // position equals the index in m_names.
        for (const CString& name : m_names)
            box->AddString(name);
        box->SetCurSel(m_kind);
    }
    if (CComboBox* box = Combo(*this, IDC_PVS_CHANNEL)) {
        // Channels are shown from 1 but kept from 0: with m_channels = 2 the entries are "1" and
        // "2", and m_channel = 1 selects "2".
        for (int i = 1; i <= m_channels; ++i) {
            CString s;
            s.Format("%i", i);
            box->AddString(s);
        }
        box->SetCurSel(m_channel);
    }
    m_fontColorBox.m_bPlotColors = 1;
    m_fontColorBox.Fill();
    m_fontColorBox.SelectColor(m_colorFont);
    m_backgroundBox.m_bPlotColors = 1;
    m_backgroundBox.Fill();
    m_backgroundBox.SelectColor(m_colorBackground);
    SetWindowText(GetLangStringUpper(1000264) + " " + GetLangStringUpper(1000120));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    // Both enable boxes share one text and both vertical boxes another, so a changed translation
    // shows in the meter group and the text group alike.
    SetDlgItemText(IDC_PVS_TEXT_ENABLE, GetLangString(1000204));
    SetDlgItemText(IDC_PVS_BAR_ENABLE, GetLangString(1000204));
    SetDlgItemText(IDC_PVS_TEXT_VERTICAL, GetLangString(1000265));
    SetDlgItemText(IDC_PVS_BAR_VERTICAL, GetLangString(1000265));
    SetDlgItemText(IDC_PVS_SIZE_GROUP, GetLangString(1000148));
    SetDlgItemText(IDC_PVS_SIZE_AUTO, GetLangString(1000269));
    SetDlgItemText(IDC_PVS_THRESHOLD_LABEL, GetLangString(1000053));
    SetDlgItemText(IDC_PVS_BACKGROUND_LABEL, GetLangString(1000266));
    SetDlgItemText(IDC_PVS_PARAMETER_LABEL, GetLangString(1000268));
    SetDlgItemText(IDC_PVS_CHANNEL_LABEL, GetLangString(1000141));
    SetDlgItemText(IDC_PVS_SCALE_GROUP, GetLangString(1000267));
    SetDlgItemText(IDC_PVS_LABEL_LABEL, GetLangString(1000249));
    SetDlgItemText(IDC_PVS_SCALE_LINEAR, GetLangString(1000203));
    SetDlgItemText(IDC_PVS_SCALE_PERCENT, GetLangString(1000203) + " " + "%");
    SetDlgItemText(IDC_PVS_SCALE_LOG, "LOG (dB)");
    return TRUE;
}

void CParamViewSetupDlg::OnOK() {
    // The lists and colours are read before the base call, because that call closes the dialog.
    // GetCurSel gives -1 when nothing is selected, for instance when m_names was left empty.
    if (CComboBox* box = Combo(*this, IDC_PVS_PARAMETER))
        m_kind = box->GetCurSel();
    if (CComboBox* box = Combo(*this, IDC_PVS_CHANNEL))
        m_channel = box->GetCurSel();
    m_colorFont = m_fontColorBox.GetSelectedColor();
    m_colorBackground = m_backgroundBox.GetSelectedColor();
    CDialog::OnOK();
}

void RegisterParamViewSetupDlgTemplate() {
    RegisterSetupTemplate();
}

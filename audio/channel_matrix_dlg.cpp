#include "audio/channel_matrix_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/device_dialog_templates.h"
#include "common/curve_operations.h"
#include "common/folder_tree.h"
#include "dialogs/entry/line_styles_dlg.h"
#include "dialogs/entry/select_dsp_operation_dlg.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

const double CChannelMatrixDlg::kPrescaler[kPrescalers] = {1, 2, 5, 10, 100, 1000};

namespace {

// Left edges and widths (pixels) of the row's controls, one under each column title.
constexpr int kRowHeight = 25;
constexpr int kCtrlHeight = 20;
constexpr int kRowTop = 40;
struct Column {
    int left, width;
};
constexpr Column kDisplay{8, 50}, kInput{63, 45}, kScale{111, 57}, kPrescale{171, 60}, kLine{234, 36},
    kDsp{273, 27}, kCal{303, 27};

CRect RowRect(const Column& c, int row) {
    const int top = kRowTop + row * kRowHeight;
    return CRect(c.left, top, c.left + c.width, top + kCtrlHeight);
}

CString Text(CWnd* w) {
    CString s;
    if (w)
        w->GetWindowText(s);
    return s;
}

} // namespace

BEGIN_MESSAGE_MAP(CChannelMatrixDlg, CDialog)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_CM_RESET, OnReset)
ON_BN_CLICKED(IDC_CM_ALL_OFF, OnAllOff)
ON_BN_CLICKED(IDC_CM_ALL_ON, OnAllOn)
ON_BN_CLICKED(IDC_CM_SAVE_SCALES, OnSaveScales)
ON_BN_CLICKED(IDC_CM_LOAD_SCALES, OnLoadScales)
ON_COMMAND_RANGE(IDC_CM_LINE, IDC_CM_LINE + 63, OnLineStyle)
ON_COMMAND_RANGE(IDC_CM_DSP, IDC_CM_DSP + 63, OnDsp)
ON_COMMAND_RANGE(IDC_CM_CAL, IDC_CM_CAL + 63, OnCalibration)
END_MESSAGE_MAP()

CChannelMatrixDlg::CChannelMatrixDlg(CWnd* pParent) : CDialog(IDD_CHANNEL_MATRIX, pParent) {
    RegisterDeviceDialogTemplates();
}

CChannelMatrixDlg::CalibrationDialog& CChannelMatrixDlg::CalibrationDialogHook() {
    static CalibrationDialog hook;
    return hook;
}

int CChannelMatrixDlg::PrescalerIndex(double preScale) {
    int best = 0;
    double bestDistance = std::fabs(kPrescaler[0] - preScale) / kPrescaler[0];
    for (int i = 1; i < kPrescalers; ++i) {
        const double d = std::fabs(kPrescaler[i] - preScale) / kPrescaler[i];
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

BOOL CChannelMatrixDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nRows = std::clamp(m_nRows, 0, static_cast<int>(kRows));
    CreateRows();
    CRect window;
    GetWindowRect(&window);
    int bottom = window.top + 25 * m_nRows + 85;
    if (CWnd* allOff = GetDlgItem(IDC_CM_ALL_OFF)) {
        CRect r;
        allOff->GetWindowRect(&r);
        bottom = std::max(bottom, static_cast<int>(r.bottom) + 5);
    }
    window.bottom = bottom;
    MoveWindow(&window, FALSE);

    SetWindowText(GetLangString(1000166));
    const struct {
        int control, text;
    } texts[] = {
        {IDCANCEL, 1000112},           {IDC_CM_TITLE_DISPLAY2, 1000141}, {IDC_CM_TITLE_INPUT2, 1000141},
        {IDC_CM_TITLE_INPUT, 1000032}, {IDC_CM_TITLE_DISPLAY, 1000057},  {IDC_CM_TITLE_STYLE, 1000170},
        {IDC_CM_TITLE_LINE, 1000171},  {IDC_CM_RESET, 1000152},          {IDC_CM_ALL_OFF, 1000167},
        {IDC_CM_ALL_ON, 1000168},      {IDC_CM_TITLE_SCALE, 1000169}};
    for (const auto& t : texts)
        SetDlgItemText(t.control, GetLangString(t.text));
    return TRUE;
}

void CChannelMatrixDlg::CreateRows() {
    for (int i = 0; i < m_nRows; ++i) {
        const Cchannel_settings& ch = m_Channels.get(i);
        Row& row = m_rows[i];
        CString s;
        s.Format("%i", i + 1);
        row.display = std::make_unique<CButton>();
        row.display->Create(s, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, RowRect(kDisplay, i),
                            this, static_cast<UINT>(IDC_CM_DISPLAY + i));
        row.display->SetCheck(ch.active ? BST_CHECKED : BST_UNCHECKED);
        row.input = std::make_unique<CEdit>();
        row.input->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, RowRect(kInput, i),
                          this, static_cast<UINT>(IDC_CM_INPUT + i));
        s.Format("%i", ch.inputChannel + 1);
        row.input->SetWindowText(s);
        row.scale = std::make_unique<CEdit>();
        row.scale->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, RowRect(kScale, i),
                          this, static_cast<UINT>(IDC_CM_SCALE + i));
        ShowScale(i);
        row.prescale = std::make_unique<CComboBox>();
        CRect list = RowRect(kPrescale, i);
        list.bottom += 120;
        row.prescale->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, list, this,
                             static_cast<UINT>(IDC_CM_PRESCALE + i));
        for (double v : kPrescaler) {
            s.Format("%.0f", v);
            row.prescale->AddString(s);
        }
        row.prescale->SetCurSel(PrescalerIndex(ch.preScale));
        row.line = std::make_unique<CButton>();
        row.line->Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, RowRect(kLine, i), this,
                         static_cast<UINT>(IDC_CM_LINE + i));
        row.dsp = std::make_unique<CButton>();
        row.dsp->Create("D", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, RowRect(kDsp, i), this,
                        static_cast<UINT>(IDC_CM_DSP + i));
        row.cal = std::make_unique<CButton>();
        row.cal->Create("C", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, RowRect(kCal, i), this,
                        static_cast<UINT>(IDC_CM_CAL + i));
    }
}

void CChannelMatrixDlg::ShowScale(int row) {
    if (!m_rows[row].scale)
        return;
    CString s;
    s.Format("%3.2f", m_Channels.get(row).scaleDb);
    m_rows[row].scale->SetWindowText(s);
}

double CChannelMatrixDlg::ReadScale(int row) const {
    // The number at the start of the text; none (or one that is not finite) is 0 dB.
    const double v = std::strtod(Text(m_rows[row].scale.get()), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

void CChannelMatrixDlg::OnOK() {
    for (int i = 0; i < m_nRows; ++i) {
        Row& row = m_rows[i];
        if (!row.display)
            continue;
        Cchannel_settings& ch = m_Channels.get(i);
        ch.active = row.display->GetCheck() == BST_CHECKED ? 1 : 0;
        ch.scaleDb = ReadScale(i);
        const long input = std::strtol(Text(row.input.get()), nullptr, 10);
        ch.inputChannel = static_cast<int32_t>(std::clamp(input - 1, 0L, 63L));
        const int sel = row.prescale->GetCurSel();
        if (sel >= 0 && sel < kPrescalers)
            ch.preScale = kPrescaler[sel];
    }
    CDialog::OnOK();
}

void CChannelMatrixDlg::OnDestroy() {
    for (Row& row : m_rows) {
        for (CWnd* w : {static_cast<CWnd*>(row.display.get()), static_cast<CWnd*>(row.input.get()),
                        static_cast<CWnd*>(row.scale.get()), static_cast<CWnd*>(row.prescale.get()),
                        static_cast<CWnd*>(row.line.get()), static_cast<CWnd*>(row.dsp.get()),
                        static_cast<CWnd*>(row.cal.get())})
            if (w && w->m_hWnd)
                w->DestroyWindow();
        row = Row();
    }
    CDialog::OnDestroy();
}

void CChannelMatrixDlg::OnReset() {
    for (int i = 0; i < m_nRows; ++i) {
        Row& row = m_rows[i];
        if (!row.display)
            continue;
        row.display->SetCheck(BST_CHECKED);
        CString s;
        s.Format("%i", i + 1);
        row.input->SetWindowText(s);
        s.Format("%3.2f", 0.0);
        row.scale->SetWindowText(s);
    }
}

void CChannelMatrixDlg::OnAllOff() {
    for (int i = 0; i < m_nRows; ++i)
        if (m_rows[i].display)
            m_rows[i].display->SetCheck(BST_UNCHECKED);
}

void CChannelMatrixDlg::OnAllOn() {
    for (int i = 0; i < m_nRows; ++i)
        if (m_rows[i].display)
            m_rows[i].display->SetCheck(BST_CHECKED);
}

void CChannelMatrixDlg::OnSaveScales() {
    Cchannel_settings_array scales;
    scales.count = m_nRows;
    for (int i = 0; i < m_nRows; ++i)
        scales.get(i).scaleDb = ReadScale(i);
    scales.writeIni(GetAppFolderTree().GetPath(FILE_DEFAULT_CAL));
}

void CChannelMatrixDlg::OnLoadScales() {
    for (int i = 0; i < Cchannel_settings_array::kChannels; ++i)
        m_Channels.get(i).scaleDb = 0.0;
    Cchannel_settings_array scales;
    scales.readIni(GetAppFolderTree().GetPath(FILE_DEFAULT_CAL));
    const int n = std::min(std::max(scales.count, 0), m_nRows);
    for (int i = 0; i < n; ++i) {
        m_Channels.get(i).scaleDb = scales.get(i).scaleDb;
        ShowScale(i);
    }
}

void CChannelMatrixDlg::OnLineStyle(UINT id) {
    const int row = static_cast<int>(id) - IDC_CM_LINE;
    if (row < 0 || row >= m_nRows)
        return;
    CLineStylesDlg dlg(this);
    dlg.m_LineStyle = m_Channels.get(row).lineStyle;
    if (dlg.DoModal() == IDOK)
        m_Channels.get(row).lineStyle = dlg.m_LineStyle;
}

void CChannelMatrixDlg::OnDsp(UINT id) {
    const int row = static_cast<int>(id) - IDC_CM_DSP;
    if (row < 0 || row >= m_nRows)
        return;
    CSelectDSPOperationDlg dlg(this);
    const int curves = std::min(static_cast<int>(m_CurveNames.GetSize()),
                                static_cast<int>(CSelectDSPOperationDlg::MAX_CURVES));
    for (int i = 0; i < curves; ++i)
        dlg.m_strCurveNames[i] = m_CurveNames[i];
    dlg.m_nCurveCount = curves;
    dlg.m_Operation = m_Channels.get(row).dspOperation;
    if (dlg.DoModal() == IDOK)
        m_Channels.get(row).dspOperation = dlg.m_Operation;
}

void CChannelMatrixDlg::OnCalibration(UINT id) {
    const int row = static_cast<int>(id) - IDC_CM_CAL;
    if (row < 0 || row >= m_nRows || !CalibrationDialogHook())
        return;
    Cchannel_settings& ch = m_Channels.get(row);
    double factor = std::pow(10.0, ch.scaleDb / 20.0);
    if (CalibrationDialogHook()(m_pView, row, &factor) == IDOK && factor > 0.0 && std::isfinite(factor))
        ch.scaleDb = 20.0 * std::log10(factor);
    ShowScale(row);
}

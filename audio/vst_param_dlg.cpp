/*
 * Shows one program and one parameter of an effect at a time and writes the user's changes
 * straight back to it. The effect is borrowed through setEffect, and m_nParam is the only position
 * kept here; the current program is asked from the effect each time. User changes end in changed,
 * which notifies the effect and then calls refresh to read everything back, so the window shows
 * what the effect holds, not what was typed. The owner must call setEffect with null before the
 * effect goes away.
 */
#include "audio/vst_param_dlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/framework/dialog_template.h"
#include "platform/framework/scroll_bar.h"
#include "platform/framework/slider_ctrl.h"
#include "platform/system/message_box.h"

namespace {

constexpr int kTextBytes = 1024;

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = CVSTParamDlg::IDD;
        t.caption = "VST config";
        t.cx = 220;
        t.cy = 130;
        t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.items = {
            LText("", CVSTParamDlg::IDC_PROGRAM_NAME, 7, 7, 150, 8),
            Control("", CVSTParamDlg::IDC_PROGRAM_SCROLL, "ScrollBar", WS_VISIBLE | WS_CHILD | SBS_HORZ, 160,
                    6, 50, 10),
            LText("", CVSTParamDlg::IDC_PROGRAM_INFO, 7, 20, 200, 8),
            LText("", CVSTParamDlg::IDC_IO_INFO, 7, 32, 200, 8),
            LText("", CVSTParamDlg::IDC_PARAM_NAME, 7, 48, 150, 8),
            Control("", CVSTParamDlg::IDC_PARAM_SCROLL, "ScrollBar", WS_VISIBLE | WS_CHILD | SBS_HORZ, 160,
                    47, 50, 10),
            LText("", CVSTParamDlg::IDC_PARAM_DISPLAY, 7, 60, 200, 8),
            EditText(CVSTParamDlg::IDC_PARAM_VALUE, 7, 74, 60, 12),
            Control("", CVSTParamDlg::IDC_PARAM_SLIDER, "msctls_trackbar32",
                    WS_VISIBLE | WS_CHILD | WS_TABSTOP | TBS_HORZ, 72, 73, 138, 15),
            PushButton("Apply", CVSTParamDlg::IDC_APPLY, 7, 108, 50, 14),
            DefPushButton("OK", IDOK, 160, 108, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// In C++ the remainder of a negative number is negative or zero, so n is added before the second
// remainder. With n = 5, -1 gives (-1 + 5) % 5 = 4 and 5 gives 0. An empty range gives 0.
int Wrap(int i, int n) {
    return n > 0 ? ((i % n) + n) % n : 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CVSTParamDlg, CDialog)
ON_BN_CLICKED(CVSTParamDlg::IDC_APPLY, OnApply)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CVSTParamDlg::CVSTParamDlg() : CDialog(IDD) {
    RegisterTemplate();
}

// Without an effect or its dispatcher the answer is 0, so text then returns an empty string.
intptr_t CVSTParamDlg::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr) {
    if (!m_pEffect || !m_pEffect->dispatcher)
        return 0;
    return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, 0.0f);
}

CString CVSTParamDlg::text(int32_t opcode, int32_t index) {
    // The zeroed buffer yields an empty text when the effect writes nothing, and the forced last
    // zero ends a text that fills the whole buffer.
    char scratch[kTextBytes] = {};
    const intptr_t r = dispatch(opcode, index, 0, scratch);
    scratch[kTextBytes - 1] = '\0';
    // Program names by index: an answer of 0 means "not supported".
    if (opcode == vst2::effGetProgramNameIndexed && r == 0)
        return CString();
    return CString(scratch);
}

// This does not redraw the window; a caller that wants the new effect shown calls refresh
// afterwards, as CVSTPlugin::showEditor does.
void CVSTParamDlg::setEffect(vst2::AEffect* effect) {
    m_pEffect = effect;
    m_nParam = 0;
}

BOOL CVSTParamDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The range must be set before refresh places the slider, since positions are percentages from
    // 0 to 100.
    if (CSliderCtrl* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_PARAM_SLIDER)))
        slider->SetRange(0, 100);
    refresh();
    return TRUE;
}

void CVSTParamDlg::refresh() {
    // An effect can be set while no window exists; OnInitDialog then fills the fields later.
    if (!GetSafeHwnd())
        return;
    if (!m_pEffect) {
        SetWindowText("VST config");
        for (int id : {IDC_PROGRAM_NAME, IDC_PROGRAM_INFO, IDC_IO_INFO, IDC_PARAM_NAME, IDC_PARAM_DISPLAY,
                       IDC_PARAM_VALUE})
            SetDlgItemText(id, "");
        return;
    }
    const int programs = std::max(m_pEffect->numPrograms, 0);
    const int params = std::max(m_pEffect->numParams, 0);
    // Keeps the index within 0 to params - 1 before it is passed to the effect; with no parameters
    // it becomes 0 and the branch below asks for nothing.
    m_nParam = Wrap(m_nParam, params);
    const int program = static_cast<int>(dispatch(vst2::effGetProgram));
    CString programName = text(vst2::effGetProgramNameIndexed, program);
    // An effect that cannot name programs by index is asked for the name of its current program
    // instead, which is the same program.
    if (programName.IsEmpty())
        programName = text(vst2::effGetProgramName, 0);
    SetDlgItemText(IDC_PROGRAM_NAME, programName);
    SetWindowText(text(vst2::effGetEffectName, 0));
    CString s;
    s.Format("Program #%i %i Programs / %i Parameters", program + 1, programs, params);
    SetDlgItemText(IDC_PROGRAM_INFO, s);
    s.Format("%i Inputs / %i Outputs", m_pEffect->numInputs, m_pEffect->numOutputs);
    SetDlgItemText(IDC_IO_INFO, s);
    if (params == 0) {
        SetDlgItemText(IDC_PARAM_NAME, "");
        SetDlgItemText(IDC_PARAM_DISPLAY, "");
        SetDlgItemText(IDC_PARAM_VALUE, "");
        return;
    }
    SetDlgItemText(IDC_PARAM_NAME, text(vst2::effGetParamName, m_nParam));
    s.Format("%s %s", text(vst2::effGetParamDisplay, m_nParam).GetString(),
             text(vst2::effGetParamLabel, m_nParam).GetString());
    SetDlgItemText(IDC_PARAM_DISPLAY, s);
    const float value = m_pEffect->getParameter ? m_pEffect->getParameter(m_pEffect, m_nParam) : 0.0f;
    s.Format("%.4f", value);
    SetDlgItemText(IDC_PARAM_VALUE, s);
    // The position is cut to a whole percentage and held within the slider's range: 0.256 shows as
    // 25 and 1.2 as 100. The edit field keeps the value with four decimals.
    if (CSliderCtrl* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_PARAM_SLIDER)))
        slider->SetPos(static_cast<int>(std::min(std::max(value * 100.0f, 0.0f), 100.0f)));
}

void CVSTParamDlg::changed() {
    dispatch(vst2::effMainsChanged, 0, 1);
    refresh();
}

void CVSTParamDlg::setParameter(float value) {
    if (!m_pEffect || m_pEffect->numParams <= 0)
        return;
    if (m_pEffect->setParameter)
        m_pEffect->setParameter(m_pEffect, m_nParam, value);
    changed();
}

void CVSTParamDlg::OnApply() {
    CString s;
    GetDlgItemText(IDC_PARAM_VALUE, s);
    // strtod reads the leading number and gives 0 when there is none, so an empty field sets the
    // parameter to 0.
    setParameter(static_cast<float>(std::strtod(s.GetString(), nullptr)));
}

// The window is hidden, not destroyed, because CVSTPlugin creates it once and shows it again
// through showEditor. OnCancel hides it too but leaves the value in the edit field unapplied.
void CVSTParamDlg::OnOK() {
    OnApply();
    ShowWindow(SW_HIDE);
}

void CVSTParamDlg::OnCancel() {
    ShowWindow(SW_HIDE);
}

// The slider and both scroll bars send this same message, so the control id tells them apart.
void CVSTParamDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (!m_pEffect || !pScrollBar)
        return;
    const int id = pScrollBar->GetDlgCtrlID();
    if (id == IDC_PARAM_SLIDER) {
        // Only these two codes carry the slider's position in nPos; 25 becomes the parameter value
        // 0.25.
        if (nSBCode == TB_THUMBPOSITION || nSBCode == TB_THUMBTRACK)
            setParameter(static_cast<float>(nPos) / 100.0f);
        return;
    }
    // A line and a page both move by one entry. Other codes, such as the end of scrolling, leave
    // the step at 0 and change nothing.
    int step = 0;
    if (nSBCode == SB_LINEDOWN || nSBCode == SB_PAGEDOWN)
        step = 1;
    else if (nSBCode == SB_LINEUP || nSBCode == SB_PAGEUP)
        step = -1;
    if (step == 0)
        return;
    if (id == IDC_PROGRAM_SCROLL) {
        const int program = static_cast<int>(dispatch(vst2::effGetProgram));
        // Wrapping makes the program after the last one the first: with 16 programs, 15 + 1 gives
        // 0.
        dispatch(vst2::effSetProgram, 0, Wrap(program + step, std::max(m_pEffect->numPrograms, 0)));
        changed();
    } else if (id == IDC_PARAM_SCROLL) {
        m_nParam = Wrap(m_nParam + step, std::max(m_pEffect->numParams, 0));
        changed();
    }
}

void RegisterVSTParamDlgTemplate() {
    RegisterTemplate();
}

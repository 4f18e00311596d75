/*
 * Adjusts the engine's sample-rate conversion live: slider moves and check box clicks write
 * straight into the engine's fields, so Cancel does not take them back. The frequency slider is
 * relative, and its position, m_dStep and m_dCenterRate together give the output rate. The other
 * two sliders set a phase position and a sample shift. The engine pointer is not owned and may be
 * null, in which case the handlers leave the engine alone.
 */
#include "dialogs/sample_rate_conversion_dlg.h"

#include "dialogs/processing_dialog_templates.h"
#include "engine/sound_in.h"
#include "platform/framework/ddx.h"

BEGIN_MESSAGE_MAP(CSampleRateConversionDlg, CDialog)
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_SRC_ENABLED, OnEnabled)
ON_BN_CLICKED(IDC_SRC_SYNC, OnSync)
ON_BN_CLICKED(134, OnStep)
ON_BN_CLICKED(139, OnStep)
ON_BN_CLICKED(143, OnStep)
ON_BN_CLICKED(147, OnStep)
ON_BN_CLICKED(154, OnStep)
ON_BN_CLICKED(161, OnStep)
ON_BN_CLICKED(IDC_SRC_RESET, OnReset)
ON_BN_CLICKED(IDC_SRC_SET_CENTER, OnSetCenter)
END_MESSAGE_MAP()

CSampleRateConversionDlg::CSampleRateConversionDlg(CSoundIn* engine, CWnd* pParent)
    : CDialog(IDD_SAMPLE_RATE_CONVERSION, pParent), m_dStep(0.1), m_dCenterRate(0.0), m_nInitialPhase(0),
      m_bEnabled(engine ? engine->m_bSRC : 0), m_nStepIndex(0), m_bSync(engine ? engine->m_bSRCSync : 0),
      m_pEngine(engine) {
    RegisterProcessingDialogTemplates();
}

void CSampleRateConversionDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SRC_FREQUENCY, m_Frequency);
    DDX_Control(pDX, IDC_SRC_PHASE, m_Phase);
    DDX_Control(pDX, IDC_SRC_SHIFT, m_Shift);
    DDX_Check(pDX, IDC_SRC_ENABLED, m_bEnabled);
    // Names the first button of the group; the index counts the buttons from there, starting at 0.
    DDX_Radio(pDX, kSrcStepButtons[0], m_nStepIndex);
    DDX_Check(pDX, IDC_SRC_SYNC, m_bSync);
}

BOOL CSampleRateConversionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Must follow the base call, whose data exchange attaches the slider members to their
    // controls.
    SetUpSliders();
    return TRUE;
}

void CSampleRateConversionDlg::SetUpSliders() {
    if (!m_pEngine)
        return;
    const double input = m_pEngine->m_nSampleRate;
    m_dCenterRate = input * m_pEngine->m_dSRCFactor;
    m_Frequency.SetRange(-100, 100);
    m_Frequency.SetPos(static_cast<int>((m_pEngine->m_dSRCFactor - 1.0) * 100.0 / m_dStep));
    m_Frequency.SetTicFreq(10);
    m_Phase.SetRange(0, 150);
    // Maps a position of 0 to 1 onto 0 to 150, so 0.5 becomes 75. The value is kept so that
    // OnHScroll can tell whether the phase slider has moved.
    m_nInitialPhase = static_cast<int>(m_pEngine->m_dSRCPendingPos * 150.0);
    m_Phase.SetPos(m_nInitialPhase);
    m_Phase.SetTicFreq(10);
    m_Shift.SetRange(-50, 50);
    m_Shift.SetPos(m_pEngine->m_nSRCSampleShift);
    m_Shift.SetTicFreq(2);
    CString s;
    s.Format("%7.2fHz", m_dCenterRate);
    SetDlgItemText(IDC_SRC_RATE, s);
}

// Reads the engine without a check, so callers must have ruled out a null pointer.
void CSampleRateConversionDlg::ShowRate() {
    CString s;
    s.Format("%7.2fHz", m_pEngine->m_nSampleRate * m_pEngine->m_dSRCFactor);
    SetDlgItemText(IDC_SRC_RATE, s);
}

void CSampleRateConversionDlg::OnHScroll(UINT, UINT, CScrollBar*) {
    if (!m_pEngine)
        return;
    const double input = m_pEngine->m_nSampleRate;
    // The guard avoids dividing by a zero input rate. With a centre of 48000 Hz, a step of 0.1 and
    // the slider at 50, the target is 50400 Hz, which at 48000 Hz input gives a factor of 1.05.
    if (input > 0.0)
        m_pEngine->m_dSRCFactor =
            (m_dCenterRate + m_Frequency.GetPos() / 100.0 * m_dStep * m_dCenterRate) / input;
    ShowRate();
    const int phase = m_Phase.GetPos();
    // All three sliders arrive here, so while the phase slider still stands at its initial
    // position, moving another one raises no phase request.
    if (phase != m_nInitialPhase) {
        m_pEngine->m_dSRCPendingPos = phase / 150.0;
        m_pEngine->m_bSRCPending = 1;
    }
    m_pEngine->m_nSRCSampleShift = m_Shift.GetPos();
}

void CSampleRateConversionDlg::OnEnabled() {
    UpdateData(TRUE);
    if (m_pEngine)
        m_pEngine->m_bSRC = m_bEnabled;
}

void CSampleRateConversionDlg::OnSync() {
    UpdateData(TRUE);
    if (m_pEngine)
        m_pEngine->m_bSRCSync = m_bSync;
}

// UpdateData fetches the chosen index, and each index step divides the span by ten: index 3 gives
// 0.1 / 1000 = 0.0001, or 100 ppm.
void CSampleRateConversionDlg::OnStep() {
    m_dStep = 0.1;
    UpdateData(TRUE);
    for (int i = 0; i < m_nStepIndex; ++i)
        m_dStep /= 10.0;
}

void CSampleRateConversionDlg::OnReset() {
    if (!m_pEngine)
        return;
    m_pEngine->m_nSRCSampleShift = 0;
    m_pEngine->m_dSRCFactor = 1.0;
    m_dCenterRate = m_pEngine->m_nSampleRate;
    m_pEngine->m_dSRCPendingPos = 0.0;
    m_pEngine->m_bSRCPending = 1;
    // Comes last because it derives the slider positions, centre rate and displayed rate from the
    // engine fields just reset.
    SetUpSliders();
}

// Moves the current offset into the centre and returns the slider to zero, which leaves the
// resulting rate unchanged. From 48000 Hz with a step of 0.01 and the slider at 50, the new centre
// is 48240 Hz. The centre must be computed before the slider is zeroed.
void CSampleRateConversionDlg::OnSetCenter() {
    m_dCenterRate *= 1.0 + m_Frequency.GetPos() / 100.0 * m_dStep;
    m_Frequency.SetPos(0);
}

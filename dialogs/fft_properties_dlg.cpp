/*
 * Edits the settings of an FFT analysis. Most fields pass through the data exchange, but the
 * window type and the weighting are moved by hand in OnInitDialog and OnOK, since their lists are
 * not part of it. The window type is split over two controls: radio buttons for the first kinds,
 * and one more button that hands the choice to a list. The phase options have a dialog of their
 * own, opened by a button.
 */
#include "dialogs/fft_properties_dlg.h"

#include "dialogs/phase_options_dlg.h"
#include "dialogs/settings_dialog_templates.h"
#include "dsp/fft_window.h"
#include "dsp/weighting_power.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {
// Number of weighting kinds offered, from 0 upwards; the list entry is the kind.
constexpr int kWeightingNames = 8;
}

BEGIN_MESSAGE_MAP(CFFTPropertiesDlg, CDialog)
ON_BN_CLICKED(IDC_FFTP_PHASE, OnPhase)
END_MESSAGE_MAP()

CFFTPropertiesDlg::CFFTPropertiesDlg(CWnd* pParent)
    : CDialog(IDD_FFT_PROPERTIES, pParent), m_nAverage(0), m_nSampleRate(0), m_nWindowType(-1),
      m_bCalibration(0), m_dCalibrationOffset(0.0), m_nDisplay(-1), m_nViewKind(0), m_nWeighting(0),
      m_dDelay(0.0), m_dLength(0.0), m_nVectorAverage(0), m_dChirpStart(0.0), m_dChirpStop(0.0),
      m_nMLSChirpMode(-1), m_dPhaseStartFrequency(0.0), m_bPhaseUnwrap(0) {
    RegisterSettingsDialogTemplates();
}

void CFFTPropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FFTP_AVERAGE, m_nAverage);
    DDV_MinMaxInt(pDX, m_nAverage, 0, 2048);
    // The sizes are exchanged as text, so m_strFFTSize must be spelled exactly like a list entry,
    // for example "1024".
    DDX_CBStringExact(pDX, IDC_FFTP_FFT_SIZE, m_strFFTSize);
    DDX_Text(pDX, IDC_FFTP_SAMPLE_RATE, m_nSampleRate);
    DDV_MinMaxInt(pDX, m_nSampleRate, 1, 2000000);
    // Carries the index of the checked button in its group, with -1 for none; it is derived from
    // m_nWindowType, not set by the caller.
    DDX_Radio(pDX, IDC_FFTP_WINDOW, m_nWindowRadio);
    DDX_CBStringExact(pDX, IDC_FFTP_SEQUENCE_SIZE, m_strSequenceSize);
    DDX_Check(pDX, IDC_FFTP_CALIBRATION, m_bCalibration);
    DDX_Text(pDX, IDC_FFTP_OFFSET, m_dCalibrationOffset);
    DDV_MinMaxDouble(pDX, m_dCalibrationOffset, -200.0, 200.0);
    DDX_Radio(pDX, IDC_FFTP_DISPLAY, m_nDisplay);
    DDX_Radio(pDX, IDC_FFTP_VIEW, m_nViewKind);
    DDX_Text(pDX, IDC_FFTP_DELAY, m_dDelay);
    DDX_Text(pDX, IDC_FFTP_LENGTH, m_dLength);
    DDX_Text(pDX, IDC_FFTP_VECTOR_AVERAGE, m_nVectorAverage);
    DDV_MinMaxInt(pDX, m_nVectorAverage, 0, 2048);
    DDX_Text(pDX, IDC_FFTP_CHIRP_START, m_dChirpStart);
    DDV_MinMaxDouble(pDX, m_dChirpStart, 0.0, 1000000.0);
    DDX_Text(pDX, IDC_FFTP_CHIRP_STOP, m_dChirpStop);
    DDV_MinMaxDouble(pDX, m_dChirpStop, 0.0, 1000000.0);
    DDX_Radio(pDX, IDC_FFTP_MODE_OFF, m_nMLSChirpMode);
}

BOOL CFFTPropertiesDlg::OnInitDialog() {
    // The exchange in this call runs while the code has not yet filled the lists, which is why
    // UpdateData(FALSE) is repeated below.
    CDialog::OnInitDialog();
    // Powers of two from 128 to 16777216, 18 entries.
    for (int size = 128; size <= 16777216; size *= 2) {
        CString s;
        s.Format("%i", size);
        SendDlgItemMessage(IDC_FFTP_FFT_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
    }
    for (int size = 128; size <= 8388608; size *= 2) {
        CString s;
        // One less than a power of two: 127, 255, and so on up to 8388607.
        s.Format("%i", size - 1);
        SendDlgItemMessage(IDC_FFTP_SEQUENCE_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
    }
    CFFTwindow names;
    // The list starts at kFirstListedWindow, so entry 0 is that kind and the offset is taken off
    // or added wherever the selection is used.
    for (int kind = kFirstListedWindow; kind < kWindowTypes; ++kind) {
        const CString name = names.getName(kind);
        SendDlgItemMessage(IDC_FFTP_WINDOW_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    }
    // A listed kind checks the last radio choice and selects its entry: kFirstListedWindow + 2
    // gives entry 2. Lower kinds are the radio index themselves, and -1 leaves all buttons clear.
    if (m_nWindowType >= kFirstListedWindow) {
        m_nWindowRadio = kFirstListedWindow;
        SendDlgItemMessage(IDC_FFTP_WINDOW_LIST, CB_SETCURSEL,
                           static_cast<WPARAM>(m_nWindowType - kFirstListedWindow), 0);
    } else {
        m_nWindowRadio = m_nWindowType;
        SendDlgItemMessage(IDC_FFTP_WINDOW_LIST, CB_SETCURSEL, 0, 0);
    }
    for (int kind = 0; kind < kWeightingNames; ++kind) {
        const CString name = GetWeightingName(kind);
        SendDlgItemMessage(IDC_FFTP_WEIGHTING, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    }
    SendDlgItemMessage(IDC_FFTP_WEIGHTING, CB_SETCURSEL, static_cast<WPARAM>(m_nWeighting), 0);
    // Second pass, now that the lists have entries and m_nWindowRadio is known: it selects the two
    // sizes and checks the window button.
    UpdateData(FALSE);

    SetWindowText(GetLangString(1000120));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(1385, GetLangString(1000064) + " [dB]");
    SetDlgItemText(1381, "FFT / " + GetLangString(1000057) + " " + GetLangString(1000148));
    // Pairs of control id and language text id for the remaining captions.
    const struct {
        int control, text;
    } texts[] = {{1382, 1000289}, {1383, 1000048}, {1400, 1000293}, {1401, 1000294}, {1392, 1000295},
                 {1386, 1000296}, {153, 1000248},  {1399, 1000297}, {290, 1000036},  {296, 1000037},
                 {300, 1000298},  {658, 1000038},  {713, 1000148},  {579, 1000299},  {1390, 1000028},
                 {670, 1000300},  {1393, 1000301}, {1397, 1000162}, {1398, 1000163}, {1384, 1000061}};
    for (const auto& t : texts)
        SetDlgItemText(t.control, GetLangString(t.text));
    return TRUE;
}

void CFFTPropertiesDlg::OnPhase() {
    // The dialog works on copies, so its Cancel leaves both phase members as they were.
    CPhaseOptionsDlg dlg(this);
    dlg.m_dUnwrapStartHz = m_dPhaseStartFrequency;
    dlg.m_bUnwrap = m_bPhaseUnwrap;
    if (dlg.DoModal() == IDOK) {
        m_dPhaseStartFrequency = dlg.m_dUnwrapStartHz;
        m_bPhaseUnwrap = dlg.m_bUnwrap;
    }
}

void CFFTPropertiesDlg::OnOK() {
    // A value out of range keeps the dialog open, and the window type and weighting are not read.
    if (!UpdateData(TRUE))
        return;
    if (m_nWindowRadio >= kFirstListedWindow) {
        const LRESULT sel = SendDlgItemMessage(IDC_FFTP_WINDOW_LIST, CB_GETCURSEL, 0, 0);
        // Without a selection the message returns -1, and the first listed window is taken.
        m_nWindowType = kFirstListedWindow + (sel >= 0 ? static_cast<int>(sel) : 0);
    } else {
        m_nWindowType = m_nWindowRadio;
    }
    // Read by hand to match OnInitDialog, as the exchange does not cover this list.
    m_nWeighting = static_cast<int>(SendDlgItemMessage(IDC_FFTP_WEIGHTING, CB_GETCURSEL, 0, 0));
    EndDialog(IDOK);
}

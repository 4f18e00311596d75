/*
 * Fills the combo boxes and the overlap field of a modal dialog from m_settings and writes the
 * choices back when OK is accepted. The caller sets m_settings before running the dialog, since
 * OnInitDialog reads it once, and takes it back after IDOK. Only the overlap passes through
 * DoDataExchange, as a percentage; the combo boxes are set and read by message, with the item
 * position serving as the code for window, weighting and averaging.
 */
#include "dialogs/fft_setup_dlg.h"

#include <cstdlib>
#include <iterator>

#include "dialogs/settings_dialog_templates.h"
#include "dsp/fft_window.h"
#include "dsp/weighting_power.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

// Parallel to kSmoothingValues in the header: value 3 and "1/3" both stand at index 2. A choice
// added to one table must go into the other at the same place.
const char* const CFFTSetupDlg::kSmoothingTexts[] = {"off",  "1/1",  "1/3",  "1/6",  "1/10",
                                                     "1/12", "1/24", "1/32", "other"};
// The position is the code kept in m_nAveraging, so reordering would change what stored settings
// mean.
const char* const CFFTSetupDlg::kAveragingTexts[] = {"Mean energy (default)", "Peak hold"};

namespace {
constexpr int kWeightingNames = 8;

// The message is sent, not posted, so the text need only live until the call returns and a
// temporary will do.
void AddString(CWnd& dlg, int id, const CString& text) {
    dlg.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
}
} // namespace

CFFTSetupDlg::CFFTSetupDlg(CWnd* pParent) : CDialog(IDD_FFT_SETUP, pParent), m_dOverlapPercent(0.0) {
    RegisterSettingsDialogTemplates();
}

void CFFTSetupDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FFTS_OVERLAP, m_dOverlapPercent);
    // The limit keeps m_dOverlap below 1, where successive blocks would no longer advance.
    DDV_MinMaxDouble(pDX, m_dOverlapPercent, 0.0, 99.9);
}

BOOL CFFTSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    int index = 0;
    // Powers of two from 2^4 to 2^24, 21 entries; 1024 gets index 6. A length outside the list
    // leaves nothing selected.
    for (int size = 16; size <= 16777216; size *= 2, ++index) {
        CString s;
        s.Format("%i", size);
        AddString(*this, IDC_FFTS_SIZE, s);
        if (size == m_settings.m_nFFTLength)
            SendDlgItemMessage(IDC_FFTS_SIZE, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    CFFTwindow windows;
    for (int kind = 0; kind < windows.getCount(); ++kind)
        AddString(*this, IDC_FFTS_WINDOW, windows.getName(kind));
    SendDlgItemMessage(IDC_FFTS_WINDOW, CB_SETCURSEL, static_cast<WPARAM>(m_settings.m_nWindow), 0);
    for (int kind = 0; kind < kWeightingNames; ++kind)
        AddString(*this, IDC_FFTS_WEIGHTING, GetWeightingName(kind));
    SendDlgItemMessage(IDC_FFTS_WEIGHTING, CB_SETCURSEL, static_cast<WPARAM>(m_settings.m_nWeighting), 0);
    for (size_t i = 0; i < std::size(kSmoothingValues); ++i) {
        AddString(*this, IDC_FFTS_SMOOTHING, kSmoothingTexts[i]);
        if (kSmoothingValues[i] == m_settings.m_nSmoothingBandsPerOctave)
            SendDlgItemMessage(IDC_FFTS_SMOOTHING, CB_SETCURSEL, i, 0);
    }
    SendDlgItemMessage(IDC_FFTS_AVERAGING, CB_RESETCONTENT, 0, 0);
    for (int code = 0; code < static_cast<int>(std::size(kAveragingTexts)); ++code) {
        AddString(*this, IDC_FFTS_AVERAGING, kAveragingTexts[code]);
        if (code == m_settings.m_nAveraging)
            SendDlgItemMessage(IDC_FFTS_AVERAGING, CB_SETCURSEL, static_cast<WPARAM>(code), 0);
    }
    // Written by hand because the base class has already copied the members to the controls. 0.5
    // shows as "50.0"; with one decimal, 0.6667 comes back from OK as 0.667.
    m_dOverlapPercent = m_settings.m_dOverlap * 100.0;
    CString overlap;
    overlap.Format("%.1f", m_dOverlapPercent);
    SetDlgItemText(IDC_FFTS_OVERLAP, overlap);
    return TRUE;
}

void CFFTSetupDlg::OnOK() {
    // A rejected overlap leaves the dialog open and m_settings untouched.
    if (!UpdateData(TRUE))
        return;
    const LRESULT size = SendDlgItemMessage(IDC_FFTS_SIZE, CB_GETCURSEL, 0, 0);
    // Without a selection the index is -1 and the old length stays. Otherwise the size is parsed
    // from the item's own text, at most 8 digits.
    if (size >= 0) {
        char text[32] = {};
        SendDlgItemMessage(IDC_FFTS_SIZE, CB_GETLBTEXT, static_cast<WPARAM>(size),
                           reinterpret_cast<LPARAM>(text));
        m_settings.m_nFFTLength = std::atoi(text);
    }
    m_settings.m_nWindow = static_cast<int>(SendDlgItemMessage(IDC_FFTS_WINDOW, CB_GETCURSEL, 0, 0));
    m_settings.m_nWeighting = static_cast<int>(SendDlgItemMessage(IDC_FFTS_WEIGHTING, CB_GETCURSEL, 0, 0));
    const LRESULT smoothing = SendDlgItemMessage(IDC_FFTS_SMOOTHING, CB_GETCURSEL, 0, 0);
    // Index 4 gives 10 bands per octave; with nothing selected the old value is kept.
    if (smoothing >= 0 && smoothing < static_cast<LRESULT>(std::size(kSmoothingValues)))
        m_settings.m_nSmoothingBandsPerOctave = kSmoothingValues[smoothing];
    m_settings.m_dOverlap = m_dOverlapPercent / 100.0;
    const LRESULT averaging = SendDlgItemMessage(IDC_FFTS_AVERAGING, CB_GETCURSEL, 0, 0);
    if (averaging >= 0)
        m_settings.m_nAveraging = static_cast<int>(averaging);
    // Closes directly, as the data exchange that CDialog::OnOK would run is already done.
    EndDialog(IDOK);
}

/*
 * Runs the station window between the operator, the sequencer and the digital lines. Operator
 * input passes from the controls through plain copies into the control block; results come back as
 * command codes in OnCommand, which update the lamps, the counters and the order's log. Starting
 * an order first proves its folder writable, then opens the start input, and only then enables the
 * station and tells the main window to measure. A timer refreshes the trigger and state texts
 * independently of the results.
 */
#include "production/windows/harvel_dsp_control_dlg.h"

#include <cmath>
#include <cstdio>

#include "common/controls/measurement_folders.h"
#include "common/debug_printf.h"
#include "common/file_helpers.h"
#include "common/no_timer_message.h"
#include "common/object_valid.h"
#include "common/registry_values.h"
#include "common/text_format.h"
#include "platform/framework/ddx.h"
#include "platform/framework/folder_browser.h"
#include "platform/framework/main_window.h"
#include "platform/system/clock.h"
#include "platform/system/control_messages.h"
#include "platform/system/message_box.h"
#include "production/harvel_dsp_evaluation.h"
#include "production/windows/harvel_debug_dlg.h"
#include "production/windows/harvel_templates.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Index 0 is Messung, 1 Resultat and 2 Start. The local lines arrays, m_nPortSel and m_nLineSel
// use the same order, so a change here must be made in all of them.
constexpr int kPortCombos[3] = {IDC_HV_MESSUNG_PORT, IDC_HV_RESULTAT_PORT, IDC_HV_START_PORT};
constexpr int kLineCombos[3] = {IDC_HV_MESSUNG_LINE, IDC_HV_RESULTAT_LINE, IDC_HV_START_LINE};

// An order number becomes a folder below the root: one that names another place is refused.
bool IsPlainFolderName(const CString& name) {
    // "4711" passes, while "a/b", "a\b" and ".." are refused. An empty name passes too, which is
    // why OnStart tests for that case before it calls this.
    return name.Find('/') < 0 && name.Find('\\') < 0 && name != "." && name != "..";
}

} // namespace

// WM_COMMAND has no entry here because the OnCommand override handles it.
BEGIN_MESSAGE_MAP(CHarvelDSPControlDlg, CDialog)
ON_WM_TIMER()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CHarvelDSPControlDlg::CHarvelDSPControlDlg() : CDialog(IDD_HARVEL_DSP_CONTROL, nullptr) {
    RegisterHarvelTemplates();
    m_nValid = OBJECT_VALID_MARK;
}

CHarvelDSPControlDlg::~CHarvelDSPControlDlg() {
    m_nValid = 0;
    m_hStationWindow = nullptr;
    // Covers a window that is destroyed without passing through OnClose or OnStopp.
    StartInput().close();
}

BOOL CHarvelDSPControlDlg::CreateStation() {
    return Create(IDD_HARVEL_DSP_CONTROL, nullptr);
}

// Returns a literal that the caller must not free. A code without a name here, such as 2, gives
// "undefined", so the status line has a text for every value.
const char* CHarvelDSPControlDlg::GetStateName(int state) {
    switch (state) {
    case 0:
        return "Reset";
    case 1:
        return "Idle";
    case 3:
        return "Measurement";
    case 4:
        return "Pulse 1";
    case 5:
        return "Pulse 2";
    case 10:
        return "Wait start";
    case 20:
        return "Measurement 1";
    case 21:
        return "Measurement 2";
    case 22:
        return "Measurm. 1 Ready";
    case 23:
        return "Measurm. 2 Ready";
    case 24:
        return "Pause";
    default:
        return "undefined";
    }
}

BOOL CHarvelDSPControlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_hStationWindow = GetSafeHwnd();
    HKEY key = nullptr;
    // On a first run the key does not exist, and the members then keep the values they already
    // have.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kRegistryKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegReadCString(key, "root path", &m_strRootPath, m_strRootPath);
        RegReadCString(key, "letzter Auftrag", &m_strLastOrder, m_strLastOrder);
        RegCloseKey(key);
    }
    // Has to come before OnDisplay below, which may copy this template entry to the three lines
    // and drive the outputs.
    m_Dravik[LINE_TEMPLATE].LoadRegistry();
    m_lampMessung.Attach(IDC_HV_LAMP_MESSUNG, this, kGreen, kBlack, kGrey, 2);
    m_lampResultat.Attach(IDC_HV_LAMP_RESULTAT, this, kGreen, kBlack, kGrey, 2);
    m_lampStart.Attach(IDC_HV_LAMP_START, this, kGrey, kBlack, kGrey, 2);
    m_strOrder = m_strLastOrder;
    SetDlgItemText(IDC_HV_ROOT_PATH, m_strRootPath);

    CHarvelDigitalLine* lines[3] = {&m_Station1.m_Messung, &m_Station1.m_Resultat, &m_Station1.m_Start};
    for (int i = 0; i < 3; ++i) {
        // The entries are added in rising order so that a combo's index is the port or line number
        // itself: index 2 shows "port2" and is stored as port 2 without conversion.
        for (int p = 0; p < 4; ++p) {
            CString text;
            text.Format("port%i", p);
            SendDlgItemMessage(kPortCombos[i], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
        }
        for (int l = 0; l < 8; ++l) {
            CString text;
            text.Format("line%i", l);
            SendDlgItemMessage(kLineCombos[i], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
        }
        m_nPortSel[i] = lines[i]->m_nPort;
        m_nLineSel[i] = lines[i]->m_nLine;
    }
    // The data exchange works on plain variables, while several settings in the control block are
    // atomics, so the dialog copies are seeded from the block here and written back by TakeFields.
    m_dDlgLevelThreshold = m_dLevelThreshold;
    m_dDlgPercThreshold = m_dPercThreshold1;
    m_nDlgSetup = m_nSetupTime;
    m_nDlgHold = m_nHoldTime;
    m_nDlgMeas1 = m_nMeasTime1;
    m_nDlgPause = m_nPause;
    m_nDlgMeas2 = m_nMeasTime2;
    m_bDlgGut = m_bImmerGut;
    m_bDlgSchlecht = m_bImmerSchlecht;
    m_bDlgInvert = m_bAusgangInvertiert;
    m_bDlgOhneNI = m_bOhneNIKarte;
    // Comes after the combos are filled, because an index can only be selected once its entry
    // exists.
    UpdateData(FALSE);
    OnDisplay();
    // Ticks every 100 ms. If no timer is available the window still opens, but the trigger text
    // and the check boxes that act at once are no longer followed.
    if (!SetTimer(kTimer, 100, nullptr))
        ShowNoTimerMessage(GetSafeHwnd());
    return TRUE;
}

void CHarvelDSPControlDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HV_ORDER, m_strOrder);
    DDX_Text(pDX, IDC_HV_LEVEL_THRESHOLD, m_dDlgLevelThreshold);
    DDX_Text(pDX, IDC_HV_PERC_THRESHOLD, m_dDlgPercThreshold);
    // Must directly follow the exchange of its own field, as the check refers to the control
    // exchanged last. The lower limit 0.0 is a valid entry with a meaning of its own, see
    // TakeFields.
    DDV_MinMaxDouble(pDX, m_dDlgPercThreshold, 0.0, 1.0);
    DDX_Text(pDX, IDC_HV_SETUP_TIME, m_nDlgSetup);
    DDX_Text(pDX, IDC_HV_HOLD_TIME, m_nDlgHold);
    DDX_Text(pDX, IDC_HV_MEAS_TIME1, m_nDlgMeas1);
    DDX_Text(pDX, IDC_HV_PAUSE, m_nDlgPause);
    DDX_Text(pDX, IDC_HV_MEAS_TIME2, m_nDlgMeas2);
    DDX_Check(pDX, IDC_HV_IMMER_GUT, m_bDlgGut);
    DDX_Check(pDX, IDC_HV_IMMER_SCHLECHT, m_bDlgSchlecht);
    DDX_Check(pDX, IDC_HV_INVERTIERT, m_bDlgInvert);
    DDX_Check(pDX, IDC_HV_AUSGANG_DIREKT, m_bAusgangDirekt);
    DDX_Check(pDX, IDC_HV_KEIN_AUSGANG, m_bKeinAusgang);
    DDX_Check(pDX, IDC_HV_OHNE_CSV, m_bOhneCSV);
    DDX_Check(pDX, IDC_HV_OHNE_NI, m_bDlgOhneNI);
    for (int i = 0; i < 3; ++i) {
        DDX_CBIndex(pDX, kPortCombos[i], m_nPortSel[i]);
        DDX_CBIndex(pDX, kLineCombos[i], m_nLineSel[i]);
    }
}

// Nothing reaches the control block unless UpdateData accepts every field, so a refused entry
// leaves the old settings complete. Callers must stop when this returns false.
bool CHarvelDSPControlDlg::TakeFields() {
    if (!UpdateData(TRUE))
        return false;
    BeginSettingsWrite();
    m_dLevelThreshold = m_dDlgLevelThreshold;
    m_dPercThreshold1 = m_dDlgPercThreshold;
    // The percentile threshold also picks the method: 0.2 selects METHOD_PERCENTILE, while 0
    // selects METHOD_LEVEL and so brings the dB threshold into use.
    m_nMethod = m_dDlgPercThreshold > 0.0 ? METHOD_PERCENTILE : METHOD_LEVEL;
    m_nSetupTime = m_nDlgSetup;
    m_nHoldTime = m_nDlgHold;
    m_nMeasTime1 = m_nDlgMeas1;
    m_nPause = m_nDlgPause;
    m_nMeasTime2 = m_nDlgMeas2;
    m_bImmerGut = m_bDlgGut;
    m_bImmerSchlecht = m_bDlgSchlecht;
    m_bAusgangInvertiert = m_bDlgInvert;
    m_bOhneNIKarte = m_bDlgOhneNI;
    CHarvelDigitalLine* lines[3] = {&m_Station1.m_Messung, &m_Station1.m_Resultat, &m_Station1.m_Start};
    for (int i = 0; i < 3; ++i) {
        // A combo without a selection gives -1, and the line then keeps its former port or line
        // number.
        if (m_nPortSel[i] >= 0)
            lines[i]->m_nPort = m_nPortSel[i];
        if (m_nLineSel[i] >= 0)
            lines[i]->m_nLine = m_nLineSel[i];
    }
    EndSettingsWrite(false);
    return true;
}

bool CHarvelDSPControlDlg::CheckProgram() {
    if (m_bOhneNIKarte.load())
        return true;
    const CDravikInterface& t = m_Dravik[LINE_TEMPLATE];
    if (t.ProgramExists())
        return true;
    CString text;
    text.Format("'%s' kann nicht gefunden werden.", static_cast<const char*>(t.m_strProgramPath));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Rebuilds the three line objects from the template on each call, so a port, line or output option
// taken from the fields applies at the next output. Values set directly on a line object, such as
// its bit value, have to be set after this call.
void CHarvelDSPControlDlg::SetupLines() {
    const CHarvelDigitalLine* lines[3] = {&m_Station1.m_Messung, &m_Station1.m_Resultat, &m_Station1.m_Start};
    for (int i = 0; i < 3; ++i) {
        CDravikInterface& d = m_Dravik[i];
        d.CopyFrom(m_Dravik[LINE_TEMPLATE]);
        // The line's own port and number go in after the template copy, which could otherwise
        // replace them.
        d.m_nPort = lines[i]->m_nPort;
        d.m_nLine = lines[i]->m_nLine;
        // The entries before LINE_START are the two outputs; the start line is an input, so the
        // output options do not concern it.
        if (i < LINE_START) {
            d.m_bSimpleBuiltIn = m_bAusgangDirekt;
            d.m_bOutputDisabled = m_bKeinAusgang;
        }
    }
}

void CHarvelDSPControlDlg::WriteRegistry() {
    HKEY key = nullptr;
    // Opens the key or creates it if absent. On failure the root path and last order stay in use
    // for this session but are not stored.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegWriteString(key, "root path", m_strRootPath);
    RegWriteString(key, "letzter Auftrag", m_strLastOrder);
    RegCloseKey(key);
}

void CHarvelDSPControlDlg::ShowOnOff(bool on) {
    // BM_SETSTATE changes only the pressed look and sends no click, so this cannot call OnAn or
    // OnAus again. The button that stays pressed shows the current state.
    SendDlgItemMessage(IDC_HV_AN, BM_SETSTATE, on ? 1 : 0, 0);
    SendDlgItemMessage(IDC_HV_AUS, BM_SETSTATE, on ? 0 : 1, 0);
}

void CHarvelDSPControlDlg::OnAn() {
    // A refused field or an absent I/O program leaves m_bEnabled as it was. In the second case the
    // field values have already been taken over.
    if (!TakeFields() || !CheckProgram())
        return;
    BeginSettingsWrite();
    m_bEnabled = 1;
    EndSettingsWrite();
    ShowOnOff(true);
}

void CHarvelDSPControlDlg::OnAus() {
    ShowOnOff(false);
    BeginSettingsWrite();
    m_bEnabled = 0;
    EndSettingsWrite();
    // Switching off also puts the measurement line back to 0 at once instead of waiting for the
    // next display command. The result line is not touched.
    if (!m_bOhneNIKarte.load()) {
        SetupLines();
        m_Station1.m_Messung.m_nLevel = 0;
        m_Dravik[LINE_MESSUNG].m_nBitValue = 0;
        m_Dravik[LINE_MESSUNG].PortSetBit();
    }
}

void CHarvelDSPControlDlg::OnStopp() {
    OnAus();
    // This is what sets Stopp apart from Aus, which leaves the start input open.
    m_Dravik[LINE_START].CloseInput();
}

void CHarvelDSPControlDlg::OnApply() {
    if (!TakeFields() || !CheckProgram())
        return;
    // Only flags the new settings; the station stays on or off as it was.
    m_bSettingsChanged = 1;
}

// Works in a fixed order: fields, order number, folder, counters, start input, enable,
// measurement. Each failed check returns before OnAn, so none of them can switch the station on.
void CHarvelDSPControlDlg::OnStart() {
    if (!TakeFields())
        return;
    {
        // Strings in the control block are exchanged under m_textLock, which is held just for the
        // assignment and never across a message box or file access.
        std::lock_guard<std::mutex> lock(m_textLock);
        m_strStartStamp = GetTimeStampNow();
    }
    m_Station1.m_nFileCounter = 0;
    m_Station2.m_nFileCounter = 0;
    if (m_strOrder.IsEmpty()) {
        AfxMessageBox("Es ist keine Fertigungsauftragsnummer eingegeben");
        return;
    }
    const CString folder = m_strRootPath + "/" + m_strOrder;
    CString unwritable;
    unwritable.Format("In das Verzeichnis '%s' kann nicht geschrieben werden\n",
                      static_cast<const char*>(folder));
    if (!IsPlainFolderName(m_strOrder)) {
        AfxMessageBox(unwritable);
        return;
    }
    CreateDirectoryRecursive(folder);
    bool written = false;
    // Writing a small file is the real test of the folder, and it also catches a directory that
    // could not be created, since the open then fails.
    if (FILE* f = std::fopen(folder + "/test.tmp", "w")) {
        written = std::fputs("OK", f) >= 0;
        // Buffered bytes may fail to reach the disk only at the close, so its result counts as
        // well. The close stands first in the expression so that it also runs after a failed
        // write.
        written = std::fclose(f) == 0 && written;
    }
    if (!written) {
        AfxMessageBox(unwritable);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_textLock);
        m_strMeasurementFolder = folder;
    }
    // Cleared first so that counts of the previous order cannot carry over. Load then needs the
    // folder, which is why it is set in between; an order started earlier goes on from its saved
    // counts.
    m_Counters.Clear();
    m_Counters.m_strFolder = folder;
    m_Counters.Load();
    m_strCSVFolder = folder;
    m_strCSVFileName = m_strOrder + ".csv";
    // With root "D:/data" and order "4711" the log is "D:/data/4711/4711.csv". A non-empty path
    // also tells UpdateCounters that an order has been started.
    m_strCSVPath = m_strCSVFolder + "/" + m_strCSVFileName;
    m_strLastOrder = m_strOrder;
    WriteRegistry();

    SetupLines();
    // The station is switched off while its start input is closed and opened again.
    OnAus();
    CDravikInterface& start = m_Dravik[LINE_START];
    start.CloseInput();
    // Both SetupLines and OnAus may refill this line from the template, so the flag is set after
    // them, and before OpenInput, which is to use it.
    start.m_bBuiltIn = 1;
    start.OpenInput();
    if (!start.m_input.isOpen()) {
        AfxMessageBox("Der Eingangsport kann nicht geöffnet werden\n");
        return;
    }
    OnAn();
    // SendMessage returns only when the main window has handled the command, so this window is
    // raised after that work and not during it.
    if (CWnd* frame = AfxGetMainWnd())
        frame->SendMessage(WM_COMMAND, kStartMeasurement, 0);
    Sleep(100);
    BringWindowToTop();
}

void CHarvelDSPControlDlg::OnPfad() {
    const CString folder = BrowseForFolder("Pfad", m_strRootPath, BIF_RETURNONLYFSDIRS);
    // An empty result means the choice was cancelled. A new root applies from the next OnStart;
    // the folder and log of the current order stay as they are.
    if (folder.IsEmpty())
        return;
    m_strRootPath = folder;
    SetDlgItemText(IDC_HV_ROOT_PATH, m_strRootPath);
    WriteRegistry();
}

void CHarvelDSPControlDlg::OnDebug() {
    CHarvelDebugDlg dlg(this);
    {
        // The lock ends before DoModal, since the dialog stays open as long as the user likes and
        // would block everyone else who needs the strings.
        std::lock_guard<std::mutex> lock(m_textLock);
        dlg.m_strFile = m_strDebugFile;
    }
    dlg.m_bEnable = m_bDebugInput;
    dlg.m_bLogger = m_bWaveLogger;
    // The dialog works on its own copies, so leaving it with Cancel changes nothing in the control
    // block.
    if (dlg.DoModal() != IDOK)
        return;
    {
        std::lock_guard<std::mutex> lock(m_textLock);
        m_strDebugFile = dlg.m_strFile;
    }
    m_bDebugInput = dlg.m_bEnable;
    m_bWaveLogger = dlg.m_bLogger;
}

void CHarvelDSPControlDlg::OnReset() {
    // UpdateCounters does more than redraw: after an order has been started, a reset also adds a
    // line to its log, unless "ohne CSV" is checked.
    m_Counters.Clear();
    UpdateCounters();
}

void CHarvelDSPControlDlg::OnDisplay() {
    // Both levels are read once, so that the lamp and the output line of one call show the same
    // value even if the sequencer changes it meanwhile.
    const int measurement = m_Station1.m_Messung.m_nLevel;
    const int result = m_Station1.m_Resultat.m_nLevel;
    m_lampMessung.SetColor(kBlack, measurement == 1 ? kRed : kGreen);
    m_lampResultat.SetColor(kBlack, result == 1 ? kRed : kGreen);
    if (CWnd* lamp = GetDlgItem(IDC_HV_LAMP_MESSUNG))
        lamp->Invalidate();
    if (CWnd* lamp = GetDlgItem(IDC_HV_LAMP_RESULTAT))
        lamp->Invalidate();
    CString text;
    // The level is kept as a linear ratio and shown in dB: 0.1 gives 20 * log10(0.1), shown as
    // "-20.0dB". The percentile is shown as it is, with three decimals.
    if (m_nMethod.load() == METHOD_PERCENTILE)
        text.Format("%.3f", m_Station1.m_dLastPercentile.load());
    else
        text.Format("%.1fdB", 20.0 * std::log10(m_Station1.m_dLastLevel.load()));
    SetDlgItemText(IDC_HV_VALUE, text);
    if (!m_bOhneNIKarte.load()) {
        SetupLines();
        // Set after SetupLines, which has just refilled the line objects from the template.
        m_Dravik[LINE_MESSUNG].m_nBitValue = measurement;
        m_Dravik[LINE_MESSUNG].PortSetBit();
        m_Dravik[LINE_RESULTAT].m_nBitValue = result;
        m_Dravik[LINE_RESULTAT].PortSetBit();
    }
}

void CHarvelDSPControlDlg::AppendCsvLine() {
    FILE* f = std::fopen(m_strCSVPath, "a");
    if (!f)
        return; // a log that cannot be opened is skipped
    const bool percentile = m_nMethod.load() == METHOD_PERCENTILE;
    const double threshold = percentile ? m_dPercThreshold1.load() : m_dLevelThreshold.load();
    const double value =
        percentile ? m_Station1.m_dLastPercentile.load() : 20.0 * std::log10(m_Station1.m_dLastLevel.load());
    // Columns 3, 5, 7 and 9 are constant zeros that keep the line at nine columns. For the third
    // device, one defect so far, threshold -40 and level 0.1, the line reads "3; -40.0; 0.0;
    // -20.0; 0.0; 1; 0; 0; 0".
    std::fprintf(f, "%i; %.1f; %.1f; %.1f; %.1f; %i; %i; %i; %i\n", m_Counters.m_nTotalDUT, threshold, 0.0,
                 value, 0.0, m_Counters.m_nSt1Defect, 0, m_Counters.m_nSt1AckMissing, 0);
    std::fclose(f);
}

void CHarvelDSPControlDlg::UpdateCounters() {
    CString text;
    // Shows total and defect: three devices with one defect give "3/1".
    text.Format("%i/%i", m_Counters.m_nTotalDUT, m_Counters.m_nSt1Defect);
    SetDlgItemText(IDC_HV_COUNTS, text);
    text.Format("%i", m_Counters.m_nSt1AckMissing);
    SetDlgItemText(IDC_HV_TIMEOUTS, text);
    text.Format("Status: %s", GetStateName(m_Station1.m_nState));
    SetDlgItemText(IDC_HV_STATUS, text);
    // "ohne CSV" holds back the saved counters as well as the log line.
    if (m_bOhneCSV)
        return;
    if (!m_Counters.m_strFolder.IsEmpty())
        m_Counters.Save();
    if (!m_strCSVPath.IsEmpty())
        AppendCsvLine();
}

BOOL CHarvelDSPControlDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Button clicks and the sequencer's commands both arrive here and are told apart by the id in
    // the low word alone, so the CMD_ codes and the control ids must not overlap.
    switch (LOWORD(wParam)) {
    case IDC_HV_START:
        OnStart();
        return TRUE;
    case IDC_HV_STOPP:
        OnStopp();
        return TRUE;
    case IDC_HV_AN:
        OnAn();
        return TRUE;
    case IDC_HV_AUS:
        OnAus();
        return TRUE;
    case IDC_HV_APPLY:
        OnApply();
        return TRUE;
    case IDC_HV_PFAD:
        OnPfad();
        return TRUE;
    case IDC_HV_DEBUG:
        OnDebug();
        return TRUE;
    case IDC_HV_RESET:
        OnReset();
        return TRUE;
    case CHarvelDSPevaluation::CMD_DISPLAY:
        OnDisplay();
        return TRUE;
    case CHarvelDSPevaluation::CMD_DEFECT_ST1:
        DebugTrace("MSGbadDeviceDetected_ST1()\n");
        ++m_Counters.m_nTotalDUT;
        ++m_Counters.m_nSt1Defect;
        UpdateCounters();
        return TRUE;
    case CHarvelDSPevaluation::CMD_OK_ST1:
        DebugTrace("MSGgoodDeviceDetected_ST1()\n");
        ++m_Counters.m_nTotalDUT;
        ++m_Counters.m_nSt1OK;
        UpdateCounters();
        return TRUE;
    case CHarvelDSPevaluation::CMD_TIMEOUT_ST1:
        DebugTrace("MSGackTimeout_ST1()\n");
        // A missing acknowledgement counts as a device too, so each of the three results raises
        // the total by one.
        ++m_Counters.m_nTotalDUT;
        ++m_Counters.m_nSt1AckMissing;
        UpdateCounters();
        return TRUE;
    case CHarvelDSPevaluation::CMD_DEFECT_ST2:
    case CHarvelDSPevaluation::CMD_OK_ST2:
    case CHarvelDSPevaluation::CMD_TIMEOUT_ST2:
        return TRUE; // station 2's results are posted but not counted
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CHarvelDSPControlDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    const CNIdeviceControlInput& input = StartInput();
    CString text;
    // Grey stays in force for a closed device and for a trigger that is off.
    COLORREF colour = kGrey;
    if (!input.isOpen()) {
        text = "Device Closed";
    } else {
        switch (input.m_nTriggerState.load()) {
        case CNIdeviceControlInput::TRIGGER_ARMED:
        case CNIdeviceControlInput::TRIGGER_WAIT_LOW:
        case CNIdeviceControlInput::TRIGGER_WAIT_RISE:
            text = "suche Puls";
            colour = kBlue;
            break;
        case CNIdeviceControlInput::TRIGGER_DETECTED:
            text.Format("Puls erkannt %i ms", input.m_nPulseLength.load());
            colour = kRed;
            break;
        case CNIdeviceControlInput::TRIGGER_TIMEOUT:
            text = "timeout";
            colour = kMagenta;
            break;
        default:
            text = "Trigger aus";
            break;
        }
    }
    SetDlgItemText(IDC_HV_TRIGGER, text);
    m_lampStart.SetColor(kBlack, colour);
    if (CWnd* lamp = GetDlgItem(IDC_HV_LAMP_START))
        lamp->Invalidate();
    text.Format("Status: %s", GetStateName(m_Station1.m_nState));
    SetDlgItemText(IDC_HV_STATUS, text);
    // The forced results and the inversion act without applying the settings.
    m_bImmerSchlecht = IsDlgButtonChecked(IDC_HV_IMMER_SCHLECHT) ? 1 : 0;
    // Read from the controls, because the m_bDlg copies change only when the fields are taken.
    m_bImmerGut = IsDlgButtonChecked(IDC_HV_IMMER_GUT) ? 1 : 0;
    m_bAusgangInvertiert = IsDlgButtonChecked(IDC_HV_INVERTIERT) ? 1 : 0;
}

void CHarvelDSPControlDlg::OnClose() {
    // The order matters: OnAus still needs the buttons and the lines, so it runs while the window
    // exists. The valid mark, the timer and the window handle are then withdrawn before the window
    // is destroyed.
    m_Dravik[LINE_START].CloseInput();
    OnAus();
    m_nValid = 0;
    KillTimer(kTimer);
    m_hStationWindow = nullptr;
    DestroyWindow();
}

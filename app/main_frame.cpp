#include "app/main_frame.h"

#include "building/impact_sound_test_dlg.h"

#include "app/front_panel_dlg.h"
#include "app/tool_bar_pictures.h"
#include "production/windows/harvel_dsp_control_dlg.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>

#include "app/socket_rx_handler.h"
#include "audio/audio_file_info.h"
#include "audio/spl_range_settings.h"
#include "audio/wavread.h"
#include "common/file_helpers.h"
#include "common/path_helpers.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "dsp/fractional_octave.h"
#include "dsp/time_weighting_labels.h"
#include "dsp/weighting_power.h"
#include "engine/engine_instance.h"
#include "engine/harvel_station_owner.h"
#include "engine/sound_in.h"
#include "platform/framework/drop_files.h"
#include "platform/framework/tool_tips.h"
#include "platform/system/message_box.h"
#include "platform/system/registry.h"
#include "remote/lan_client.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_CBN_SELENDOK(40004, OnWeightingSelected)
ON_CBN_SELENDOK(40005, OnFFTSizeSelected)
ON_CBN_SELENDOK(40007, OnSpeedSelected)
ON_CBN_SELENDOK(40008, OnRangeSelected)
ON_COMMAND(kImpactSoundTestCommand, OnImpactSoundTest)
ON_MESSAGE(WM_DROPFILES, OnDropFiles)
ON_MESSAGE(kHelpPromptAddress, OnHelpPromptAddr)
ON_MESSAGE(WM_LAN_EXIT_CLOSE, OnLANExitClose)
ON_MESSAGE(WM_LAN_HIDE, OnLANHide)
END_MESSAGE_MAP()

namespace {

constexpr UINT kMainBarEnd116[] = {33039, 33042, 33045, 0, 33040, 33041};
constexpr UINT kMainBarEnd123[] = {33039, 33042, 0, 33045, 33040, 33041};
constexpr UINT kMainBarStart[] = {57600, 57601, 57603, 0, 57634, 57607, 57664, 0,     33029, 33030,
                                  33031, 0,     33240, 0, 33046, 33044, 33032, 0,     33033, 33036,
                                  33034, 33035, 33037, 0, 33043, 0,     33038, 32812, 0};

// UTF-8 to the wide characters of a wide tool-tip request; a broken sequence gives U+FFFD.
std::wstring Utf8ToWide(const CString& text) {
    std::wstring out;
    const std::string& s = text.str();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + static_cast<size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) {
            out.push_back(L'\uFFFD');
            ++i;
            continue;
        }
        uint32_t cp = n == 0 ? c : c & (0x3F >> n);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            ok = ok && (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(ok ? static_cast<wchar_t>(cp) : L'\uFFFD');
        i += ok ? static_cast<size_t>(n) + 1 : 1;
    }
    return out;
}

constexpr int kSpeedCodes[] = {1, 2, 3, 6, 7, 4};
constexpr int kSmallestFFTSize = 64;

constexpr UINT kTimerSetupStart = 712;
constexpr UINT kTimerViewCommand = 714;

} // namespace

std::vector<UINT> CMainFrame::ToolBarButtons(UINT id) {
    switch (id) {
    case 116:
    case 123: {
        std::vector<UINT> b(std::begin(kMainBarStart), std::end(kMainBarStart));
        if (id == 116)
            b.insert(b.end(), std::begin(kMainBarEnd116), std::end(kMainBarEnd116));
        else
            b.insert(b.end(), std::begin(kMainBarEnd123), std::end(kMainBarEnd123));
        return b;
    }
    case 127:
        return {33044, 32925, 32987, 32812, 0, 33156, 33095};
    case 117:
        return {32846, 32938, 32880, 32940, 32879, 32936, 32941, 32937,
                32953, 0,     32826, 32948, 0,     32987, 32984};
    case 118:
        return {33007, 33008, 33009, 33010, 33011};
    case 102:
        return {32962, 32963};
    case 124:
        return {32964};
    case 125:
        return {33074, 33073, 0, 33075, 33076, 0, 33087, 33077, 33080};
    case 126:
        return {33074, 33073, 0, 33075, 0, 33076, 0, 33087, 33077, 33080};
    case 119:
        return {32971, 32970};
    default:
        return {};
    }
}

std::vector<UINT> CMainFrame::StatusPanes(int guiMode) {
    if (guiMode == 1)
        return {ID_SEPARATOR, 40004, 40007, 40008};
    return {ID_SEPARATOR, 40000, 40005, 40000, 40004, 40006, 40007, 40008};
}

CMainFrame::CMainFrame() : m_impactSoundTest(std::make_unique<CImpactSoundTestDlg>()) {}

CMainFrame::~CMainFrame() {
    if (CSoundIn* engine = GetSoundIn(); engine && engine->m_App.m_pMainWnd == this)
        engine->m_App.m_pMainWnd = nullptr;
    if (m_frontPanel && m_frontPanel->GetSafeHwnd())
        m_frontPanel->DestroyWindow();
    if (m_impactSoundTestWindow && m_impactSoundTestWindow->GetSafeHwnd())
        m_impactSoundTestWindow->DestroyWindow();
    if (m_harvelStation) {
        // The engine may still be capturing: the window goes only once no block can reach it.
        if (CSoundIn* engine = GetSoundIn())
            ReleaseHarvelStationOwner(*engine, m_harvelStation.get());
        if (m_harvelStation->GetSafeHwnd())
            m_harvelStation->DestroyWindow();
    }
}

BOOL CMainFrame::ShowImpactSoundTest() {
    if (!m_impactSoundTestWindow || !m_impactSoundTestWindow->GetSafeHwnd()) {
        auto window = std::make_unique<CImpactSoundTestDlg>();
        if (!window->Create(IDD_IMPACT_SOUND_TEST, nullptr))
            return FALSE;
        m_impactSoundTestWindow = std::move(window);
    }
    m_impactSoundTestWindow->ShowWindow(SW_SHOW);
    m_impactSoundTestWindow->SetForegroundWindow();
    return TRUE;
}

void CMainFrame::OnImpactSoundTest() {
    ShowImpactSoundTest();
}

bool CMainFrame::HarvelStationInUse() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, CHarvelDSPControlDlg::kRegistryKey, 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool CMainFrame::CreateHarvelStation() {
    if (!HarvelStationInUse())
        return false;
    auto station = std::make_unique<CHarvelDSPControlDlg>();
    if (!station->CreateStation())
        return false;
    m_harvelStation = std::move(station);
    // Only a window that was made owns the evaluators: the engine must never reach a freed one.
    if (CSoundIn* engine = GetSoundIn())
        for (int i = 0; i < CSoundIn::kChannels; ++i)
            engine->m_HarvelDSPevaluation[i].m_settings.m_pOwner = m_harvelStation.get();
    m_pFrontPanel = m_harvelStation.get();
    if (m_pFrontPanelLayout && m_pFrontPanelLayout->left >= 0) {
        CRect r;
        m_pFrontPanel->GetWindowRect(&r);
        m_pFrontPanel->MoveWindow(m_pFrontPanelLayout->left, m_pFrontPanelLayout->top, r.Width(), r.Height());
    }
    m_pFrontPanel->ShowWindow(SW_SHOW);
    return true;
}

void CMainFrame::CreateFrontPanel() {
    auto panel = std::make_unique<CFrontPanelDlg>();
    panel->m_bCalibratedDevice = m_bCalibratedDevice;
    if (!panel->CreatePanel())
        return;
    m_frontPanel = std::move(panel);
    m_pFrontPanel = m_frontPanel.get();
    m_pFrontPanel->ShowWindow(SW_HIDE);
    m_pFrontPanel->SetForegroundWindow();
    if (m_pFrontPanelLayout && m_pFrontPanelLayout->left >= 0) {
        CRect r;
        m_pFrontPanel->GetWindowRect(&r);
        m_pFrontPanel->MoveWindow(m_pFrontPanelLayout->left, m_pFrontPanelLayout->top, r.Width(), r.Height());
    }
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (!CreateHarvelStation())
        CreateFrontPanel();
    DragAcceptFiles(GetSafeHwnd(), TRUE);
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    const int simple = m_guiMode == 1;
    if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, 59393))
        return -1;
    // The strings of the panes' ids give the panes their widths (in the bar's font).
    const struct {
        UINT id;
        const char* width;
    } widths[] = {{40000, "_44200"},    {40004, "ITU_ARM "},
                  {40005, "__9999999"}, {40006, "Blackman-Harris  "},
                  {40007, "CCIR     "}, {40008, "000-000dB    "}};
    for (const auto& w : widths)
        RegisterStringResource(w.id, w.width);
    std::vector<UINT> panes = StatusPanes(simple ? 1 : 0);
    if (!m_statusBar.SetIndicators(panes.data(), static_cast<int>(panes.size())))
        return -1;
    CreateStatusCombo();
    UINT mainId = simple ? 127 : (GetDefaultLanguageCode() == 1 ? 123 : 116);
    struct Bar {
        CToolBar* bar;
        UINT id;
    } bars[] = {
        {&m_barMain, mainId}, {&m_barImpulse, 117}, {&m_barOverlay, 118}, {&m_barLevel, simple ? 126u : 125u},
        {&m_barChannel, 102}, {&m_barStipa, 124},   {&m_barOptions, 119}};
    for (const Bar& b : bars) {
        if (!b.bar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, 59392))
            return -1;
        std::vector<UINT> buttons = ToolBarButtons(b.id);
        if (!b.bar->SetButtons(buttons.data(), static_cast<int>(buttons.size())))
            return -1;
        SetMainToolBarPictures(*b.bar);
    }
    // Button 0 of the options bar gives its place to the smoothing box; the names other than the first
    // and the last are the smoothing widths' own.
    if (!m_barOptions.CreateCombo(&m_barOptions.m_combo1, 0, kSmoothingBoxId, 50, 130))
        return -1;
    m_barOptions.m_nNotifyMsg = kSmoothingBoxMessage;
    for (int i = 0; i < OctaveFractionCount; ++i) {
        const CString name = i == 0                         ? GetLangString(1000028)
                             : i == OctaveFractionCount - 1 ? GetLangString(1000181)
                                                            : CString(OctaveFractionNames[i]);
        m_barOptions.m_combo1.AddString(name);
    }
    m_barOptions.m_combo1.SetCurSel(1);
    EnableDocking(CBRS_ALIGN_ANY);
    for (CToolBar* b :
         {&m_barMain, &m_barImpulse, Options(), &m_barChannel, &m_barStipa, &m_barOverlay, &m_barLevel})
        DockControlBar(b);
    DockControlBar(&m_statusBar, AFX_IDW_DOCKBAR_BOTTOM);
    ShowControlBar(&m_barLevel, FALSE, FALSE);
    if (simple) {
        ShowControlBar(&m_barLevel, TRUE, FALSE);
        HideFullInterfaceBars();
    }
    RecalcLayout();
    ArrangeSimpleBars();
    m_barImpulse.GetWindowRect(&m_rectImpulseBar);
    ArrangeBars();
    CToolBar* table[6] = {&m_barMain,    &m_barImpulse, &m_barOverlay,
                          &m_barChannel, &m_barStipa,   &m_barOptions};
    const char* names[6] = {"Main", "Impulse", "Overlay", "Channel", "STIPA", "Options1"};
    for (int i = 0; i < 6; ++i) {
        m_barTable[i] = table[i];
        m_barNames[i] = names[i];
    }
    m_barCount = 6;
    return 0;
}

void CMainFrame::HideFullInterfaceBars() {
    for (CToolBar* b : {&m_barImpulse, &m_barStipa, Options(), &m_barOverlay, &m_barChannel})
        if (b->GetSafeHwnd())
            ShowControlBar(b, FALSE, FALSE);
}

void CMainFrame::ArrangeSimpleBars() {
    if (m_guiMode != 1)
        return;
    m_barLevel.GetWindowRect(&m_rectLevelBar);
    DockControlBar(&m_barLevel, AFX_IDW_DOCKBAR_TOP, &m_rectLevelBar);
    CRect main;
    m_barMain.GetWindowRect(&main);
    CRect r(m_rectLevelBar.right + 2, m_rectLevelBar.top, m_rectLevelBar.right + 2 + main.Width(),
            m_rectLevelBar.bottom);
    DockControlBar(&m_barMain, AFX_IDW_DOCKBAR_TOP, &r);
}

void CMainFrame::ArrangeBars() {
    if (m_guiMode == 1)
        return;
    DockControlBar(&m_barImpulse, AFX_IDW_DOCKBAR_TOP, &m_rectImpulseBar);
    CRect previous = m_rectImpulseBar;
    for (CToolBar* b : {&m_barLevel, &m_barStipa, Options(), &m_barChannel, &m_barOverlay}) {
        if (!b->GetSafeHwnd() || !b->IsWindowVisible())
            continue;
        CRect own;
        b->GetWindowRect(&own);
        CRect r(previous.right, previous.top, previous.right + own.Width(), previous.top + own.Height());
        DockControlBar(b, AFX_IDW_DOCKBAR_TOP, &r);
        previous = r;
    }
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerSetupStart) {
        PostMessage(WM_COMMAND, 33089);
        KillTimer(kTimerSetupStart);
    } else if (nIDEvent == kTimerViewCommand) {
        PostMessage(WM_COMMAND, 33090);
        KillTimer(kTimerViewCommand);
    } else {
        CMDIFrameWnd::OnTimer(nIDEvent);
    }
}

void CMainFrame::OnClose() {
    // A slave closes when its master released it: by the pipe server's exit or the LAN exit command.
    const bool released = (m_pSlaveReleased && *m_pSlaveReleased) || LANClosingAllowed();
    if (m_isSlave && !released) {
        AfxMessageBox("Sie können dieses Programm nicht direkt schliessen. Bitte beenden Sie hierfür das "
                      "Hauptprogramm\n",
                      MB_ICONEXCLAMATION);
        return;
    }
    // A master of a two-unit chain closes its slave too (read before the frame goes).
    const bool releaseSlave = !m_isSlave && m_pNerixChannels && *m_pNerixChannels == 2;
    // The network receiver takes no more of the peer's signal, and an input plug-in that is loaded is
    // told that the program ends.
    if (CSoundIn* engine = GetSoundIn()) {
        if (engine->m_bLANReceiverEnabled) {
            engine->m_bLANReceiverEnabled = 0;
            engine->m_SocketRX.stop();
        }
        CInputDLL& plugin = engine->m_InputDLL;
        if (plugin.isLoaded() && plugin.DLL_input_shutdown)
            plugin.DLL_input_shutdown();
    }
    CMDIFrameWnd::OnClose();
    if (releaseSlave)
        cmdLAN_exit(1);
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    CMDIFrameWnd::OnSize(nType, cx, cy);
    if (m_guiMode == 1 && m_barLevel.GetSafeHwnd()) {
        ShowControlBar(&m_barLevel, TRUE, FALSE);
        HideFullInterfaceBars();
    }
    // The boxes follow their panes.
    for (CStatusBarCombo* combo : {&m_comboWeighting, &m_comboFFTSize, &m_comboSpeed, &m_comboRange})
        if (combo->GetSafeHwnd())
            RepositionInStatusPane(combo);
}

void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const {
    // The capsule correction is greyed without its file: the prompt says which file it waits for.
    if (nID == 33250 && !FileExistsLong(CSndView::GRAS40HLCorrectionFile())) {
        CSoundIn* engine = GetSoundIn();
        if (!engine || !engine->m_MicCorrectionGRAS40HL[0].hasResponse()) {
            rMessage = CSndView::GRAS40HLMissingPrompt();
            return;
        }
    }
    CString text = LoadLangResourceString(nID, 0);
    if (text.IsEmpty()) {
        CMDIFrameWnd::GetMessageString(nID, rMessage);
        return;
    }
    int nl = text.Find('\n');
    rMessage = nl < 0 ? text : text.Left(nl);
}

void CMainFrame::CreateStatusCombo() {
    const DWORD style = CBS_DROPDOWNLIST | WS_VISIBLE | WS_BORDER;
    if (!m_comboWeighting.GetSafeHwnd() && m_comboWeighting.CreateInPane(&m_statusBar, 40004, style))
        for (int kind = 0; kind < 8; ++kind)
            m_comboWeighting.AddString(GetWeightingName(kind));
    if (m_guiMode != 1 && !m_comboFFTSize.GetSafeHwnd() &&
        m_comboFFTSize.CreateInPane(&m_statusBar, 40005, style))
        for (int n = kSmallestFFTSize; n <= CSoundIn::kMaxFFTSize; n *= 2) {
            CString text;
            text.Format("%i", n);
            m_comboFFTSize.AddString(text);
        }
    if (!m_comboSpeed.GetSafeHwnd() && m_comboSpeed.CreateInPane(&m_statusBar, 40007, style))
        for (int code : kSpeedCodes)
            m_comboSpeed.AddString(GetTimeWeightingName(code));
    if (!m_comboRange.GetSafeHwnd() && m_comboRange.CreateInPane(&m_statusBar, 40008, style))
        FillRangeCombo();
}

void CMainFrame::FillRangeCombo() {
    if (!m_comboRange.GetSafeHwnd())
        return;
    m_comboRange.ResetContent();
    CSoundIn* engine = GetSoundIn();
    CSPL_Range_settings* ranges = engine ? engine->m_App.m_pRangeSettings : nullptr;
    if (!ranges)
        return;
    for (int r = 0; r < ranges->m_nRanges; ++r)
        m_comboRange.AddString(ranges->getRangeText(r, engine->m_nSampleRate));
    m_comboRange.SetCurSel(ranges->m_nCurrentRange);
    ranges->m_dSampleRate = static_cast<double>(engine->m_nSampleRate);
}

void CMainFrame::OnRangeSelected() {
    const int index = m_comboRange.GetCurSel();
    if (index < 0 || !m_selectRange || !MDIGetActive() || !MDIGetActive()->GetActiveDocument())
        return;
    m_selectRange(index);
}

namespace {

// A change of the block layout: a running engine is closed first when its close-before-change switch is
// set and opened and started again afterwards; then the views are asked to update and redraw.
template <typename Change> void ChangeEngineLayout(CSoundIn& engine, Change change) {
    const bool running = engine.IsRunning();
    const bool close = engine.m_bCloseBeforeChange != 0;
    if (close)
        engine.Close();
    const bool stored = change();
    if (close && running) {
        if (engine.Open() == 0)
            engine.Start();
    }
    if (stored) {
        engine.m_nViewUpdateRequest = 1;
        engine.m_bRedraw = 1;
    }
}

} // namespace

void CMainFrame::OnWeightingSelected() {
    CSoundIn* engine = GetSoundIn();
    const int index = m_comboWeighting.GetCurSel();
    if (!engine || index < 0 || index == engine->m_nWeightType)
        return;
    ChangeEngineLayout(*engine, [&] {
        engine->m_nWeightType = index;
        return true;
    });
}

void CMainFrame::OnFFTSizeSelected() {
    CSoundIn* engine = GetSoundIn();
    const int index = m_comboFFTSize.GetCurSel();
    if (!engine || index < 0)
        return;
    CString text;
    m_comboFFTSize.GetLBText(index, text);
    const int size = atoi(text);
    if (size <= 0 || size == engine->fft_size)
        return;
    // A closed engine prepares its buffers for the new size when it opens; an engine left open takes
    // only a size its buffers hold (under its FFT-size lock), else the box goes back to the size in use.
    ChangeEngineLayout(*engine, [&] {
        if (!engine->IsOpen()) {
            engine->fft_size = size;
            return true;
        }
        if (engine->SetFFTSize(size))
            return true;
        SelectFFTSize(engine->fft_size);
        return false;
    });
}

void CMainFrame::SelectFFTSize(int size) {
    CString text;
    text.Format("%i", size);
    m_comboFFTSize.SetCurSel(m_comboFFTSize.FindStringExact(-1, text));
}

void CMainFrame::OnSpeedSelected() {
    const int index = m_comboSpeed.GetCurSel();
    if (index < 0 || index >= static_cast<int>(std::size(kSpeedCodes)))
        return;
    CMDIChildWnd* active = MDIGetActive();
    CSndDoc* doc = active ? dynamic_cast<CSndDoc*>(active->GetActiveDocument()) : nullptr;
    if (!doc)
        return;
    for (CViewSettings* record : doc->viewSettings)
        if (record && record->ownerView)
            record->timeWeighting = kSpeedCodes[index];
}

LRESULT CMainFrame::OnLANExitClose(WPARAM, LPARAM lParam) {
    CloseForLANExit(reinterpret_cast<CSoundIn*>(lParam), this);
    return 1;
}

LRESULT CMainFrame::OnLANHide(WPARAM, LPARAM) {
    ShowWindow(SW_HIDE);
    return 1;
}

LRESULT CMainFrame::OnHelpPromptAddr(WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>(&m_dwPromptContext);
}

LRESULT CMainFrame::OnDropFiles(WPARAM wParam, LPARAM) {
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    POINT point{0, 0};
    DragQueryPoint(drop, &point);
    ClientToScreen(&point);
    std::vector<CString> files;
    std::vector<CAudioFileInfo> infos;
    for (UINT i = 0; i < count; ++i) {
        char path[4096] = {};
        DragQueryFile(drop, i, path, sizeof path);
        CAudioFileHeader header;
        CAudioFileInfo info;
        CString text;
        if (ReadAudioFileHeader(path, header) <= 0 || ReadAudioFileInfoWithScales(path, info) <= 0 ||
            !(info.m_sampleRate > 0)) {
            text.Format(GetLangString(1000274), ".wav");
            AfxMessageBox(text, MB_ICONINFORMATION);
            DragFinish(drop);
            return 0;
        }
        if (static_cast<double>(info.m_frames) / info.m_sampleRate > kLongestDroppedFile) {
            text.Format(GetLangString(1000275), kLongestDroppedFile); // "%.0f" takes a double
            AfxMessageBox(text);
            DragFinish(drop);
            return 0;
        }
        files.push_back(path);
        infos.push_back(info);
    }
    CMDIChildWnd* active = MDIGetActive();
    CSndDoc* doc = active ? dynamic_cast<CSndDoc*>(active->GetActiveDocument()) : nullptr;
    CSoundIn* engine = GetSoundIn();
    if (doc && !files.empty()) {
        doc->createViews(static_cast<int>(files.size()), TRUE);
        // No view draws while the files go in.
        if (engine)
            engine->m_bDisplayUpdate = 0;
        CView* underPoint = nullptr;
        for (int v = 0; v < doc->GetViewCount(); ++v) {
            CView* view = doc->findView(v);
            CRect r;
            view->GetWindowRect(&r);
            if (!underPoint && ::PtInRect(&r, point))
                underPoint = view;
        }
        for (size_t i = 0; i < files.size(); ++i) {
            CView* target = files.size() == 1 ? (underPoint ? underPoint : doc->findView(0))
                                              : doc->findView(static_cast<int>(i));
            CSndView* view = dynamic_cast<CSndView*>(target);
            if (!view)
                continue;
            const CAudioFileInfo& info = infos[i];
            const double seconds = static_cast<double>(info.m_frames) / info.m_sampleRate;
            int count = 0; // the whole file
            if (seconds > 3.0) {
                CString question;
                question.Format("Die Impulsantwort hat eine Länge von %.1fs. Die Berechnungen werden sehr "
                                "rechenintensiv. Möchten Sie die Impulsantwort zeitlich begrenzen?",
                                seconds);
                if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                    CCalibrationRefLevelDlg length(this);
                    length.m_strCaption = "Länge";
                    length.m_strLabel = "Länge";
                    length.m_strUnit = "s";
                    length.m_dMinimum = 0.01;
                    length.m_dMaximum = seconds;
                    length.m_dValue = 1.0;
                    if (length.DoModal() == IDOK)
                        count = static_cast<int>(length.m_dValue * info.m_sampleRate);
                }
            }
            const int loaded = view->LoadImpulseFile(files[i], 0, count);
            view->m_strName = GetFileTitle(files[i]);
            if (loaded > 0) {
                if (files.size() == 1) {
                    CString text;
                    text.Format("%i %s %s. Fs=%.0fHz %i ch", loaded, GetLangString(1000117).GetString(),
                                GetLangString(1000118).GetString(), info.m_sampleRate, info.m_channels);
                    AfxMessageBox(text, MB_ICONINFORMATION);
                }
                if (view->m_pSettings) {
                    Cchannel_settings_array& channels = view->m_pSettings->channels;
                    for (int c = 0; c < Cchannel_settings_array::kChannels; ++c)
                        channels.get(c).active = c == 0 || c < info.m_channels ? 1 : 0;
                }
            }
            view->ClearIRPlotFlags();
        }
        if (engine)
            engine->m_bDisplayUpdate = 1;
        for (int v = 0; v < doc->GetViewCount(); ++v)
            if (CSndView* view = dynamic_cast<CSndView*>(doc->findView(v)))
                if ((files.size() > 1 || !underPoint || view == underPoint) && !view->m_nIRSwitch[0])
                    view->PostMessage(WM_COMMAND, 32846);
    }
    PostMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ);
    DragFinish(drop);
    return 0;
}

BOOL CMainFrame::GetToolTipText(UINT nID, CString& rText) {
    CString text = LoadLangResourceString(nID, 0);
    if (text.IsEmpty())
        return FALSE;
    rText = ToolTipOfText(text);
    return TRUE;
}

CString CMainFrame::ToolTipOfText(const CString& text) {
    int nl = text.Find('\n');
    CString tip = nl < 0 ? CString() : text.Mid(nl + 1);
    int end = tip.Find('\n');
    if (end >= 0)
        tip = tip.Left(end);
    constexpr int kMaxTip = 80;
    if (tip.GetLength() > kMaxTip) {
        int cut = kMaxTip;
        // Never leave half of a character: step back over continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(tip[cut]) & 0xC0) == 0x80)
            --cut;
        tip = tip.Left(cut);
    }
    return tip;
}

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && (hdr->code == TTN_NEEDTEXTA || hdr->code == TTN_NEEDTEXTW)) {
        UINT id = static_cast<UINT>(hdr->idFrom);
        CString tip;
        if (id != 0 && GetToolTipText(id, tip)) {
            if (hdr->code == TTN_NEEDTEXTA) {
                auto* t = reinterpret_cast<TOOLTIPTEXTA*>(lParam);
                const int n = std::min(tip.GetLength(), static_cast<int>(sizeof t->szText) - 1);
                memcpy(t->szText, tip.GetString(), static_cast<size_t>(n));
                t->szText[n] = '\0';
                t->lpszText = t->szText;
            } else {
                auto* t = reinterpret_cast<TOOLTIPTEXTW*>(lParam);
                std::wstring wide = Utf8ToWide(tip);
                const size_t n = std::min(wide.size(), std::size(t->szText) - 1);
                wmemcpy(t->szText, wide.data(), n);
                t->szText[n] = L'\0';
                t->lpszText = t->szText;
            }
            *pResult = 0;
            return TRUE;
        }
    }
    return CMDIFrameWnd::OnNotify(wParam, lParam, pResult);
}

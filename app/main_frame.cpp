#include "app/main_frame.h"

#include <cstring>
#include <iterator>

#include "dsp/time_weighting_labels.h"
#include "dsp/weighting_power.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "settings/snd_doc.h"
#include "texts/lang_string.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_CBN_SELENDOK(40007, OnSpeedSelected)
END_MESSAGE_MAP()

namespace {

constexpr UINT kMainBarEnd116[] = {33039, 33042, 33045, 0, 33040, 33041};
constexpr UINT kMainBarEnd123[] = {33039, 33042, 0, 33045, 33040, 33041};
constexpr UINT kMainBarStart[] = {57600, 57601, 57603, 0,     57634, 57607, 57664, 0,     33029, 33030,
                                  33031, 0,     33240, 0,     33046, 33044, 33032, 0,     33033, 33036,
                                  33034, 33035, 33037, 0,     33043, 0,     33038, 32812, 0};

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
        return {32846, 32938, 32880, 32940, 32879, 32936, 32941, 32937, 32953, 0, 32826, 32948, 0, 32987, 32984};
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

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
    // The front panel is a window of its own that this program does not make yet: m_pFrontPanel stays null.
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    const int simple = m_guiMode == 1;
    if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, 59393))
        return -1;
    std::vector<UINT> panes = StatusPanes(simple ? 1 : 0);
    if (!m_statusBar.SetIndicators(panes.data(), static_cast<int>(panes.size())))
        return -1;
    // The width strings of the panes.
    const struct {
        UINT id;
        const char* width;
    } widths[] = {{40000, "_44200"},   {40004, "ITU_ARM "},          {40005, "__9999999"},
                  {40006, "Blackman-Harris  "}, {40007, "CCIR     "}, {40008, "000-000dB    "}};
    for (int i = 1; i < m_statusBar.GetCount(); ++i)
        for (const auto& w : widths)
            if (m_statusBar.GetItemID(i) == w.id) {
                UINT id, style;
                int cx;
                m_statusBar.GetPaneInfo(i, id, style, cx);
                m_statusBar.SetPaneInfo(i, id, style, static_cast<int>(strlen(w.width)) * 7);
            }
    CreateStatusCombo();
    UINT mainId = simple ? 127 : (GetDefaultLanguageCode() == 1 ? 123 : 116);
    struct Bar {
        CToolBar* bar;
        UINT id;
    } bars[] = {{&m_barMain, mainId},  {&m_barImpulse, 117}, {&m_barOverlay, 118},
                {&m_barLevel, simple ? 126u : 125u}, {&m_barChannel, 102}, {&m_barStipa, 124},
                {&m_barOptions, 119}};
    for (const Bar& b : bars) {
        if (!b.bar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, 59392))
            return -1;
        std::vector<UINT> buttons = ToolBarButtons(b.id);
        if (!b.bar->SetButtons(buttons.data(), static_cast<int>(buttons.size())))
            return -1;
    }
    // Button 0 of the options bar makes room for the smoothing box (command 33006).
    m_barOptions.SetButtonInfo(0, 33006, TBBS_SEPARATOR, 50);
    EnableDocking(CBRS_ALIGN_ANY);
    for (CToolBar* b : {&m_barMain, &m_barImpulse, &m_barOptions, &m_barChannel, &m_barStipa, &m_barOverlay,
                        &m_barLevel})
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
    CToolBar* table[6] = {&m_barMain, &m_barImpulse, &m_barOverlay, &m_barChannel, &m_barStipa, &m_barOptions};
    const char* names[6] = {"Main", "Impulse", "Overlay", "Channel", "STIPA", "Options1"};
    for (int i = 0; i < 6; ++i) {
        m_barTable[i] = table[i];
        m_barNames[i] = names[i];
    }
    m_barCount = 6;
    return 0;
}

void CMainFrame::HideFullInterfaceBars() {
    for (CToolBar* b : {&m_barImpulse, &m_barStipa, &m_barOptions, &m_barOverlay, &m_barChannel})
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
    for (CToolBar* b : {&m_barLevel, &m_barStipa, &m_barOptions, &m_barChannel, &m_barOverlay}) {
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
    if (m_isSlave && !(m_pSlaveReleased && *m_pSlaveReleased)) {
        AfxMessageBox("Sie können dieses Programm nicht direkt schliessen. Bitte beenden Sie hierfür das "
                      "Hauptprogramm\n",
                      MB_ICONEXCLAMATION);
        return;
    }
    CMDIFrameWnd::OnClose();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    CMDIFrameWnd::OnSize(nType, cx, cy);
    if (m_guiMode == 1 && m_barLevel.GetSafeHwnd()) {
        ShowControlBar(&m_barLevel, TRUE, FALSE);
        HideFullInterfaceBars();
    }
}

void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const {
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
    if (m_guiMode != 1 && !m_comboFFTSize.GetSafeHwnd() && m_comboFFTSize.CreateInPane(&m_statusBar, 40005, style))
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
    if (m_comboRange.GetSafeHwnd())
        m_comboRange.ResetContent();
}

void CMainFrame::OnSpeedSelected() {
    const int index = m_comboSpeed.GetCurSel();
    if (index < 0 || index >= static_cast<int>(std::size(kSpeedCodes)))
        return;
    CMDIChildWnd* active = MDIGetActive();
    CSndDoc* doc = active ? dynamic_cast<CSndDoc*>(active->GetActiveDocument()) : nullptr;
    if (!doc)
        return;
    const int views = doc->GetViewCount();
    for (int i = 0; i < views && i < CSndDoc::MAX_VIEWS; ++i)
        doc->m_viewSettings[i].m_nTimeWeighting = kSpeedCodes[index];
}

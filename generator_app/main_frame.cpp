#include "generator_app/main_frame.h"

#include "generator_app/generator_view.h"
#include "generator_app/tonvale_ids.h"
#include "generator_app/tonvale_resources.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/menu.h"
#include "platform/graphics/dc.h"
#include "platform/system/messages.h"
#include "texts/menu_translation.h"

IMPLEMENT_DYNAMIC(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_COPYDATA()
ON_WM_CLOSE()
ON_MESSAGE(WM_SIZING, OnSizing)
END_MESSAGE_MAP()

namespace {

constexpr UINT kToolBarButtons[] = {ID_TV_LOAD_SGS,   ID_TV_SAVE_SGS, ID_SEPARATOR,
                                    ID_TV_SHOW_PANEL, ID_TV_RESET,    32802,
                                    ID_SEPARATOR,     ID_TV_START,    ID_TV_STOP};
// Icons of the desktop's icon theme (freedesktop names), as Vexmora's bars show them.
constexpr CToolBar::Picture kToolBarPictures[] = {{ID_TV_LOAD_SGS, "document-open", ""},
                                                  {ID_TV_SAVE_SGS, "document-save", ""},
                                                  {ID_TV_SHOW_PANEL, "preferences-system", ""},
                                                  {ID_TV_RESET, "document-revert", ""},
                                                  {32802, "go-top", "CF"}, // the crest factor, peak over RMS
                                                  {ID_TV_START, "media-playback-start", ""},
                                                  {ID_TV_STOP, "media-playback-stop", ""}};
constexpr UINT kRatePane = 0xE710; // the second pane's id
constexpr UINT kIndicators[] = {ID_SEPARATOR, kRatePane};

} // namespace

CMainFrame::CMainFrame() {
    RegisterTonvaleResources();
}

CMainFrame::~CMainFrame() = default;

int CMainFrame::DpiStep(int dpi) {
    if (dpi < 110)
        return 96;
    if (dpi < 135)
        return 126;
    if (dpi < 180)
        return 144;
    return dpi;
}

SIZE CMainFrame::FrameSize(int dpi) {
    const int s = DpiStep(dpi);
    return SIZE{kBaseWidth * s / 96, kBaseHeight * s / 96};
}

BOOL CMainFrame::Create(int language) {
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CGeneratorView);
    if (!LoadFrame(IDR_TONVALE_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return FALSE;
    // The menu by language: German of its own, the others translated from the English one.
    if (language == 1) {
        CMenu* german = new CMenu;
        german->CreateMenu();
        BuildTonvaleMenu(*german, IDR_TONVALE_MENU_GERMAN);
        SetMenu(german); // the frame owns it and lets the English one go
    }
    if (language > 1)
        TranslateMenu(GetMenu(), language);
    // The display's resolution; headless the platform's 96.
    CWindowDC screen(nullptr);
    const SIZE size = FrameSize(screen.GetDeviceCaps(LOGPIXELSX));
    ModifyStyle(WS_MAXIMIZEBOX, WS_THICKFRAME);
    MoveWindow(kLeft, kTop, size.cx, size.cy);
    UpdateRatePane();
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!m_toolBar.CreateEx(this) ||
        !m_toolBar.SetButtons(kToolBarButtons,
                              static_cast<int>(sizeof kToolBarButtons / sizeof kToolBarButtons[0])))
        return -1;
    m_toolBar.SetCommandPictures(kToolBarPictures);
    if (!m_statusBar.Create(this) ||
        !m_statusBar.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0])))
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_TOP);
    return 0;
}

CGeneratorView* CMainFrame::GetView() const {
    return dynamic_cast<CGeneratorView*>(m_pViewActive);
}

void CMainFrame::UpdateRatePane() {
    CGeneratorView* view = GetView();
    if (!view || !m_statusBar.GetSafeHwnd())
        return;
    CString text;
    text.Format("%.0f", static_cast<double>(view->m_format.nSamplesPerSec));
    m_statusBar.SetPaneText(1, text);
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The view first, then the frame's own handlers.
    if (CGeneratorView* view = GetView())
        if (view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
            if (nCode == CN_COMMAND && !pHandlerInfo)
                UpdateRatePane();
            return TRUE;
        }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMainFrame::OnCopyData(CWnd*, COPYDATASTRUCT* pCopyDataStruct) {
    if (CGeneratorView* view = GetView())
        view->SendMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(GetSafeHwnd()),
                          reinterpret_cast<LPARAM>(pCopyDataStruct));
    return static_cast<BOOL>(Default());
}

void CMainFrame::OnClose() {
    if (CGeneratorView* view = GetView())
        view->SendMessage(WM_CLOSE);
    CFrameWnd::OnClose();
}

LRESULT CMainFrame::OnSizing(WPARAM wParam, LPARAM lParam) {
    RECT* r = reinterpret_cast<RECT*>(lParam);
    CGeneratorView* view = GetView();
    if (!r || !view)
        return TRUE;
    // The panel's font comes in whole pixels, and its base units with it: below some width the scale
    // gives the panel no narrower layout, and the frame then keeps the width that shows it whole (laid
    // out again at that width, which may need a little more).
    CRect frame, client;
    GetWindowRect(&frame);
    view->GetClientRect(&client);
    const bool leftEdge = wParam == WMSZ_LEFT || wParam == WMSZ_TOPLEFT || wParam == WMSZ_BOTTOMLEFT;
    for (int pass = 0; pass < 4; ++pass) {
        const int width = r->right - r->left;
        const int needed = view->LayoutPanel(width);
        const int room = client.Width() + width - frame.Width();
        if (needed <= room)
            break;
        if (leftEdge)
            r->left -= needed - room;
        else
            r->right += needed - room;
    }
    return TRUE;
}

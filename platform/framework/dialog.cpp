#include "platform/framework/dialog.h"

#include <cstring>

#include "platform/framework/control_classes.h"
#include "platform/framework/ddx.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/graphics/gdi_api.h"
#include "platform/system/debug_output.h"
#include "platform/system/message_box.h"

using namespace qvx_controls;

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {
struct DialogState {
    UINT defId = IDOK;
    DialogBaseUnits units;
    HFONT font = nullptr; // the template's font, given to the dialog and its controls
    DialogState() = default;
    DialogState(const DialogState&) = delete;
    DialogState& operator=(const DialogState&) = delete;
    ~DialogState() {
        if (font)
            DeleteObject(font);
    }
};
} // namespace

// The procedure of the dialog class: the default dialog behaviour under the CDialog's own handling.
LRESULT DialogProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case DM_GETDEFID:
        return MAKELRESULT(static_cast<WORD>(State<DialogState>(h).defId), DC_HASDEFID);
    case DM_SETDEFID: {
        UINT old = State<DialogState>(h).defId;
        State<DialogState>(h).defId = static_cast<UINT>(w);
        // The old default push button becomes an ordinary one, the new one the default.
        if (HWND b = ::GetDlgItem(h, static_cast<int>(old)))
            if ((Style(b) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                ::SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (HWND b = ::GetDlgItem(h, static_cast<int>(w)))
            if ((Style(b) & BS_TYPEMASK) == BS_PUSHBUTTON)
                ::SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case WM_CLOSE: {
        HWND cancel = ::GetDlgItem(h, IDCANCEL);
        if (cancel && !::IsWindowEnabled(cancel))
            return 0;
        ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
}

BOOL IsDialogMessage(HWND hDlg, LPMSG m) {
    if (!m || !hDlg || (m->hwnd != hDlg && !::IsChild(hDlg, m->hwnd)) || m->message != WM_KEYDOWN)
        return FALSE;
    if (m->wParam == VK_RETURN) {
        if (m->hwnd && (::SendMessage(m->hwnd, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS))
            return FALSE;
        UINT def = LOWORD(static_cast<uintptr_t>(::SendMessage(hDlg, DM_GETDEFID, 0, 0)));
        HWND b = ::GetDlgItem(hDlg, static_cast<int>(def));
        if (b && !::IsWindowEnabled(b))
            return TRUE;
        ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(def), BN_CLICKED),
                      reinterpret_cast<LPARAM>(b));
        return TRUE;
    }
    if (m->wParam == VK_ESCAPE) {
        ::SendMessage(hDlg, WM_CLOSE, 0, 0);
        return TRUE;
    }
    return FALSE;
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}
CDialog::~CDialog() = default;

BOOL CDialog::CreateFromTemplate(const DialogTemplate& t, HWND owner, bool modal, bool child) {
    EnsureFrameworkClasses();
    DWORD style = t.style & ~WS_CHILD;
    if (child)
        style = (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)) | WS_CHILD;
    else
        style |= WS_POPUP;
    bool visible = (style & WS_VISIBLE) != 0;
    style &= ~WS_VISIBLE;
    const DialogBaseUnits units = BaseUnitsOf(t);
    int w = DialogUnitsToPixelsX(t.cx, units), h = DialogUnitsToPixelsY(t.cy, units);
    if (!CreateEx(t.exStyle, kDialogClass, t.caption.c_str(), style, 0, 0, w, h, owner, nullptr))
        return FALSE;
    DialogState& state = State<DialogState>(m_hWnd);
    state.units = units;
    state.font = CreateDialogFont(t);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    UINT defId = IDOK;
    bool haveDef = false;
    HWND firstTab = nullptr;
    for (const DialogItemTemplate& it : t.items) {
        HWND c =
            ::CreateWindowEx(it.exStyle, it.className.c_str(), it.caption.c_str(), it.style | WS_CHILD,
                             DialogUnitsToPixelsX(it.x, units), DialogUnitsToPixelsY(it.y, units),
                             DialogUnitsToPixelsX(it.cx, units), DialogUnitsToPixelsY(it.cy, units), m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(it.id)), nullptr, nullptr);
        if (!c) {
            OutputDebugString(
                (CString("dialog: no window class \"") + it.className.c_str() + "\"").GetString());
            DestroyWindow();
            return FALSE;
        }
        ::SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
        if (!haveDef && it.className == "Button" && (it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            defId = static_cast<UINT>(it.id);
            haveDef = true;
        }
        if (!firstTab && (it.style & WS_TABSTOP) && (it.style & WS_VISIBLE) && !(it.style & WS_DISABLED))
            firstTab = c;
    }
    state.defId = defId;
    if (!(t.style & WS_CHILD) && !child)
        CenterWindow(owner ? CWnd::FromHandle(owner) : nullptr);
    if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), 0) && firstTab && ::IsWindow(firstTab))
        ::SetFocus(firstTab);
    if (m_hWnd && (visible || modal) && !m_bEnded)
        ShowWindow(SW_SHOW);
    return m_hWnd != nullptr;
}

BOOL CDialog::CreateChildIndirect(const DialogTemplate& dialogTemplate, CWnd* pParentWnd) {
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    m_bEnded = FALSE;
    return CreateFromTemplate(dialogTemplate, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, false, true);
}

INT_PTR CDialog::DoModal() {
    const DialogTemplate* t = m_pIndirect ? m_pIndirect : FindDialogTemplate(m_nIDHelp);
    if (!t) {
        CString msg;
        msg.Format("dialog: no template %u", m_nIDHelp);
        OutputDebugString(msg);
        return -1;
    }
    // Without a parent the main window owns the dialog (and is disabled while it runs).
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent && parent != this ? ::GetAncestorTopLevel(parent->m_hWnd) : nullptr;
    bool reenable = owner && ::IsWindowEnabled(owner);
    if (reenable)
        ::EnableWindow(owner, FALSE);
    m_bEnded = FALSE;
    m_nModalResult = -1;
    m_bModalRunning = TRUE;
    if (CreateFromTemplate(*t, owner, true) && !m_bEnded)
        GetUiBackend().RunModalLoop(*this);
    m_bModalRunning = FALSE;
    if (reenable)
        ::EnableWindow(owner, TRUE);
    if (m_hWnd)
        DestroyWindow();
    if (owner && ::IsWindow(owner))
        ::SetActiveWindow(owner);
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDHelp = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    const DialogTemplate* t = FindDialogTemplate(nIDTemplate);
    if (!t)
        return FALSE;
    return CreateIndirect(*t, m_pParentWnd);
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* pParentWnd) {
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    m_bEnded = FALSE;
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // A template of a child window (a panel inside a view, a page) makes a child of the parent.
    return CreateFromTemplate(dialogTemplate, parent, false, parent && (dialogTemplate.style & WS_CHILD));
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return; // the exchange told the user and put the focus on the field; the dialog stays open
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnClose() {
    Default();
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_bEnded = TRUE;
    if (m_hWnd)
        ShowWindow(SW_HIDE);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    if (!m_hWnd)
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::MapDialogRect(LPRECT r) const {
    if (!r)
        return;
    DialogBaseUnits u;
    char cls[32] = {0};
    if (m_hWnd && ::GetClassName(m_hWnd, cls, sizeof cls) && strcmp(cls, kDialogClass) == 0)
        u = State<DialogState>(m_hWnd).units;
    r->left = DialogUnitsToPixelsX(r->left, u);
    r->right = DialogUnitsToPixelsX(r->right, u);
    r->top = DialogUnitsToPixelsY(r->top, u);
    r->bottom = DialogUnitsToPixelsY(r->bottom, u);
}

DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(SendMessage(DM_GETDEFID));
}
void CDialog::SetDefID(UINT nID) {
    SendMessage(DM_SETDEFID, nID);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl && pWndCtrl->m_hWnd)
        ::SetFocus(pWndCtrl->m_hWnd);
}

namespace {
// The next (or previous) visible, enabled tab stop after the focus, wrapping round.
void MoveFocus(HWND dlg, bool forward) {
    std::vector<HWND> stops;
    for (HWND c = ::GetWindow(dlg, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if ((Style(c) & WS_TABSTOP) && ::IsWindowVisible(c) && ::IsWindowEnabled(c))
            stops.push_back(c);
    if (stops.empty())
        return;
    HWND focus = ::GetFocus();
    size_t at = stops.size();
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == focus)
            at = i;
    size_t next = at == stops.size() ? 0
                  : forward          ? (at + 1) % stops.size()
                                     : (at + stops.size() - 1) % stops.size();
    ::SetFocus(stops[next]);
}
} // namespace

void CDialog::NextDlgCtrl() const {
    MoveFocus(m_hWnd, true);
}
void CDialog::PrevDlgCtrl() const {
    MoveFocus(m_hWnd, false);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    return IsDialogMessage(m_hWnd, pMsg);
}

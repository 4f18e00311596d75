#include "platform/framework/headless_ui.h"

#include <deque>
#include <mutex>

#include "platform/framework/control_classes.h"
#include "platform/framework/dialog.h"
#include "platform/system/debug_output.h"
#include "platform/system/message_box.h"

namespace {

struct HeadlessState {
    std::mutex mx;
    std::deque<DialogScript> scripts;
    std::vector<ShownDialog> shown;
    FileDialogResponder fileResponder;
    FolderBrowseResponder folderResponder;
    PrintDialogResponder printResponder;
    PopupMenuResponder popupResponder;
};

HeadlessState& H() {
    static auto* h = new HeadlessState;
    return *h;
}

class HeadlessBackend : public CUiBackend {
public:
    void RunModalLoop(CDialog& dlg) override {
        CString caption;
        dlg.GetWindowText(caption);
        DialogScript script;
        {
            std::lock_guard<std::mutex> lock(H().mx);
            H().shown.push_back(ShownDialog{dlg.GetTemplateID(), caption});
            if (!H().scripts.empty()) {
                script = std::move(H().scripts.front());
                H().scripts.pop_front();
            }
        }
        PumpWaitingMessages();
        if (script) {
            if (dlg.ContinueModal())
                script(dlg);
        } else if (dlg.ContinueModal()) {
            // No script: the user presses the default button.
            UINT def = LOWORD(static_cast<uintptr_t>(dlg.GetDefID()));
            HWND b = ::GetDlgItem(dlg.m_hWnd, static_cast<int>(def));
            if (b)
                ::SendMessage(b, BM_CLICK, 0, 0);
            else
                dlg.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(def), BN_CLICKED), 0);
        }
        if (dlg.ContinueModal())
            PumpWaitingMessages();
        if (dlg.ContinueModal()) {
            // Nobody closed it: the user closes the window.
            CString msg;
            msg.Format("dialog %u \"%s\" left open; cancelled", dlg.GetTemplateID(), caption.GetString());
            OutputDebugString(msg);
            dlg.EndDialog(IDCANCEL);
        }
    }

    FileDialogAnswer ShowFileDialog(const FileDialogRequest& request) override {
        FileDialogResponder r;
        {
            std::lock_guard<std::mutex> lock(H().mx);
            r = H().fileResponder;
        }
        return r ? r(request) : FileDialogAnswer{};
    }

    PrintDialogAnswer ShowPrintDialog(const PrintDialogRequest& request) override {
        PrintDialogResponder r;
        {
            std::lock_guard<std::mutex> lock(H().mx);
            r = H().printResponder;
        }
        return r ? r(request) : PrintDialogAnswer{};
    }

    FolderBrowseAnswer BrowseForFolder(const FolderBrowseRequest& request,
                                       const std::function<void(const CString&)>& selectionChanged) override {
        FolderBrowseResponder r;
        {
            std::lock_guard<std::mutex> lock(H().mx);
            r = H().folderResponder;
        }
        FolderBrowseAnswer a = r ? r(request) : FolderBrowseAnswer{};
        if (a.ok && selectionChanged)
            selectionChanged(a.path);
        return a;
    }
};

CUiBackend*& Current() {
    static CUiBackend* c = nullptr;
    return c;
}

HeadlessBackend& Headless() {
    static auto* b = new HeadlessBackend;
    return *b;
}

HWND Control(CWnd& dlg, int id) {
    HWND h = ::GetDlgItem(dlg.m_hWnd, id);
    return h && ::IsWindowEnabled(h) ? h : nullptr;
}

} // namespace

CUiBackend& GetUiBackend() {
    return Current() ? *Current() : Headless();
}

CUiBackend* SetUiBackend(CUiBackend* backend) {
    CUiBackend* old = Current();
    Current() = backend;
    return old ? old : &Headless();
}

void PushDialogScript(DialogScript script) {
    std::lock_guard<std::mutex> lock(H().mx);
    H().scripts.push_back(std::move(script));
}

size_t PendingDialogScripts() {
    std::lock_guard<std::mutex> lock(H().mx);
    return H().scripts.size();
}

void ClearDialogScripts() {
    std::lock_guard<std::mutex> lock(H().mx);
    H().scripts.clear();
}

std::vector<ShownDialog> ShownDialogs() {
    std::lock_guard<std::mutex> lock(H().mx);
    return H().shown;
}

void NoteShownDialog(UINT templateId, const CString& caption) {
    std::lock_guard<std::mutex> lock(H().mx);
    H().shown.push_back(ShownDialog{templateId, caption});
}

void ClearShownDialogs() {
    std::lock_guard<std::mutex> lock(H().mx);
    H().shown.clear();
}

FileDialogResponder SetFileDialogResponder(FileDialogResponder responder) {
    std::lock_guard<std::mutex> lock(H().mx);
    std::swap(H().fileResponder, responder);
    return responder;
}

FolderBrowseResponder SetFolderBrowseResponder(FolderBrowseResponder responder) {
    std::lock_guard<std::mutex> lock(H().mx);
    std::swap(H().folderResponder, responder);
    return responder;
}

PrintDialogResponder SetPrintDialogResponder(PrintDialogResponder responder) {
    std::lock_guard<std::mutex> lock(H().mx);
    std::swap(H().printResponder, responder);
    return responder;
}

PopupMenuResponder SetPopupMenuResponder(PopupMenuResponder responder) {
    std::lock_guard<std::mutex> lock(H().mx);
    std::swap(H().popupResponder, responder);
    return responder;
}

UINT CUiBackend::TrackPopupMenu(const PopupMenuRequest& request) {
    PopupMenuResponder r;
    {
        std::lock_guard<std::mutex> lock(H().mx);
        r = H().popupResponder;
    }
    return r ? r(request) : 0;
}

BOOL ClickDlgButton(CWnd& dlg, int id) {
    HWND h = Control(dlg, id);
    if (!h)
        return FALSE;
    ::SendMessage(h, BM_CLICK, 0, 0);
    return TRUE;
}

BOOL TypeDlgItemText(CWnd& dlg, int id, LPCSTR text) {
    HWND h = Control(dlg, id);
    return h ? static_cast<BOOL>(
                   ::SendMessage(h, QVXM_USER_TYPE, 0, reinterpret_cast<LPARAM>(text ? text : "")))
             : FALSE;
}

BOOL SelectDlgItem(CWnd& dlg, int id, int index) {
    HWND h = Control(dlg, id);
    return h ? static_cast<BOOL>(::SendMessage(h, QVXM_USER_SELECT, static_cast<WPARAM>(index), 0)) : FALSE;
}

BOOL ToggleDlgListItem(CWnd& dlg, int id, int index) {
    HWND h = Control(dlg, id);
    return h ? static_cast<BOOL>(::SendMessage(h, QVXM_USER_TOGGLE, static_cast<WPARAM>(index), 0)) : FALSE;
}

BOOL MoveDlgItemTo(CWnd& dlg, int id, int position) {
    HWND h = Control(dlg, id);
    return h ? static_cast<BOOL>(::SendMessage(h, QVXM_USER_SETPOS, static_cast<WPARAM>(position), 0))
             : FALSE;
}

BOOL ClickDlgSpin(CWnd& dlg, int id, int steps) {
    HWND h = Control(dlg, id);
    return h ? static_cast<BOOL>(::SendMessage(h, QVXM_USER_SETPOS, static_cast<WPARAM>(steps), 0)) : FALSE;
}

BOOL ScrollDlgWindow(CWnd& dlg, int bar, UINT code) {
    HWND h = dlg.GetSafeHwnd();
    if (!h || !::IsWindowEnabled(h) || code == SB_THUMBTRACK || code >= SB_ENDSCROLL)
        return FALSE;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(h, GWL_STYLE));
    if (bar == SB_HORZ ? !(style & WS_HSCROLL) : bar == SB_VERT ? !(style & WS_VSCROLL) : true)
        return FALSE;
    const UINT scroll = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    ::SendMessage(h, scroll, MAKEWPARAM(static_cast<WORD>(code), 0), 0);
    ::SendMessage(h, scroll, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    return TRUE;
}

BOOL TurnDlgWheel(CWnd& dlg, int delta) {
    HWND h = dlg.GetSafeHwnd();
    if (!h || !::IsWindowEnabled(h))
        return FALSE;
    RECT r;
    ::GetClientRect(h, &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(h, &p);
    ::SendMessage(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                  MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    return TRUE;
}

BOOL ScrollDlgItem(CWnd& dlg, int id, UINT code) {
    HWND h = Control(dlg, id);
    if (!h || code == SB_THUMBTRACK || code > SB_ENDSCROLL)
        return FALSE;
    HWND parent = ::GetParent(h);
    if (!parent)
        return FALSE;
    UINT scroll = (qvx_controls::Style(h) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    int pos = static_cast<int>(::SendMessage(h, SBM_GETPOS, 0, 0));
    ::SendMessage(parent, scroll, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                  reinterpret_cast<LPARAM>(h));
    ::SendMessage(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(h));
    return TRUE;
}

#include "platform/framework/win_app.h"

#include <algorithm>
#include <cstring>

#include "platform/framework/doc_template.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/main_window.h"
#include "platform/framework/wnd.h"
#include "platform/graphics/icon_resources.h"
#include "platform/system/end_signals.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/registry.h"
#include "platform/system/special_folders.h"

namespace {
CWinApp* g_app = nullptr;
int g_argc = 0;
char** g_argv = nullptr;

constexpr const char* kRecentSection = "Recent File List";

CString ProgramName() {
    CString path = GetModulePath();
    int slash = path.ReverseFind('/');
    CString name = slash < 0 ? path : path.Mid(slash + 1);
    return name;
}

} // namespace

CWinApp* AfxGetApp() {
    return g_app;
}

CWinApp::CWinApp(const char* appName) : m_strAppName(appName) {
    m_pszProfileName = ProgramName();
    if (!g_app) {
        g_app = this;
        m_hooked = true;
        SetAfxMessageBoxHook(
            [this](LPCSTR text, UINT type, UINT help) { return DoMessageBox(text, type, help); });
    }
}

CWinApp::~CWinApp() {
    if (m_hooked)
        SetAfxMessageBoxHook(nullptr);
    for (CDocTemplate* t : m_templates)
        delete t;
    if (g_app == this)
        g_app = nullptr;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIcon(nullptr, MAKEINTRESOURCE(nIDResource));
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate)
        m_templates.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return qvx::FirstPosition(m_templates);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    return qvx::NextAt(m_templates, pos);
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT) {
    CWnd* owner = AfxGetMainWnd();
    // Without a name of its own the application's boxes carry the program's name, as before it existed.
    const CString caption = m_strAppName.IsEmpty() ? GetMessageBoxAppName() : m_strAppName;
    return ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, lpszPrompt, caption, nType);
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return 0;
}

int CWinApp::Run() {
    MSG msg;
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++))
                idle = FALSE;
        if (GetMessage(&msg, nullptr, 0, 0) <= 0)
            break;
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // A repaint alone changes no command state.
        if (msg.message != WM_PAINT) {
            idle = TRUE;
            idleCount = 0;
        }
    }
    return ExitInstance();
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg || pMsg->message < WM_KEYDOWN || pMsg->message > WM_SYSKEYUP)
        return FALSE;
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h))
        if (CWnd* w = CWnd::FromHandlePermanent(h))
            if (w->PreTranslateMessage(pMsg))
                return TRUE;
    return FALSE;
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0)
        if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
            frame->OnIdleUpdateCmdUI();
    return FALSE;
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->SendMessage(WM_CLOSE);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
    if (m_templates.empty() || !lpszFileName)
        return nullptr;
    CDocument* doc = m_templates.front()->OpenDocumentFile(lpszFileName);
    if (doc)
        AddToRecentFileList(lpszFileName);
    return doc;
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
    m_pszRegistryKey = lpszRegistryKey;
    if (!m_strAppName.IsEmpty() && m_pszProfileName.IsEmpty())
        m_pszProfileName = m_strAppName;
}

CString CWinApp::GetAppRegistryKeyPath() const {
    if (m_pszRegistryKey.IsEmpty())
        return CString();
    return "Software\\" + m_pszRegistryKey + "\\" + m_pszProfileName;
}

namespace {

HKEY OpenSection(const CString& appKey, LPCSTR section) {
    if (appKey.IsEmpty())
        return nullptr;
    HKEY key = nullptr;
    CString path = appKey + "\\" + section;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int nDefault) {
    HKEY key = OpenSection(GetAppRegistryKeyPath(), section);
    if (!key)
        return static_cast<UINT>(nDefault);
    DWORD value = 0, type = 0, size = sizeof value;
    LONG r = RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && type == REG_DWORD ? value : static_cast<UINT>(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int nValue) {
    HKEY key = OpenSection(GetAppRegistryKeyPath(), section);
    if (!key)
        return FALSE;
    DWORD value = static_cast<DWORD>(nValue);
    LONG r = RegSetValueEx(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR lpszDefault) {
    CString fallback = lpszDefault ? lpszDefault : "";
    HKEY key = OpenSection(GetAppRegistryKeyPath(), section);
    if (!key)
        return fallback;
    char buffer[4096] = {};
    DWORD type = 0, size = sizeof buffer - 1;
    LONG r = RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ)
        return fallback;
    buffer[std::min<DWORD>(size, sizeof buffer - 1)] = '\0';
    return CString(buffer);
}

BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR lpszValue) {
    HKEY key = OpenSection(GetAppRegistryKeyPath(), section);
    if (!key)
        return FALSE;
    const char* text = lpszValue ? lpszValue : "";
    LONG r = RegSetValueEx(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(strlen(text) + 1));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    m_nMaxMRU = nMaxMRU;
    m_recentFiles.clear();
    if (GetAppRegistryKeyPath().IsEmpty())
        return;
    // Read only: a missing list stays missing.
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, GetAppRegistryKeyPath() + "\\" + kRecentSection, 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return;
    RegCloseKey(key);
    for (UINT i = 1; i <= nMaxMRU; ++i) {
        CString entry;
        entry.Format("File%u", i);
        CString path = GetProfileString(kRecentSection, entry, "");
        if (!path.IsEmpty())
            m_recentFiles.push_back(path);
    }
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName) {
    if (!lpszPathName || m_nMaxMRU == 0)
        return;
    CString path = lpszPathName;
    m_recentFiles.erase(std::remove(m_recentFiles.begin(), m_recentFiles.end(), path), m_recentFiles.end());
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > m_nMaxMRU)
        m_recentFiles.resize(m_nMaxMRU);
}

void CWinApp::SaveStdProfileSettings() {
    if (m_nMaxMRU == 0 || GetAppRegistryKeyPath().IsEmpty() || m_recentFiles.empty())
        return;
    for (size_t i = 0; i < m_recentFiles.size(); ++i) {
        CString entry;
        entry.Format("File%u", static_cast<unsigned>(i + 1));
        WriteProfileString(kRecentSection, entry, m_recentFiles[i]);
    }
}

void AfxSetCommandLine(int argc, char** argv) {
    g_argc = argc;
    g_argv = argv;
    BlockEndSignals();
}

int AfxGetArgc() {
    return g_argc;
}
char** AfxGetArgv() {
    return g_argv;
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    // The thread's queue must exist before an end signal's WM_QUIT can be posted to it.
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    StartEndSignalWatcher(GetCurrentThreadId());
    if (!app->InitInstance()) {
        CWnd* main = AfxGetMainWnd();
        if (main && main->GetSafeHwnd())
            main->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

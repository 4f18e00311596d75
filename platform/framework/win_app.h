#pragma once
// The application object: one per program, holding the document templates, the main window, the
// profile settings under HKEY_CURRENT_USER\Software\<key>\<program name> and the recent-file list.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/framework/cmd_target.h"
#include "platform/framework/position.h"

class CDocTemplate;
class CDocument;
class CWnd;

// The class library's command of File › Exit.
constexpr UINT ID_APP_EXIT = 0xE141;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    // Saves the recent-file list; the result is the program's exit code.
    virtual int ExitInstance();
    // The message loop until WM_QUIT, then ExitInstance; its result.
    // The message loop; whenever the queue has run empty after a message, OnIdle runs with 0, 1, ...
    // until it answers FALSE or a message comes.
    virtual int Run();
    // Keyboard messages of the loop go first to the PreTranslateMessage of their window and then of each
    // window above it; TRUE from one of them: the message is neither translated nor dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Count 0: the main frame updates its tool bars and menu items from the command route. FALSE:
    // no more idle work.
    virtual BOOL OnIdle(LONG lCount);
    // Every AfxMessageBox while the application exists comes here.
    virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // The program's icon resource of the id (platform/graphics/icon_resources.h), or null.
    HICON LoadIcon(UINT nIDResource) const;

    // The application owns its templates from here on.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;

    // A new document of the first template.
    void OnFileNew();
    // The File menu's Exit: the main window is asked to close, as by its title bar's close box.
    void OnAppExit();
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);

    // Profile settings
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    // "Software\<key>\<program name>", or "" before SetRegistryKey.
    CString GetAppRegistryKeyPath() const;
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int nDefault);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int nValue);
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR lpszValue);
    // Reads the recent-file list ("Recent File List", values "File1" ...) with at most nMaxMRU entries.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void AddToRecentFileList(LPCSTR lpszPathName);
    const std::vector<CString>& GetRecentFiles() const { return m_recentFiles; }
    // Forgets the list in memory too, so that the exit does not write it back.
    void ClearRecentFileList() { m_recentFiles.clear(); }

    CString m_strAppName;
    CString m_pszRegistryKey;
    CString m_pszProfileName; // the program file's name, "Vexmora" style
    CWnd* m_pMainWnd = nullptr;

private:
    void SaveStdProfileSettings();

    std::vector<CDocTemplate*> m_templates;
    std::vector<CString> m_recentFiles;
    UINT m_nMaxMRU = 0;
    bool m_hooked = false;
};

// The program's application object, or null while there is none.
CWinApp* AfxGetApp();

// Keeps the program's argument vector for __argc/__argv-style readers and makes SIGTERM and SIGINT
// end the message loop; the first call of a program's main, before any thread starts.
void AfxSetCommandLine(int argc, char** argv);
int AfxGetArgc();
char** AfxGetArgv();
// InitInstance, then (when it succeeded) the message loop and ExitInstance; the program's exit code.
int AfxWinMain();

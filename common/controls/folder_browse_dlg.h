#pragma once
// CFolderBrowseDlg: the shell's folder browser as an object. The browse record is public: a caller may
// replace the title (m_bi.lpszTitle) and the flags (m_bi.ulFlags) before DoModal. While the browser is
// open its callback reaches the virtual OnInitialized (select the start folder) and OnSelChanged (take
// the new folder); both show the folder as the status text.
#include "platform/base/cstring.h"
#include "platform/framework/folder_browser.h"
#include "platform/framework/wnd.h"

class CFolderBrowseDlg {
public:
    CFolderBrowseDlg(const char* lpszStartFolder = nullptr, UINT ulFlags = 0, CWnd* pParentWnd = nullptr);
    virtual ~CFolderBrowseDlg() = default;
    CFolderBrowseDlg(const CFolderBrowseDlg&) = delete;
    CFolderBrowseDlg& operator=(const CFolderBrowseDlg&) = delete;

    // 1 when a folder with a file-system path was chosen (GetFolder gives it), else 2.
    virtual INT_PTR DoModal();
    CString GetFolder() const { return m_strFolderPath; }
    CString GetFolderPath() const { return m_strFolderPath; }

    // While the browser is open: selects the folder, or shows the text (cut as StatusText does).
    void SetSelection(const char* lpszPath);
    void SetStatusText(const char* lpszText);

    BROWSEINFO m_bi;

    // Status text: the path, cut after 35 characters (never inside a UTF-8 sequence) and "..." when longer.
    static CString StatusText(const CString& path);

protected:
    virtual void OnInitialized();
    virtual void OnSelChanged(LPCITEMIDLIST pidl);
    // The callback's messages: the browser window, the message and its item list.
    virtual int OnCallback(HWND hwnd, UINT uMsg, LPARAM lParam);
    static int BrowseCallback(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

    CString m_strStartFolder;
    CString m_strFolderPath;
    char m_szDisplayName[MAX_PATH] = {};
    char m_szPath[MAX_PATH] = {};
    HWND m_hWnd = nullptr; // the browser while it is open
};

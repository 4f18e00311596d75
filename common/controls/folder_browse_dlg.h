#pragma once
// CFolderBrowseDlg: the shell's folder browser as an object. The browse record is public: a caller may
// replace the title (m_bi.lpszTitle) and the flags (m_bi.ulFlags) before DoModal.
#include "platform/base/cstring.h"
#include "platform/framework/folder_browser.h"
#include "platform/framework/wnd.h"

class CFolderBrowseDlg {
public:
    CFolderBrowseDlg(const char* lpszStartFolder = nullptr, UINT ulFlags = 0, CWnd* pParentWnd = nullptr);
    virtual ~CFolderBrowseDlg() = default;
    CFolderBrowseDlg(const CFolderBrowseDlg&) = delete;
    CFolderBrowseDlg& operator=(const CFolderBrowseDlg&) = delete;

    // 1 when a folder with a file-system path was chosen (GetFolderPath gives it), else 2.
    virtual INT_PTR DoModal();
    CString GetFolderPath() const { return m_strFolderPath; }

    BROWSEINFO m_bi;

protected:
    // Status text: the path, cut to 35 characters and "..." when longer.
    static CString StatusText(const CString& path);
    static int BrowseCallback(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

    CString m_strStartFolder;
    CString m_strFolderPath;
    char m_szDisplayName[MAX_PATH] = {};
};

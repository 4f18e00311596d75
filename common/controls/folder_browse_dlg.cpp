#include "common/controls/folder_browse_dlg.h"

CFolderBrowseDlg::CFolderBrowseDlg(const char* lpszStartFolder, UINT ulFlags, CWnd* pParentWnd)
    : m_strStartFolder(lpszStartFolder ? lpszStartFolder : "") {
    m_bi.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    m_bi.pidlRoot = nullptr;
    m_bi.pszDisplayName = m_szDisplayName;
    m_bi.lpszTitle = "Current Selection";
    m_bi.ulFlags = ulFlags | BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    m_bi.lpfn = &CFolderBrowseDlg::BrowseCallback;
    m_bi.lParam = reinterpret_cast<LPARAM>(this);
    m_bi.iImage = 0;
}

CString CFolderBrowseDlg::StatusText(const CString& path) {
    if (path.GetLength() <= 35)
        return path;
    return path.Left(35) + "...";
}

int CFolderBrowseDlg::BrowseCallback(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData) {
    auto* self = reinterpret_cast<CFolderBrowseDlg*>(lpData);
    if (!self)
        return 0;
    if (uMsg == BFFM_INITIALIZED) {
        ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE,
                      reinterpret_cast<LPARAM>(self->m_strStartFolder.GetString()));
        CString status = StatusText(self->m_strStartFolder);
        ::SendMessage(hwnd, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(status.GetString()));
    } else if (uMsg == BFFM_SELCHANGED) {
        char path[MAX_PATH] = {};
        if (SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) {
            CString status = StatusText(path);
            ::SendMessage(hwnd, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(status.GetString()));
        }
    }
    return 0;
}

INT_PTR CFolderBrowseDlg::DoModal() {
    m_strFolderPath = m_strStartFolder;
    LPITEMIDLIST item = SHBrowseForFolder(&m_bi);
    if (!item)
        return 2;
    char path[MAX_PATH] = {};
    BOOL hasPath = SHGetPathFromIDList(item, path);
    CoTaskMemFree(item);
    if (!hasPath)
        return 2;
    m_strFolderPath = path;
    return 1;
}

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
    constexpr int kMaxCharacters = 35;
    const char* s = path.GetString();
    const int length = path.GetLength();
    int characters = 0;
    for (int i = 0; i < length; ++i) {
        // Every byte that does not continue a UTF-8 sequence starts a character.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++characters > kMaxCharacters)
            return path.Left(i) + "...";
    }
    return path;
}

void CFolderBrowseDlg::SetSelection(const char* lpszPath) {
    if (m_hWnd)
        ::SendMessage(m_hWnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(lpszPath ? lpszPath : ""));
}

void CFolderBrowseDlg::SetStatusText(const char* lpszText) {
    if (!m_hWnd)
        return;
    CString status = StatusText(lpszText ? lpszText : "");
    ::SendMessage(m_hWnd, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(status.GetString()));
}

void CFolderBrowseDlg::OnInitialized() {
    SetSelection(m_strStartFolder);
    SetStatusText(m_strStartFolder);
}

void CFolderBrowseDlg::OnSelChanged(LPCITEMIDLIST pidl) {
    if (SHGetPathFromIDList(pidl, m_szPath)) {
        m_strFolderPath = m_szPath;
        SetStatusText(m_szPath);
    }
}

int CFolderBrowseDlg::OnCallback(HWND hwnd, UINT uMsg, LPARAM lParam) {
    if (uMsg == BFFM_INITIALIZED) {
        m_hWnd = hwnd;
        OnInitialized();
    } else if (uMsg == BFFM_SELCHANGED) {
        OnSelChanged(reinterpret_cast<LPCITEMIDLIST>(lParam));
    }
    return 0;
}

int CFolderBrowseDlg::BrowseCallback(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData) {
    auto* self = reinterpret_cast<CFolderBrowseDlg*>(lpData);
    return self ? self->OnCallback(hwnd, uMsg, lParam) : 0;
}

INT_PTR CFolderBrowseDlg::DoModal() {
    m_strFolderPath = m_strStartFolder;
    LPITEMIDLIST item = SHBrowseForFolder(&m_bi);
    m_hWnd = nullptr;
    if (!item)
        return 2;
    BOOL hasPath = SHGetPathFromIDList(item, m_szPath);
    CoTaskMemFree(item);
    if (!hasPath)
        return 2;
    m_strFolderPath = m_szPath;
    return 1;
}

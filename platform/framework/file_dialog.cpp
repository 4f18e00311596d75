#include "platform/framework/file_dialog.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/system/message_box.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

CString NamePart(const CString& path) {
    int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

bool HasExtension(const CString& path) {
    return NamePart(path).ReverseFind('.') > 0;
}

bool Exists(const CString& path) {
    struct stat st;
    return stat(path, &st) == 0;
}

} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CDialog(0, pParentWnd), m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt),
      m_strFilter(lpszFilter) {
    memset(&m_ofn, 0, sizeof m_ofn);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
    if (lpszFileName)
        strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.nFilterIndex = 1;
    // The class library's "|" separators become the system's NUL separators.
    m_filterBuffer = m_strFilter.str();
    for (auto& c : m_filterBuffer)
        if (c == '|')
            c = '\0';
    m_filterBuffer.push_back('\0');
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : m_filterBuffer.c_str();
}

INT_PTR CFileDialog::DoModal() {
    FileDialogRequest req;
    req.open = m_bOpenFileDialog != FALSE;
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    req.owner = m_ofn.hwndOwner ? m_ofn.hwndOwner : owner ? owner->m_hWnd : nullptr;
    req.title = m_ofn.lpstrTitle;
    req.defaultExtension = m_ofn.lpstrDefExt;
    req.fileName = m_szFileName;
    req.initialFolder = m_ofn.lpstrInitialDir;
    req.flags = m_ofn.Flags;
    req.filter = m_strFilter;
    req.filterIndex = static_cast<int>(m_ofn.nFilterIndex ? m_ofn.nFilterIndex : 1);
    // Filter pairs; the list ends at an empty description.
    if (m_ofn.lpstrFilter) {
        const char* p = m_ofn.lpstrFilter;
        while (*p) {
            CString desc(p);
            p += strlen(p) + 1;
            CString pattern(p);
            p += strlen(p) + (*p ? 1 : 0);
            req.filters.emplace_back(desc, pattern);
            if (!*p)
                break;
        }
    }
    HWND disabled = req.owner && ::IsWindowEnabled(req.owner) ? req.owner : nullptr;
    if (disabled)
        ::EnableWindow(disabled, FALSE);
    FileDialogAnswer answer = GetUiBackend().ShowFileDialog(req);
    if (disabled)
        ::EnableWindow(disabled, TRUE);
    if (!answer.ok || answer.path.IsEmpty())
        return IDCANCEL;
    CString path = answer.path;
    CString ext = m_ofn.lpstrDefExt;
    ext.TrimLeft('.'); // callers pass the extension with or without its dot
    if (!ext.IsEmpty() && !HasExtension(path))
        path += "." + ext;
    if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
        CString text;
        text.Format("%s already exists.\nDo you want to replace it?", NamePart(path).GetString());
        if (::MessageBox(req.owner, text, "Confirm Save As", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) !=
            IDYES)
            return IDCANCEL;
    }
    m_strPath = path;
    strncpy(m_szFileName, path, sizeof m_szFileName - 1);
    m_ofn.nFilterIndex = static_cast<DWORD>(answer.filterIndex);
    return IDOK;
}

CString CFileDialog::GetFileName() const {
    return NamePart(m_strPath);
}

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
    int slash = m_strPath.ReverseFind('/');
    return slash <= 0 ? CString(slash == 0 ? "/" : "") : m_strPath.Left(slash);
}

#pragma once
// The shell's folder browser: SHBrowseForFolder with its browse record, callback and item lists.
// An item list here holds a path; free it with CoTaskMemFree.
#include "platform/system/messages.h"

struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef int (*BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFO {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;
    LPSTR pszDisplayName; // receives the chosen folder's name (MAX_PATH)
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
typedef BROWSEINFO* LPBROWSEINFO;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_RETURNFSANCESTORS = 0x0008;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BIF_USENEWUI = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
constexpr UINT BIF_NONEWFOLDERBUTTON = 0x0200;
constexpr UINT BIF_BROWSEINCLUDEFILES = 0x4000;

// Callback messages and the messages the callback sends to the browser
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_SETSTATUSTEXT = WM_USER + 100;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTION = WM_USER + 103;

// Shows the browser; null when cancelled.
LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO lpbi);
// Copies the item's path (MAX_PATH buffer); FALSE when the item has no file-system path.
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPSTR pszPath);
void CoTaskMemFree(void* pv);
inline void ILFree(LPITEMIDLIST pidl) {
    CoTaskMemFree(pidl);
}

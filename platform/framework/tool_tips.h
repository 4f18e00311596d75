#pragma once
// The tool-tip text request a frame receives as WM_NOTIFY for a tool of its bars (ANSI and wide forms).
#include "platform/system/messages.h"

constexpr UINT TTN_NEEDTEXTA = 0u - 520u;
constexpr UINT TTN_NEEDTEXTW = 0u - 530u;
constexpr UINT TTF_IDISHWND = 0x0001;

struct TOOLTIPTEXTA {
    NMHDR hdr;
    char* lpszText;
    char szText[80];
    void* hinst;
    UINT uFlags;
    LPARAM lParam;
};
struct TOOLTIPTEXTW {
    NMHDR hdr;
    wchar_t* lpszText;
    wchar_t szText[80];
    void* hinst;
    UINT uFlags;
    LPARAM lParam;
};

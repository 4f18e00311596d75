#pragma once
// CParamView: a small resizable window that shows one text large, in a colour of its own on a black
// ground (the big read-outs of the view and of other windows). Owners set the members and repaint.
#include "platform/framework/dialog.h"

// The read-out template of the pitch deviation and the countdown.
constexpr UINT IDD_PARAM_VIEW_BIG = 650;

class CParamView : public CDialog {
public:
    // The text that stands for "show the value" until an owner sets a text of its own.
    static constexpr const char* kShowValue = "Quillmera";

    explicit CParamView(UINT nIDTemplate = IDD_PARAM_VIEW_BIG, CWnd* pParent = nullptr);

    CString m_title;                  // the window's caption (empty: the template's)
    CString m_text = kShowValue;      // what the window shows
    COLORREF m_colorBackground = 0x000000;
    COLORREF m_colorFont = 0xFF0000;  // 0x00BBGGRR

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

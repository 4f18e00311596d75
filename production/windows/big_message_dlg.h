#pragma once
// CBigMessageDlg (dialog 546): one short text as wide as the window allows on a coloured background,
// readable from a distance. ShowBigMessageRed and ShowBigMessageGreen show a text in it modally.
#include "platform/framework/dialog.h"
#include "platform/graphics/font.h"

class CDC;

class CBigMessageDlg : public CDialog {
public:
    explicit CBigMessageDlg(CWnd* parent = nullptr);

    // Shows the window modally and returns when it is closed.
    INT_PTR Show() { return DoModal(); }

    // Paints the text into the window's client area through an off-screen bitmap: "Arial" measured at
    // 20, its height fitted to the client width (x 0.9) and multiplied by the second factor, centred.
    // The fitted height is left in fontHeight.
    static void PaintFittedText(CWnd& window, CDC* paint, const CString& text, COLORREF background,
                                COLORREF ink, double secondFactor, int& fontHeight);

    CString m_strTitle;
    CString m_strText;
    int m_nFontHeight = 20;
    COLORREF m_crBackground = 0x0000FF;
    COLORREF m_crText = 0;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

void ShowBigMessageRed(const CString& text);
void ShowBigMessageGreen(const CString& text);

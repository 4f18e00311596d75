#pragma once
// CPianoDlg (dialog 648, "Piano"): a resizable window with a piano keyboard. A click on a key sends the
// target its note message (wparam trunc(10000 x f), lparam 10000); releasing the button sends wparam -1,
// lparam 1. ShowFrequency marks the key nearest to a frequency.
#include "app/controls/piano_keyboard.h"
#include "platform/framework/dialog.h"

constexpr UINT IDD_PIANO_KEYBOARD = 648;

class CPianoDlg : public CDialog {
public:
    explicit CPianoDlg(CWnd* pParent = nullptr);

    void ShowFrequency(double f);
    // Lays the keyboard out over the client area (every paint does so too).
    void LayoutKeyboard();

    int m_octaveShift = 0;
    int m_firstNote = 0;
    int m_lastNote = 47;
    CWnd* m_pTarget = nullptr;
    UINT m_noteMessage = 0;
    CPianoKeyboard m_keyboard;

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

// Registers template 648 (once).
void RegisterPianoTemplate();

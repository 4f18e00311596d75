#include "app/controls/piano_dlg.h"

#include <cmath>
#include <cstdint>
#include <mutex>

#include "platform/framework/client_dc.h"
#include "platform/framework/dialog_template.h"

BEGIN_MESSAGE_MAP(CPianoDlg, CDialog)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_CLOSE()
END_MESSAGE_MAP()

void RegisterPianoTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = IDD_PIANO_KEYBOARD;
        t.caption = "Piano";
        t.cx = 300;
        t.cy = 70;
        t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
        RegisterDialogTemplate(t);
    });
}

CPianoDlg::CPianoDlg(CWnd* pParent) : CDialog(IDD_PIANO_KEYBOARD, pParent) {
    RegisterPianoTemplate();
}

void CPianoDlg::LayoutKeyboard() {
    CRect client;
    GetClientRect(&client);
    m_keyboard.Layout(client, m_firstNote, m_lastNote);
}

void CPianoDlg::OnPaint() {
    CPaintDC dc(this);
    LayoutKeyboard();
    m_keyboard.Draw(dc);
}

void CPianoDlg::OnSize(UINT, int, int) {
    Invalidate();
}

void CPianoDlg::OnLButtonDown(UINT, CPoint point) {
    LayoutKeyboard();
    CRect old = m_keyboard.KeyRect(m_keyboard.m_marked);
    InvalidateRect(&old);
    const int key = m_keyboard.HitTest(point);
    if (key < 0)
        return;
    m_keyboard.m_marked = key;
    if (m_pTarget && m_pTarget->GetSafeHwnd()) {
        const double f = CPianoKeyboard::NoteFrequency(key + m_firstNote, m_octaveShift);
        m_pTarget->SendMessage(m_noteMessage,
                               static_cast<WPARAM>(static_cast<intptr_t>(std::trunc(f * 10000.0))), 10000);
    }
    CRect now = m_keyboard.KeyRect(key);
    InvalidateRect(&now);
}

void CPianoDlg::OnLButtonUp(UINT, CPoint) {
    if (m_keyboard.m_marked < 0)
        return;
    CRect old = m_keyboard.KeyRect(m_keyboard.m_marked);
    m_keyboard.m_marked = -1;
    InvalidateRect(&old);
    if (m_pTarget && m_pTarget->GetSafeHwnd())
        m_pTarget->SendMessage(m_noteMessage, static_cast<WPARAM>(static_cast<intptr_t>(-1)), 1);
}

void CPianoDlg::ShowFrequency(double f) {
    const int key = CPianoKeyboard::KeyOfFrequency(f, m_firstNote, m_lastNote, m_octaveShift);
    if (m_keyboard.m_marked >= 0) {
        CRect old = m_keyboard.KeyRect(m_keyboard.m_marked);
        m_keyboard.m_marked = -1;
        InvalidateRect(&old);
    }
    if (key < 0)
        return;
    m_keyboard.m_marked = key;
    LayoutKeyboard();
    CRect now = m_keyboard.KeyRect(key);
    InvalidateRect(&now);
}

void CPianoDlg::OnClose() {
    ShowWindow(SW_HIDE);
}

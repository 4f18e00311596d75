#include "app/app_generator_window.h"

#include "generator/windows/generator_window_ids.h"
#include "platform/system/messages.h"

CAppGeneratorWindow::CAppGeneratorWindow(CSynth* synth) : m_thread(GetCurrentThreadId()) {
    m_panel.m_pSynth = synth;
}

CAppGeneratorWindow::~CAppGeneratorWindow() {
    if (m_panel.GetSafeHwnd())
        m_panel.DestroyWindow();
}

bool CAppGeneratorWindow::OnOwnThread() const {
    return GetCurrentThreadId() == m_thread;
}

void CAppGeneratorWindow::UpdateControls(int all) {
    HWND hWnd = m_panel.GetSafeHwnd();
    if (!hWnd)
        return;
    if (OnOwnThread())
        m_panel.UpdateControls(all);
    else
        ::PostMessage(hWnd, WM_SIGGEN_REFRESH, static_cast<WPARAM>(all), 0);
}

int CAppGeneratorWindow::HasWindow() {
    return m_panel.GetSafeHwnd() || m_resource ? 1 : 0;
}

void CAppGeneratorWindow::CreateDialogWindow(int resource) {
    // The panel is made when it is first shown: hidden panels of every generator would only cost the
    // display its time.
    if (!m_panel.GetSafeHwnd())
        m_resource = resource;
}

bool CAppGeneratorWindow::Make() {
    if (m_panel.GetSafeHwnd())
        return true;
    // A thread without a message loop cannot own a window.
    if (!m_resource || !OnOwnThread())
        return false;
    return m_panel.Create(static_cast<UINT>(m_resource), nullptr) != FALSE;
}

void CAppGeneratorWindow::SetTitle(const CString& title) {
    if (Make())
        m_panel.SetWindowText(title);
}

void CAppGeneratorWindow::Show() {
    if (Make())
        m_panel.ShowWindow(SW_SHOW);
}

HWND CAppGeneratorWindow::GetWindowHandle() {
    return m_panel.GetSafeHwnd();
}

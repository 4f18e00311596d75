/*
 * Puts the recorder's title, time and colour into a hidden-by-default dialog. Create has to
 * succeed first: until then Show, Hide and Repaint return without effect.
 */
#include "view/engine_recorder_display.h"

#include "view/param_view.h"

CEngineRecorderDisplay::CEngineRecorderDisplay() = default;

CEngineRecorderDisplay::~CEngineRecorderDisplay() {
    if (m_window && m_window->GetSafeHwnd())
        m_window->DestroyWindow();
}

int CEngineRecorderDisplay::HasWindow() {
    return m_window && m_window->GetSafeHwnd() ? 1 : 0;
}

void CEngineRecorderDisplay::Create() {
    if (HasWindow())
        return;
    // The local pointer owns the window until creation succeeds, so a failure leaves m_window
    // unchanged.
    auto window = std::make_unique<CParamView>(IDD_PARAM_VIEW_BIG, nullptr);
    if (!window->Create(IDD_PARAM_VIEW_BIG, nullptr))
        return;
    window->ShowWindow(SW_HIDE);
    m_window = std::move(window);
}

void CEngineRecorderDisplay::Show() {
    if (!HasWindow())
        return;
    // Refreshed first, so that the window never appears with old texts.
    Repaint();
    m_window->ShowWindow(SW_SHOW);
}

void CEngineRecorderDisplay::Hide() {
    if (HasWindow())
        m_window->ShowWindow(SW_HIDE);
}

void CEngineRecorderDisplay::Repaint() {
    if (!HasWindow())
        return;
    m_window->SetWindowText(m_strTitle);
    // A text other than the show-value marker is shown as it stands.
    m_window->m_text = m_strTime;
    m_window->m_colorFont = m_color;
    m_window->Invalidate();
}

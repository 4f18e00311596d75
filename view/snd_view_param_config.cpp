// The parameter windows of a view in the configuration file the shell names.
#include "platform/framework/frame_wnd.h"
#include "settings/param_view_settings.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"

int CSndView::SaveParamViewConfig(const CString& path) {
    if (!m_pSettings || m_nView < 0)
        return 0;
    if (CFrameWnd* frame = GetParentFrame())
        m_pSettings->frameWindow.capture(frame->GetSafeHwnd());
    m_ParamViews.m_pSettings = m_pSettings;
    const int count = m_ParamViews.Snapshot();
    WriteParamViewsIni(path, m_nView, m_pSettings->paramViews, count);
    return count;
}

int CSndView::LoadParamViewConfig(const CString& path) {
    if (!m_pSettings || m_nView < 0)
        return 0;
    CParamView_settings* records = m_pSettings->paramViews;
    const int count = ReadParamViewsIni(path, m_nView, records);
    // Only the windows of the file come back.
    for (int i = count; i < kMaxParamViews; ++i)
        records[i].state = 0;
    m_ParamViews.m_pSettings = m_pSettings;
    m_ParamViews.Restore();
    return count;
}

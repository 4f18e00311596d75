#include "app/app_view_neighbour.h"

#include "app/main_frame.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/framework/main_window.h"

void CAppViewNeighbour::FillPresetMenu(CMenu& menu) {
    if (m_fillPresetMenu)
        m_fillPresetMenu(menu);
}

void CAppViewNeighbour::WriteToolbarConfig(const CString& path) {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!frame)
        return;
    CIniWriter ini(path);
    int bars = 0;
    for (int i = 0; i < frame->m_barCount && i < 6; ++i) {
        CToolBar* bar = frame->m_barTable[i];
        if (!bar || !bar->GetSafeHwnd())
            continue;
        CRect r;
        bar->GetWindowRect(&r);
        const CString section = "Toolbar " + frame->m_barNames[i];
        ini.WriteInt(section, "left", r.left);
        ini.WriteInt(section, "top", r.top);
        ini.WriteInt(section, "bottom", r.bottom);
        ini.WriteInt(section, "right", r.right);
        CString barSection;
        barSection.Format("Toolbars-Bar%i", bars++);
        ini.WriteInt(barSection, "BarID", bar->GetDlgCtrlID());
        ini.WriteInt(barSection, "Visible", bar->IsWindowVisible() ? 1 : 0);
    }
    ini.WriteInt("Toolbars-Summary", "Bars", bars);
}

void CAppViewNeighbour::ReadToolbarConfig(const CString& path) {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!frame)
        return;
    const CIniReader ini(path);
    for (int i = 0; i < frame->m_barCount && i < 6; ++i) {
        CToolBar* bar = frame->m_barTable[i];
        if (!bar || !bar->GetSafeHwnd())
            continue;
        CRect r;
        bar->GetWindowRect(&r);
        const CString section = "Toolbar " + frame->m_barNames[i];
        r.left = ini.ReadInt(section, "left", r.left);
        r.top = ini.ReadInt(section, "top", r.top);
        r.bottom = ini.ReadInt(section, "bottom", r.bottom);
        r.right = ini.ReadInt(section, "right", r.right);
        bar->MoveWindow(&r, TRUE);
        frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP, &r);
    }
    frame->RecalcLayout();
}

CWnd* CAppViewNeighbour::GetFrontPanel() {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return frame ? frame->m_pFrontPanel : nullptr;
}

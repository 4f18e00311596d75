/*
 * Answers the views' requests by acting on the main frame's tool bars, status bar and combo boxes,
 * or by calling a hook the application installed. The frame is looked up anew on each request, so
 * no pointer to it is held here and a missing frame turns the request into a no-op or a null,
 * false or zero answer. Status bar requests go through StatusFrame, and those for its boxes also
 * through Box, which check that the windows exist. Tool bar positions are saved and restored
 * through an ini file keyed by bar name.
 */
#include "app/app_view_neighbour.h"

#include <cstdlib>

#include "app/main_frame.h"
#include "audio/device_name.h"
#include "audio/front_end_ranges.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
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
    // The limit of 6 holds even if m_barCount is larger; ReadToolbarConfig uses the same limit, so
    // both visit the same table entries.
    for (int i = 0; i < frame->m_barCount && i < 6; ++i) {
        CToolBar* bar = frame->m_barTable[i];
        if (!bar || !bar->GetSafeHwnd())
            continue;
        CRect r;
        bar->GetWindowRect(&r);
        // The rectangle is filed under the bar's name, not its index, so it is found again if the
        // table order changes.
        const CString section = "Toolbar " + frame->m_barNames[i];
        ini.WriteInt(section, "left", r.left);
        ini.WriteInt(section, "top", r.top);
        ini.WriteInt(section, "bottom", r.bottom);
        ini.WriteInt(section, "right", r.right);
        CString barSection;
        // The number counts only bars that have a window, so it has no gaps: if entries 0 and 2
        // have windows, they become Toolbars-Bar0 and Toolbars-Bar1.
        barSection.Format("Toolbars-Bar%i", bars++);
        ini.WriteInt(barSection, "BarID", bar->GetDlgCtrlID());
        ini.WriteInt(barSection, "Visible", bar->IsWindowVisible() ? 1 : 0);
    }
    // Written after the loop because only then is the number of bars with a window known.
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
        // The bar's present edges serve as defaults, so a key missing from the file leaves that
        // edge where it is.
        r.left = ini.ReadInt(section, "left", r.left);
        r.top = ini.ReadInt(section, "top", r.top);
        r.bottom = ini.ReadInt(section, "bottom", r.bottom);
        r.right = ini.ReadInt(section, "right", r.right);
        bar->MoveWindow(&r, TRUE);
        frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP, &r);
    }
    // One layout pass after the loop covers all the bars that were docked.
    frame->RecalcLayout();
}

CWnd* CAppViewNeighbour::GetFrontPanel() {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return frame ? frame->m_pFrontPanel : nullptr;
}

namespace {

CMainFrame* StatusFrame() {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // A frame whose status bar has no window counts as no frame, which spares the callers a second
    // check.
    return frame && frame->m_statusBar.GetSafeHwnd() ? frame : nullptr;
}

// A box of the status bar, or null when the frame or the box has no window.
CStatusBarCombo* Box(CStatusBarCombo CMainFrame::*member) {
    CMainFrame* frame = StatusFrame();
    // The member pointer selects the box inside the frame, so one function does the null and
    // window checks for every combo box of the status bar.
    CStatusBarCombo* box = frame ? &(frame->*member) : nullptr;
    return box && box->GetSafeHwnd() ? box : nullptr;
}

} // namespace

bool CAppViewNeighbour::HasStatusBar() {
    return StatusFrame() != nullptr;
}

void CAppViewNeighbour::SetStatusPane(int pane, const CString& text) {
    CMainFrame* frame = StatusFrame();
    // An index outside the bar's present panes is dropped.
    if (frame && pane >= 0 && pane < frame->m_statusBar.GetCount())
        frame->m_statusBar.SetPaneText(pane, text);
}

void CAppViewNeighbour::SelectFFTSizeEntry(int index) {
    if (CStatusBarCombo* box = Box(&CMainFrame::m_comboFFTSize))
        box->SetCurSel(index);
}

int CAppViewNeighbour::GetFirstFFTSize() {
    CStatusBarCombo* box = Box(&CMainFrame::m_comboFFTSize);
    // 0 means there is no usable entry: the box is absent or empty.
    if (!box || box->GetCount() < 1)
        return 0;
    CString text;
    box->GetLBText(0, text);
    // atoi reads the leading digits, so an entry starting with "4096" gives 4096, and text without
    // a leading number gives 0.
    return std::atoi(text.GetString());
}

void CAppViewNeighbour::SelectWeightingEntry(int index) {
    if (CStatusBarCombo* box = Box(&CMainFrame::m_comboWeighting))
        box->SetCurSel(index);
}

void CAppViewNeighbour::SelectTimeWeightingEntry(int index) {
    if (CStatusBarCombo* box = Box(&CMainFrame::m_comboSpeed))
        box->SetCurSel(index);
}

void CAppViewNeighbour::ResetRangeBox() {
    if (CStatusBarCombo* box = Box(&CMainFrame::m_comboRange))
        box->ResetContent();
}

void CAppViewNeighbour::AddRangeBoxEntry(const CString& text) {
    if (CStatusBarCombo* box = Box(&CMainFrame::m_comboRange))
        box->AddString(text);
}

void CAppViewNeighbour::SelectRangeBoxEntry(int index) {
    if (CStatusBarCombo* box = Box(&CMainFrame::m_comboRange))
        box->SetCurSel(index);
}

void CAppViewNeighbour::ApplyFrontEndSettings(int deviceType) {
    if (deviceType != device_type::kPicoScope && deviceType != device_type::kDT9837A)
        return;
    CSoundIn* engine = GetSoundIn();
    // Without an engine or a range table the rebuild is skipped, but the frame's range box is
    // still refilled below.
    if (engine && m_pRanges) {
        if (deviceType == device_type::kPicoScope)
            SetupPicoscopeRanges(*m_pRanges, engine->m_InputDLL);
        else
            SetupDTRanges(*m_pRanges, engine->m_InputDLL);
    }
    // Must come after the rebuild, or the box would be filled before the new ranges are in place.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->FillRangeCombo();
}

CComboBox* CAppViewNeighbour::GetSmoothingBox() {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // Points to a member of the frame, so the caller must not keep it beyond the frame's life.
    return frame ? &frame->m_barOptions.m_combo1 : nullptr;
}

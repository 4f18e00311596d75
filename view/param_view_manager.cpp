/*
 * Keeps the parameter windows packed in an array: the first m_count slots hold windows owned here
 * and the rest are null. Windows are appended one at a time and deleted only all together, so no
 * gaps arise. UpdateAll hands the current value source to each window before refreshing it, while
 * Snapshot and Restore carry the windows' looks to and from the records in the view's settings.
 * The source and the settings are set from outside and must be in place before those calls.
 */
#include "view/param_view_manager.h"

#include "settings/view_settings.h"
#include "view/measured_param_view.h"

CParamViewManager::~CParamViewManager() {
    RemoveAll();
}

int CParamViewManager::Add() {
    // The sixteenth successful call also returns 16, so the count alone does not tell a refused
    // call from the last one that fitted.
    if (m_count >= kSlots)
        return m_count;
    auto* w = new CMeasuredParamView;
    w->m_kind = 2;
    w->m_channel = 0;
    w->m_source = m_source;
    w->CreateDisplay();
    w->ShowWindow(SW_SHOWNORMAL);
    m_slots[m_count++] = w;
    return m_count;
}

void CParamViewManager::RemoveAll() {
    // Bound by reference so that the null below reaches the slot itself; a second call, or the
    // destructor after it, then finds nothing left to delete.
    for (CMeasuredParamView*& w : m_slots) {
        if (!w)
            continue;
        if (w->GetSafeHwnd())
            w->DestroyWindow();
        delete w;
        w = nullptr;
    }
    m_count = 0;
}

void CParamViewManager::UpdateAll() {
    for (CMeasuredParamView* w : m_slots)
        if (w) {
            // Assigned again on each update, so that a change of m_source reaches windows created
            // before it.
            w->m_source = m_source;
            w->UpdateValue();
        }
}

void CParamViewManager::ResetStatistics() {
    for (CMeasuredParamView* w : m_slots)
        if (w)
            w->ResetStatistics();
}

void CParamViewManager::Align(const CRect& origin) {
    int x = origin.left;
    for (CMeasuredParamView* w : m_slots) {
        // Skipped windows take no room. With origin.left = 10 and visible widths of 120 and 80,
        // the windows land at 10 and 130, even with a hidden one between them.
        if (!w || !w->GetSafeHwnd() || !w->IsWindowVisible())
            continue;
        CRect r;
        w->GetWindowRect(&r);
        w->MoveWindow(x, origin.top, r.Width(), r.Height());
        x += r.Width();
    }
}

int CParamViewManager::Snapshot() {
    if (!m_pSettings)
        return m_count;
    CParamView_settings* records = m_pSettings->paramViews;
    // Cleared in all 16 records, so that those past m_count do not keep a window from an earlier
    // snapshot.
    for (int i = 0; i < kSlots; ++i)
        records[i].window.window = nullptr;
    for (int i = 0; i < m_count && i < kSlots; ++i) {
        const CMeasuredParamView* w = m_slots[i];
        CParamView_settings& s = records[i];
        if (!w)
            continue;
        s.window.capture(w->GetSafeHwnd());
        s.window.restorable = s.window.valid;
        s.state = 1;
        s.type = w->m_kind;
        s.channel = w->m_channel;
        s.barMin = w->m_barMin;
        s.barMax = w->m_barMax;
        s.barThreshold = w->m_barThr;
        s.barOrientation = w->m_barOrientation;
        s.barEnable = w->m_barEnable;
        s.textOrientation = w->m_textOrientation;
        s.textEnable = w->m_textEnable;
        // The sign travels along: a positive size is fixed, zero or less means automatic, so -20
        // is still automatic after Restore.
        s.fontSize = w->m_fontSizeFixed;
        s.colorBackground = w->m_colorBackground;
        s.colorBackgroundThreshold = w->m_colorBackgroundThr;
        s.colorText = w->m_colorFont;
        s.colorBar = w->m_colorBar;
        s.colorBarThreshold = w->m_colorBarThr;
        s.label = w->m_label;
        s.statisticEnable = w->m_statEnable;
    }
    // Windows removed since the last restore stay removed.
    for (int i = m_count; i < kSlots; ++i)
        records[i].state = 0;
    return m_count;
}

void CParamViewManager::Restore() {
    RemoveAll();
    if (!m_pSettings)
        return;
    CParamView_settings* records = m_pSettings->paramViews;
    for (int i = 0; i < kSlots; ++i) {
        CParamView_settings& s = records[i];
        if (s.state <= 0)
            continue;
        // Add packs the windows, so records 0 and 3 in use become slots 0 and 1. The array was
        // emptied above and there are as many records as slots, so Add is never refused here and
        // m_count - 1 is the new window.
        Add();
        CMeasuredParamView* w = m_slots[m_count - 1];
        s.window.restore(w->GetSafeHwnd());
        w->m_kind = s.type;
        // A stored channel outside 0 to kChannels - 1 falls back to the first one.
        w->m_channel = s.channel >= 0 && s.channel < CValueRecord::kChannels ? s.channel : 0;
        w->m_barMin = s.barMin;
        w->m_barMax = s.barMax;
        w->m_barThr = s.barThreshold;
        w->m_barOrientation = s.barOrientation;
        w->m_barEnable = s.barEnable;
        w->m_textOrientation = s.textOrientation;
        w->m_textEnable = s.textEnable;
        w->m_fontSizeFixed = s.fontSize;
        w->m_colorBackground = s.colorBackground;
        w->m_colorBackgroundThr = s.colorBackgroundThreshold;
        w->m_colorFont = s.colorText;
        w->m_colorBar = s.colorBar;
        w->m_colorBarThr = s.colorBarThreshold;
        w->m_label = s.label;
        w->m_statEnable = s.statisticEnable;
    }
    // From here the windows hold the only current state: a second Restore without a Snapshot in
    // between removes them and builds none.
    for (int i = 0; i < kSlots; ++i)
        records[i].state = 0;
}

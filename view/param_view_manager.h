#pragma once
// CParamViewManager: the up to 16 parameter windows of a view, updated from the view's value record on
// every drawn tick, and kept in the view's settings across saving and opening.
#include "platform/base/geometry.h"
#include "view/value_record.h"

class CMeasuredParamView;
class CViewSettings;

class CParamViewManager {
public:
    static constexpr int kSlots = 16;

    CParamViewManager() = default;
    ~CParamViewManager();
    CParamViewManager(const CParamViewManager&) = delete;
    CParamViewManager& operator=(const CParamViewManager&) = delete;

    // A new window (THD+N of channel 1), shown; the count afterwards (16 and nothing done when full).
    int Add();
    void RemoveAll();
    void UpdateAll();
    void ResetStatistics();
    // Puts the visible windows side by side from the origin's top left, each keeping its size.
    void Align(const CRect& origin);
    // Windows into records 0..count-1 (marked in use), records from the count on marked free; the count.
    int Snapshot();
    // Rebuilds the windows of the records in use, in record order, and marks every record free.
    void Restore();

    int GetCount() const { return m_count; }
    CMeasuredParamView* GetWindow(int i) const { return i >= 0 && i < kSlots ? m_slots[i] : nullptr; }

    const CLiveValueRecord* m_source = nullptr;
    CViewSettings* m_pSettings = nullptr;

private:
    CMeasuredParamView* m_slots[kSlots] = {};
    int m_count = 0;
};

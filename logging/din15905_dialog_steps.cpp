#include "logging/din15905_dialog_steps.h"

#include "common/controls/file_choosers.h"
#include "dialogs/date_time_dlg.h"
#include "platform/system/message_box.h"

namespace {

std::function<CTime()>& Clock() {
    static std::function<CTime()> clock;
    return clock;
}

} // namespace

CTime DIN15905DialogNow() {
    return Clock() ? Clock()() : CTime::GetCurrentTime();
}

void SetDIN15905DialogClock(std::function<CTime()> clock) {
    Clock() = std::move(clock);
}

CTime CutToMinute(const CTime& time) {
    return CTime(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(), time.GetMinute(), 0);
}

bool EditDIN15905Time(CWnd* parent, CTime& field) {
    CDateTimeDlg dlg(parent);
    dlg.m_Value.setTime(field);
    if (dlg.DoModal() != IDOK)
        return false;
    field = dlg.m_Value.getTime();
    return true;
}

CString AskDIN15905ConfigFile(bool save) {
    return save ? AskSaveFileName("Config", "ini", "") : AskOpenFileName("Config", "ini", "");
}

#include "room/reverb_evaluation_dialog_templates.h"

#include <mutex>

#include "platform/system/message_box.h"

namespace {

DialogTemplate SlopeTemplate() {
    using namespace dlg;
    DialogTemplate t = ModalFrame(IDD_REVERB_SLOPE, "Reverberation properties", 230, 190);
    t.items = {
        GroupBox("slope Selection", IDC_RVE_SLOPE_GROUP, 5, 5, 220, 75),
        LText("start level", IDC_RVE_START_LABEL, 12, 18, 90, 8),
        EditText(IDC_RVE_START_LEVEL, 110, 16, 50, 12),
        LText("stop level", IDC_RVE_STOP_LABEL, 12, 33, 90, 8),
        EditText(IDC_RVE_STOP_LEVEL, 110, 31, 50, 12),
        LText("target level", IDC_RVE_TARGET_LABEL, 12, 48, 90, 8),
        EditText(IDC_RVE_TARGET_LEVEL, 110, 46, 50, 12),
        LText("average points", IDC_RVE_POINTS_LABEL, 12, 63, 90, 8),
        EditText(IDC_RVE_POINTS, 110, 61, 50, 12),
        LText("time window", IDC_RVE_TIME_WINDOW_LABEL, 12, 90, 90, 8),
        EditText(IDC_RVE_TIME_WINDOW, 110, 88, 50, 12),
        LText("ms", -1, 165, 90, 20, 8),
        GroupBox("frequency range", IDC_RVE_FREQUENCY_GROUP, 5, 106, 220, 55),
        LText("Hz", -1, 12, 122, 20, 8),
        EditText(IDC_RVE_LOWEST, 40, 120, 60, 12),
        LText("...", -1, 105, 122, 10, 8),
        EditText(IDC_RVE_HIGHEST, 120, 120, 60, 12),
        DefPushButton("OK", IDOK, 5, 170, 50, 14),
        PushButton("Cancel", IDCANCEL, 60, 170, 50, 14),
    };
    return t;
}

DialogTemplate RangeTemplate() {
    using namespace dlg;
    DialogTemplate t = ModalFrame(IDD_REVERB_RANGE, "Reverberation properties", 220, 130);
    t.items = {
        GroupBox("frequency range", IDC_RVE_FREQUENCY_GROUP, 5, 5, 210, 40),
        ComboBox(IDC_RVE_LOWEST_LIST, 12, 20, 60, 120),
        LText("Hz ...", -1, 77, 22, 25, 8),
        ComboBox(IDC_RVE_HIGHEST_LIST, 105, 20, 60, 120),
        LText("Hz", -1, 170, 22, 20, 8),
        LText("time window", IDC_RVE_TIME_WINDOW_LABEL, 12, 55, 90, 8),
        EditText(IDC_RVE_TIME_WINDOW, 105, 53, 50, 12),
        LText("ms", -1, 160, 55, 20, 8),
        CheckBox("Display DIN18041 limits", IDC_RVE_DIN18041, 12, 75, 200, 10),
        DefPushButton("OK", IDOK, 5, 110, 50, 14),
        PushButton("Cancel", IDCANCEL, 60, 110, 50, 14),
    };
    return t;
}

DialogTemplate RoomSizeReportTemplate() {
    using namespace dlg;
    DialogTemplate t = ModalFrame(IDD_ROOM_SIZE_REPORT, "Raumgröße", 200, 120);
    static const char* const kSizes[] = {"dummy", "Standard  ", "Kleiner Saal", "Mittelgroßer Saal",
                                         "Großer Saal / Kirche"};
    static const char* const kTimes[] = {"1.4s", "2.7s", "5.5s", "11s"};
    t.items.push_back(LText("max reverberation time", IDC_RVE_SIZE_HEADING, 120, 5, 75, 8));
    for (int i = 0; i < 5; i++) {
        DialogItemTemplate radio =
            RadioButton(kSizes[i], IDC_RVE_SIZE_FIRST + i, 10, 5 + 14 * i, 105, 10, i == 0 ? WS_GROUP : 0);
        t.items.push_back(i == 0 ? Hidden(radio) : radio);
    }
    for (int i = 0; i < 4; i++)
        t.items.push_back(
            LText(kTimes[i], IDC_RVE_SIZE_LABEL_FIRST + i, 120, 19 + 14 * i, 60, 8, i == 0 ? WS_GROUP : 0));
    t.items.push_back(DefPushButton("OK", IDOK, 10, 98, 50, 14));
    t.items.push_back(PushButton("Cancel", IDCANCEL, 65, 98, 50, 14));
    return t;
}

} // namespace

void RegisterReverbEvaluationDialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDialogTemplate(SlopeTemplate());
        RegisterDialogTemplate(RangeTemplate());
        RegisterDialogTemplate(RoomSizeReportTemplate());
    });
}

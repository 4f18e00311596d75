/*
 * Builds the layouts of the background-noise dialog and the room-acoustic window in code and
 * registers them with the framework. The control ids used here are the ones the dialog classes
 * bind to, so the two sides must stay in step.
 */
#include "dialogs/room_value_dialog_templates.h"

#include <mutex>

#include "platform/system/message_box.h"

namespace {

DialogTemplate BackgroundNoiseTemplate() {
    using namespace dlg;
    DialogTemplate t = ModalFrame(IDD_BACKGROUND_NOISE, "Hintergrundgeräusch", 220, 90);
    t.items = {
        CheckBox("Aktiv", IDC_BGN_ACTIVE, 7, 7, 80, 10),
        LText("Pegel", -1, 7, 25, 40, 8),
        EditText(IDC_BGN_LEVEL, 50, 23, 50, 12),
        LText("dB", -1, 105, 25, 20, 8),
        PushButton("Auswahl", IDC_BGN_CHOOSE, 7, 42, 50, 14),
        LText("", IDC_BGN_FILE, 62, 45, 150, 8),
        DefPushButton("OK", IDOK, 7, 70, 50, 14),
        PushButton("Cancel", IDCANCEL, 62, 70, 50, 14),
    };
    return t;
}

DialogTemplate RoomAcousticTemplate() {
    using namespace dlg;
    DialogTemplate t = ModalFrame(IDD_ROOM_ACOUSTIC, "Room acoustic", 250, 130);
    // One measured value: its caption, the id of the text that shows it, and the position of the
    // caption.
    struct Row {
        const char* name;
        int id;
        int x;
        int y;
    };
    const Row rows[] = {{"RT60", IDC_RA_RT60, 10, 18}, {"T20", IDC_RA_T20, 10, 32},
                        {"T30", IDC_RA_T30, 10, 46},   {"EDT", IDC_RA_EDT, 10, 60},
                        {"TS", IDC_RA_TS, 10, 74},     {"C30", IDC_RA_C30, 130, 18},
                        {"C50", IDC_RA_C50, 130, 32},  {"C80", IDC_RA_C80, 130, 46},
                        {"D50", IDC_RA_D50, 130, 80},  {"D80", IDC_RA_D80, 130, 94}};
    t.items.push_back(GroupBox("reverberation time", IDC_RA_REVERB_GROUP, 5, 5, 115, 85));
    t.items.push_back(GroupBox("clarity", IDC_RA_CLARITY_GROUP, 125, 5, 120, 57));
    t.items.push_back(GroupBox("definition", IDC_RA_DEFINITION_GROUP, 125, 67, 120, 43));
    // Each row becomes a fixed caption with id -1, which no code needs to address, and a value
    // text 35 units to its right. RT60 at x 10 thus has its value at x 45, inside the group that
    // ends at x 120.
    for (const Row& r : rows) {
        t.items.push_back(LText(r.name, -1, r.x, r.y, 30, 8));
        t.items.push_back(LText("--", r.id, r.x + 35, r.y, 70, 8));
    }
    // Kept although hidden, because CRoomAcousticDlg exchanges m_strTemplate with this control.
    t.items.push_back(Hidden(LText("--", IDC_RA_TEMPLATE, 10, 112, 30, 8)));
    return t;
}

} // namespace

void RegisterRoomValueDialogTemplates() {
    static std::once_flag once;
    // The dialog's constructor calls this for every instance, so the flag limits registration to
    // the first call.
    std::call_once(once, [] {
        RegisterDialogTemplate(BackgroundNoiseTemplate());
        RegisterDialogTemplate(RoomAcousticTemplate());
    });
}

#include "common/controls/room_manager_dialog_templates.h"

#include <mutex>

#include "common/controls/entry_dialog_templates.h"
#include "platform/system/control_messages.h"
#include "platform/system/message_box.h"

namespace {

DialogTemplate PositionsTemplate() {
    using namespace dlg;
    DialogTemplate t = ModalFrame(IDD_MEASUREMENT_POSITIONS, "Messpositionen", 420, 270);
    t.items = {
        GroupBox("Raum", IDC_POS_ROOM_GROUP, 5, 5, 130, 160),
        ListBox(IDC_POS_ROOMS, 10, 16, 120, 110),
        PushButton("Neu", IDC_POS_NEW_ROOM, 10, 130, 36, 14),
        PushButton("C", IDC_POS_RENAME_ROOM, 50, 130, 36, 14),
        PushButton("X", IDC_POS_DELETE_ROOM, 90, 130, 36, 14),
        GroupBox("Bereich", IDC_POS_SECTION_GROUP, 140, 5, 130, 160),
        ListBox(IDC_POS_SECTIONS, 145, 16, 120, 110),
        PushButton("Neu", IDC_POS_NEW_SECTION, 145, 130, 36, 14),
        PushButton("C", IDC_POS_RENAME_SECTION, 185, 130, 36, 14),
        PushButton("X", IDC_POS_DELETE_SECTION, 225, 130, 36, 14),
        PushButton("E", IDC_POS_DESCRIPTION, 145, 148, 36, 14),
        GroupBox("Positionen", IDC_POS_POSITION_GROUP, 275, 5, 140, 160),
        LText("Schallquelle", IDC_POS_LOUDSPEAKER_LABEL, 280, 16, 60, 8),
        LText("", IDC_POS_LOUDSPEAKER_COUNT, 280, 26, 60, 8),
        ListBox(IDC_POS_LOUDSPEAKERS, 280, 36, 60, 90),
        PushButton("Neu", IDC_POS_NEW_LOUDSPEAKER, 280, 130, 28, 14),
        PushButton("X", IDC_POS_DELETE_LOUDSPEAKER, 312, 130, 28, 14),
        LText("Mikrofon", IDC_POS_MICROPHONE_LABEL, 348, 16, 60, 8),
        LText("", IDC_POS_MICROPHONE_COUNT, 348, 26, 60, 8),
        ListBox(IDC_POS_MICROPHONES, 348, 36, 60, 90),
        PushButton("Neu", IDC_POS_NEW_MICROPHONE, 348, 130, 28, 14),
        PushButton("X", IDC_POS_DELETE_MICROPHONE, 380, 130, 28, 14),
        LText("", IDC_POS_NAME, 5, 172, 300, 8),
        PushButton("X", IDC_POS_DELETE_MEASUREMENT, 310, 170, 28, 12),
        LText("", IDC_POS_DATE, 5, 184, 300, 8),
        PushButton("Anzeigen", IDC_POS_SHOW, 310, 184, 50, 14),
        PushButton("PDF", IDC_POS_PDF, 365, 184, 50, 14),
        GroupBox("DIN3382-3", IDC_POS_DIN_GROUP, 5, 196, 200, 26),
        EditText(IDC_POS_DISTANCE, 10, 206, 60, 12),
        PushButton("Setzen", IDC_POS_SET_DISTANCE, 75, 205, 50, 14),
        CheckBox("Parameter der Messung einstellen", IDC_SET_PARAMETERS, 210, 198, 205, 10),
        CheckBox("Messung einpegeln", IDC_LEVEL_MEASUREMENT, 210, 210, 205, 10),
        CheckBox("Manager für Messungen verwenden", IDC_USE_MANAGER, 210, 222, 205, 10),
        PushButton("Reset", IDC_POS_RESET, 5, 250, 60, 14),
        PushButton("Aus Datei\nSystem restaurieren", IDC_POS_REBUILD, 70, 246, 80, 20, BS_MULTILINE),
        DefPushButton("OK", IDOK, 300, 250, 50, 14),
        PushButton("Cancel", IDCANCEL, 360, 250, 50, 14),
    };
    return t;
}

DialogTemplate DescriptionTemplate() {
    using namespace dlg;
    constexpr DWORD kMulti = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
    DialogTemplate t = ModalFrame(IDD_ROOM_DESCRIPTION, "Dialog", 400, 300);
    t.items = {
        PushButton("Bezeichung und Ort des Raumes", IDC_DESC_GENERAL_LABEL, 5, 5, 190, 12),
        EditText(IDC_DESC_GENERAL, 5, 18, 190, 30, kMulti),
        PushButton("Form und Material der Wände und Decken", IDC_DESC_WALL_LABEL, 205, 5, 190, 12),
        EditText(IDC_DESC_WALL, 205, 18, 190, 30, kMulti),
        PushButton("Besetzungszustand und Anzahl der Personen", IDC_DESC_PERSONS_LABEL, 5, 52, 190, 12),
        EditText(IDC_DESC_PERSONS, 5, 65, 190, 30, kMulti),
        PushButton("Beschreibung veränderlicher Einrichtungen", IDC_DESC_MOVABLE_LABEL, 205, 52, 190, 12),
        EditText(IDC_DESC_MOVABLE, 205, 65, 190, 30, kMulti),
        LText("Raumvolumen", IDC_DESC_VOLUME_LABEL, 5, 101, 90, 8),
        EditText(IDC_DESC_VOLUME, 100, 99, 95, 12),
        PushButton("Temperatur und relative Luftfeuchte", IDC_DESC_CLIMATE_LABEL, 205, 99, 110, 12),
        EditText(IDC_DESC_CLIMATE, 320, 99, 75, 12),
        PushButton("Beschreibung der verwendeten Messgeräte", IDC_DESC_EQUIPMENT_LABEL, 5, 116, 190, 12),
        EditText(IDC_DESC_EQUIPMENT, 5, 129, 390, 30, kMulti),
        PushButton("Schallsignal", IDC_DESC_SIGNAL_LABEL, 5, 165, 90, 12),
        EditText(IDC_DESC_SIGNAL, 100, 165, 295, 12),
        PushButton("Anzahl der Messpunkte", IDC_DESC_POSITIONS_LABEL, 5, 181, 90, 12),
        EditText(IDC_DESC_POSITIONS, 100, 181, 295, 12),
        PushButton("Prüforganisation", IDC_DESC_ORGANIZATION_LABEL, 5, 197, 90, 12),
        EditText(IDC_DESC_ORGANIZATION, 100, 197, 295, 12),
        LText("Datum", IDC_DESC_DATE_LABEL, 5, 215, 90, 8),
        EditText(IDC_DESC_DATE, 100, 213, 295, 12),
        PushButton("Example", IDC_DESC_EXAMPLE, 5, 276, 60, 14),
        PushButton("Copy", IDC_DESC_COPY, 70, 276, 60, 14),
        DefPushButton("OK", IDOK, 280, 276, 55, 14),
        PushButton("Cancel", IDCANCEL, 340, 276, 55, 14),
    };
    return t;
}

} // namespace

void RegisterRoomManagerDialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDialogTemplate(PositionsTemplate());
        RegisterDialogTemplate(DescriptionTemplate());
    });
}

#include "logging/din15905_dialog_templates.h"

#include <mutex>

#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"

using namespace dlg;

namespace {

// A label and its edit field (read-only for the times), with an optional "Setzen" button.
void Row(DialogTemplate& t, const char* label, int edit, int y, bool readOnly = false, int setButton = 0,
         int labelWidth = 120, int editWidth = 150) {
    t.items.push_back(LText(label, IDC_STATIC, 14, y + 2, labelWidth, 8));
    t.items.push_back(
        EditText(edit, 20 + labelWidth, y, editWidth, 12, ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0)));
    if (setButton)
        t.items.push_back(PushButton("Setzen", setButton, 25 + labelWidth + editWidth, y, 40, 12));
}

void AddButtons(DialogTemplate& t, int y) {
    t.items.push_back(PushButton("Laden", IDC_DIN_LOAD, 14, y, 50, 14));
    t.items.push_back(PushButton("Speichern", IDC_DIN_SAVE, 70, y, 50, 14));
    t.items.push_back(DefPushButton("OK", IDOK, t.cx - 112, y, 50, 14));
    t.items.push_back(PushButton("Abbrechen", IDCANCEL, t.cx - 57, y, 50, 14));
}

} // namespace

void RegisterDIN15905DialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate e = ModalFrame(IDD_DIN15905_EVENT, "Einstellungen", 350, 150);
        e.items.push_back(GroupBox("Veranstaltung", IDC_STATIC, 7, 7, 336, 112));
        Row(e, "Veranstaltungsort", IDC_DIN_PLACE, 20);
        Row(e, "Name der Veranstaltung", IDC_DIN_EVENT_NAME, 36);
        Row(e, "Datum der Veranstaltung", IDC_DIN_EVENT_DATE, 52, true, IDC_DIN_SET_DATE);
        Row(e, "Veranstalter", IDC_DIN_ORGANISER, 68);
        Row(e, "Beginn der Veranstaltung", IDC_DIN_EVENT_BEGIN, 84, true, IDC_DIN_SET_EVENT_BEGIN);
        Row(e, "Ende der Veranstaltung", IDC_DIN_EVENT_END, 100, true, IDC_DIN_SET_EVENT_END);
        AddButtons(e, 127);
        RegisterDialogTemplate(e);

        DialogTemplate m = ModalFrame(IDD_DIN15905_MEASUREMENT, "Einstellungen", 430, 330);
        m.items.push_back(GroupBox("Messung", IDC_STATIC, 7, 7, 416, 220));
        Row(m, "Messdurchführung, Firma", IDC_DIN_FIRM, 20, false, 0, 200);
        Row(m, "Verantwortlicher Techniker / Ingenieur FoH", IDC_DIN_TECHNICIAN, 36, false, 0, 200);
        Row(m, "Beginn der Messung", IDC_DIN_MEASUREMENT_BEGIN, 52, true, IDC_DIN_SET_MEASUREMENT_BEGIN, 200,
            100);
        Row(m, "Ende der Messung", IDC_DIN_MEASUREMENT_END, 68, true, IDC_DIN_SET_MEASUREMENT_END, 200, 100);
        Row(m, "Typ und Anordnung der Beschallungsanlage", IDC_DIN_SOUND_SYSTEM, 84, false, 0, 200);
        Row(m, "Maßgeblicher Immissionspunkt (lautester Punkt)", IDC_DIN_IMMISSION_POINT, 100, false, 0, 200,
            150);
        m.items.push_back(PushButton("Info", IDC_DIN_INFO_IMMISSION, 375, 100, 40, 12));
        Row(m, "Ersatzimmisionsort (Messpunkt)", IDC_DIN_SUBSTITUTE_POINT, 116, false, 0, 200, 150);
        m.items.push_back(PushButton("Info", IDC_DIN_INFO_SUBSTITUTE, 375, 116, 40, 12));
        m.items.push_back(LText("Korrekturfaktoren\nK1 K2", IDC_STATIC, 14, 134, 80, 16));
        m.items.push_back(LText("K1 (A-bew.)", IDC_STATIC, 100, 136, 50, 8));
        m.items.push_back(EditText(IDC_DIN_K1, 152, 134, 40, 12));
        m.items.push_back(LText("K2 (C-bew.)", IDC_STATIC, 200, 136, 50, 8));
        m.items.push_back(EditText(IDC_DIN_K2, 252, 134, 40, 12));
        m.items.push_back(LText("dB", IDC_STATIC, 296, 136, 15, 8));
        m.items.push_back(PushButton("Info", IDC_DIN_INFO_CORRECTIONS, 375, 134, 40, 12));
        m.items.push_back(
            LText("Die Korrekturwerte K1 und K2 wurden ermittelt durch (Messdurchführung /Art der "
                  "Ermittlung)",
                  IDC_STATIC, 14, 154, 350, 8));
        m.items.push_back(EditText(IDC_DIN_CORRECTION_METHOD, 14, 166, 355, 12));
        m.items.push_back(PushButton("Info", IDC_DIN_INFO_METHOD, 375, 166, 40, 12));
        m.items.push_back(GroupBox("Messgeräte", IDC_STATIC, 7, 232, 416, 72));
        Row(m, "Messgerät Typ/Klasse", IDC_DIN_METER_TYPE, 244, false, 0, 200);
        Row(m, "Messgerät Seriennummer", IDC_DIN_METER_SERIAL, 258, false, 0, 200);
        Row(m, "Kalibriergerät Seriennummer", IDC_DIN_CALIBRATOR, 272, false, 0, 200);
        Row(m, "Ergebnis der Kalibrierung", IDC_DIN_CALIBRATION_RESULT, 286, false, 0, 200);
        AddButtons(m, 310);
        RegisterDialogTemplate(m);
    });
}

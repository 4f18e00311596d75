#include "room/din18041_dialog_templates.h"

#include <mutex>

#include "platform/system/message_box.h"

namespace {

void AddRadios(DialogTemplate& t, const char* const* texts, int count, int x, int y) {
    for (int i = 0; i < count; i++)
        t.items.push_back(dlg::RadioButton(texts[i], IDC_DIN_FIRST_RADIO + i, x, y + 14 * i, 230, 10,
                                           i == 0 ? WS_GROUP : 0));
}

} // namespace

void RegisterDIN18041DialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        static const char* const kTypes2004[] = {"Musik", "Sprache", "Unterricht", "Sport 1", "Sport 2"};
        DialogTemplate type = dlg::ModalFrame(IDD_DIN18041_ROOM_TYPE, "DIN18041:2004 Art des Raumes", 200, 150);
        AddRadios(type, kTypes2004, 5, 10, 10);
        type.items.push_back(LText("Raumvolumen", -1, 10, 85, 60, 8));
        type.items.push_back(EditText(IDC_DIN_VOLUME, 75, 83, 50, 12));
        type.items.push_back(LText("m³", -1, 130, 85, 20, 8));
        type.items.push_back(CheckBox("Calc limits for empty room", IDC_DIN_CALC_EMPTY, 10, 102, 180, 10));
        type.items.push_back(DefPushButton("OK", IDOK, 10, 126, 50, 14));
        type.items.push_back(PushButton("Cancel", IDCANCEL, 70, 126, 50, 14));
        RegisterDialogTemplate(type);

        DialogTemplate group =
            dlg::ModalFrame(IDD_DIN18041_ROOM_GROUP, "DIN18041:2016 Auswahl der Raumgruppe", 280, 120);
        group.items = {
            PushButton("Gruppe A", IDC_DIN_GROUP_A, 10, 10, 80, 16),
            LText("", IDC_DIN_GROUP_A_TEXT, 10, 30, 260, 16),
            PushButton("Gruppe B", IDC_DIN_GROUP_B, 10, 50, 80, 16),
            LText("", IDC_DIN_GROUP_B_TEXT, 10, 70, 260, 16),
            DefPushButton("OK", IDOK, 10, 98, 50, 14),
            PushButton("Cancel", IDCANCEL, 70, 98, 50, 14),
        };
        RegisterDialogTemplate(group);

        static const char* const kGroupsA[] = {"A1: Musik",
                                               "A2: Sprache/Vortrag",
                                               "A3: Sprache/Vortrag inklusiv",
                                               "A3: Unterricht/Kommunikation",
                                               "A4: Unterricht/Kommunikation inklusiv",
                                               "A5: Sport"};
        DialogTemplate a = dlg::ModalFrame(IDD_DIN18041_GROUP_A, "DIN18041:2016 Raumgruppe A", 330, 190);
        AddRadios(a, kGroupsA, 6, 10, 10);
        a.items.push_back(LText("Raumvolumen", -1, 10, 98, 60, 8));
        a.items.push_back(EditText(IDC_DIN_VOLUME, 75, 96, 50, 12));
        a.items.push_back(LText("m³", -1, 130, 98, 20, 8));
        a.items.push_back(
            CheckBox("Grenzwerte auf den unbesetzten Raum umrechnen", IDC_DIN_CALC_EMPTY, 10, 116, 250, 10));
        a.items.push_back(
            CheckBox("Messwerte auf den besetzten Raum umrechnen", IDC_DIN_CONVERT_VALUES, 10, 130, 250, 10));
        a.items.push_back(PushButton("Details", IDC_DIN_DETAILS, 250, 10, 70, 14));
        a.items.push_back(PushButton("subjektive Wahrnehmung", IDC_DIN_PERCEPTION, 250, 28, 70, 14));
        a.items.push_back(PushButton("Beipiele", IDC_DIN_EXAMPLES, 250, 46, 70, 14));
        a.items.push_back(DefPushButton("OK", IDOK, 10, 166, 50, 14));
        a.items.push_back(PushButton("Cancel", IDCANCEL, 70, 166, 50, 14));
        RegisterDialogTemplate(a);

        static const char* const kGroupsB[] = {
            "B1: Räume ohne Aufenthaltsqualität", "B2: Räume zum kurzfristigen Verweilen",
            "B3: Räume zum längerfristigen Verweilen",
            "B4: Räume mit Bedarf an Lärmminderung und Raumkomfort",
            "B5: Räume mit besonderem Bedarf an Lärmminderung und Raumkomfort"};
        DialogTemplate b = dlg::ModalFrame(IDD_DIN18041_GROUP_B, "DIN18041:2016 Raumgruppe B", 330, 200);
        AddRadios(b, kGroupsB, 5, 10, 10);
        b.items.push_back(LText("Raumvolumen", -1, 10, 84, 60, 8));
        b.items.push_back(EditText(IDC_DIN_VOLUME, 75, 82, 50, 12));
        b.items.push_back(LText("m³", -1, 130, 84, 20, 8));
        b.items.push_back(LText("lichte Höhe", -1, 10, 102, 60, 8));
        b.items.push_back(EditText(IDC_DIN_HEIGHT, 75, 100, 50, 12));
        b.items.push_back(LText("m", -1, 130, 102, 20, 8));
        b.items.push_back(
            CheckBox("Grenzwerte auf den unbesetzten Raum umrechnen", IDC_DIN_CALC_EMPTY, 10, 120, 250, 10));
        b.items.push_back(
            CheckBox("Messwerte auf den besetzten Raum umrechnen", IDC_DIN_CONVERT_VALUES, 10, 134, 250, 10));
        b.items.push_back(PushButton("Info zur Raumgruppe", IDC_DIN_GROUP_INFO, 250, 10, 70, 14));
        b.items.push_back(DefPushButton("OK", IDOK, 10, 176, 50, 14));
        b.items.push_back(PushButton("Cancel", IDCANCEL, 70, 176, 50, 14));
        RegisterDialogTemplate(b);

        static const char* const kPersons[] = {
            "Einzelne Person in einer Gruppe, stehend, 1 je 6 m2 Fläche; typischer Höchstwert",
            "Person sitzend auf ungepolsterter Bestuhlung",
            "Person sitzend auf Leichtpolsterbestuhlung",
            "Person sitzend auf Hochpolsterbestuhlung",
            "Kinder in Vorschuleinrichtungen, sitzend",
            "Schüler Primärstufe (bis 11 Jahre), sitzend",
            "Schüler Sekundarstufe, sitzend"};
        DialogTemplate p =
            dlg::ModalFrame(IDD_DIN18041_PERSONS, "DIN18041:2016 Absorptionsfläche durch Personen", 360, 190);
        for (int i = 0; i < 7; i++) {
            p.items.push_back(LText(kPersons[i], -1, 10, 10 + 16 * i, 280, 8));
            p.items.push_back(EditText(IDC_DIN_FIRST_COUNT + i, 300, 8 + 16 * i, 50, 12));
        }
        p.items.push_back(PushButton("Berechnen", IDC_DIN_CALCULATE, 10, 126, 60, 14));
        p.items.push_back(LText("", IDC_DIN_AREAS, 80, 128, 270, 8));
        p.items.push_back(LText("", IDC_DIN_PERSON_SUM, 80, 142, 100, 8));
        p.items.push_back(DefPushButton("OK", IDOK, 10, 166, 50, 14));
        p.items.push_back(PushButton("Cancel", IDCANCEL, 70, 166, 50, 14));
        RegisterDialogTemplate(p);
    });
}

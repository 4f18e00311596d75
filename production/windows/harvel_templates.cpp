/*
 * Builds the station window and its debug dialog as templates in memory and registers them under
 * their ids, so the dialog classes can create them by id like resource templates. Both dialog
 * constructors call the registration, and a once flag turns the later calls into no-ops. Positions
 * and sizes are dialog units, which scale with the font named in the template.
 */
#include "production/windows/harvel_templates.h"

#include <mutex>

#include "platform/framework/dialog_template.h"
#include "platform/system/control_messages.h"
#include "platform/system/message_box.h"

using namespace dlg;

namespace {

// A lamp is an owner-drawn button, so it has no look of its own until the colour button attached
// in OnInitDialog paints it. All lamps share one size: at 50 units wide, the x positions 6, 60 and
// 114 leave gaps of 4 units.
DialogItemTemplate Lamp(const char* text, int id, int x, int y) {
    return PushButton(text, id, x, y, 50, 14, BS_OWNERDRAW);
}

} // namespace

void RegisterHarvelTemplates() {
    static std::once_flag once;
    // With call_once a second thread waits until the first has finished, so no caller goes on with
    // only one template registered. If the registration throws, the flag stays unset and the next
    // call tries again.
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = IDD_HARVEL_DSP_CONTROL;
        t.cx = 330;
        t.cy = 250;
        // WS_SYSMENU supplies the close box, which leads to OnClose. It is the way to close this
        // window, as the class overrides OnOK and OnCancel with empty bodies. DS_SETFONT makes the
        // font name and size below take effect.
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        t.caption = "Harvel DSP Control";
        t.fontFace = "MS Sans Serif";
        t.fontSize = 8;
        // The order of the entries is also the tab order. Labels share the id -1 because no code
        // addresses them; texts that change at run time need an id of their own, and their first
        // text is just a placeholder. Labels start at x 6 and end at 96, fields start at 100, and
        // the rows of fields are 16 units apart (22, 38, 54). The height of 80 for a combo box
        // includes its opened list. A new input field also needs an entry in DoDataExchange.
        t.items = {LText("Fertigungsauftragsnummer", -1, 6, 6, 90, 8),
                   EditText(IDC_HV_ORDER, 100, 4, 80, 12),
                   PushButton("Start", IDC_HV_START, 190, 4, 40, 14),
                   PushButton("STOPP", IDC_HV_STOPP, 234, 4, 40, 14),
                   LText("Auslöseschwelle (VST) ", -1, 6, 24, 90, 8),
                   EditText(IDC_HV_LEVEL_THRESHOLD, 100, 22, 40, 12),
                   LText("dB", -1, 142, 24, 12, 8),
                   LText("Auslöseschwelle (PERC) ", -1, 6, 40, 90, 8),
                   EditText(IDC_HV_PERC_THRESHOLD, 100, 38, 40, 12),
                   LText("(0..1)", -1, 142, 40, 24, 8),
                   LText("Setup time", -1, 6, 56, 90, 8),
                   EditText(IDC_HV_SETUP_TIME, 100, 54, 40, 12),
                   LText("Hold time", -1, 6, 72, 90, 8),
                   EditText(IDC_HV_HOLD_TIME, 100, 70, 40, 12),
                   LText("Messzeit 1", -1, 6, 88, 90, 8),
                   EditText(IDC_HV_MEAS_TIME1, 100, 86, 40, 12),
                   LText("Pause", -1, 6, 104, 90, 8),
                   EditText(IDC_HV_PAUSE, 100, 102, 40, 12),
                   LText(" Messzeit 2", -1, 6, 120, 90, 8),
                   EditText(IDC_HV_MEAS_TIME2, 100, 118, 40, 12),
                   CheckBox("Immer 'Gut'", IDC_HV_IMMER_GUT, 180, 24, 80, 10),
                   CheckBox("Immer 'schlecht'", IDC_HV_IMMER_SCHLECHT, 180, 36, 80, 10),
                   CheckBox("Ausgang invertiert", IDC_HV_INVERTIERT, 180, 48, 80, 10),
                   CheckBox("Ausgang direkt", IDC_HV_AUSGANG_DIREKT, 180, 60, 80, 10),
                   CheckBox("kein Ausgang", IDC_HV_KEIN_AUSGANG, 180, 72, 80, 10),
                   CheckBox("ohne CSV", IDC_HV_OHNE_CSV, 180, 84, 80, 10),
                   CheckBox("ohne NI Karte", IDC_HV_OHNE_NI, 180, 96, 80, 10),
                   GroupBox("Messung", -1, 6, 138, 100, 44),
                   LText("Port", -1, 10, 150, 20, 8),
                   ComboBox(IDC_HV_MESSUNG_PORT, 34, 148, 60, 80),
                   LText("Line", -1, 10, 166, 20, 8),
                   ComboBox(IDC_HV_MESSUNG_LINE, 34, 164, 60, 80),
                   GroupBox("Resultat", -1, 112, 138, 100, 44),
                   LText("Port", -1, 116, 150, 20, 8),
                   ComboBox(IDC_HV_RESULTAT_PORT, 140, 148, 60, 80),
                   LText("Line", -1, 116, 166, 20, 8),
                   ComboBox(IDC_HV_RESULTAT_LINE, 140, 164, 60, 80),
                   GroupBox("Start", -1, 218, 138, 100, 44),
                   LText("Port", -1, 222, 150, 20, 8),
                   ComboBox(IDC_HV_START_PORT, 246, 148, 60, 80),
                   LText("Line", -1, 222, 166, 20, 8),
                   ComboBox(IDC_HV_START_LINE, 246, 164, 60, 80),
                   Lamp("Messung", IDC_HV_LAMP_MESSUNG, 6, 188),
                   Lamp("Resultat", IDC_HV_LAMP_RESULTAT, 60, 188),
                   Lamp("Start", IDC_HV_LAMP_START, 114, 188),
                   LText("-/-", IDC_HV_COUNTS, 170, 190, 50, 8),
                   LText("-32.5dB", IDC_HV_VALUE, 224, 190, 50, 8),
                   LText("-", IDC_HV_TIMEOUTS, 278, 190, 40, 8),
                   LText("Status", IDC_HV_STATUS, 6, 206, 150, 8),
                   LText("Trigger", IDC_HV_TRIGGER, 160, 206, 150, 8),
                   LText("Static", IDC_HV_ROOT_PATH, 6, 220, 260, 8),
                   PushButton("Pfad", IDC_HV_PFAD, 270, 218, 50, 14),
                   PushButton("AN", IDC_HV_AN, 6, 232, 40, 14),
                   PushButton("AUS", IDC_HV_AUS, 50, 232, 40, 14),
                   PushButton("Einstellungen anwenden", IDC_HV_APPLY, 94, 232, 90, 14),
                   PushButton("Debug", IDC_HV_DEBUG, 188, 232, 40, 14),
                   PushButton("Reset", IDC_HV_RESET, 232, 232, 40, 14)};
        RegisterDialogTemplate(t);

        DialogTemplate d;
        d.id = IDD_HARVEL_DEBUG;
        d.cx = 250;
        d.cy = 80;
        // DS_MODALFRAME gives the frame of a modal dialog, which is how OnDebug runs this one.
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        d.caption = "Debug Einstellungen";
        d.fontFace = "MS Sans Serif";
        d.fontSize = 8;
        // The path field is read-only, so a path can come only from the Browse button, whose file
        // dialog insists on an existing file; ES_AUTOHSCROLL lets a long path scroll. IDOK and
        // IDCANCEL are the standard ids, which the base dialog handles without code in OnCommand.
        // OK is the default button, so Enter confirms.
        d.items = {LText("Input .wav Datei", -1, 6, 8, 60, 8),
                   EditText(IDC_HVD_FILE, 70, 6, 130, 12, ES_AUTOHSCROLL | ES_READONLY),
                   PushButton("Browse", IDC_HVD_BROWSE, 204, 6, 40, 14),
                   CheckBox("Enable", IDC_HVD_ENABLE, 6, 26, 60, 10),
                   CheckBox(".wav Logger", IDC_HVD_LOGGER, 70, 26, 60, 10),
                   DefPushButton("OK", IDOK, 140, 60, 50, 14),
                   PushButton("Cancel", IDCANCEL, 194, 60, 50, 14)};
        RegisterDialogTemplate(d);
    });
}

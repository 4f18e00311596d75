#include "app/front_panel_templates.h"

#include <mutex>

#include "platform/framework/dialog_template.h"

using namespace dlg;

namespace {

// A panel: a popup without caption, hidden until shown, in Arial 10.
DialogTemplate Panel(UINT id, int cx, int cy) {
    DialogTemplate t;
    t.id = id;
    t.cx = cx;
    t.cy = cy;
    t.style = WS_POPUP | DS_SETFONT;
    t.fontFace = "Arial";
    t.fontSize = 10;
    return t;
}

DialogItemTemplate Big(const char* text, int id, int x, int y) {
    return PushButton(text, id, x, y, 50, 30, BS_MULTILINE);
}

} // namespace

void RegisterFrontPanelTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate front = Panel(IDD_FRONT_PANEL, 236, 170);
        front.items = {GroupBox("Spektrum", IDC_FP_SPECTRUM_GROUP, 4, 2, 172, 44),
                       Big("Terz", IDC_FP_THIRD_OCTAVE, 10, 12),
                       Big("Oktav", IDC_FP_OCTAVE, 64, 12),
                       Big("FFT", IDC_FP_FFT, 118, 12),
                       GroupBox("Ultraschall", IDC_FP_ULTRASONIC_GROUP, 180, 2, 52, 44),
                       Big("48kHz", IDC_FP_STIPA, 10, 50),
                       Big("96kHz", IDC_FP_ULTRASONIC, 182, 12),
                       Big("TA-Lärm", IDC_FP_STANDARD, 64, 50),
                       GroupBox("Nachhallzeit", IDC_FP_REVERB_GROUP, 4, 84, 172, 44),
                       Big("Knall", IDC_FP_SHOT, 10, 94),
                       Big("Rau-\nschen", IDC_FP_NOISE, 64, 94),
                       Big("Chirp", IDC_FP_CHIRP, 118, 94),
                       Big("Lautheit/Sone \n(ISO 532B)", IDC_FP_LOUDNESS, 118, 50),
                       Big("Tiefe Frequenzen \n(DIN 45680)", IDC_FP_PRESET, 182, 50),
                       Big("Veranstaltungen\n (DIN 15905-5)", IDC_FP_SOURCE_ROOM, 182, 94),
                       Big("Langzeit-\nTonaufzeichnung", IDC_FP_RECEIVING_ROOM, 182, 132),
                       CheckBox("Fenster autom. schliessen.", IDC_FP_AUTO_HIDE, 10, 150, 160, 10)};
        RegisterDialogTemplate(front);

        DialogTemplate vibro = Panel(IDD_VIBROMETER_PANEL, 236, 130);
        vibro.items = {GroupBox("Spektrum", IDC_FP_SPECTRUM_GROUP, 4, 2, 226, 44),
                       Big("Terz", IDC_FP_THIRD_OCTAVE, 10, 12),
                       Big("Oktav", IDC_FP_OCTAVE, 64, 12),
                       Big("FFT", IDC_FP_FFT, 118, 12),
                       Big("Zeitverlauf", IDC_VP_SCOPE, 172, 12),
                       GroupBox("Integration", IDC_VP_INTEGRATION_GROUP, 4, 48, 172, 44),
                       Big("a", IDC_VP_ACCELERATION, 10, 58),
                       Big("v", IDC_VP_VELOCITY, 64, 58),
                       Big("s", IDC_VP_DISPLACEMENT, 118, 58),
                       Big("LIN/LOG", IDC_VP_LINLOG, 182, 58),
                       Big("CAL", IDC_VP_CALIBRATE, 10, 96),
                       Big("Setup", IDC_VP_SETUP, 64, 96),
                       CheckBox("Fenster autom. schliessen.", IDC_FP_AUTO_HIDE, 118, 106, 110, 10)};
        RegisterDialogTemplate(vibro);
    });
}

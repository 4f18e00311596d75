#include "generator/windows/sig_gen_panel_templates.h"

#include <mutex>

#include "generator/windows/sig_gen_commands.h"
#include "generator/windows/sig_gen_controls.h"
#include "platform/framework/control_classes.h"
#include "platform/framework/dialog_template.h"
#include "platform/framework/menu.h"

namespace {

using namespace dlg;

struct PanelTexts {
    const char *range, *coarse, *fine, *frequency, *lower, *upper, *slider, *steps, *waveform;
    const char* waves[7];
    const char *sweep, *volume, *mute, *invert, *balance, *samples, *mls;
};

const PanelTexts kEnglish = {
    "Range",          "Coarse",
    "Fine",           "Frequency",
    "Lower Limit",    "Upper Limit",
    "Slider",         "Steps",
    "Waveform",       {"Sine", "Rectangular", "Triangular", "White Noise", "Pink Noise", "MLS", "Sine Sweep"},
    "Sweep Settings", "Volume",
    " Mute",          "-180°",
    "Balance",        "Samples",
    "MLS length"};
const PanelTexts kGerman = {
    "Bereich",
    "Grob",
    "Fein",
    "Frequenz",
    "Untere Grenze",
    "Obere Grenze",
    "Regler",
    "Schritte",
    "Signalform",
    {"Sinus", "Rechteck", "Dreieck", "Weißes Rauschen", "Rosa Rauschen", "MLS", "Sinus-Sweep"},
    "Sweep-Einstellungen",
    "Lautstärke",
    " Stumm",
    "-180°",
    "Balance",
    "Samples",
    "MLS-Länge"};

DialogItemTemplate Slider(int id, int x, int y, int cx, int cy, DWORD style) {
    return Control("", id, kSliderClass, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, cx, cy);
}

DialogTemplate Panel(UINT id, const CSigGenControls& c, const PanelTexts& t, int cy, bool german) {
    DialogTemplate d;
    d.id = id;
    d.caption = "Signal generator";
    d.cx = 154;
    d.cy = cy;
    d.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    d.fontFace = "Microsoft Sans Serif";
    d.fontSize = 8;
    const int g = german ? 1 : 0; // the German layout sits a little lower in places
    d.items = {GroupBox(t.range, c.rangeGroup, 3, 3, 71, 20),
               RadioButton(t.coarse, c.coarse, 5, 11, 38, 10, WS_GROUP),
               RadioButton(t.fine, c.fine, 42, 11, 29, 10),
               LText(t.frequency, c.frequencyLabel, 76, 10, 39, 8),
               EditText(c.frequencyEdit, 118, 7, 32, 14),
               LText(t.lower, c.lowerLabel, 5, 24, 54, 8),
               RText(t.upper, c.upperLabel, 95, 23, 58, 10),
               EditText(c.minEdit, 5, 33, 35, 14),
               EditText(c.maxEdit, 116, 33, 34, 14),
               PushButton(t.slider, c.sliderButton, 41, 35, 34, 11),
               PushButton(t.steps, c.stepsButton, 78, 35, 34, 11),
               Slider(c.frequencySlider, 5, 49, 142, 11, TBS_HORZ),
               GroupBox(t.waveform, c.waveformGroup, 0, 62, 66, 99)};
    for (int i = 0; i < 7; i++)
        d.items.push_back(
            RadioButton(t.waves[i], c.waveform[i], 5, 73 + 10 * i, 58, 10, i == 0 ? WS_GROUP : 0));
    static const char* const kAttenuators[] = {"  -1dB", "  -2dB", "  -3dB", "  -5dB",
                                               "-10dB",  "-20dB",  "-50dB"};
    d.items.push_back(PushButton(t.sweep, c.sweepSettings, 5, 146, 56, 11));
    d.items.push_back(LText(t.volume, c.volumeLabel, 82, 60, 54, 8));
    d.items.push_back(LText("", c.levelText, 67, 67 + g, 31, 8, SS_NOTIFY));
    d.items.push_back(Slider(c.volumeSlider, 65, 76, 23, 63, TBS_VERT));
    for (int i = 0; i < 7; i++)
        d.items.push_back(CheckBox(kAttenuators[i], c.attenuator[i], 99, 69 + 10 * i, 35, 10));
    DialogItemTemplate meter = EditText(c.meter, 139, 63, 14, 80);
    meter.style &= ~WS_VISIBLE;
    d.items.push_back(meter);
    d.items.push_back(CheckBox(t.mute, c.mute, 67, 141, 34, 10));
    d.items.push_back(CheckBox(t.invert, c.invert, 67, 152, 33, 10));
    d.items.push_back(Slider(c.balanceSlider, 100, 142, 44, 16, TBS_HORZ | TBS_AUTOTICKS));
    d.items.push_back(PushButton("^", c.balanceCentre, 143, 143, 9, 13));
    d.items.push_back(CText(t.balance, c.balanceLabel, 103, 158, 47, 8));
    d.items.push_back(LText("", c.delayText, 4, 166, 150, 8));
    d.items.push_back(Slider(c.delaySlider, 8, 178, 62, 15, TBS_HORZ));
    d.items.push_back(EditText(c.delayEdit, 84, 178, 28, 14));
    d.items.push_back(LText(t.samples, c.samplesLabel, 112, 181, 42, 8));
    DialogItemTemplate apply = PushButton("Apply", c.apply, 132, 192, 6, 8);
    apply.style &= ~WS_VISIBLE;
    d.items.push_back(apply);
    d.items.push_back(GroupBox(t.mls, c.mlsGroup, 6, 196 + g, 66, 28));
    d.items.push_back(ComboBox(c.mlsList, 9, 206 + g, 54, 57, CBS_DROPDOWN | WS_VSCROLL));
    return d;
}

void Register() {
    RegisterDialogTemplate(Panel(IDD_SIGGEN, CSigGenControls::Panel(), kEnglish, 239, false));
    RegisterDialogTemplate(Panel(IDD_SIGGEN_GERMAN, CSigGenControls::Panel(), kGerman, 238, true));
    DialogTemplate program = Panel(IDD_SIGGEN_PROGRAM, CSigGenControls::ProgramPanel(), kEnglish, 239, false);
    program.style = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_VISIBLE;
    RegisterDialogTemplate(program);
    DialogTemplate programGerman =
        Panel(IDD_SIGGEN_PROGRAM_GERMAN, CSigGenControls::ProgramPanel(), kGerman, 238, true);
    programGerman.style = program.style;
    RegisterDialogTemplate(programGerman);
}

struct Item {
    UINT id;
    const char* english;
    const char* german; // null: not in the German menu
};

BOOL Popup(CMenu& bar, const char* caption, const Item* items, int count, bool german) {
    CMenu popup;
    if (!popup.CreatePopupMenu())
        return FALSE;
    for (int i = 0; i < count; i++) {
        if (german && !items[i].german)
            continue;
        popup.AppendMenu(MF_STRING, items[i].id, german ? items[i].german : items[i].english);
    }
    return bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), caption);
}

} // namespace

void RegisterSigGenPanelTemplates() {
    static std::once_flag once;
    std::call_once(once, Register);
}

BOOL BuildSigGenMenu(CMenu& menu, bool german) {
    if (!menu.CreateMenu())
        return FALSE;
    static const Item settings[] = {{ID_SIGGEN_PLAY_WAVE, "Play Wave file", "Wave-Datei abspielen"},
                                    {ID_SIGGEN_ADV_SETTINGS, "Adv. settings", "Erw. Einstellungen"}};
    static const Item dsp[] = {{ID_SIGGEN_VOLUME, "Volume", "Lautstärke"},
                               {ID_SIGGEN_FREE_FILTER, "Free Filter", "Freies Filter"},
                               {ID_SIGGEN_RIAA, "RIAA Filter", "RIAA-Filter"},
                               {ID_SIGGEN_DISTORTION, "Distortion", "Verzerrung"},
                               {ID_SIGGEN_FM, "FM", "FM"},
                               {ID_SIGGEN_AM, "AM", "AM"},
                               {ID_SIGGEN_DC_OFFSET, "DC offset", "Gleichanteil"},
                               {ID_SIGGEN_VST, "VST", "VST"}};
    static const Item signals[] = {{ID_SIGGEN_PULSE_WIDTHS, "Pulse widths", "Pulsbreiten"},
                                   {ID_SIGGEN_BURST, "Burst generator", "Burst-Generator"},
                                   {ID_SIGGEN_GAUSS, "Gauss generator", "Gauß-Generator"},
                                   {ID_SIGGEN_IEC_NOISE, "IEC60268-1 Noise", "IEC60268-1 Rauschen"}};
    static const Item view[] = {{ID_SIGGEN_STATISTICS, "Statistics", "Statistik"},
                                {ID_SIGGEN_FREQUENCY_SLIDER, "Frequency slider", nullptr},
                                {ID_SIGGEN_PRESETS, "Freq. presets", "Frequenzvorgaben"},
                                {ID_SIGGEN_VOLUME_SLIDER, "Volume slider", nullptr},
                                {ID_SIGGEN_BALANCE_SLIDER, "Balance slider", nullptr},
                                {ID_SIGGEN_PIANO, "Piano", "Klavier"}};
    return Popup(menu, german ? "Einstellungen" : "Settings", settings, 2, german) &&
           Popup(menu, "DSP", dsp, 8, german) &&
           Popup(menu, german ? "Signale" : "Signals", signals, 4, german) &&
           Popup(menu, german ? "Ansicht" : "View", view, 6, german);
}

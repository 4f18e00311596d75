#include "generator/windows/generator_dialog_templates.h"

#include <mutex>

#include "generator/windows/generator_window_ids.h"
#include "platform/framework/control_classes.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"

namespace {

using namespace dlg;

DialogTemplate Modal(UINT id, const char* caption, int cx, int cy) {
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.cx = cx;
    t.cy = cy;
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    return t;
}

DialogTemplate Tool(UINT id, const char* caption, int cx, int cy) {
    DialogTemplate t = Modal(id, caption, cx, cy);
    t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    return t;
}

void OkCancel(DialogTemplate& t, int x, int y) {
    t.items.push_back(DefPushButton("OK", IDOK, x, y, 50, 14));
    t.items.push_back(PushButton("Cancel", IDCANCEL, x + 56, y, 50, 14));
}

DialogItemTemplate Slider(int id, int x, int y, int cx, int cy, DWORD style = 0) {
    return Control("", id, kSliderClass, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, cx, cy);
}

DialogItemTemplate Progress(int id, int x, int y, int cx, int cy) {
    return Control("", id, kProgressClass, WS_CHILD | WS_VISIBLE, x, y, cx, cy);
}

void Register() {
    // Tool windows
    DialogTemplate slider = Tool(IDD_LARGE_SLIDER, "Slider", 190, 50);
    slider.items = {Slider(IDC_LARGE_SLIDER, 0, 5, 190, 13, TBS_AUTOTICKS),
                    CheckBox("log", IDC_LARGE_SLIDER_LOG, 2, 38, 30, 10)};
    RegisterDialogTemplate(slider);

    DialogTemplate link = Modal(IDD_LINK_VOLUME, "Volume", 190, 50);
    link.style |= WS_THICKFRAME;
    link.items = {Slider(IDC_LARGE_SLIDER, 0, 5, 190, 13, TBS_AUTOTICKS)};
    RegisterDialogTemplate(link);

    DialogTemplate stats = Tool(IDD_SIGNAL_STATISTICS, "Statistics", 220, 130);
    stats.items = {GroupBox("Channel 1", IDC_STAT_GROUP1, 4, 2, 212, 50),
                   LText("", IDC_STAT_RMS1, 10, 12, 110, 8),
                   Progress(IDC_STAT_BAR_RMS1, 124, 12, 86, 8),
                   LText("", IDC_STAT_PEAK1, 10, 26, 110, 8),
                   Progress(IDC_STAT_BAR_PEAK1, 124, 26, 86, 8),
                   GroupBox("Channel 2", IDC_STAT_GROUP2, 4, 56, 212, 50),
                   LText("", IDC_STAT_RMS2, 10, 66, 110, 8),
                   Progress(IDC_STAT_BAR_RMS2, 124, 66, 86, 8),
                   LText("", IDC_STAT_PEAK2, 10, 80, 110, 8),
                   Progress(IDC_STAT_BAR_PEAK2, 124, 80, 86, 8),
                   LText("", IDC_STAT_CREST, 10, 112, 200, 8)};
    RegisterDialogTemplate(stats);

    DialogTemplate presets = Tool(IDD_FREQUENCY_PRESETS, "Frequency presets", 152, 150);
    presets.items = {LText("Double click to edit", IDC_PRESETS_TEXT, 6, 4, 140, 8)};
    RegisterDialogTemplate(presets);

    DialogTemplate select = Modal(IDD_SELECT_FREQUENCY, "Frequency", 150, 50);
    select.items = {LText("Frequency", IDC_SELECT_FREQUENCY_TEXT, 6, 8, 50, 8),
                    EditText(IDC_SELECT_FREQUENCY, 60, 6, 80, 12)};
    OkCancel(select, 6, 30);
    RegisterDialogTemplate(select);

    // Setting dialogs
    DialogTemplate am = Modal(IDD_AMPLITUDE_MODULATION, "Amplitude Modulation", 170, 80);
    am.items = {CheckBox("enable", 434, 6, 6, 80, 10), LText("Carrier frequency", 690, 6, 24, 80, 8),
                EditText(287, 90, 22, 70, 12), LText("Modulation index", 752, 6, 40, 80, 8),
                EditText(293, 90, 38, 70, 12)};
    OkCancel(am, 6, 60);
    RegisterDialogTemplate(am);

    DialogTemplate fm = Modal(IDD_FREQUENCY_MODULATION, "Frequency Modulation", 170, 64);
    fm.items = {LText("Frequency shift", 729, 6, 8, 80, 8), EditText(287, 90, 6, 70, 12),
                CheckBox("enable", 434, 6, 24, 80, 10)};
    OkCancel(fm, 6, 44);
    RegisterDialogTemplate(fm);

    DialogTemplate dc = Modal(IDD_DC_OFFSET, "DC offset", 170, 56);
    dc.items = {LText("1.0 is full scale", 733, 6, 8, 80, 8), EditText(291, 90, 6, 70, 12)};
    OkCancel(dc, 6, 36);
    RegisterDialogTemplate(dc);

    DialogTemplate distortion = Modal(IDD_DISTORTION, "Distortion", 170, 64);
    distortion.items = {CheckBox("enable", 434, 6, 6, 80, 10), Slider(565, 6, 20, 158, 16, TBS_AUTOTICKS)};
    OkCancel(distortion, 6, 44);
    RegisterDialogTemplate(distortion);

    DialogTemplate burst = Modal(IDD_BURST, "Burst generation", 220, 150);
    burst.items = {GroupBox("Time", 737, 4, 2, 212, 44),
                   LText("on", 735, 10, 14, 30, 8),
                   EditText(270, 44, 12, 60, 12),
                   ComboBox(567, 110, 12, 60, 80),
                   LText("off", 736, 10, 30, 30, 8),
                   EditText(129, 44, 28, 60, 12),
                   ComboBox(569, 110, 28, 60, 80),
                   LText("Level on", -1, 10, 54, 40, 8),
                   EditText(274, 54, 52, 50, 12),
                   LText("Level off", -1, 110, 54, 40, 8),
                   EditText(278, 154, 52, 50, 12),
                   CheckBox("start with zero phase", 214, 10, 72, 120, 10),
                   CheckBox("amplitude modulate", 221, 10, 86, 120, 10),
                   LText("Input offset", -1, 10, 102, 50, 8),
                   EditText(1039, 64, 100, 50, 12),
                   CheckBox("enable", 174, 10, 116, 80, 10)};
    OkCancel(burst, 6, 132);
    RegisterDialogTemplate(burst);

    DialogTemplate pulse = Modal(IDD_PULSE_WIDTH, "Pulse Widths", 170, 56);
    pulse.items = {LText("Pulse width [%]", 719, 6, 8, 80, 8), EditText(333, 90, 6, 70, 12)};
    OkCancel(pulse, 6, 36);
    RegisterDialogTemplate(pulse);

    DialogTemplate crest = Modal(IDD_CREST_FACTOR, "Adjust Crest Factor", 170, 64);
    crest.items = {LText("Target crest factor", -1, 6, 8, 80, 8), EditText(283, 90, 6, 70, 12),
                   CheckBox("enable", 434, 6, 24, 80, 10)};
    OkCancel(crest, 6, 44);
    RegisterDialogTemplate(crest);

    DialogTemplate special = Modal(IDD_SPECIAL_SETTINGS, "Special settings", 200, 50);
    special.items = {CheckBox("apply DSP and filter effects to channel 1 only", 578, 6, 8, 188, 10)};
    OkCancel(special, 6, 30);
    RegisterDialogTemplate(special);

    DialogTemplate step = Modal(IDD_STEP_SIZE, "Stepsize for frequency control", 180, 76);
    step.items = {RadioButton("automatic (mouse control)", 691, 6, 6, 150, 10, WS_GROUP),
                  RadioButton("fixed step [Hz]", 1014, 6, 20, 80, 10), EditText(333, 90, 18, 70, 12)};
    OkCancel(step, 6, 56);
    RegisterDialogTemplate(step);

    DialogTemplate sweep = Modal(IDD_SWEEP_PROPERTIES, "sweep properties", 220, 170);
    sweep.items = {LText("Start frequency", 672, 6, 8, 90, 8),
                   EditText(427, 100, 6, 70, 12),
                   LText("Stop frequency", 673, 6, 24, 90, 8),
                   EditText(426, 100, 22, 70, 12),
                   LText("Sweep time [s]", 675, 6, 40, 90, 8),
                   EditText(424, 100, 38, 70, 12),
                   RadioButton("linear", 193, 6, 56, 80, 10, WS_GROUP),
                   RadioButton("logarithmic", 196, 90, 56, 80, 10),
                   GroupBox("Chirp length", 689, 4, 72, 212, 72),
                   ComboBox(136, 10, 84, 70, 120),
                   RadioButton("constant envelope", 256, 10, 102, 120, 10, WS_GROUP),
                   RadioButton("optimized spectral density", 258, 10, 116, 150, 10),
                   CheckBox("Enable Chirps", 172, 10, 130, 100, 10)};
    OkCancel(sweep, 6, 150);
    RegisterDialogTemplate(sweep);

    DialogTemplate volume = Modal(IDD_VOLUME_CALIBRATION, "Volume", 220, 130);
    volume.items = {LText("Volume [dB]", 677, 6, 8, 80, 8),
                    EditText(219, 100, 6, 70, 12),
                    LText("Calibration [dB]", 560, 6, 24, 80, 8),
                    EditText(225, 100, 22, 70, 12),
                    LText("Balance [dB]", 564, 6, 40, 80, 8),
                    EditText(249, 100, 38, 70, 12),
                    LText("Balance slider min/max", -1, 6, 58, 90, 8),
                    EditText(1023, 100, 56, 50, 12),
                    EditText(1022, 156, 56, 50, 12),
                    LText("Volume slider min/max", -1, 6, 76, 90, 8),
                    EditText(1021, 100, 74, 50, 12),
                    EditText(1020, 156, 74, 50, 12)};
    OkCancel(volume, 6, 108);
    RegisterDialogTemplate(volume);

    DialogTemplate wave = Modal(IDD_PLAY_WAVE_FILE, "Play Wav file", 240, 150);
    wave.items = {PushButton("Browse", 273, 6, 6, 50, 14),
                  LText("", 277, 60, 9, 174, 8),
                  LText("Length", 713, 6, 30, 60, 8),
                  LText("", 526, 70, 30, 60, 8),
                  LText("Channels", 714, 6, 42, 60, 8),
                  LText("", 528, 70, 42, 60, 8),
                  LText("Sample rate", 1383, 6, 54, 60, 8),
                  LText("", 531, 70, 54, 60, 8),
                  LText("Bits", 716, 6, 66, 60, 8),
                  LText("", 533, 70, 66, 60, 8),
                  LText("Fade in [ms]", 1474, 6, 86, 60, 8),
                  EditText(558, 70, 84, 60, 12),
                  LText("Fade out [ms]", 1475, 6, 102, 60, 8),
                  EditText(561, 70, 100, 60, 12),
                  LText("Fades", 1476, 140, 86, 90, 8)};
    OkCancel(wave, 6, 130);
    RegisterDialogTemplate(wave);

    // Output channel dialogs: the rows are created at run time.
    DialogTemplate level = Modal(IDD_GENERATOR_LEVEL, "Generator Level", 330, 60);
    level.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    level.items = {LText("Output", -1, 6, 20, 30, 8),
                   LText("RMS V", -1, 44, 20, 40, 8),
                   LText("RMS dB", -1, 88, 20, 40, 8),
                   LText("Value", -1, 134, 20, 40, 8),
                   ComboBox(IDC_LEVEL_UNIT, 134, 4, 40, 60),
                   PushButton("Reset", IDC_MATRIX_RESET, 200, 4, 50, 12),
                   PushButton("All Off/On", IDC_MATRIX_ALL_ON_OFF, 256, 4, 60, 12),
                   DefPushButton("OK", IDOK, 6, 40, 50, 14)};
    RegisterDialogTemplate(level);

    DialogTemplate matrix = Modal(IDD_GENERATOR_MATRIX, "Generator Matrix", 400, 80);
    matrix.items = {LText("Output", -1, 6, 20, 30, 8),
                    LText("Input channel", -1, 40, 20, 40, 8),
                    LText("Scale [dB]", -1, 84, 20, 40, 8),
                    LText("Prescaler", -1, 128, 20, 40, 8),
                    LText("Name", -1, 172, 20, 40, 8),
                    LText("Generators", -1, 236, 20, 60, 8),
                    LText("Test", -1, 350, 20, 30, 8),
                    PushButton("Reset", IDC_MATRIX_RESET, 6, 4, 40, 12),
                    PushButton("All Off/On", IDC_MATRIX_ALL_ON_OFF, 50, 4, 50, 12),
                    PushButton("Stereo", IDC_MATRIX_STEREO, 104, 4, 40, 12),
                    PushButton("5 Generators", IDC_MATRIX_FIVE, 148, 4, 56, 12),
                    PushButton("Test Off/On", IDC_MATRIX_TEST_ON_OFF, 208, 4, 56, 12),
                    PushButton("1:1", IDC_MATRIX_ONE_TO_ONE, 268, 4, 30, 12),
                    DefPushButton("OK", IDOK, 6, 60, 50, 14),
                    PushButton("Cancel", IDCANCEL, 62, 60, 50, 14)};
    RegisterDialogTemplate(matrix);
}

} // namespace

void RegisterGeneratorDialogTemplates() {
    static std::once_flag once;
    std::call_once(once, Register);
}

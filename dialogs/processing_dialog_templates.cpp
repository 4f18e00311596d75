/*
 * Builds the layouts of the processing and device settings dialogs in code and registers each
 * under its dialog id. A layout starts from a modal frame, collects its controls in order and is
 * registered last, once complete. That order is also the tab order, and it decides which radio
 * buttons form a group. RegisterProcessingDialogTemplates runs the four builders once and has to
 * be called before a dialog with one of these ids opens.
 */
#include "dialogs/processing_dialog_templates.h"

#include <mutex>

#include "dialogs/template_rows.h"
#include "platform/system/message_box.h"

namespace {
using namespace dlg;

// IDC_PROC_ENABLED serves in three of these small dialogs, which works because a control id has to
// be unique only within its own dialog.
void RegisterSmallProcessingDialogs() {
    DialogTemplate delay = ModalFrame(IDD_DELAY, "Delay", 230, 70);
    AddEditRow(delay, "Delay", IDC_DELAY_LABEL, IDC_DELAY_SAMPLES, 7, nullptr, 60);
    delay.items.push_back(LText("Samples", IDC_DELAY_UNIT, 135, 9, 40, 8));
    AddEditRow(delay, "Channel", IDC_DELAY_CHANNEL_LABEL, IDC_DELAY_CHANNEL, 24, nullptr, 60);
    delay.items.push_back(CheckBox("active", IDC_PROC_ENABLED, 7, 44, 80, 10));
    AddOkCancel(delay);
    RegisterDialogTemplate(delay);

    DialogTemplate riaa = ModalFrame(IDD_RIAA_FILTER, "RIAA Filter", 180, 50);
    riaa.items = {CheckBox("RIAA", IDC_PROC_ENABLED, 7, 9, 100, 10),
                  CheckBox("Inverse RIAA", IDC_RIAA_INVERSE, 7, 24, 100, 10)};
    AddOkCancel(riaa);
    RegisterDialogTemplate(riaa);

    DialogTemplate hum = ModalFrame(IDD_HUM_FILTER, "Hum Filter", 230, 70);
    // The assignment replaces the whole list, so it has to stay ahead of the helper rows, which
    // append to it.
    hum.items = {CheckBox("Enable Hum Filter", IDC_HUM_ENABLED, 7, 7, 100, 10)};
    // IDC_STATIC suits a label that code does not look up; a label with an id of its own can be
    // given new text at run time.
    AddEditRow(hum, "base frequency", IDC_STATIC, IDC_HUM_BASE, 24, "Hz", 60);
    AddEditRow(hum, "max. frequency", IDC_STATIC, IDC_HUM_MAXIMUM, 41, "Hz", 60);
    AddOkCancel(hum);
    RegisterDialogTemplate(hum);

    DialogTemplate merge = ModalFrame(IDD_CHANNEL_MERGE, "Channel Merge", 250, 100);
    AddEditRow(merge, "Hi sense threshold [dBFS]", IDC_STATIC, IDC_MERGE_THRESHOLD, 7, nullptr, 90);
    AddEditRow(merge, "Channel offet [dB]", IDC_STATIC, IDC_MERGE_OFFSET, 24, nullptr, 90);
    AddEditRow(merge, "Block length [samples]", IDC_STATIC, IDC_MERGE_BLOCK, 41, nullptr, 90);
    AddEditRow(merge, "Algorithm", IDC_STATIC, IDC_MERGE_ALGORITHM, 58, nullptr, 90);
    merge.items.push_back(CheckBox("active", IDC_MERGE_ACTIVE, 7, 78, 60, 10));
    merge.items.push_back(PushButton("CAL", IDC_MERGE_CAL, 70, 76, 40, 14));
    AddOkCancel(merge);
    RegisterDialogTemplate(merge);

    DialogTemplate bank = ModalFrame(IDD_THIRD_OCTAVE_FILTERBANK, "1/3 octave filterbank", 230, 75);
    // For a drop-down combo box the height of 120 includes the opened list, not just the closed
    // field.
    bank.items = {LText("center frequency", IDC_FB_CENTRE_LABEL, 7, 9, 70, 8),
                  ComboBox(IDC_FB_BAND, 80, 7, 70, 120, CBS_DROPDOWNLIST | WS_VSCROLL),
                  CheckBox("enable filterbank", IDC_PROC_ENABLED, 7, 26, 120, 10),
                  CheckBox("Use stop band filters", IDC_FB_STOP_BAND, 7, 41, 120, 10)};
    AddOkCancel(bank);
    RegisterDialogTemplate(bank);
}

// Lays out three independent radio sets. The first button of each is marked Group, and a set runs
// until the next marked item, so choosing a time domain operation leaves the frequency domain
// choice alone.
void RegisterDualSettings() {
    DialogTemplate dual = ModalFrame(IDD_DUAL_SETTINGS, "Dual Settings", 330, 200);
    auto& items = dual.items;
    items.push_back(CheckBox("exchange R and L", IDC_DUAL_EXCHANGE, 7, 7, 120, 10));
    items.push_back(GroupBox("time domain", IDC_DUAL_TIME_LABEL, 7, 22, 100, 95));
    const char* timeTexts[5] = {"none", "R+L", "R-L", "R*L", "R/L"};
    for (int i = 0; i < 5; ++i) {
        // Text and control id are paired by index, so both arrays must keep the same order. Rows
        // are 14 units apart: the last button sits at y 33 + 56 = 89, inside the box that ends at
        // 117.
        DialogItemTemplate b = RadioButton(timeTexts[i], kDualTimeButtons[i], 12, 33 + 14 * i, 80, 10);
        items.push_back(i == 0 ? Group(b) : b);
    }
    items.push_back(GroupBox("frequency domain", IDC_DUAL_FREQ_LABEL, 112, 22, 110, 130));
    const char* freqTexts[8] = {"none", "R+L", "R-L",          "R*L",
                                "R/L",  "L/R", "correlometer", "SQRT correlometer"};
    for (int i = 0; i < 8; ++i) {
        DialogItemTemplate b = RadioButton(freqTexts[i], kDualFreqButtons[i], 117, 33 + 14 * i, 100, 10);
        items.push_back(i == 0 ? Group(b) : b);
    }
    items.push_back(GroupBox("post processing", IDC_DUAL_POST_LABEL, 227, 22, 96, 60));
    const char* postTexts[3] = {"none", "integrate", "differentiate"};
    for (int i = 0; i < 3; ++i) {
        DialogItemTemplate b = RadioButton(postTexts[i], kDualPostButtons[i], 232, 33 + 14 * i, 80, 10);
        items.push_back(i == 0 ? Group(b) : b);
    }
    // Marked as a group start to close the post processing set, which would otherwise run on into
    // the controls below.
    items.push_back(Group(LText("linear scaling", IDC_DUAL_LINEAR_LABEL, 7, 123, 60, 8)));
    items.push_back(EditText(IDC_DUAL_FACTOR_R, 7, 135, 40, 12));
    items.push_back(LText("*R", IDC_STATIC, 49, 137, 12, 8));
    items.push_back(EditText(IDC_DUAL_FACTOR_L, 62, 135, 40, 12));
    items.push_back(LText("*L", IDC_STATIC, 104, 137, 12, 8));
    items.push_back(CheckBox("linear scaling", IDC_DUAL_LINEAR, 7, 152, 80, 10));
    items.push_back(LText("For impedance measurement use R-L for time domain and L/R for frequency domain ",
                          IDC_STATIC, 7, 170, 250, 16));
    // Counted from the lower right corner: with a width of 330, OK spans 216 to 266 and Cancel 273
    // to 323, which leaves a margin of 7. Both move along if the frame size changes.
    dual.items.push_back(DefPushButton("OK", IDOK, dual.cx - 114, dual.cy - 21, 50, 14));
    dual.items.push_back(PushButton("Cancel", IDCANCEL, dual.cx - 57, dual.cy - 21, 50, 14));
    RegisterDialogTemplate(dual);
}

void RegisterSampleRateConversion() {
    DialogTemplate src = ModalFrame(IDD_SAMPLE_RATE_CONVERSION, "sample rate conversion", 300, 150);
    // Control takes the raw window class name, so the style spells out visibility and tab stop for
    // the trackbars.
    constexpr DWORD kSlider = WS_VISIBLE | WS_TABSTOP;
    auto& items = src.items;
    items.push_back(CheckBox("enable", IDC_SRC_ENABLED, 7, 7, 60, 10));
    items.push_back(Control("", IDC_SRC_FREQUENCY, "msctls_trackbar32", kSlider, 7, 22, 220, 16));
    items.push_back(LText("", IDC_SRC_RATE, 232, 25, 60, 8));
    const char* steps[6] = {"10%", "  1%", "0.1%", "100ppm", "10ppm", "1ppm"};
    for (int i = 0; i < 6; ++i) {
        // Six buttons in steps of 46 units: the last starts at 7 + 230 = 237 and ends at 281,
        // within the frame's 300.
        DialogItemTemplate b = RadioButton(steps[i], kSrcStepButtons[i], 7 + 46 * i, 42, 44, 10);
        items.push_back(i == 0 ? Group(b) : b);
    }
    // The Group mark ends the radio set of step sizes at the last step button.
    items.push_back(Group(PushButton("Reset", IDC_SRC_RESET, 7, 58, 50, 14)));
    items.push_back(PushButton("Set Center", IDC_SRC_SET_CENTER, 62, 58, 50, 14));
    items.push_back(LText("fractional shift", IDC_STATIC, 7, 80, 60, 8));
    items.push_back(Control("", IDC_SRC_PHASE, "msctls_trackbar32", kSlider, 70, 76, 160, 16));
    items.push_back(LText("sample shift", IDC_STATIC, 7, 100, 60, 8));
    items.push_back(Control("", IDC_SRC_SHIFT, "msctls_trackbar32", kSlider, 70, 96, 160, 16));
    items.push_back(CheckBox("sync", IDC_SRC_SYNC, 7, 118, 60, 10));
    src.items.push_back(DefPushButton("OK", IDOK, src.cx - 114, src.cy - 21, 50, 14));
    src.items.push_back(PushButton("Cancel", IDCANCEL, src.cx - 57, src.cy - 21, 50, 14));
    RegisterDialogTemplate(src);
}

void RegisterAdvancedSetting() {
    DialogTemplate adv = ModalFrame(IDD_ADVANCED_SETTING, "Advanced Setting", 330, 215);
    constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL;
    auto& items = adv.items;
    items.push_back(LText("Audio input device", IDC_ADV_INPUT_LABEL, 7, 9, 80, 8));
    items.push_back(ComboBox(IDC_ADV_INPUT_DEVICE, 90, 7, 160, 100, kList));
    items.push_back(LText("Audio output device", IDC_ADV_OUTPUT_LABEL, 7, 26, 80, 8));
    items.push_back(ComboBox(IDC_ADV_OUTPUT_DEVICE, 90, 24, 160, 100, kList));
    items.push_back(LText("number of input buffers", IDC_ADV_BUFFERS_LABEL, 7, 45, 80, 8));
    items.push_back(EditText(IDC_ADV_INPUT_BUFFERS, 90, 43, 40, 12));
    items.push_back(LText("min. buffer size", IDC_ADV_MIN_BUFFER_LABEL, 7, 62, 80, 8));
    items.push_back(ComboBox(IDC_ADV_MIN_BUFFER, 90, 60, 50, 120, kList));
    items.push_back(GroupBox("channel select", IDC_ADV_CHANNEL_LABEL, 7, 77, 120, 60));
    // Opens the channel set of four; the marked push button after "stereo" closes it.
    items.push_back(Group(RadioButton("mono", IDC_ADV_MONO, 12, 88, 50, 10)));
    items.push_back(RadioButton("left", IDC_ADV_LEFT, 12, 100, 50, 10));
    items.push_back(RadioButton("right", IDC_ADV_RIGHT, 12, 112, 50, 10));
    items.push_back(RadioButton("stereo", IDC_ADV_STEREO, 12, 124, 50, 10));
    items.push_back(Group(PushButton("dual settings", IDC_ADV_DUAL_SETTINGS, 65, 120, 58, 14)));
    DialogItemTemplate dc = CheckBox("remove DC offset", IDC_ADV_REMOVE_DC, 7, 142, 100, 10);
    // The check box is created but hidden; the control exists, so code can still read, set or show
    // it by id.
    dc.style &= ~WS_VISIBLE;
    items.push_back(dc);
    items.push_back(GroupBox("recorder", IDC_ADV_RECORDER_LABEL, 135, 77, 188, 80));
    items.push_back(LText("resolution", IDC_ADV_RESOLUTION_LABEL, 140, 90, 60, 8));
    items.push_back(ComboBox(IDC_ADV_RESOLUTION, 205, 88, 40, 80, kList));
    items.push_back(LText("file length", IDC_ADV_FILE_LENGTH_LABEL, 140, 107, 60, 8));
    items.push_back(EditText(IDC_ADV_FILE_LENGTH, 205, 105, 40, 12));
    items.push_back(LText("convert to MP3", IDC_ADV_MP3_LABEL, 140, 124, 60, 8));
    items.push_back(CheckBox("", IDC_ADV_MP3, 205, 123, 20, 10));
    items.push_back(CheckBox("Mit Uhr synchronisieren", IDC_ADV_SYNC_CLOCK, 140, 139, 120, 10));
    items.push_back(CheckBox("DirectX", IDC_ADV_DIRECTX, 7, 162, 60, 10));
    items.push_back(ComboBox(IDC_ADV_SAMPLE_WIDTH, 70, 160, 40, 80, kList));
    items.push_back(CheckBox("test generator", IDC_ADV_TEST_GENERATOR, 120, 162, 80, 10));
    adv.items.push_back(DefPushButton("OK", IDOK, adv.cx - 114, adv.cy - 21, 50, 14));
    adv.items.push_back(PushButton("Cancel", IDCANCEL, adv.cx - 57, adv.cy - 21, 50, 14));
    RegisterDialogTemplate(adv);
}

} // namespace

// Cheap to call repeatedly: only the first call builds the templates, and a call arriving
// meanwhile on another thread waits until that is done. If a builder throws, the flag stays unset
// and the next call starts over.
void RegisterProcessingDialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSmallProcessingDialogs();
        RegisterDualSettings();
        RegisterSampleRateConversion();
        RegisterAdvancedSetting();
    });
}

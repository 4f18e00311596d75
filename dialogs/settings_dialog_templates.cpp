/*
 * Builds dialog templates in code and hands them to the template registry, together with one drawn
 * bitmap. Each template starts from ModalFrame with an id, a title and a size, receives its rows
 * of controls, usually gets an OK and Cancel row, and is registered last. The public function at
 * the end runs all the builders once per process. The order of the rows matters, because Windows
 * derives the tab order and the extent of radio groups from it.
 */
#include "dialogs/settings_dialog_templates.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "dialogs/template_rows.h"
#include "platform/graphics/bitmap_resources.h"
#include "platform/system/message_box.h"

namespace {
using namespace dlg;

// Only listed entries can be chosen. CBS_SORT is left out here, since sorting would break the
// match between an entry's index and the order of adding.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL;
// The user may also type a value that is not in the list; CBS_AUTOHSCROLL lets long input scroll
// within the field.
constexpr DWORD kEditableList = CBS_DROPDOWN | WS_VSCROLL | CBS_AUTOHSCROLL;

// Bare numbers used as ids belong to labels and group boxes, while controls that the dialog code
// needs have named constants. A new id must avoid both kinds within this dialog.
void RegisterFFTProperties() {
    DialogTemplate t = ModalFrame(IDD_FFT_PROPERTIES, "FFT properties", 330, 250);
    // Group marks the first button of each radio set, and the set runs on to the next marked
    // control; the mark on the closing "Phase" button ends the view set. DDX_Radio counts buttons
    // by their position here, not by id, so reordering rows changes the meaning of the indices. A
    // combo box height such as 160 includes the dropped-down list, which is why rows only 16 apart
    // do not collide.
    t.items = {
        LText("FFT / Display size", 1381, 12, 9, 70, 8),
        ComboBox(IDC_FFTP_FFT_SIZE, 85, 7, 70, 160, kEditableList),
        LText("Average", 1382, 12, 25, 70, 8),
        EditText(IDC_FFTP_AVERAGE, 85, 23, 40, 12),
        Hidden(EditText(IDC_FFTP_VECTOR_AVERAGE, 128, 23, 27, 12)),
        LText("Samplerate", 1383, 12, 41, 70, 8),
        EditText(IDC_FFTP_SAMPLE_RATE, 85, 39, 70, 12),
        LText("weighting", 1401, 12, 57, 70, 8),
        ComboBox(IDC_FFTP_WEIGHTING, 85, 55, 70, 120, kList),
        GroupBox("calibration", 1384, 7, 72, 155, 30),
        CheckBox("enable calib.", IDC_FFTP_CALIBRATION, 12, 84, 50, 10),
        LText("y offset [dB]", 1385, 65, 85, 45, 8),
        EditText(IDC_FFTP_OFFSET, 110, 83, 45, 12),
        GroupBox("window function", 1399, 167, 5, 156, 70),
        Group(RadioButton("rectangular", IDC_FFTP_WINDOW, 172, 17, 70, 10)),
        RadioButton("Hamming", IDC_FFTP_WINDOW_HAMMING, 172, 30, 70, 10),
        RadioButton("Blackman", IDC_FFTP_WINDOW_BLACKMAN, 172, 43, 70, 10),
        RadioButton("", IDC_FFTP_WINDOW_OTHER, 172, 56, 12, 10),
        ComboBox(IDC_FFTP_WINDOW_LIST, 186, 55, 100, 160, kList),
        GroupBox("MLS Chirp pseudo noise", 1386, 7, 106, 155, 118),
        LText("mode", 670, 12, 118, 30, 8),
        Group(RadioButton("Off", IDC_FFTP_MODE_OFF, 45, 118, 35, 10)),
        RadioButton("MLS", IDC_FFTP_MODE_MLS, 82, 118, 35, 10),
        RadioButton("Chirp", IDC_FFTP_MODE_CHIRP, 119, 118, 40, 10),
        LText("Sequence size", 1392, 12, 134, 70, 8),
        ComboBox(IDC_FFTP_SEQUENCE_SIZE, 85, 132, 70, 160, kEditableList),
        GroupBox("time window", 1393, 12, 148, 145, 30),
        LText("Delay", 658, 16, 161, 25, 8),
        EditText(IDC_FFTP_DELAY, 42, 159, 35, 12),
        LText("Length", 713, 82, 161, 30, 8),
        EditText(IDC_FFTP_LENGTH, 115, 159, 35, 12),
        LText("Start ", 1397, 12, 190, 25, 8),
        EditText(IDC_FFTP_CHIRP_START, 42, 188, 40, 12),
        LText("Stop", 1398, 87, 190, 25, 8),
        EditText(IDC_FFTP_CHIRP_STOP, 112, 188, 45, 12),
        GroupBox("MLS display", 1402, 167, 80, 156, 50),
        Group(RadioButton("Frequency response", IDC_FFTP_DISPLAY, 172, 92, 100, 10)),
        RadioButton("Phase response", IDC_FFTP_DISPLAY_PHASE, 172, 104, 100, 10),
        RadioButton("Impulse response", IDC_FFTP_DISPLAY_IMPULSE, 172, 116, 100, 10),
        GroupBox("FFT display", 1394, 167, 134, 156, 50),
        Group(RadioButton("Magnitude", IDC_FFTP_VIEW, 172, 146, 100, 10)),
        RadioButton("Phase", IDC_FFTP_VIEW_PHASE, 172, 158, 100, 10),
        RadioButton("Oscilloscope", IDC_FFTP_VIEW_SCOPE, 172, 170, 100, 10),
        Group(PushButton("Phase", IDC_FFTP_PHASE, 7, 229, 50, 14)),
    };
    // Must come after the assignment to items, which would otherwise replace the added buttons,
    // and before the registration.
    AddOkCancelBottom(t);
    RegisterDialogTemplate(t);
}

void RegisterFFTSetup() {
    DialogTemplate t = ModalFrame(IDD_FFT_SETUP, "FFT Setup", 200, 140);
    // Rows are 16 apart, with each label 2 below the top of its field: 7 and 9, then 23 and 25.
    // The overlap is the only typed value; the other settings, including the FFT size, can only be
    // picked from their lists.
    t.items = {
        LText("FFT size", 1830, 7, 9, 70, 8),
        ComboBox(IDC_FFTS_SIZE, 80, 7, 110, 160, kList),
        LText("Window", 1836, 7, 25, 70, 8),
        ComboBox(IDC_FFTS_WINDOW, 80, 23, 110, 160, kList),
        LText("Weighting", 1837, 7, 41, 70, 8),
        ComboBox(IDC_FFTS_WEIGHTING, 80, 39, 110, 120, kList),
        LText("Smoothing 1/N oct.", 1838, 7, 57, 70, 8),
        ComboBox(IDC_FFTS_SMOOTHING, 80, 55, 110, 120, kList),
        LText("Averaging", 1839, 7, 73, 70, 8),
        ComboBox(IDC_FFTS_AVERAGING, 80, 71, 110, 60, kList),
        LText("Overlap [%]", 1840, 7, 89, 70, 8),
        EditText(IDC_FFTS_OVERLAP, 80, 87, 50, 12),
    };
    AddOkCancelBottom(t);
    RegisterDialogTemplate(t);
}

void RegisterExpertPerformance() {
    DialogTemplate t = ModalFrame(IDD_EXPERT_PERFORMANCE, "Expert performance settings", 300, 220);
    // The input modes are check boxes, so the template itself allows several to be ticked at once;
    // any exclusion has to be done by the dialog code. The second test frequency shares the label
    // of the first and sits at y 110, just below the group box, which ends at 5 + 100 = 105.
    t.items = {
        CheckBox("disable 1/3 octave analyzer", IDC_EXP_DISABLE_ANALYSER, 7, 7, 140, 10),
        CheckBox("multi-threading 1/3 octave analyzer", IDC_EXP_MULTITHREAD, 7, 20, 140, 10),
        CheckBox("buffered 1/3 octave analyzer", IDC_EXP_BUFFERED, 7, 33, 140, 10),
        CheckBox("simple scope (disable FFT)", IDC_EXP_SIMPLE_SCOPE, 7, 46, 140, 10),
        LText("Process sleep delay [ms]", 1728, 7, 64, 90, 8),
        EditText(IDC_EXP_SLEEP, 100, 62, 50, 12),
        LText("Buffer 1/3 M-Thread [ms]", 1729, 7, 80, 90, 8),
        EditText(IDC_EXP_BUFFER_MT, 100, 78, 50, 12),
        LText("Buffer 1/3 S-Thread [ms]", 1730, 7, 96, 90, 8),
        EditText(IDC_EXP_BUFFER_ST, 100, 94, 50, 12),
        LText("Test generator [Hz]", 1731, 7, 112, 90, 8),
        EditText(IDC_EXP_TEST_FREQUENCY1, 100, 110, 50, 12),
        EditText(IDC_EXP_TEST_FREQUENCY2, 155, 110, 50, 12),
        GroupBox("Input mode", 1732, 160, 5, 133, 100),
        CheckBox("Copydata", IDC_EXP_COPYDATA, 165, 17, 120, 10),
        CheckBox("DLL Generator stereo", IDC_EXP_DLL_GENERATOR, 165, 29, 120, 10),
        CheckBox("MME Generator 1kHz with sin()", IDC_EXP_MME_GENERATOR, 165, 41, 120, 10),
        CheckBox("MMF Int Generator", IDC_EXP_MMF_GENERATOR, 165, 53, 120, 10),
        CheckBox("TCP client", IDC_EXP_TCP_CLIENT, 165, 65, 120, 10),
        CheckBox("MME", IDC_EXP_MME, 165, 77, 120, 10),
        CheckBox("DirectX", IDC_EXP_DIRECTX, 165, 89, 120, 10),
    };
    AddOkCancelBottom(t);
    RegisterDialogTemplate(t);
}

// Registers two independent templates. Both contain a status line with empty text, which stays
// blank until the dialog code sets it.
void RegisterCalibrationDialogs() {
    DialogTemplate mic = ModalFrame(IDD_MICROPHONE_CALIBRATION, "Microphone calibration", 260, 130);
    // The "Update" button stands at y 109, so its height of 14 leaves a margin of 7 in the dialog
    // height of 130.
    mic.items = {
        LText("calibration #", IDC_MIC_NUMBER_LABEL, 7, 9, 70, 8),
        EditText(IDC_MIC_NUMBER, 80, 7, 30, 12),
        PushButton("Browse for calibration file", IDC_MIC_BROWSE, 120, 6, 133, 14),
        LText("", IDC_MIC_STATUS, 7, 26, 246, 18),
        CheckBox("enable microphone calibration", IDC_MIC_ENABLE, 7, 48, 150, 10),
        CheckBox("display calibration data", IDC_MIC_DISPLAY, 7, 61, 150, 10),
        LText("channel #", IDC_MIC_CHANNEL_LABEL, 7, 77, 70, 8),
        EditText(IDC_MIC_CHANNEL, 80, 75, 30, 12),
        CheckBox("use for all channels", IDC_MIC_ALL_CHANNELS, 120, 76, 130, 10),
        PushButton("Update", IDC_MIC_UPDATE, 7, 109, 50, 14),
    };
    AddOkCancelBottom(mic);
    RegisterDialogTemplate(mic);

    DialogTemplate ref = ModalFrame(IDD_REFERENCE_MEASUREMENT, "reference measurement", 260, 110);
    // The two display options are separate check boxes, so the template permits both, either or
    // neither.
    ref.items = {
        PushButton("Load", IDC_REF_LOAD, 7, 7, 50, 14),
        PushButton("Save", IDC_REF_SAVE, 62, 7, 50, 14),
        PushButton("Reset", IDC_REF_RESET, 117, 7, 50, 14),
        LText("", IDC_REF_STATUS, 7, 27, 246, 18),
        CheckBox("Display Reference ", IDC_REF_DISPLAY, 7, 50, 200, 10),
        CheckBox("Display Measurement - Reference  (Compensation)", IDC_REF_COMPENSATION, 7, 63, 200, 10),
    };
    AddOkCancelBottom(ref);
    RegisterDialogTemplate(ref);
}

void RegisterDirectory() {
    DialogTemplate t = ModalFrame(IDD_DIRECTORY, "Directory", 300, 130);
    // Both groups have the same layout: a path line that starts out empty with its buttons below.
    // Only the second one, whose German title means root directory, has a "Set" button. The first
    // group ends at 5 + 48 = 53, and the second starts at 57.
    t.items = {
        GroupBox("Waves", IDC_DIR_WAVES_GROUP, 7, 5, 286, 48),
        LText("", IDC_DIR_WAVES, 12, 17, 276, 10),
        PushButton("Browse", IDC_DIR_WAVES_BROWSE, 12, 32, 50, 14),
        PushButton("Reset", IDC_DIR_WAVES_RESET, 67, 32, 50, 14),
        GroupBox("Wurzelverzeichnis", IDC_DIR_ROOT_GROUP, 7, 57, 286, 48),
        LText("", IDC_DIR_ROOT, 12, 69, 276, 10),
        PushButton("Browse", IDC_DIR_ROOT_BROWSE, 12, 84, 50, 14),
        PushButton("Set", IDC_DIR_ROOT_SET, 67, 84, 50, 14),
        PushButton("Reset", IDC_DIR_ROOT_RESET, 122, 84, 50, 14),
    };
    AddOkCancelBottom(t);
    RegisterDialogTemplate(t);
}

// Holds templates too small for a function of their own. Each uses its own local variable, so the
// variable passed to AddOkCancelBottom and to RegisterDialogTemplate has to be checked when a
// block is copied.
void RegisterSmallDialogs() {
    DialogTemplate konf = ModalFrame(IDD_KONFIGURATION, "Konfiguration", 180, 70);
    // The German labels "von" and "bis" mean from and to, so the two edits bound a range in Hz.
    konf.items = {
        LText("von", 253, 7, 9, 30, 8),        EditText(IDC_KONF_FROM, 40, 7, 60, 12),
        LText("Hz", 254, 105, 9, 20, 8),       LText("bis", 256, 7, 25, 30, 8),
        EditText(IDC_KONF_TO, 40, 23, 60, 12), LText("Hz", 257, 105, 25, 20, 8),
    };
    AddOkCancelBottom(konf);
    RegisterDialogTemplate(konf);

    DialogTemplate exp = ModalFrame(IDD_EXPORT_MEASUREMENT_DATA, "Export measurement data", 250, 70);
    exp.items = {
        EditText(IDC_EXPORT_FILE, 7, 7, 180, 12),
        PushButton("Select file", IDC_EXPORT_SELECT, 193, 6, 50, 14),
        CheckBox("include header", IDC_EXPORT_HEADER, 7, 25, 150, 10),
    };
    AddOkCancelBottom(exp);
    RegisterDialogTemplate(exp);

    DialogTemplate rec = ModalFrame(IDD_RECORDER, "Recorder", 220, 130);
    // The MP3 check box and its label are separate controls and both are hidden; showing the
    // option means showing both. The trigger check box likewise has no text of its own, as the
    // group title and the level row beside it explain it.
    rec.items = {
        LText(".wav file resolution", 1464, 7, 9, 80, 8),
        ComboBox(IDC_REC_RESOLUTION, 90, 7, 50, 80, kList),
        LText("Bits", 1462, 145, 9, 30, 8),
        Hidden(CheckBox("", IDC_REC_MP3, 7, 24, 10, 10)),
        Hidden(LText("convert to MP3", 1466, 20, 25, 80, 8)),
        LText("File length", 1465, 7, 41, 80, 8),
        EditText(IDC_REC_LENGTH, 90, 39, 50, 12),
        LText("min.", 1463, 145, 41, 30, 8),
        CheckBox("Decimate Factor 4", IDC_REC_DECIMATE, 7, 57, 100, 10),
        GroupBox("Trigger", 1467, 7, 70, 206, 36),
        CheckBox("", IDC_REC_TRIGGER, 12, 83, 10, 10),
        LText("Level", 1468, 26, 84, 30, 8),
        EditText(IDC_REC_LEVEL, 60, 82, 50, 12),
        LText("dB (LAFMAX)", 1469, 115, 84, 60, 8),
    };
    AddOkCancelBottom(rec);
    RegisterDialogTemplate(rec);

    DialogTemplate hist = ModalFrame(IDD_HISTOGRAM_CURVE_SELECT, "Histogram curve select", 160, 90);
    // The ids are not ascending (595, 597, 526, 530), so a radio index must come from this order
    // and not from subtracting ids.
    hist.items = {
        Group(RadioButton("Oscilloscope", IDC_HCS_SCOPE, 7, 7, 100, 10)),
        RadioButton("Period", IDC_HCS_PERIOD, 7, 20, 100, 10),
        RadioButton("Active duration", IDC_HCS_ACTIVE, 7, 33, 100, 10),
        RadioButton("Differentiate", IDC_HCS_DIFFERENTIATE, 7, 46, 100, 10),
    };
    AddOkCancelBottom(hist);
    RegisterDialogTemplate(hist);

    DialogTemplate sig = ModalFrame(IDD_SIGNAL_TYPE, "Signal Typ", 230, 75);
    // The German choices are impulse response, decay curve from switched-off noise and energy
    // decay curve. The third is hidden but remains in the radio set as index 2, so presetting 2
    // would leave no visible button checked.
    sig.items = {
        Group(RadioButton("Impulsantwort", IDC_SIG_IMPULSE, 7, 7, 210, 10)),
        RadioButton("Abklingkurve aus abgeschaltetem Rauschen", IDC_SIG_NOISE, 7, 20, 210, 10),
        Hidden(RadioButton("Energiezerfallskurve", IDC_SIG_ENERGY, 7, 33, 210, 10)),
    };
    AddOkCancelBottom(sig);
    RegisterDialogTemplate(sig);

    // Placeholders of a field recorder's screen; the buttons do nothing and the close box closes it.
    DialogTemplate mon = ModalFrame(IDD_AUDIO_MONITOR, "Audio Monitor", 260, 180);
    mon.items = {
        LText("Messung Nr. 0", 1454, 7, 7, 120, 8),
        LText("Pfad:", 1455, 7, 19, 246, 8),
        LText("Punkte: 0", 1456, 7, 31, 120, 8),
        LText("LAeq: -- dB   LCeq: -- dB   LCpeak: -- dB", 1457, 7, 43, 246, 8),
        LText("Zeit: 00:00:00", 1458, 7, 55, 120, 8),
        LText("Ort", 1459, 7, 69, 40, 8),
        EditText(IDC_AM_PLACE, 50, 67, 203, 12),
        LText("Kommentar", 1460, 7, 85, 40, 8),
        EditText(IDC_AM_COMMENT, 50, 83, 203, 12),
        LText("GPS: --", 1461, 7, 101, 120, 8),
        LText("Kamera: --", 1470, 130, 101, 120, 8),
        PushButton("Kalibrieren", IDC_AM_CALIBRATE, 7, 117, 55, 14),
        PushButton("Start", IDC_AM_START, 67, 117, 55, 14),
        PushButton("Stop", IDC_AM_STOP, 127, 117, 55, 14),
        PushButton("Speichern", IDC_AM_SAVE, 187, 117, 55, 14),
        PushButton("Neues Foto", IDC_AM_PHOTO, 7, 137, 55, 14),
    };
    // Unlike the other templates here, this one gets no OK and Cancel row.
    RegisterDialogTemplate(mon);

    DialogTemplate sv = ModalFrame(IDD_SVANTEK_DEVICE_CONTROL, "SVANTEK Device control", 200, 150);
    // An owner-drawn button paints nothing by itself: Windows sends WM_DRAWITEM to the dialog, and
    // the picture appears only if that message is handled.
    sv.items = {
        Control("", IDC_SVAN_PICTURE, "Button", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | BS_BITMAP, 7, 7, 80,
                100),
        LText("Svantek 979 sound level meter", 1712, 7, 110, 150, 8),
        PushButton("START", IDC_SVAN_START, 95, 7, 50, 14),
        PushButton("STOP", IDC_SVAN_STOP, 95, 25, 50, 14),
        PushButton("IMPORT", IDC_SVAN_IMPORT, 95, 43, 50, 14),
    };
    AddOkCancelBottom(sv);
    RegisterDialogTemplate(sv);
}

// A hand-held sound level meter: a grey body with a dark display, keys and a microphone ball on top.
void RegisterSvantekPicture() {
    constexpr int w = 96, h = 160;
    // Starts as a light background of 96 x 160 = 15360 pixels, stored row by row, so pixel (x, y)
    // is at y * w + x.
    std::vector<uint32_t> px(static_cast<size_t>(w * h), 0xF0F0F0u);
    // Fills a rectangle whose right and bottom edges are excluded. It does not clip, so x must
    // stay within 0..96 and y within 0..160; a larger x would spill into the next row or past the
    // buffer.
    auto fill = [&](int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                px[static_cast<size_t>(y * w + x)] = c;
    };
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < w; ++x) {
            // Draws a disc of radius 10 around (48, 12). It covers rows 2 to 22, so scanning the
            // first 24 rows is enough.
            const int dx = x - w / 2, dy = y - 12;
            if (dx * dx + dy * dy <= 100)
                px[static_cast<size_t>(y * w + x)] = 0x303030u;
        }
    // From here on later shapes paint over earlier ones. The neck starts at row 20 to overlap the
    // bottom of the ball, and the display and keys must follow the body, or it would hide them.
    fill(44, 20, 52, 36, 0x505050u);
    fill(20, 36, 76, 156, 0x707880u);
    fill(26, 44, 70, 84, 0x1A2A1Au);
    fill(30, 60, 66, 64, 0x50D050u);
    // Nine keys of 10 x 10 at steps of 14 across and 16 down. The last one covers x 56 to 66 and y
    // 128 to 138, still inside the body, which ends at 76 and 156.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            fill(28 + col * 14, 96 + row * 16, 38 + col * 14, 106 + row * 16, 0xC8C8C8u);
    RegisterBitmapResource(IDB_SVANTEK_PICTURE, w, h, px.data());
}

} // namespace

// Can be called repeatedly and from several threads: call_once makes concurrent callers wait until
// the first run has finished.
void RegisterSettingsDialogTemplates() {
    static std::once_flag once;
    // If a builder throws, the flag stays unset and the next call starts again from the first
    // builder, registering the earlier templates a second time.
    std::call_once(once, [] {
        RegisterFFTProperties();
        RegisterFFTSetup();
        RegisterExpertPerformance();
        RegisterCalibrationDialogs();
        RegisterDirectory();
        RegisterSmallDialogs();
        RegisterSvantekPicture();
    });
}

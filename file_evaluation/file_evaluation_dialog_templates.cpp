/*
 * Builds the layouts of the two file-analysis dialogs in code and registers them under their
 * dialog numbers. Each layout is a list of controls whose ids come from the header, where the
 * dialog classes find the same numbers. Both are registered in one step on the first call, and
 * later calls change nothing.
 */
#include "file_evaluation/file_evaluation_dialog_templates.h"

#include <mutex>

#include "platform/framework/control_classes.h"
#include "platform/system/message_box.h"

void RegisterFileEvaluationDialogTemplates() {
    static std::once_flag once;
    // The flag lets several callers ask for registration without checking first; a second thread
    // waits here until the first has finished both templates.
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate config = ModalFrame(IDD_AUDIO_FILE_REPORT_SETTINGS, "Config", 260, 200);
        // Rows are 18 units apart: the edit fields stand at 7, 25, 43 and so on, their labels 3
        // units lower and the check boxes beside them 2 lower. The label for the number of data
        // points is 16 high to hold two lines and ends at 116, just above the next label at 118.
        // Cancel ends at 203 + 50 = 253, which leaves a margin of 7 in the width of 260.
        config.items = {
            LText("frequency MIN [Hz]", -1, 7, 10, 80, 8),
            EditText(IDC_AFR_FREQ_MIN, 90, 7, 60, 14),
            LText("frequency MAX [Hz]", -1, 7, 28, 80, 8),
            EditText(IDC_AFR_FREQ_MAX, 90, 25, 60, 14),
            CheckBox("LOG Axis", IDC_AFR_LOG_AXIS, 160, 27, 80, 10),
            LText("level MAX [dB]", -1, 7, 46, 80, 8),
            EditText(IDC_AFR_LEVEL_MAX, 90, 43, 60, 14),
            LText("level MIN [dB]", -1, 7, 64, 80, 8),
            EditText(IDC_AFR_LEVEL_MIN, 90, 61, 60, 14),
            CheckBox("Autoscale", IDC_AFR_AUTOSCALE, 160, 63, 80, 10),
            LText("Offset [dB]", -1, 7, 82, 80, 8),
            EditText(IDC_AFR_OFFSET, 90, 79, 60, 14),
            CheckBox("aktivieren", IDC_AFR_OFFSET_ON, 160, 81, 80, 10),
            LText("Maximale Anzahl von Datenpunkten", -1, 7, 100, 80, 16),
            EditText(IDC_AFR_MAX_POINTS, 90, 97, 60, 14),
            LText("Integrationsintervall [s]", -1, 7, 118, 80, 8),
            EditText(IDC_AFR_INTERVAL, 90, 115, 60, 14),
            CheckBox("aktivieren", IDC_AFR_INTERVAL_ON, 160, 117, 80, 10),
            CheckBox("Create SPL File", IDC_AFR_CREATE_SPL, 7, 136, 80, 10),
            CheckBox("Absolute Zeit", IDC_AFR_ABSOLUTE_TIME, 90, 136, 80, 10),
            PushButton("FFT setup", IDC_AFR_FFT_SETUP, 7, 154, 60, 14),
            PushButton("FFT", IDC_AFR_SPECTROGRAM_FFT, 72, 154, 60, 14),
            PushButton("Advanced", IDC_AFR_ADVANCED, 137, 154, 60, 14),
            DefPushButton("OK", IDOK, 140, 179, 50, 14),
            PushButton("Cancel", IDCANCEL, 203, 179, 50, 14),
        };
        RegisterDialogTemplate(config);

        DialogTemplate wave = ModalFrame(IDD_WAVE_FILE, "Wavefile", 300, 190);
        // The empty texts have ids of their own so that values can be put into them at run time;
        // labels with -1 share that number and cannot be addressed singly. Start and duration are
        // read-only fields, so the user cannot type into them. The right edge is 293 (7 + 286 for
        // the name, 243 + 50 for Cancel), again 7 short of the width.
        wave.items = {
            LText("", IDC_WF_NAME, 7, 7, 286, 8),
            LText("length", IDC_WF_LENGTH_LABEL, 7, 22, 60, 8),
            LText("", IDC_WF_LENGTH, 70, 22, 80, 8),
            LText("channels", IDC_WF_CHANNELS_LABEL, 7, 34, 60, 8),
            LText("", IDC_WF_CHANNELS, 70, 34, 80, 8),
            LText("bits", IDC_WF_BITS_LABEL, 7, 46, 60, 8),
            LText("", IDC_WF_BITS, 70, 46, 80, 8),
            LText("Sample Rate", -1, 7, 58, 60, 8),
            LText("", IDC_WF_RATE, 70, 58, 80, 8),
            LText("Samples", -1, 160, 22, 50, 8),
            LText("", IDC_WF_FRAMES, 215, 22, 78, 8),
            LText("Files", -1, 160, 34, 50, 8),
            LText("", IDC_WF_FILES, 215, 34, 78, 8),
            LText("Global scale", -1, 160, 46, 50, 8),
            LText("", IDC_WF_SCALE, 215, 46, 78, 8),
            LText("section", IDC_WF_SECTION_LABEL, 7, 76, 60, 8),
            LText("Start", -1, 7, 92, 40, 8),
            EditText(IDC_WF_START, 50, 89, 100, 14, ES_AUTOHSCROLL | ES_READONLY),
            PushButton("Set", IDC_WF_SET_START, 155, 89, 30, 14),
            LText("duration", IDC_WF_DURATION_LABEL, 7, 110, 40, 8),
            EditText(IDC_WF_DURATION, 50, 107, 100, 14, ES_AUTOHSCROLL | ES_READONLY),
            PushButton("Set", IDC_WF_SET_DURATION, 155, 107, 30, 14),
            PushButton("Config", IDC_WF_CONFIG, 7, 135, 60, 14),
            PushButton("Normalize", IDC_WF_NORMALIZE, 72, 135, 60, 14),
            PushButton("Cal. File", IDC_WF_CAL_FILE, 137, 135, 60, 14),
            DefPushButton("OK", IDOK, 186, 169, 50, 14),
            PushButton("Cancel", IDCANCEL, 243, 169, 50, 14),
        };
        RegisterDialogTemplate(wave);
    });
}

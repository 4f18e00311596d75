/*
 * Builds the five calibration dialogs in code and registers them under their ids. Each is a frame
 * of fixed size with a list of controls placed in dialog units. Four of them get their buttons
 * from AddOkCancel, while the level calibration places its own. The dialog classes depend on this
 * having run before they are shown.
 */
#include "dialogs/calibration_dialog_templates.h"

#include <mutex>

#include "dialogs/template_rows.h"
#include "platform/system/message_box.h"

using namespace dlg;

void RegisterCalibrationDialogTemplates() {
    static std::once_flag once;
    // A second thread arriving here waits until the first has registered all five, so it cannot go
    // on with part of them missing.
    std::call_once(once, [] {
        // The Output and Input groups are laid out alike, with the input rows 81 units lower: the
        // channel field at 18 returns at 99 and the Set button at 53 returns at 134. A row moved
        // in one group has to move in the other to keep them aligned. The input side has no
        // frequency field and no mute box.
        DialogTemplate l = ModalFrame(IDD_LEVEL_CALIBRATION, "Level Calibration", 330, 200);
        l.items = {
            GroupBox("Output", IDC_STATIC, 7, 7, 316, 76),
            LText("Channel", IDC_STATIC, 14, 20, 40, 8),
            EditText(IDC_LC_OUTPUT_CHANNEL, 60, 18, 30, 12),
            LText("Frequency [Hz]", IDC_STATIC, 100, 20, 60, 8),
            EditText(IDC_LC_FREQUENCY, 165, 18, 60, 12),
            CheckBox("mute", IDC_LC_MUTE, 235, 19, 50, 10),
            LText("Calibrated level", IDC_STATIC, 14, 38, 60, 8),
            EditText(IDC_LC_OUTPUT_LEVEL, 80, 36, 60, 12, ES_AUTOHSCROLL | ES_READONLY),
            LText("External RMS", IDC_STATIC, 14, 56, 60, 8),
            EditText(IDC_LC_OUTPUT_EXTERNAL, 80, 54, 60, 12),
            ComboBox(IDC_LC_OUTPUT_UNIT, 145, 54, 35, 40),
            PushButton("Set", IDC_LC_OUTPUT_SET, 190, 53, 40, 14),
            PushButton("Reset", IDC_LC_OUTPUT_RESET, 235, 53, 40, 14),
            GroupBox("Input", IDC_STATIC, 7, 88, 316, 76),
            LText("Channel", IDC_STATIC, 14, 101, 40, 8),
            EditText(IDC_LC_INPUT_CHANNEL, 60, 99, 30, 12),
            LText("Calibrated level", IDC_STATIC, 14, 119, 60, 8),
            EditText(IDC_LC_INPUT_LEVEL, 80, 117, 60, 12, ES_AUTOHSCROLL | ES_READONLY),
            LText("External RMS", IDC_STATIC, 14, 137, 60, 8),
            EditText(IDC_LC_INPUT_EXTERNAL, 80, 135, 60, 12),
            ComboBox(IDC_LC_INPUT_UNIT, 145, 135, 35, 40),
            PushButton("Set", IDC_LC_INPUT_SET, 190, 134, 40, 14),
            PushButton("Reset", IDC_LC_INPUT_RESET, 235, 134, 40, 14),
            PushButton("Save", IDC_LC_SAVE, 7, 178, 50, 14),
            PushButton("Load", IDC_LC_LOAD, 62, 178, 50, 14),
            PushButton("OK", IDC_LC_OK, 218, 178, 50, 14),
            PushButton("Cancel", IDCANCEL, 273, 178, 50, 14),
        };
        RegisterDialogTemplate(l);

        DialogTemplate c = ModalFrame(IDD_LEVEL_CALIBRATION_CHANNEL, "Level calibration channel #1", 240, 80);
        c.items = {
            PushButton("Sound level", IDC_LCC_SOUND_LEVEL, 7, 7, 80, 14),
            PushButton("Electrical (Volt)", IDC_LCC_ELECTRICAL, 7, 25, 80, 14),
            LText("", IDC_CAL_FACTOR_LABEL, 7, 50, 170, 8),
        };
        // Has to follow the assignment of the items, which replaces the whole list and would drop
        // buttons added before it.
        AddOkCancel(c);
        RegisterDialogTemplate(c);

        DialogTemplate s = ModalFrame(IDD_SOUND_LEVEL_CALIBRATION, "Sound Level Calibration", 240, 90);
        // The labels with empty text have ids of their own so that they can be filled at run time;
        // IDC_STATIC is shared by the fixed captions and cannot address a single one.
        s.items = {
            LText("Reference level [dB]", IDC_STATIC, 7, 9, 80, 8),
            EditText(IDC_CAL_REFERENCE, 90, 7, 50, 12),
            LText("Current SPL", IDC_STATIC, 7, 27, 80, 8),
            LText("", IDC_CAL_CURRENT_SPL, 90, 27, 60, 8),
            PushButton("Set", IDC_CAL_SET, 145, 6, 30, 14),
            LText("", IDC_CAL_FACTOR_LABEL, 7, 50, 170, 8),
        };
        AddOkCancel(s);
        RegisterDialogTemplate(s);

        DialogTemplate e = ModalFrame(IDD_ELECTRICAL_CALIBRATION, "Electrical calibration", 260, 120);
        // WS_GROUP on the RMS button starts the radio group and WS_GROUP on the voltage field ends
        // it, so the three choices exclude one another and the arrow keys stay among them. Each
        // button shares its row with the label for its value, as zero-peak does at 23.
        e.items = {
            RadioButton("RMS", IDC_CAL_TYPE_RMS, 7, 9, 60, 10, WS_GROUP),
            RadioButton("zero-peak", IDC_CAL_TYPE_ZERO_PEAK, 7, 23, 60, 10),
            RadioButton("peak-peak", IDC_CAL_TYPE_PEAK_PEAK, 7, 37, 60, 10),
            LText("", IDC_CAL_RMS, 70, 9, 70, 8),
            LText("", IDC_CAL_ZERO_PEAK, 70, 23, 70, 8),
            LText("", IDC_CAL_PEAK_PEAK, 70, 37, 70, 8),
            LText("Voltage [V]", IDC_STATIC, 7, 57, 50, 8),
            EditText(IDC_CAL_REFERENCE, 60, 55, 60, 12, ES_AUTOHSCROLL | WS_GROUP),
            PushButton("Set", IDC_CAL_SET, 125, 54, 30, 14),
            PushButton("Reset", IDC_CAL_RESET, 160, 54, 30, 14),
            LText("", IDC_CAL_FACTOR_LABEL, 7, 80, 190, 8),
        };
        AddOkCancel(e);
        RegisterDialogTemplate(e);

        DialogTemplate q = ModalFrame(IDD_QUICK_CALIBRATION, "Calibration", 200, 70);
        // The caption of the level field has its own id, unlike the dB text, so it can be
        // addressed at run time.
        q.items = {
            LText("reference level", IDC_QC_REFERENCE_LABEL, 7, 9, 60, 8),
            EditText(IDC_QC_REFERENCE, 70, 7, 50, 12),
            LText("dB", IDC_STATIC, 123, 9, 15, 8),
            CheckBox("save", IDC_QC_SAVE, 7, 27, 60, 10),
            CheckBox("disable", IDC_QC_DISABLE, 7, 41, 60, 10),
        };
        AddOkCancel(q);
        RegisterDialogTemplate(q);
    });
}

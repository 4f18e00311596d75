/*
 * Builds the layouts of four level-related dialogs in code and registers them under their ids.
 * Each block follows the same steps: create the frame, assign the rows, add OK and Cancel,
 * register. The function can be called repeatedly, but the work is done once per process. Dialog
 * classes find their controls by the ids given here, so an id must stay in step with the code that
 * uses it.
 */
#include "dialogs/level_dialog_templates.h"

#include <mutex>

#include "dialogs/template_rows.h"

using namespace dlg;

void RegisterLevelDialogTemplates() {
    static std::once_flag once;
    // Concurrent callers wait until the first has finished, so none continues with half the
    // templates registered. If the lambda throws, the flag stays unset and the next call tries
    // again.
    std::call_once(once, [] {
        DialogTemplate m = ModalFrame(IDD_LEVEL_MONITOR, "Level Monitor", 330, 230);
        // WS_GROUP on "none" opens the weighting radio group and WS_GROUP on "Recorder" ends it,
        // so the three buttons form one choice with indexes 0 to 2. The frame around them spans y
        // 56 to 100 and the last button ends at 96, so a fourth would need a taller frame. The ids
        // of the duration buttons do not follow their order: 30min is 15 and 2h is 16, so a
        // duration cannot be derived from the id.
        m.items = {
            CheckBox("active", IDC_LM_ACTIVE, 7, 7, 80, 10),
            CheckBox("full span", IDC_LM_FULL_SPAN, 100, 7, 80, 10),
            LText("average time", IDC_LM_AVERAGE_LABEL, 7, 24, 80, 8),
            EditText(IDC_LM_AVERAGE_TIME, 90, 22, 50, 12),
            LText("s", IDC_STATIC, 143, 24, 10, 8),
            LText("number of", IDC_LM_SAMPLES_LABEL, 7, 40, 80, 8),
            EditText(IDC_LM_SAMPLES, 90, 38, 50, 12),
            PushButton("Set", IDC_LM_SET_DURATION, 150, 38, 30, 12),
            LText("-", IDC_LM_TOTAL, 185, 40, 80, 8),
            GroupBox("range", IDC_LM_RANGE_GROUP, 7, 56, 150, 44),
            LText("min. ", IDC_LM_MIN_LABEL, 14, 68, 60, 8),
            EditText(IDC_LM_MIN_FREQ, 80, 66, 50, 12),
            LText("Hz", IDC_STATIC, 133, 68, 15, 8),
            LText("max. ", IDC_LM_MAX_LABEL, 14, 84, 60, 8),
            EditText(IDC_LM_MAX_FREQ, 80, 82, 50, 12),
            LText("Hz", IDC_STATIC, 133, 84, 15, 8),
            GroupBox("weighting", IDC_LM_WEIGHT_GROUP, 165, 56, 100, 44),
            RadioButton("none", IDC_LM_WEIGHT_NONE, 172, 66, 80, 10, WS_GROUP),
            RadioButton("DIN 'A'", IDC_LM_WEIGHT_A, 172, 76, 80, 10),
            RadioButton("DIN 'C'", IDC_LM_WEIGHT_C, 172, 86, 80, 10),
            CheckBox("Recorder", IDC_LM_RECORDER, 7, 106, 100, 10, WS_GROUP),
            PushButton("Set", IDC_LM_SET_RECORDER, 110, 105, 30, 12),
            CheckBox("Spektrum speichern", IDC_LM_FILTERBANK, 7, 122, 100, 10),
            CheckBox("Langzeit-Messung", IDC_LM_LONGTERM, 7, 138, 100, 10),
            PushButton("Set", IDC_LM_SET_LONGTERM, 110, 137, 30, 12),
            LText("-", IDC_LM_LONGTERM_LENGTH, 145, 139, 80, 8),
            PushButton("30s", 7, 7, 160, 30, 12),
            PushButton("1min", 8, 40, 160, 30, 12),
            PushButton("5min", 9, 73, 160, 30, 12),
            PushButton("10min", 10, 106, 160, 30, 12),
            PushButton("30min", 15, 139, 160, 30, 12),
            PushButton("1h", 11, 7, 176, 30, 12),
            PushButton("2h", 16, 40, 176, 30, 12),
            PushButton("4h", 12, 73, 176, 30, 12),
            PushButton("8h", 13, 106, 176, 30, 12),
            PushButton("24h", 14, 139, 176, 30, 12),
            PushButton("Load", IDC_LM_LOAD, 7, 205, 40, 14),
            PushButton("Save", IDC_LM_SAVE, 50, 205, 40, 14),
        };
        // Has to follow the assignment above, which replaces the whole item list and would discard
        // buttons added earlier.
        AddOkCancel(m);
        RegisterDialogTemplate(m);

        DialogTemplate p =
            ModalFrame(IDD_NUMBER_OF_MEASUREMENT_POINTS, "Number of measurements points", 250, 130);
        // The captions share IDC_STATIC and cannot be addressed one by one, whereas rows with
        // their own id, such as IDC_NMP_INTERVAL, can receive text at run time. Labels sit two
        // units below their edit fields to centre the text: a label at 55 with height 8 and a
        // field at 53 with height 12 both have their middle at 59.
        p.items = {
            LText("points", IDC_STATIC, 7, 9, 60, 8),
            LText("", IDC_NMP_POINTS, 70, 9, 60, 8),
            LText("interval [s]", IDC_STATIC, 7, 23, 60, 8),
            LText("", IDC_NMP_INTERVAL, 70, 23, 60, 8),
            LText("duration", IDC_STATIC, 7, 37, 60, 8),
            LText("", IDC_NMP_DURATION, 70, 37, 100, 8),
            LText("new points", IDC_STATIC, 7, 55, 60, 8),
            EditText(IDC_NMP_NEW_POINTS, 70, 53, 60, 12),
            PushButton("Set", IDC_NMP_SET_POINTS, 135, 53, 30, 12),
            LText("new interval [s]", IDC_STATIC, 7, 71, 60, 8),
            EditText(IDC_NMP_NEW_INTERVAL, 70, 69, 60, 12),
            PushButton("Set", IDC_NMP_SET_INTERVAL, 135, 69, 30, 12),
            CheckBox("Do not load spectral info", IDC_NMP_SKIP_SPECTRAL, 7, 89, 120, 10),
            LText("memory", IDC_NMP_NO_ACTION, 7, 105, 60, 8),
            LText("", IDC_NMP_MEMORY, 70, 105, 80, 8),
        };
        AddOkCancel(p);
        RegisterDialogTemplate(p);

        DialogTemplate v = ModalFrame(IDD_SPL_VIEWER_SELECT_RESULTS, "SPL Viewer  select results", 280, 150);
        // The combo box heights of 120 and 80 include the dropped-down list, which is why they
        // reach past the rows below; closed, each box fits the 18-unit row spacing.
        v.items = {
            LText("Type", IDC_STATIC, 7, 9, 70, 8),
            ComboBox(IDC_SVS_TYPE, 80, 7, 120, 120),
            LText("Weighting", IDC_STATIC, 7, 27, 70, 8),
            ComboBox(IDC_SVS_WEIGHTING, 80, 25, 120, 80),
            LText("Center frequency", IDC_STATIC, 7, 45, 70, 8),
            ComboBox(IDC_SVS_CENTRE, 80, 43, 120, 120),
            LText("Time resolution", IDC_STATIC, 7, 67, 70, 8),
            LText("", IDC_SVS_INTERVAL, 80, 67, 120, 8),
            LText("Duration", IDC_STATIC, 7, 81, 70, 8),
            LText("", IDC_SVS_DURATION, 80, 81, 120, 8),
            LText("Data blocks", IDC_STATIC, 7, 95, 70, 8),
            LText("", IDC_SVS_BLOCKS, 80, 95, 120, 8),
            LText("Start", IDC_STATIC, 7, 109, 70, 8),
            LText("", IDC_SVS_START, 80, 109, 190, 8),
        };
        AddOkCancel(v);
        RegisterDialogTemplate(v);

        DialogTemplate r = ModalFrame(IDD_RTA_LOGGER, "RTA Logger", 230, 70);
        // Save is a separate button with its own id, so pressing it does not by itself close the
        // dialog as OK does.
        r.items = {
            LText("Filename", IDC_STATIC, 7, 9, 50, 8),
            EditText(IDC_RTA_FILE_NAME, 60, 7, 100, 12),
            LText("Intervall", IDC_STATIC, 7, 27, 50, 8),
            EditText(IDC_RTA_INTERVAL, 60, 25, 60, 12),
            LText("s", IDC_STATIC, 123, 27, 10, 8),
            PushButton("Save", IDC_RTA_SAVE, 7, 48, 50, 14),
        };
        AddOkCancel(r);
        RegisterDialogTemplate(r);
    });
}

/*
 * Builds nine dialog templates in code and hands each to RegisterDialogTemplate under its id, so
 * that dialogs constructed with that id can find their layout. Each block follows one path:
 * ModalFrame gives the size and title, rows and single controls are appended, AddOkCancel places
 * the buttons from the frame width, and the finished template is registered. The dialog
 * constructors call the function each time, and a once flag makes repeated calls cheap. Control
 * positions and sizes are in dialog units.
 */
#include "dialogs/sweep_dialog_templates.h"

#include <mutex>

#include "dialogs/template_rows.h"
#include "platform/system/message_box.h"

using namespace dlg;

void RegisterSweepDialogTemplates() {
    static std::once_flag once;
    // Later calls skip the lambda, and a concurrent first call waits until the registration is
    // finished, so no caller goes on with half of the templates.
    std::call_once(once, [] {
        DialogTemplate f = ModalFrame(IDD_FREQUENCY_SWEEP_SETTINGS, "Frequency sweep settings", 280, 170);
        AddEditRow(f, "start frequency", IDC_SWEEP_START_LABEL, IDC_SWEEP_START_FREQ, 7, "[Hz]");
        AddEditRow(f, "stop frequency", IDC_SWEEP_STOP_LABEL, IDC_SWEEP_STOP_FREQ, 23, "[Hz]");
        AddEditRow(f, "steps", IDC_SWEEP_STEPS_LABEL, IDC_SWEEP_STEPS, 39);
        AddEditRow(f, "duration per step", IDC_SWEEP_DURATION_LABEL, IDC_SWEEP_DURATION, 55, "[ms]");
        f.items.push_back(CheckBox("logarithmic", IDC_SWEEP_LOG_STEPS, 7, 73, 100, 10));
        f.items.push_back(GroupBox("dig. level", IDC_SWEEP_LEVEL_LABEL, 7, 88, 200, 75));
        // WS_GROUP starts the radio group here and the next WS_GROUP, on the dB edit field below,
        // ends it. Without both, the arrow keys and automatic unchecking would not be confined to
        // these three buttons.
        f.items.push_back(RadioButton("dB", IDC_SWEEP_UNIT_DB, 14, 101, 30, 10, WS_GROUP));
        f.items.push_back(RadioButton("V", IDC_SWEEP_UNIT_V, 14, 119, 30, 10));
        f.items.push_back(RadioButton("W", IDC_SWEEP_UNIT_W, 14, 137, 30, 10));
        f.items.push_back(EditText(IDC_SWEEP_LEVEL_DB, 50, 100, 60, 12, ES_AUTOHSCROLL | WS_GROUP));
        f.items.push_back(EditText(IDC_SWEEP_LEVEL_V, 50, 118, 60, 12));
        f.items.push_back(EditText(IDC_SWEEP_LEVEL_W, 50, 136, 60, 12));
        AddOkCancel(f);
        RegisterDialogTemplate(f);

        // The frame is 300 wide because the third column ends at 200 + 40 = 240 and the OK and
        // Cancel buttons start at 300 - 57 = 243.
        DialogTemplate l = ModalFrame(IDD_LEVEL_SWEEP_SETTINGS, "Level sweep settings", 300, 170);
        // The unit buttons stand as headings over three columns at x = 110, 155 and 200; the start
        // and stop fields below use the same x values, so a column has to be moved as a whole.
        l.items.push_back(RadioButton("dB", IDC_LSWEEP_UNIT_DB, 110, 7, 40, 10, WS_GROUP));
        l.items.push_back(RadioButton("Volt", IDC_LSWEEP_UNIT_V, 155, 7, 40, 10));
        l.items.push_back(RadioButton("Watt", IDC_LSWEEP_UNIT_W, 200, 7, 40, 10));
        l.items.push_back(LText("start level", IDC_LSWEEP_START_LABEL, 7, 24, 100, 8));
        // WS_GROUP closes the radio group of the three unit buttons above.
        l.items.push_back(EditText(IDC_LSWEEP_START_LEVEL, 110, 22, 40, 12, ES_AUTOHSCROLL | WS_GROUP));
        l.items.push_back(EditText(IDC_LSWEEP_START_V, 155, 22, 40, 12));
        l.items.push_back(EditText(IDC_LSWEEP_START_W, 200, 22, 40, 12));
        l.items.push_back(LText("stop level", IDC_LSWEEP_STOP_LABEL, 7, 40, 100, 8));
        l.items.push_back(EditText(IDC_LSWEEP_STOP_LEVEL, 110, 38, 40, 12));
        l.items.push_back(EditText(IDC_LSWEEP_STOP_V, 155, 38, 40, 12));
        l.items.push_back(EditText(IDC_LSWEEP_STOP_W, 200, 38, 40, 12));
        // Steps and duration reuse the control ids of the frequency sweep template, which works
        // because ids need to be distinct just within one dialog.
        AddEditRow(l, "steps", IDC_SWEEP_STEPS_LABEL, IDC_SWEEP_STEPS, 58);
        AddEditRow(l, "duration per step", IDC_SWEEP_DURATION_LABEL, IDC_SWEEP_DURATION, 74, "[ms]");
        AddEditRow(l, "frequency", IDC_LSWEEP_FREQUENCY_LABEL, IDC_LSWEEP_FREQUENCY, 90, "[Hz]");
        AddOkCancel(l);
        RegisterDialogTemplate(l);

        DialogTemplate s2 = ModalFrame(IDD_SWEEP_2D_SETTINGS, "Frequency/Level 2D sweep settings", 280, 150);
        // These labels use IDC_STATIC and so cannot be addressed one by one; a label whose text
        // must change at run time needs its own id.
        AddEditRow(s2, "duration per step", IDC_STATIC, IDC_SWEEP2D_DURATION, 7, "[ms]");
        AddEditRow(s2, "start frequency", IDC_STATIC, IDC_SWEEP2D_START_FREQ, 23, "[Hz]");
        AddEditRow(s2, "stop frequency", IDC_STATIC, IDC_SWEEP2D_STOP_FREQ, 39, "[Hz]");
        AddEditRow(s2, "frequency steps", IDC_STATIC, IDC_SWEEP2D_FREQ_STEPS, 55);
        AddEditRow(s2, "start level", IDC_STATIC, IDC_SWEEP2D_START_LEVEL, 71, "[dB]");
        AddEditRow(s2, "stop level", IDC_STATIC, IDC_SWEEP2D_STOP_LEVEL, 87, "[dB]");
        AddEditRow(s2, "level steps", IDC_STATIC, IDC_SWEEP2D_LEVEL_STEPS, 103);
        s2.items.push_back(CheckBox("log steps", IDC_SWEEP_LOG_STEPS, 7, 121, 100, 10));
        AddOkCancel(s2);
        RegisterDialogTemplate(s2);

        DialogTemplate r = ModalFrame(IDD_PLOT_SWEEP_RESULTS, "Plot sweep results", 280, 150);
        // Assigning the list replaces what items held before, so it has to come before
        // AddOkCancel, or the two buttons would be lost.
        r.items = {
            LText("select type", IDC_SWRES_TYPE_LABEL, 7, 9, 60, 8),
            ComboBox(IDC_SWRES_TYPE, 70, 7, 130, 120, CBS_DROPDOWNLIST | WS_VSCROLL),
            GroupBox("level sweep", IDC_SWRES_LEVEL_GROUP, 7, 25, 200, 35),
            ComboBox(IDC_SWRES_X_AXIS, 14, 38, 60, 60, CBS_DROPDOWNLIST),
            CheckBox("use measured level", IDC_SWRES_MEASURED_LEVEL, 80, 40, 120, 10),
            GroupBox("frequency sweep", IDC_SWRES_FREQ_GROUP, 7, 63, 200, 30),
            CheckBox("use measured frequency", IDC_SWRES_MEASURED_FREQ, 14, 76, 120, 10),
            LText("Display mode", IDC_SWRES_MODE_LABEL, 7, 102, 60, 8),
            ComboBox(IDC_SWRES_DISPLAY_MODE, 70, 100, 80, 60, CBS_DROPDOWNLIST),
            PushButton("Scale", IDC_SWRES_SCALE, 155, 99, 50, 14),
        };
        AddOkCancel(r);
        RegisterDialogTemplate(r);

        DialogTemplate d = ModalFrame(IDD_DATALOGGER, "Datalogger", 250, 60);
        // No unit argument is passed, so the row gets no unit text; the label names the unit
        // instead.
        AddEditRow(d, "Duration (minutes)", IDC_DLOG_DURATION_LABEL, IDC_DLOG_DURATION, 7);
        AddEditRow(d, "Measures per minute", IDC_DLOG_RATE_LABEL, IDC_DLOG_RATE, 23);
        AddOkCancel(d);
        RegisterDialogTemplate(d);

        DialogTemplate w = ModalFrame(IDD_SELECT_WINDOW, "Select Window", 240, 70);
        w.items = {
            LText("", IDC_SELWND_DESCRIPTION, 7, 7, 170, 16),
            ComboBox(IDC_SELWND_LIST, 7, 28, 170, 100, CBS_DROPDOWNLIST | WS_VSCROLL),
        };
        AddOkCancel(w);
        RegisterDialogTemplate(w);

        DialogTemplate p = ModalFrame(IDD_POLAR_SWEEP_SETTINGS, "Polar sweep settings", 260, 110);
        AddEditRow(p, "duration per step", IDC_STATIC, IDC_POLAR_DURATION, 7, "[ms]");
        AddEditRow(p, "offset angle", IDC_STATIC, IDC_POLAR_OFFSET, 23, "[degree]");
        AddEditRow(p, "start angle", IDC_STATIC, IDC_POLAR_START, 39, "[degree]");
        AddEditRow(p, "step size", IDC_STATIC, IDC_POLAR_STEP, 55, "[degree]");
        AddEditRow(p, "stop angle", IDC_STATIC, IDC_POLAR_STOP, 71, "[degree]");
        // Built by hand because the row ends in a combo box; label and box keep the columns of
        // AddEditRow, x = 7 and x = 110, with the label 2 units lower.
        p.items.push_back(LText("device", IDC_STATIC, 7, 91, 100, 8));
        p.items.push_back(ComboBox(IDC_POLAR_DEVICE, 110, 89, 60, 40, CBS_DROPDOWNLIST));
        AddOkCancel(p);
        RegisterDialogTemplate(p);

        DialogTemplate dp = ModalFrame(IDD_DIRECTIVITY_PLOT_SETTINGS, "Directivity plot settings", 240, 50);
        AddEditRow(dp, "frequency", IDC_STATIC, IDC_DIRPLOT_FREQUENCY, 7, "[Hz]");
        dp.items.push_back(CheckBox("Enable polar plot", IDC_DIRPLOT_ENABLE, 7, 27, 100, 10));
        AddOkCancel(dp);
        RegisterDialogTemplate(dp);

        DialogTemplate two = ModalFrame(IDD_TWO_VALUE, "Calibration", 250, 50);
        // Labels and units are empty here because CTwoValueDlg writes them from its members in
        // DoDataExchange. The units end at 143 + 40 = 183, left of the buttons at 250 - 57 = 193.
        two.items = {
            LText("", IDC_TWOVAL_LABEL1, 7, 9, 70, 8),   EditText(IDC_TWOVAL_VALUE1, 80, 7, 60, 12),
            LText("", IDC_TWOVAL_UNIT1, 143, 9, 40, 8),  LText("", IDC_TWOVAL_LABEL2, 7, 27, 70, 8),
            EditText(IDC_TWOVAL_VALUE2, 80, 25, 60, 12), LText("", IDC_TWOVAL_UNIT2, 143, 27, 40, 8),
        };
        AddOkCancel(two);
        RegisterDialogTemplate(two);
    });
}

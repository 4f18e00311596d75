#include "dialogs/analyser_dialog_templates.h"

#include <mutex>

#include "dialogs/template_rows.h"
#include "platform/system/message_box.h"

namespace {

using namespace dlg;

// The bandwidth, filter order, activation and centre frequency rows of the demodulator and of the
// wow and flutter meter.
void AddDemodulatorRows(DialogTemplate& t, const char* activeText) {
    t.items.push_back(LText("input bandwidths", IDC_STATIC, 7, 9, 60, 8));
    t.items.push_back(LText("+/-", IDC_STATIC, 70, 9, 12, 8));
    t.items.push_back(ComboBox(IDC_DEMOD_BANDWIDTH, 85, 7, 60, 80, CBS_DROPDOWNLIST | WS_VSCROLL));
    t.items.push_back(LText("Hz", IDC_STATIC, 148, 9, 15, 8));
    t.items.push_back(LText("filter order", IDC_STATIC, 7, 27, 60, 8));
    t.items.push_back(ComboBox(IDC_DEMOD_ORDER, 85, 25, 60, 80, CBS_DROPDOWN | WS_VSCROLL));
    t.items.push_back(CheckBox(activeText, IDC_DEMOD_ACTIVE, 7, 45, 120, 10));
    AddEditRow(t, "centre frequency", IDC_STATIC, IDC_DEMOD_CENTRE, 60, "Hz");
}

} // namespace

void RegisterAnalyserDialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate demod = ModalFrame(IDD_DEMODULATOR, "Demodulator", 240, 110);
        AddDemodulatorRows(demod, "activate Demodulator");
        demod.items.push_back(RadioButton("AM", IDC_DEMOD_AM, 7, 85, 40, 10, WS_GROUP));
        demod.items.push_back(RadioButton("FM", IDC_DEMOD_FM, 50, 85, 40, 10));
        AddOkCancel(demod);
        RegisterDialogTemplate(demod);

        DialogTemplate wow = ModalFrame(IDD_WOW_FLUTTER, "Flutter meter/wow and flutter", 240, 170);
        AddDemodulatorRows(wow, "active");
        wow.items.push_back(CheckBox("IEC 60386 weigthing", IDC_WOW_WEIGHTING, 7, 80, 120, 10));
        AddEditRow(wow, "mean", IDC_STATIC, IDC_WOW_MEAN_TIME, 95, "s");
        AddEditRow(wow, "peak", IDC_STATIC, IDC_WOW_PEAK_TIME, 111, "s");
        AddEditRow(wow, "RMS", IDC_STATIC, IDC_WOW_RMS_TIME, 127, "s");
        wow.items.push_back(CheckBox("plot absolute freq. in Hz", IDC_WOW_ABSOLUTE, 7, 147, 120, 10));
        AddOkCancel(wow);
        RegisterDialogTemplate(wow);

        DialogTemplate results =
            ModalFrame(IDD_WOW_FLUTTER_RESULTS, "Flutter meter/wow and flutter", 200, 100);
        results.items = {
            LText("centre", IDC_STATIC, 7, 7, 50, 8),       RText("", IDC_WOWR_CENTRE, 60, 7, 60, 8),
            LText("mean", IDC_STATIC, 7, 20, 50, 8),        RText("", IDC_WOWR_MEAN_PERCENT, 60, 20, 60, 8),
            RText("", IDC_WOWR_MEAN_HZ, 125, 20, 60, 8),    LText("RMS", IDC_STATIC, 7, 33, 50, 8),
            RText("", IDC_WOWR_RMS_PERCENT, 60, 33, 60, 8), RText("", IDC_WOWR_RMS_HZ, 125, 33, 60, 8),
            LText("peak", IDC_STATIC, 7, 46, 50, 8),        RText("", IDC_WOWR_PEAK_PERCENT, 60, 46, 60, 8),
            RText("", IDC_WOWR_PEAK_HZ, 125, 46, 60, 8),    LText("", IDC_WOWR_WEIGHTING, 7, 62, 120, 8),
            LText("", IDC_WOWR_BANDWIDTH, 7, 75, 120, 8),
        };
        RegisterDialogTemplate(results);

        DialogTemplate imd = ModalFrame(IDD_INTERMODULATION, "Intermodulation", 240, 120);
        imd.items.push_back(CheckBox("Auto detect", IDC_IMD_AUTO, 7, 7, 80, 10));
        AddEditRow(imd, "frequency #1", IDC_STATIC, IDC_IMD_F1, 22, "Hz");
        AddEditRow(imd, "frequency #2", IDC_STATIC, IDC_IMD_F2, 38, "Hz");
        imd.items.push_back(GroupBox("Show IMD-Products", IDC_STATIC, 7, 56, 170, 55));
        imd.items.push_back(CheckBox("Order #2", IDC_IMD_ORDER2, 14, 68, 60, 10));
        imd.items.push_back(CheckBox("Order #3", IDC_IMD_ORDER3, 90, 68, 60, 10));
        imd.items.push_back(CheckBox("Order #4", IDC_IMD_ORDER4, 14, 85, 60, 10));
        imd.items.push_back(CheckBox("Order #5", IDC_IMD_ORDER5, 90, 85, 60, 10));
        AddOkCancel(imd);
        RegisterDialogTemplate(imd);

        DialogTemplate scope = ModalFrame(IDD_VECTORSCOPE_SETTINGS, "Vectorscope settings", 240, 140);
        scope.items = {
            GroupBox("rotation", IDC_STATIC, 7, 7, 170, 50),
            RadioButton("off", IDC_VSCOPE_ROT_OFF, 14, 18, 40, 10, WS_GROUP),
            RadioButton("+45deg", IDC_VSCOPE_ROT_PLUS45, 60, 18, 45, 10),
            RadioButton("-45deg", IDC_VSCOPE_ROT_MINUS45, 110, 18, 45, 10),
            RadioButton("free", IDC_VSCOPE_ROT_FREE, 14, 36, 40, 10),
            EditText(IDC_VSCOPE_ANGLE, 60, 35, 50, 12),
            GroupBox("style", IDC_STATIC, 7, 60, 170, 25),
            RadioButton("dots", IDC_VSCOPE_DOTS, 14, 71, 40, 10, WS_GROUP),
            RadioButton("lines", IDC_VSCOPE_LINES, 60, 71, 40, 10),
        };
        AddEditRow(scope, "decay constant", IDC_STATIC, IDC_VSCOPE_DECAY, 90);
        AddEditRow(scope, "history depths", IDC_STATIC, IDC_VSCOPE_HISTORY, 106);
        scope.items.push_back(CheckBox("activate Vectorscope", IDC_VSCOPE_ACTIVE, 7, 124, 120, 10));
        AddOkCancel(scope);
        RegisterDialogTemplate(scope);

        DialogTemplate wf = ModalFrame(IDD_WATERFALL_SETTINGS, "Waterfall settings", 260, 170);
        wf.items = {
            GroupBox("zoom", IDC_WF_ZOOM_GROUP, 7, 7, 190, 85),
            CheckBox("X-log", IDC_WF_X_LOG, 14, 18, 50, 10),
            CheckBox("Y-log", IDC_WF_Y_LOG, 80, 18, 50, 10),
            CheckBox("max ->1.0", IDC_WF_NORMALISE, 140, 18, 50, 10),
            LText("y-max", IDC_STATIC, 14, 34, 30, 8),
            EditText(IDC_WF_Y_MAX, 45, 32, 45, 12),
            LText("y-min", IDC_STATIC, 100, 34, 30, 8),
            EditText(IDC_WF_Y_MIN, 130, 32, 45, 12),
            LText("x-max", IDC_STATIC, 14, 52, 30, 8),
            EditText(IDC_WF_X_MAX, 45, 50, 45, 12),
            LText("x-min", IDC_STATIC, 100, 52, 30, 8),
            EditText(IDC_WF_X_MIN, 130, 50, 45, 12),
            LText("Hz", IDC_STATIC, 178, 52, 15, 8),
            GroupBox("time", IDC_WF_TIME_GROUP, 7, 95, 190, 68),
            LText("start", IDC_STATIC, 14, 108, 30, 8),
            EditText(IDC_WF_START, 45, 106, 45, 12),
            LText("stop", IDC_STATIC, 100, 108, 30, 8),
            EditText(IDC_WF_STOP, 130, 106, 45, 12),
            LText("s", IDC_STATIC, 178, 108, 10, 8),
            CheckBox("full span", IDC_WF_FULL_SPAN, 14, 126, 80, 10),
            CheckBox("invert direction", IDC_WF_INVERT, 14, 142, 80, 10),
        };
        AddOkCancel(wf);
        RegisterDialogTemplate(wf);

        DialogTemplate stf = ModalFrame(IDD_STIMMFELD_SETTINGS, "Stimmfeld Einstellungen", 300, 120);
        AddEditRow(stf, "Tondauer", IDC_STATIC, IDC_STF_DURATION, 7, "s (1s bis 3s)");
        AddEditRow(stf, "Empfindlichkeit", IDC_STATIC, IDC_STF_SENSITIVITY, 23, "(0 bis 1.0)");
        AddEditRow(stf, "obere Filter Freq.", IDC_STATIC, IDC_STF_UPPER_FILTER, 39, "(1000Hz-6000Hz)");
        AddEditRow(stf, "obere Such Freq.", IDC_STATIC, IDC_STF_UPPER_SEARCH, 55, "(400Hz-1000Hz)");
        AddEditRow(stf, "untere Frequenz", IDC_STATIC, IDC_STF_LOWER, 71, "(20Hz-80Hz)");
        AddEditRow(stf, "Max Unterbrechungsdauer", IDC_STATIC, IDC_STF_INTERRUPTION, 87, "0 bis 500ms");
        AddOkCancel(stf);
        RegisterDialogTemplate(stf);

        DialogTemplate sel = ModalFrame(IDD_SELECT_MEASUREMENT, "Auswahl der Messung", 240, 70);
        sel.items = {
            LText("Welche Arten von Messungen m\xC3\xB6"
                  "chten Sie mitteln?",
                  IDC_SELMEAS_PROMPT, 7, 7, 170, 8),
            RadioButton("Nachhallzeit / Raumakustik", IDC_SELMEAS_REVERB, 14, 22, 160, 10, WS_GROUP),
            RadioButton("Pegel / TA L\xC3\xA4"
                        "rm",
                        IDC_SELMEAS_LEVEL, 14, 38, 160, 10),
        };
        AddOkCancel(sel);
        RegisterDialogTemplate(sel);
    });
}

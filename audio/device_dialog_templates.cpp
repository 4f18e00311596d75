#include "audio/device_dialog_templates.h"

#include <mutex>

#include "platform/system/message_box.h"

namespace {
using namespace dlg;

constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL;

void RegisterDeviceInfo() {
    DialogTemplate info = ModalFrame(IDD_DEVICE_INFO, "Device", 260, 125);
    for (int row = 0; row < 6; ++row) {
        info.items.push_back(LText("", kDeviceInfoLabels[row], 7, 9 + 15 * row, 100, 8));
        info.items.push_back(LText("", kDeviceInfoValues[row], 110, 9 + 15 * row, 143, 8));
    }
    info.items.push_back(DefPushButton("OK", IDOK, info.cx - 57, info.cy - 21, 50, 14));
    RegisterDialogTemplate(info);
}

void RegisterVibrationDialogs() {
    DialogTemplate vib = ModalFrame(IDD_VIBROMETER, "Vibrometer", 260, 170);
    vib.items = {
        Group(RadioButton("Acceleration", IDC_VIB_ACCELERATION, 7, 7, 80, 10)),
        RadioButton("Speed", IDC_VIB_VELOCITY, 90, 7, 80, 10),
        RadioButton("Displacement", IDC_VIB_DISPLACEMENT, 173, 7, 80, 10),
        Group(LText("Sensitivity", IDC_VIB_SENS_LABEL, 7, 27, 60, 8)),
        EditText(IDC_VIB_SENSITIVITY, 70, 25, 50, 12),
        ComboBox(IDC_VIB_SENS_VOLT_UNIT, 125, 25, 40, 60, kList),
        LText("/", IDC_STATIC, 168, 27, 6, 8),
        ComboBox(IDC_VIB_SENS_ACC_UNIT, 176, 25, 50, 80, kList),
        LText("calibration offset", 1776, 7, 45, 60, 8),
        EditText(IDC_VIB_CAL_FACTOR, 70, 43, 50, 12),
        LText("(linear scale factor)", IDC_VIB_CAL_LABEL, 125, 45, 100, 8),
        GroupBox("display", IDC_VIB_DISPLAY_GROUP, 7, 62, 246, 80),
        LText("Acceleration", IDC_STATIC, 14, 77, 60, 8),
        ComboBox(IDC_VIB_ACC_UNIT, 80, 75, 50, 80, kList),
        LText("Velocity", IDC_STATIC, 14, 95, 60, 8),
        ComboBox(IDC_VIB_VEL_UNIT, 80, 93, 50, 80, kList),
        LText("Displacement", IDC_STATIC, 14, 113, 60, 8),
        ComboBox(IDC_VIB_DIS_UNIT, 80, 111, 50, 80, kList),
    };
    AddOkCancelBottom(vib);
    RegisterDialogTemplate(vib);

    DialogTemplate cal = ModalFrame(IDD_VIBRO_CALIBRATION, "Calibration Vibro", 220, 80);
    cal.items = {
        LText("reference level", IDC_VCAL_LEVEL_LABEL, 7, 9, 60, 8),
        EditText(IDC_VCAL_LEVEL, 70, 7, 60, 12),
        ComboBox(IDC_VCAL_UNIT, 135, 7, 50, 80, kList),
        CheckBox("disable", IDC_VCAL_DISABLE, 7, 26, 80, 10),
        CheckBox("save", IDC_VCAL_SAVE, 7, 40, 80, 10),
    };
    AddOkCancelBottom(cal);
    RegisterDialogTemplate(cal);

    DialogTemplate presets = ModalFrame(IDD_VIBRO_RANGE_PRESETS, "Vibrometer range presets", 240, 95);
    presets.items = {
        LText("Min", IDC_STATIC, 70, 7, 50, 8),
        LText("Max", IDC_STATIC, 125, 7, 50, 8),
        LText("Acceleration", IDC_STATIC, 7, 21, 60, 8),
        EditText(IDC_VRP_ACC_MIN, 70, 19, 50, 12),
        EditText(IDC_VRP_ACC_MAX, 125, 19, 50, 12),
        LText("m/s²", IDC_STATIC, 180, 21, 30, 8),
        Hidden(LText("Velocity", IDC_STATIC, 7, 37, 60, 8)),
        Hidden(EditText(IDC_VRP_VEL_MIN, 70, 35, 50, 12)),
        Hidden(EditText(IDC_VRP_VEL_MAX, 125, 35, 50, 12)),
        Hidden(LText("m/s", IDC_STATIC, 180, 37, 30, 8)),
        Hidden(LText("Displacement", IDC_STATIC, 7, 53, 60, 8)),
        Hidden(EditText(IDC_VRP_DIS_MIN, 70, 51, 50, 12)),
        Hidden(EditText(IDC_VRP_DIS_MAX, 125, 51, 50, 12)),
        Hidden(LText("m", IDC_STATIC, 180, 53, 30, 8)),
    };
    AddOkCancelBottom(presets, "SAVE");
    RegisterDialogTemplate(presets);
}

void RegisterChannelMatrix() {
    // The rows are created when the dialog opens; the template holds the titles and the buttons.
    DialogTemplate m = ModalFrame(IDD_CHANNEL_MATRIX, "Channel Matrix", 330, 60);
    m.items = {
        CText("Display", IDC_CM_TITLE_DISPLAY, 5, 5, 35, 8),
        CText("channel", IDC_CM_TITLE_DISPLAY2, 5, 13, 35, 8),
        CText("Input", IDC_CM_TITLE_INPUT, 42, 5, 30, 8),
        CText("channel", IDC_CM_TITLE_INPUT2, 42, 13, 30, 8),
        CText("Scale", IDC_CM_TITLE_SCALE, 74, 5, 38, 8),
        CText("[dB]", IDC_STATIC, 74, 13, 38, 8),
        CText("Prescaler", IDC_CM_TITLE_PRESCALER, 114, 9, 40, 8),
        CText("Line", IDC_CM_TITLE_LINE, 156, 5, 24, 8),
        CText("style", IDC_CM_TITLE_STYLE, 156, 13, 24, 8),
        CText("DSP", IDC_CM_TITLE_DSP, 182, 9, 18, 8),
        CText("CAL", IDC_CM_TITLE_CAL, 202, 9, 18, 8),
        PushButton("Reset", IDC_CM_RESET, 270, 24, 53, 14),
        PushButton("All Off", IDC_CM_ALL_OFF, 270, 41, 53, 14),
        PushButton("All On", IDC_CM_ALL_ON, 270, 58, 53, 14),
        PushButton("Save Scales", IDC_CM_SAVE_SCALES, 270, 75, 53, 14),
        PushButton("Load Scales", IDC_CM_LOAD_SCALES, 270, 92, 53, 14),
        DefPushButton("OK", IDOK, 270, 5, 25, 14),
        PushButton("Cancel", IDCANCEL, 297, 5, 26, 14),
    };
    RegisterDialogTemplate(m);
}

} // namespace

void RegisterDeviceDialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDeviceInfo();
        RegisterVibrationDialogs();
        RegisterChannelMatrix();
    });
}

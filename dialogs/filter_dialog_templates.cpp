#include "dialogs/filter_dialog_templates.h"

#include <mutex>

#include "platform/system/message_box.h"

namespace {

using namespace dlg;

// The rows every preview dialog shares: the buttons, the preview frame and the copy switch.
void AddPreviewRows(DialogTemplate& t, bool refresh) {
    t.items.push_back(DefPushButton("OK", IDOK, 343, 7, 50, 14));
    t.items.push_back(PushButton("Cancel", IDCANCEL, 343, 24, 50, 14));
    if (refresh)
        t.items.push_back(PushButton("Refresh", IDC_FILTER_REFRESH, 343, 48, 50, 14));
    t.items.push_back(PushButton("Zoom", IDC_FILTER_ZOOM, 343, 65, 50, 14));
    t.items.push_back(GroupBox("Preview", IDC_FILTER_PREVIEW, 7, 100, 386, 150));
    t.items.push_back(CheckBox("Copy Curve as Overlay", IDC_FILTER_COPY_OVERLAY, 7, 255, 150, 10));
}

} // namespace

void RegisterFilterDialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate designer = ModalFrame(IDD_FILTER_DESIGNER, "Filter Designer", 400, 270);
        designer.items = {
            CheckBox("enable", IDC_FILTER_ENABLE, 7, 7, 80, 10),
            LText("Type", IDC_FILTER_TYPE_LABEL, 7, 22, 80, 8),
            ComboBox(IDC_FILTER_TYPE, 90, 20, 90, 60, CBS_DROPDOWNLIST | WS_VSCROLL),
            LText("Order", IDC_FILTER_ORDER_LABEL, 7, 38, 80, 8),
            EditText(IDC_FILTER_ORDER, 90, 36, 40, 12),
            LText("Low cut Frequency", IDC_FILTER_LOW_CUT_LABEL, 7, 54, 80, 8),
            EditText(IDC_FILTER_LOW_CUT, 90, 52, 60, 12),
            LText("High cut Frequency", IDC_FILTER_HIGH_CUT_LABEL, 7, 70, 80, 8),
            EditText(IDC_FILTER_HIGH_CUT, 90, 68, 60, 12),
            LText("Pass band ripple", IDC_FILTER_RIPPLE_LABEL, 190, 22, 80, 8),
            EditText(IDC_FILTER_RIPPLE, 275, 20, 50, 12),
            CheckBox("Stop band filter", IDC_FILTER_STOP_BAND, 190, 38, 120, 10),
            CheckBox("Cascade", IDC_FILTER_CASCADE, 190, 54, 120, 10),
        };
        AddPreviewRows(designer, true);
        RegisterDialogTemplate(designer);

        DialogTemplate iir = ModalFrame(IDD_FILTER_DESIGNER_IIR, "Filter Designer IIR Equalizer", 400, 270);
        iir.items = {
            CheckBox("enable", IDC_FILTER_ENABLE, 7, 7, 80, 10),
            LText("Type", IDC_FILTER_TYPE_LABEL, 7, 22, 80, 8),
            ComboBox(IDC_FILTER_TYPE, 90, 20, 90, 70, CBS_DROPDOWNLIST | WS_VSCROLL),
            LText("Cut Frequency", IDC_FILTER_CUT_LABEL, 7, 38, 80, 8),
            EditText(IDC_FILTER_CUT_FREQUENCY, 90, 36, 60, 12),
            LText("Hz", IDC_STATIC, 153, 38, 20, 8),
            LText("Gain", IDC_FILTER_GAIN_LABEL, 7, 54, 80, 8),
            EditText(IDC_FILTER_GAIN, 90, 52, 60, 12),
            LText("dB", IDC_STATIC, 153, 54, 20, 8),
            LText("Q", IDC_FILTER_Q_LABEL, 7, 70, 80, 8),
            EditText(IDC_FILTER_Q, 90, 68, 60, 12),
            CheckBox("Cascade", IDC_FILTER_CASCADE, 190, 22, 120, 10),
        };
        AddPreviewRows(iir, true);
        RegisterDialogTemplate(iir);

        DialogTemplate response = ModalFrame(IDD_FREQUENCY_RESPONSE, "Frequency Response", 400, 270);
        AddPreviewRows(response, false);
        RegisterDialogTemplate(response);

        // The axis-range dialog of the previews; a template of the display pages wins when it is there.
        if (!FindDialogTemplate(IDD_DISP_ZOOM)) {
            DialogTemplate zoom = ModalFrame(IDD_DISP_ZOOM, "Zoom", 220, 130);
            zoom.items = {
                DefPushButton("OK", IDOK, 163, 7, 50, 14),
                PushButton("Cancel", IDCANCEL, 163, 24, 50, 14),
                LText("", IDC_ZOOM_Y_LABEL, 7, 7, 140, 8),
                LText("y-max", IDC_ZOOM_Y_MAX_LABEL, 7, 20, 40, 8),
                EditText(IDC_ZOOM_Y_MAX, 50, 18, 60, 12),
                LText("y-min", IDC_ZOOM_Y_MIN_LABEL, 7, 36, 40, 8),
                EditText(IDC_ZOOM_Y_MIN, 50, 34, 60, 12),
                CheckBox("y-axis log.", IDC_ZOOM_Y_LOG, 115, 36, 45, 10),
                LText("", IDC_ZOOM_X_LABEL, 7, 58, 140, 8),
                LText("x-min", IDC_ZOOM_X_MIN_LABEL, 7, 72, 40, 8),
                EditText(IDC_ZOOM_X_MIN, 50, 70, 60, 12),
                LText("x-max", IDC_ZOOM_X_MAX_LABEL, 7, 88, 40, 8),
                EditText(IDC_ZOOM_X_MAX, 50, 86, 60, 12),
                CheckBox("x-axis log.", IDC_ZOOM_X_LOG, 115, 72, 45, 10),
            };
            RegisterDialogTemplate(zoom);
        }
    });
}

/*
 * Builds the layouts of the two filter designers and the frequency response dialog in code and
 * registers them under their ids. Each designer first lists its own fields, then AddPreviewRows
 * appends the part common to all three. The dialogs find their controls by the ids given here, so
 * an id must agree with the data exchange and message maps of the dialog classes.
 */
#include "dialogs/filter_dialog_templates.h"

#include <mutex>

#include "platform/system/message_box.h"

namespace {

using namespace dlg;

// The rows every preview dialog shares: the buttons, the preview frame and the copy switch.
void AddPreviewRows(DialogTemplate& t, bool refresh) {
    // The right-hand column ends at 343 + 50 = 393, as does the preview frame at 7 + 386, leaving
    // a margin of 7 in the width of 400.
    t.items.push_back(DefPushButton("OK", IDOK, 343, 7, 50, 14));
    t.items.push_back(PushButton("Cancel", IDCANCEL, 343, 24, 50, 14));
    // The response dialog leaves this button out; the gap in the column remains, so Zoom sits at
    // the same place in all three.
    if (refresh)
        t.items.push_back(PushButton("Refresh", IDC_FILTER_REFRESH, 343, 48, 50, 14));
    t.items.push_back(PushButton("Zoom", IDC_FILTER_ZOOM, 343, 65, 50, 14));
    // More than decoration: CFilterPreview takes the position and size of its plot from this
    // control, and draws nothing without it.
    t.items.push_back(GroupBox("Preview", IDC_FILTER_PREVIEW, 7, 100, 386, 150));
    t.items.push_back(CheckBox("Copy Curve as Overlay", IDC_FILTER_COPY_OVERLAY, 7, 255, 150, 10));
}

} // namespace

void RegisterFilterDialogTemplates() {
    static std::once_flag once;
    // The dialog constructors call this every time; call_once lets the first call register and
    // makes concurrent callers wait until it is finished.
    std::call_once(once, [] {
        DialogTemplate designer = ModalFrame(IDD_FILTER_DESIGNER, "Filter Designer", 400, 270);
        // The drop-down lists allow no typed text, so a type is always one of the listed items.
        // They stay empty here and are filled in OnInitDialog.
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
        // Must come after the assignment to items, which replaces the whole list and would discard
        // rows added earlier.
        AddPreviewRows(designer, true);
        RegisterDialogTemplate(designer);

        DialogTemplate iir = ModalFrame(IDD_FILTER_DESIGNER_IIR, "Filter Designer IIR Equalizer", 400, 270);
        // The unit texts use IDC_STATIC because no code addresses them, while the other labels
        // have ids of their own.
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
        // Has no fields of its own, just the shared rows without Refresh.
        AddPreviewRows(response, false);
        RegisterDialogTemplate(response);

    });
}

/*
 * Builds the dialogs of this group in code: for each dialog id the function fills a DialogTemplate
 * with its controls and registers it. The dialog classes then refer to a template by its id alone,
 * and their data exchange finds the controls by the ids given here, so both sides must use the
 * same ones. Most captions are defaults that the dialogs replace with language texts when they
 * open.
 */
#include "dialogs/entry/value_dialog_templates.h"

#include <mutex>

#include "platform/system/message_box.h"

void RegisterValueDialogTemplates() {
    static std::once_flag once;
    // Dialog constructors call this function each time; call_once lets the first call build the
    // templates and makes a concurrent caller wait until they are complete. If building throws,
    // the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate level = ModalFrame(IDD_CALIBRATION_REF_LEVEL, "Calibration", 186, 62);
        // Each control gives its caption, if it has one, then its id, then x, y, width and height
        // in dialog units, not pixels.
        level.items = {
            LText("Reference level", IDC_REF_LEVEL_LABEL, 7, 9, 70, 8),
            EditText(IDC_REF_LEVEL_VALUE, 80, 7, 50, 12),
            LText("dB", IDC_REF_LEVEL_UNIT, 134, 9, 45, 8),
            Hidden(CheckBox("Check1", IDC_REF_LEVEL_CHECK, 7, 26, 80, 10)),
            DefPushButton("OK", IDOK, 72, 42, 50, 14),
            PushButton("Cancel", IDCANCEL, 129, 42, 50, 14),
        };
        RegisterDialogTemplate(level);

        DialogTemplate lines = ModalFrame(IDD_LINE_STYLES, "Line Styles", 250, 70);
        // The height of a combo box includes its dropped-down list, hence 120 or 60 for a field
        // that shows a single line. Colour and marker are owner-drawn; width and style are plain
        // text lists.
        lines.items = {
            LText("color", IDC_LINE_COLOR_LABEL, 7, 7, 70, 8),
            LText("width", IDC_LINE_WIDTH_LABEL, 80, 7, 30, 8),
            LText("style", IDC_LINE_STYLE_LABEL, 113, 7, 60, 8),
            LText("marker", IDC_LINE_MARKER_LABEL, 176, 7, 67, 8),
            ComboBox(IDC_LINE_COLOR, 7, 18, 70, 120, kOwnerDrawListStyle),
            ComboBox(IDC_LINE_WIDTH, 80, 18, 30, 60, CBS_DROPDOWNLIST | WS_VSCROLL),
            ComboBox(IDC_LINE_STYLE, 113, 18, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL),
            ComboBox(IDC_LINE_MARKER, 176, 18, 67, 120, kOwnerDrawListStyle),
            DefPushButton("OK", IDOK, 136, 49, 50, 14),
            PushButton("Cancel", IDCANCEL, 193, 49, 50, 14),
        };
        RegisterDialogTemplate(lines);

        DialogTemplate dsp = ModalFrame(IDD_SELECT_DSP_OPERATION, "Select DSP operation", 220, 122);
        // The curve and operation lists have no entries here; CSelectDSPOperationDlg fills them on
        // opening.
        dsp.items = {
            LText("Curve", 1424, 7, 7, 60, 8),
            ComboBox(IDC_DSP_FIRST_CURVE, 70, 5, 143, 120, CBS_DROPDOWNLIST | WS_VSCROLL),
            LText("Operation", 1425, 7, 24, 60, 8),
            ComboBox(IDC_DSP_OPERATION, 70, 22, 143, 120, CBS_DROPDOWNLIST | WS_VSCROLL),
            LText("Second curve", 1422, 7, 41, 60, 8),
            ComboBox(IDC_DSP_SECOND_CURVE, 70, 39, 143, 120, CBS_DROPDOWNLIST | WS_VSCROLL),
            CheckBox("use a constant", IDC_DSP_USE_CONSTANT, 7, 58, 80, 10),
            EditText(IDC_DSP_CONSTANT, 90, 56, 60, 12),
            LText("Result curve", 1421, 7, 77, 60, 8),
            ComboBox(IDC_DSP_RESULT_CURVE, 70, 75, 143, 120, CBS_DROPDOWNLIST | WS_VSCROLL),
            DefPushButton("OK", IDOK, 106, 101, 50, 14),
            PushButton("Cancel", IDCANCEL, 163, 101, 50, 14),
        };
        RegisterDialogTemplate(dsp);

        DialogTemplate zoom = ModalFrame(IDD_DISPPROP_ZOOM, "Zoom", 220, 110);
        // Replaces the frame style, because this template is a page inside a property sheet: it
        // has to be a child window, and DS_CONTROL lets the keyboard move between the page and the
        // sheet around it. The page has no OK or Cancel, as the sheet supplies them.
        zoom.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
        zoom.items = {
            LText("", IDC_ZOOM_Y_LABEL, 7, 7, 100, 8),
            LText("y max", IDC_ZOOM_Y_MAX_LABEL, 7, 21, 40, 8),
            EditText(IDC_ZOOM_Y_MAX, 50, 19, 55, 12),
            LText("y min", IDC_ZOOM_Y_MIN_LABEL, 7, 37, 40, 8),
            EditText(IDC_ZOOM_Y_MIN, 50, 35, 55, 12),
            CheckBox("y-axis log.", IDC_ZOOM_Y_LOG, 7, 52, 90, 10),
            LText("", IDC_ZOOM_X_LABEL, 113, 7, 100, 8),
            LText("x min", IDC_ZOOM_X_MIN_LABEL, 113, 21, 40, 8),
            EditText(IDC_ZOOM_X_MIN, 156, 19, 55, 12),
            LText("x max", IDC_ZOOM_X_MAX_LABEL, 113, 37, 40, 8),
            EditText(IDC_ZOOM_X_MAX, 156, 35, 55, 12),
            CheckBox("x-axis log.", IDC_ZOOM_X_LOG, 113, 52, 90, 10),
        };
        RegisterDialogTemplate(zoom);

        DialogTemplate results = ModalFrame(IDD_RESULTS_LIST, "Results", 360, 250);
        // The table itself is not in the template: CResultsListDlg creates the list control when
        // it opens, in the area above these two controls.
        results.items = {
            PushButton("copy to clipboard", IDC_RESULTS_COPY, 7, 229, 80, 14),
            CheckBox("transpose", IDC_RESULTS_TRANSPOSE, 95, 231, 60, 10),
        };
        AddOkCancelBottom(results);
        RegisterDialogTemplate(results);

        // The English and the German form of the dynamic overlay dialog.
        struct Words {
            // What differs between the two language forms; layout and control ids are shared.
            UINT id;
            const char *caption, *active, *frequency, *channel, *overlay, *cancel;
        };
        // The captions are UTF-8, with C3 9C as the capital U umlaut. The literal is split after
        // it because a hex escape takes in all hex digits that follow, and the "be" of the next
        // word would be read as part of it.
        const Words forms[] = {
            {IDD_DYNAMIC_OVERLAYS, "Dynamic Overlays", "active", "Frequency", "Channel #", "Overlay #",
             "Cancel"},
            {IDD_DYNAMIC_OVERLAYS_GERMAN,
             "Dynamische \xC3\x9C"
             "berlagerung",
             "aktiv", "Frequenz", "Kanal #",
             "\xC3\x9C"
             "berlagerung #",
             "Abbrechen"},
        };
        // Both forms get the same control ids, so CDynamicOverlaysDlg can use one data exchange
        // for either and only picks the template id.
        for (const Words& w : forms) {
            DialogTemplate dyn = ModalFrame(w.id, w.caption, 180, 110);
            dyn.items = {
                LText(w.channel, IDC_DYN_CHANNEL_LABEL, 7, 9, 60, 8),
                EditText(IDC_DYN_CHANNEL, 80, 7, 40, 12),
                LText(w.overlay, IDC_DYN_OVERLAY_LABEL, 7, 26, 60, 8),
                EditText(IDC_DYN_OVERLAY, 80, 24, 40, 12),
                CheckBox(w.active, IDC_DYN_ENABLE, 7, 43, 80, 10),
                LText(w.frequency, IDC_DYN_FREQUENCY_LABEL, 7, 60, 60, 8),
                EditText(IDC_DYN_FREQUENCY, 80, 58, 50, 12),
                LText("Offset [dB]", 1431, 7, 77, 60, 8),
                EditText(IDC_DYN_OFFSET, 80, 75, 50, 12),
                DefPushButton("OK", IDOK, 66, 92, 50, 14),
                PushButton(w.cancel, IDCANCEL, 123, 92, 50, 14),
            };
            RegisterDialogTemplate(dyn);
        }
    });
}

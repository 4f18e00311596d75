#include "common/controls/entry_dialog_templates.h"

#include <mutex>

#include "platform/system/message_box.h"

void RegisterEntryDialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate name = dlg::ModalFrame(IDD_RESULT_NAME, "Ergebnisse", 187, 138);
        name.items = {
            DefPushButton("OK", IDOK, 15, 116, 50, 15),
            PushButton("Cancel", IDCANCEL, 93, 117, 50, 14),
            LText("Name", IDC_NAME_LABEL, 12, 18, 93, 8),
            EditText(IDC_RESULT_NAME, 7, 30, 134, 16, ES_AUTOHSCROLL),
            PushButton("1", IDC_CHOICE_1, 7, 54, 32, 25),
            PushButton("2", IDC_CHOICE_2, 42, 54, 32, 25),
            PushButton("3", IDC_CHOICE_3, 77, 54, 32, 25),
            PushButton("4", IDC_CHOICE_4, 112, 54, 32, 25),
            PushButton("5", IDC_CHOICE_5, 147, 54, 32, 25),
        };
        RegisterDialogTemplate(name);

        DialogTemplate text = dlg::ModalFrame(IDD_TEXT_ENTRY, "Calibration", 186, 78);
        text.items = {
            DefPushButton("OK", IDOK, 1, 63, 50, 14),
            PushButton("Cancel", IDCANCEL, 56, 63, 50, 14),
            LText("Reference level", IDC_PROMPT, 6, 5, 174, 27),
            EditText(IDC_ENTRY_TEXT, 4, 41, 125, 12, ES_AUTOHSCROLL),
            LText("dB", IDC_ENTRY_UNIT, 139, 44, 43, 8),
            Hidden(CheckBox("Check1", IDC_HIDDEN_CHECK, 112, 65, 67, 11)),
        };
        RegisterDialogTemplate(text);

        DialogTemplate level = dlg::ModalFrame(IDD_NAME_LEVEL, "Calibration", 186, 106);
        level.items = {
            DefPushButton("OK", IDOK, 1, 89, 50, 14),
            PushButton("Cancel", IDCANCEL, 56, 89, 50, 14),
            LText("Name", IDC_PROMPT, 4, 5, 174, 15),
            EditText(IDC_RESULT_NAME, 4, 22, 125, 12, ES_AUTOHSCROLL),
            LText("dB", IDC_NAME_UNIT, 139, 24, 43, 8),
            Hidden(CheckBox("Check1", IDC_HIDDEN_CHECK, 112, 91, 67, 11)),
            LText("Reference level", IDC_LEVEL_PROMPT, 4, 42, 174, 15),
            EditText(IDC_ENTRY_TEXT, 89, 59, 38, 12, ES_AUTOHSCROLL),
            LText("dB", IDC_LEVEL_UNIT, 139, 61, 43, 8),
        };
        RegisterDialogTemplate(level);

        DialogTemplate results = dlg::ModalFrame(IDD_MEASUREMENT_RESULTS, "Messung", 187, 160);
        results.items = {
            DefPushButton("OK", IDOK, 15, 138, 50, 15),
            PushButton("Cancel", IDCANCEL, 93, 139, 50, 14),
            LText("Name", IDC_NAME_LABEL, 12, 18, 93, 8),
            EditText(IDC_RESULT_NAME, 7, 30, 134, 16, ES_AUTOHSCROLL),
            PushButton("1", IDC_CHOICE_1, 7, 54, 32, 25),
            PushButton("2", IDC_CHOICE_2, 42, 54, 32, 25),
            PushButton("3", IDC_CHOICE_3, 77, 54, 32, 25),
            PushButton("4", IDC_CHOICE_4, 112, 54, 32, 25),
            PushButton("5", IDC_CHOICE_5, 147, 54, 32, 25),
            CheckBox("Parameter der Messung einstellen", IDC_SET_PARAMETERS, 7, 86, 170, 10),
            CheckBox("Messung einpegeln", IDC_LEVEL_MEASUREMENT, 7, 100, 170, 10),
            CheckBox("Manager für Messungen verwenden", IDC_USE_MANAGER, 7, 114, 170, 10),
        };
        RegisterDialogTemplate(results);
    });
}

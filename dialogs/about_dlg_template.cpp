// The about box's template, apart from the dialog so that a program with an about box of its own can
// show this one's template too.
#include <mutex>

#include "dialogs/about_dlg.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"

void RegisterAboutDlgTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        // Wide enough for the picture (450 x 290 pixels) 90 pixels left of the middle.
        DialogTemplate t = ModalFrame(IDD_ABOUTBOX, "About", 440, 282);
        t.items = {
            LText("", IDC_ABOUT_VERSION, 10, 218, 340, 20),
            LText("", IDC_ABOUT_SYSTEM, 10, 242, 340, 10),
            DefPushButton("OK", IDOK, 380, 262, 50, 14, WS_GROUP),
        };
        RegisterDialogTemplate(t);
    });
}

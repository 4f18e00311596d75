#include "production/windows/production_test_templates.h"

#include <mutex>

#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"

using namespace dlg;

void RegisterProductionTestTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = IDD_BIG_MESSAGE;
        t.cx = 225;
        t.cy = 90;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
        t.caption = "Pass/Fail";
        t.fontFace = "MS Sans Serif";
        t.fontSize = 8;
        t.items = {DefPushButton("OK", IDOK, 168, 69, 50, 14)};
        RegisterDialogTemplate(t);

        t.id = IDD_PASS_FAIL;
        t.items = {DefPushButton("OK", IDOK, 168, 69, 50, 14), PushButton("Details", IDCANCEL, 7, 69, 50, 14)};
        RegisterDialogTemplate(t);
    });
}

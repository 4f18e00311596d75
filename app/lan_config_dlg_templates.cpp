#include "app/lan_config_dlg_templates.h"

#include <mutex>

#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"

using namespace dlg;

namespace {

DialogTemplate Frame(UINT id, const char* caption, bool editableAddress) {
    DialogTemplate t = ModalFrame(id, caption, 180, 100);
    DialogItemTemplate udp = CheckBox("UDP", IDC_LAN_UDP, 90, 7, 60, 10);
    udp.style &= ~WS_VISIBLE;
    t.items = {CheckBox("on", IDC_LAN_ON, 7, 7, 60, 10),
               udp,
               LText("Port", -1, 7, 26, 50, 8),
               EditText(IDC_LAN_PORT, 60, 24, 60, 12),
               LText("IP addr.", -1, 7, 44, 50, 8),
               EditText(IDC_LAN_IP, 60, 42, 110, 12, editableAddress ? ES_AUTOHSCROLL : ES_AUTOHSCROLL | ES_READONLY)};
    t.items.push_back(DefPushButton("OK", IDOK, 7, 79, 50, 14));
    t.items.push_back(PushButton("Cancel", IDCANCEL, 62, 79, 50, 14));
    return t;
}

} // namespace

void RegisterLANConfigDialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDialogTemplate(Frame(IDD_LAN_CONFIG_RX, "LAN config RX", false));
        DialogTemplate tx = Frame(IDD_LAN_CONFIG_TX, "LAN config TX", true);
        tx.items.push_back(PushButton("Load", IDC_LAN_LOAD, 7, 60, 50, 14));
        tx.items.push_back(PushButton("Save", IDC_LAN_SAVE, 62, 60, 50, 14));
        RegisterDialogTemplate(tx);
    });
}

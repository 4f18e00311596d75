#include "platform/framework/cmd_target.h"

#include "platform/framework/cmd_ui.h"
#include "platform/system/cursor_shape.h"

namespace {

bool Fits(const MessageMapEntry& e, UINT message, int code, UINT id) {
    if (e.message != message)
        return false;
    UINT base = message >= WM_REFLECT_BASE ? message - WM_REFLECT_BASE : message;
    if (base != WM_COMMAND && base != WM_NOTIFY)
        return true;
    return e.code == code && id >= e.idFirst && id <= e.idLast;
}

} // namespace

const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, int code, UINT id,
                                        const MessageMapEntry* after) {
    bool passed = after == nullptr;
    for (const MessageMap* m = map; m; m = m->base ? m->base() : nullptr) {
        for (const MessageMapEntry& e : m->entries) {
            if (!passed) {
                passed = &e == after;
                continue;
            }
            if (Fits(e, message, code, id))
                return &e;
        }
    }
    return nullptr;
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const MessageMap* CCmdTarget::GetThisMessageMap() {
    static const MessageMap map{nullptr, {}};
    return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::DispatchToMap(UINT message, int code, UINT id, MessageArgs& args) {
    const MessageMap* map = GetMessageMap();
    for (const MessageMapEntry* e = FindMessageEntry(map, message, code, id); e;
         e = FindMessageEntry(map, message, code, id, e)) {
        args.id = id;
        args.code = code;
        if (e->invoke(this, args))
            return TRUE;
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Control notifications travel as 16-bit codes in WM_COMMAND.
    int code = nCode == CN_UPDATE_COMMAND_UI ? nCode : (nCode & 0xFFFF);
    if (pHandlerInfo) {
        if (!FindMessageEntry(GetMessageMap(), WM_COMMAND, code, nID))
            return FALSE;
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    MessageArgs args{WM_COMMAND, 0, 0, nID, code, pExtra, 0};
    if (code != CN_UPDATE_COMMAND_UI)
        return DispatchToMap(WM_COMMAND, code, nID, args);
    // An update handler may pass the query on (ContinueRouting): then it counts as not handled.
    CCmdUI* ui = static_cast<CCmdUI*>(pExtra);
    const MessageMap* map = GetMessageMap();
    for (const MessageMapEntry* e = FindMessageEntry(map, WM_COMMAND, code, nID); e;
         e = FindMessageEntry(map, WM_COMMAND, code, nID, e)) {
        if (ui)
            ui->m_bContinueRouting = FALSE;
        e->invoke(this, args);
        bool handled = !ui || !ui->m_bContinueRouting;
        if (ui)
            ui->m_bContinueRouting = FALSE;
        return handled ? TRUE : FALSE;
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor() {
    AfxDoWaitCursor(1);
}
void CCmdTarget::EndWaitCursor() {
    AfxDoWaitCursor(-1);
}
void CCmdTarget::RestoreWaitCursor() {
    AfxDoWaitCursor(0);
}

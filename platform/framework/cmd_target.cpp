#include "platform/framework/cmd_target.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/framework/cmd_ui.h"
#include "platform/system/cursor_shape.h"

namespace {

bool CommandLike(UINT message) {
    const UINT base = message >= WM_REFLECT_BASE ? message - WM_REFLECT_BASE : message;
    return base == WM_COMMAND || base == WM_NOTIFY;
}

bool Fits(const MessageMapEntry& e, UINT message, int code, UINT id) {
    if (e.message != message)
        return false;
    if (!CommandLike(message))
        return true;
    return e.code == code && id >= e.idFirst && id <= e.idLast;
}

// The entries of a chain of maps in search order, filed so that a search looks only at those that can
// fit: a frame's idle update asks every target of its chain about every menu item and tool-bar button,
// and the program's maps hold hundreds of entries. The answers are those of reading the chain in order.
// Sorted arrays, searched by halves: the questions come by the thousand at every idle turn.
struct ChainIndex {
    static constexpr UINT kFiledRange = 1024;
    // An entry filed under one message, code and id (a command's or notification's; a range of a few ids
    // under each of them), or under its message and code alone (wide ranges and other messages, whose
    // code counts as 0), with its place in the chain.
    struct Filed {
        UINT message;
        int code;
        UINT id;
        uint32_t at;
        bool operator<(const Filed& o) const {
            return std::tie(message, code, id, at) < std::tie(o.message, o.code, o.id, o.at);
        }
    };
    std::vector<const MessageMapEntry*> entries;
    std::vector<std::pair<const MessageMapEntry*, uint32_t>> places; // by entry, for a search after one
    std::vector<Filed> byId, other;

    explicit ChainIndex(const MessageMap* map) {
        for (const MessageMap* m = map; m; m = m->base ? m->base() : nullptr)
            for (const MessageMapEntry& e : m->entries) {
                const auto at = static_cast<uint32_t>(entries.size());
                entries.push_back(&e);
                places.emplace_back(&e, at);
                const bool command = CommandLike(e.message);
                if (command && e.idFirst <= e.idLast && e.idLast - e.idFirst < kFiledRange)
                    for (UINT k = 0; k <= e.idLast - e.idFirst; ++k)
                        byId.push_back({e.message, e.code, e.idFirst + k, at});
                else
                    other.push_back({e.message, command ? e.code : 0, 0, at});
            }
        std::sort(places.begin(), places.end());
        std::sort(byId.begin(), byId.end());
        std::sort(other.begin(), other.end());
    }

    const MessageMapEntry* Find(UINT message, int code, UINT id, const MessageMapEntry* after) const {
        uint32_t from = 0;
        if (after) {
            auto p = std::lower_bound(places.begin(), places.end(), std::make_pair(after, uint32_t{0}));
            if (p == places.end() || p->first != after)
                return nullptr;
            from = p->second + 1;
        }
        const bool command = CommandLike(message);
        uint32_t best = UINT32_MAX;
        if (command) {
            auto it = std::lower_bound(byId.begin(), byId.end(), Filed{message, code, id, from});
            if (it != byId.end() && it->message == message && it->code == code && it->id == id)
                best = it->at;
        }
        const int otherCode = command ? code : 0;
        for (auto it = std::lower_bound(other.begin(), other.end(), Filed{message, otherCode, 0, from});
             it != other.end() && it->message == message && it->code == otherCode && it->at < best; ++it)
            if (Fits(*entries[it->at], message, code, id)) {
                best = it->at;
                break;
            }
        return best == UINT32_MAX ? nullptr : entries[best];
    }
};

// Maps are static tables of the program: a chain's index, once made, holds for the program's life. Each
// thread keeps the last few it used at hand.
const ChainIndex& IndexOf(const MessageMap* map) {
    struct Known {
        const MessageMap* map = nullptr;
        const ChainIndex* index = nullptr;
    };
    constexpr size_t kKept = 16;
    thread_local Known known[kKept];
    thread_local size_t next = 0;
    for (const Known& k : known)
        if (k.map == map)
            return *k.index;
    static std::mutex mx;
    static std::unordered_map<const MessageMap*, std::unique_ptr<ChainIndex>> made;
    std::lock_guard<std::mutex> lock(mx);
    std::unique_ptr<ChainIndex>& index = made[map];
    if (!index)
        index = std::make_unique<ChainIndex>(map);
    known[next] = {map, index.get()};
    next = (next + 1) % kKept;
    return *index;
}

} // namespace

const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, int code, UINT id,
                                        const MessageMapEntry* after) {
    return map ? IndexOf(map).Find(message, code, id, after) : nullptr;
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

#include "platform/framework/cmd_target.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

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

// The entries of a chain of maps in search order, grouped so that a search looks only at those that can
// fit: a frame's idle update asks every target of its chain about every menu item and tool-bar button,
// and the program's maps hold hundreds of entries. The answers are those of reading the chain in order.
struct ChainIndex {
    static constexpr UINT kFiledRange = 1024;
    struct Group {
        std::unordered_map<UINT, std::vector<uint32_t>> single; // the entries that take an id, by id
        std::vector<uint32_t> other;                            // wide ranges, entries of other messages
    };
    std::vector<const MessageMapEntry*> entries;
    std::unordered_map<const MessageMapEntry*, uint32_t> position;
    std::unordered_map<uint64_t, Group> groups;

    static uint64_t Key(UINT message, int code) {
        return (uint64_t{message} << 32) | (CommandLike(message) ? static_cast<uint32_t>(code) : 0u);
    }

    explicit ChainIndex(const MessageMap* map) {
        for (const MessageMap* m = map; m; m = m->base ? m->base() : nullptr)
            for (const MessageMapEntry& e : m->entries) {
                const auto at = static_cast<uint32_t>(entries.size());
                entries.push_back(&e);
                position.emplace(&e, at);
                Group& g = groups[Key(e.message, e.code)];
                // A range of a few ids is filed under each of them (positions grow, so each list stays
                // in order); wide ranges and other messages are read in turn.
                if (CommandLike(e.message) && e.idFirst <= e.idLast && e.idLast - e.idFirst < kFiledRange)
                    for (UINT k = 0; k <= e.idLast - e.idFirst; ++k)
                        g.single[e.idFirst + k].push_back(at);
                else
                    g.other.push_back(at);
            }
    }

    const MessageMapEntry* Find(UINT message, int code, UINT id, const MessageMapEntry* after) const {
        uint32_t from = 0;
        if (after) {
            auto p = position.find(after);
            if (p == position.end())
                return nullptr;
            from = p->second + 1;
        }
        auto g = groups.find(Key(message, code));
        if (g == groups.end())
            return nullptr;
        uint32_t best = UINT32_MAX;
        if (auto s = g->second.single.find(id); s != g->second.single.end()) {
            auto it = std::lower_bound(s->second.begin(), s->second.end(), from);
            if (it != s->second.end())
                best = *it;
        }
        const std::vector<uint32_t>& other = g->second.other;
        for (auto it = std::lower_bound(other.begin(), other.end(), from); it != other.end() && *it < best;
             ++it)
            if (Fits(*entries[*it], message, code, id)) {
                best = *it;
                break;
            }
        return best == UINT32_MAX ? nullptr : entries[best];
    }
};

// Maps are static tables of the program: a chain's index, once made, holds for the program's life.
const ChainIndex& IndexOf(const MessageMap* map) {
    thread_local std::unordered_map<const MessageMap*, const ChainIndex*> known;
    if (auto it = known.find(map); it != known.end())
        return *it->second;
    static std::mutex mx;
    static std::unordered_map<const MessageMap*, std::unique_ptr<ChainIndex>> made;
    std::lock_guard<std::mutex> lock(mx);
    std::unique_ptr<ChainIndex>& index = made[map];
    if (!index)
        index = std::make_unique<ChainIndex>(map);
    known.emplace(map, index.get());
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

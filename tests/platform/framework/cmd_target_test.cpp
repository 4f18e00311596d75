// Message-map search: the first entry of a chain of maps that fits a message, in the chain's order.
#include "platform/framework/cmd_target.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

MessageMapEntry Entry(UINT message, int code, UINT first, UINT last) {
    return {message, code, first, last, [](CCmdTarget*, MessageArgs&) { return true; }};
}

// The map is a function-local static, so its entries keep one address for the whole run; the tests
// depend on that because they compare entry pointers. The null base ends the chain. The range 15
// to 12 is empty, and the last range reaches the top of UINT, where adding one to its end would
// wrap to 0.
const MessageMap* Root() {
    static const MessageMap map{nullptr,
                                {Entry(WM_COMMAND, CN_COMMAND, 10, 10),
                                 Entry(WM_COMMAND, CN_UPDATE_COMMAND_UI, 10, 19), Entry(WM_PAINT, 0, 0, 0),
                                 Entry(WM_NOTIFY, 5, 12, 12), Entry(WM_COMMAND, CN_COMMAND, 15, 12),
                                 Entry(WM_COMMAND, CN_COMMAND, 0xFFFFFFF0u, 0xFFFFFFFFu)}};
    return &map;
}

// The base is held as a function and called to step to the next map. Ranges overlap and are
// unsorted: command 10 stands after 11 to 14, and the query range 5 to 5000 also covers the single
// id 12 listed before it.
const MessageMap* Middle() {
    static const MessageMap map{&Root,
                                {Entry(WM_COMMAND, CN_UPDATE_COMMAND_UI, 12, 12), Entry(WM_TIMER, 0, 0, 0),
                                 Entry(WM_COMMAND, CN_COMMAND, 11, 14), Entry(WM_COMMAND, CN_COMMAND, 10, 10),
                                 Entry(WM_REFLECT_BASE + WM_COMMAND, 3, 13, 13),
                                 Entry(WM_COMMAND, CN_UPDATE_COMMAND_UI, 5, 5000)}};
    return &map;
}

// Id 14 has two equal query entries, at 0 and 5, with the range 11 to 16 between them, so entries
// with equal contents still count separately, each in its own place.
const MessageMap* Leaf() {
    static const MessageMap map{&Middle,
                                {Entry(WM_COMMAND, CN_UPDATE_COMMAND_UI, 14, 14), Entry(WM_PAINT, 0, 0, 0),
                                 Entry(WM_COMMAND, CN_COMMAND, 13, 13),
                                 Entry(WM_COMMAND, CN_UPDATE_COMMAND_UI, 11, 16), Entry(WM_NOTIFY, 5, 10, 20),
                                 Entry(WM_COMMAND, CN_UPDATE_COMMAND_UI, 14, 14)}};
    return &map;
}

// The search read out as it is defined: every entry of every map in turn, the first that fits after the
// given one.
const MessageMapEntry* Reference(const MessageMap* map, UINT message, int code, UINT id,
                                 const MessageMapEntry* after) {
    // Without a given entry the first fit counts at once; otherwise nothing counts until that
    // entry's address has been passed. An entry from outside the chain is never met, so the result
    // is then null.
    bool passed = after == nullptr;
    for (const MessageMap* m = map; m; m = m->base ? m->base() : nullptr)
        for (const MessageMapEntry& e : m->entries) {
            if (!passed) {
                passed = &e == after;
                continue;
            }
            // A reflected message is reduced to its plain number only to decide whether code and
            // id count. The match below uses the full number, so an entry for reflected WM_COMMAND
            // does not fit a plain WM_COMMAND.
            const UINT base = message >= WM_REFLECT_BASE ? message - WM_REFLECT_BASE : message;
            const bool command = base == WM_COMMAND || base == WM_NOTIFY;
            if (e.message == message && (!command || (e.code == code && id >= e.idFirst && id <= e.idLast)))
                return &e;
        }
    return nullptr;
}

} // namespace

TEST(MessageMapSearch, FindsWhatReadingTheChainInOrderFinds) {
    std::vector<const MessageMapEntry*> afters = {nullptr};
    for (const MessageMap* m = Leaf(); m; m = m->base ? m->base() : nullptr)
        for (const MessageMapEntry& e : m->entries)
            afters.push_back(&e);
    // It has the same values as the root's first entry but another address, so a search that
    // compared contents would go on from the wrong place.
    const MessageMapEntry stranger = Entry(WM_COMMAND, CN_COMMAND, 10, 10);
    afters.push_back(&stranger); // not in the chain: nothing comes after it
    // 5000 is the last id of the wide range and 5001 lies outside it; 0xFFFFFFEF is just below the
    // range at the top of UINT.
    std::vector<UINT> ids = {0, 3000, 5000, 5001, 0xFFFFFFEFu, 0xFFFFFFF5u, 0xFFFFFFFFu};
    for (UINT id = 8; id <= 22; ++id)
        ids.push_back(id);
    int found = 0;
    for (const MessageMap* start : {Leaf(), Middle(), Root()})
        for (UINT message : {UINT{WM_COMMAND}, UINT{WM_NOTIFY}, UINT{WM_PAINT}, UINT{WM_TIMER},
                             UINT{WM_REFLECT_BASE + WM_COMMAND}, UINT{WM_SIZE}})
            for (int code : {CN_COMMAND, CN_UPDATE_COMMAND_UI, 3, 5})
                for (UINT id : ids)
                    for (const MessageMapEntry* after : afters) {
                        const MessageMapEntry* want = Reference(start, message, code, id, after);
                        found += want != nullptr;
                        ASSERT_EQ(FindMessageEntry(start, message, code, id, after), want)
                            << "message " << message << " code " << code << " id " << id;
                    }
    // Two searches that both find nothing also agree, so this makes sure that many combinations
    // had a real match.
    EXPECT_GT(found, 1000);
    EXPECT_EQ(FindMessageEntry(nullptr, WM_PAINT, 0, 0), nullptr);
}

TEST(MessageMapSearch, TheFirstFitWinsAndTheNextComesAfterIt) {
    // Id 14's update query: the leaf's own entry, then its range, its second entry, the middle's wide
    // range, then the root's range.
    const MessageMapEntry* first = FindMessageEntry(Leaf(), WM_COMMAND, CN_UPDATE_COMMAND_UI, 14);
    ASSERT_EQ(first, &Leaf()->entries[0]);
    const MessageMapEntry* second = FindMessageEntry(Leaf(), WM_COMMAND, CN_UPDATE_COMMAND_UI, 14, first);
    EXPECT_EQ(second, &Leaf()->entries[3]);
    const MessageMapEntry* third = FindMessageEntry(Leaf(), WM_COMMAND, CN_UPDATE_COMMAND_UI, 14, second);
    EXPECT_EQ(third, &Leaf()->entries[5]);
    const MessageMapEntry* wide = FindMessageEntry(Leaf(), WM_COMMAND, CN_UPDATE_COMMAND_UI, 14, third);
    EXPECT_EQ(wide, &Middle()->entries[5]);
    EXPECT_EQ(FindMessageEntry(Leaf(), WM_COMMAND, CN_UPDATE_COMMAND_UI, 14, wide), &Root()->entries[1]);
    // A range whose first id lies above its last fits none.
    EXPECT_EQ(FindMessageEntry(Root(), WM_COMMAND, CN_COMMAND, 12), nullptr);
}

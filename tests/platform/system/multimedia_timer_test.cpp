#include "platform/system/multimedia_timer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "platform/system/clock.h"

namespace {

struct Count {
    std::atomic<int> ticks{0};
    std::atomic<UINT> killResult{1};
    std::thread::id thread;
};

void Tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* c = reinterpret_cast<Count*>(user);
    c->thread = std::this_thread::get_id();
    c->ticks++;
}

void KillSelf(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* c = reinterpret_cast<Count*>(user);
    c->ticks++;
    c->killResult = timeKillEvent(id);
}

bool WaitFor(const std::atomic<int>& v, int atLeast) {
    for (int i = 0; i < 400 && v < atLeast; ++i)
        Sleep(5);
    return v >= atLeast;
}

} // namespace

TEST(MultimediaTimer, PeriodicTicksOnItsOwnThreadUntilKilled) {
    Count c;
    UINT id = timeSetEvent(10, 10, Tick, reinterpret_cast<DWORD_PTR>(&c), TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitFor(c.ticks, 3));
    EXPECT_EQ(timeKillEvent(id), 0u);
    const int after = c.ticks;
    EXPECT_NE(c.thread, std::this_thread::get_id());
    Sleep(40);
    EXPECT_EQ(c.ticks, after); // no tick starts after the kill returned
    EXPECT_EQ(timeKillEvent(id), 11u);
}

TEST(MultimediaTimer, OneShotCallsOnce) {
    Count c;
    UINT id = timeSetEvent(5, 5, Tick, reinterpret_cast<DWORD_PTR>(&c), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitFor(c.ticks, 1));
    Sleep(30);
    EXPECT_EQ(c.ticks, 1);
    EXPECT_EQ(timeKillEvent(id), 11u); // a fired one-shot timer is gone
}

TEST(MultimediaTimer, KilledFromItsOwnCallback) {
    Count c;
    UINT id = timeSetEvent(5, 5, KillSelf, reinterpret_cast<DWORD_PTR>(&c), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitFor(c.ticks, 1));
    Sleep(30);
    EXPECT_EQ(c.ticks, 1);
    EXPECT_EQ(c.killResult, 0u);
}

TEST(MultimediaTimer, RefusesZeroDelayAndMissingCallback) {
    Count c;
    EXPECT_EQ(timeSetEvent(0, 0, Tick, reinterpret_cast<DWORD_PTR>(&c), TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(10, 0, nullptr, 0, TIME_PERIODIC), 0u);
}

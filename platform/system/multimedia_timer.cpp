#include "platform/system/multimedia_timer.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr UINT kInvalidParam = 11;

struct Timer {
    std::mutex lock;
    std::condition_variable wake;
    bool killed = false;
    std::thread thread;
};

std::mutex g_lock;
std::map<UINT, std::shared_ptr<Timer>>& Timers() {
    static std::map<UINT, std::shared_ptr<Timer>> timers;
    return timers;
}
UINT g_nextId = 1;

void Run(std::shared_ptr<Timer> timer, UINT id, UINT delay, LPTIMECALLBACK proc, DWORD_PTR user, bool periodic) {
    const auto period = std::chrono::milliseconds(delay);
    auto due = std::chrono::steady_clock::now() + period;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(timer->lock);
            if (timer->wake.wait_until(hold, due, [&] { return timer->killed; }))
                return;
        }
        proc(id, 0, user, 0, 0);
        if (!periodic)
            break;
        due += period;
        const auto now = std::chrono::steady_clock::now();
        if (due < now) // skip the ticks a long callback missed instead of firing them in a burst
            due = now;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = Timers().find(id);
    if (it != Timers().end() && it->second == timer) {
        it->second->thread.detach();
        Timers().erase(it);
    }
}

} // namespace

UINT timeSetEvent(UINT uDelay, UINT, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser, UINT fuEvent) {
    if (uDelay == 0 || !lpTimeProc)
        return 0;
    auto timer = std::make_shared<Timer>();
    std::lock_guard<std::mutex> hold(g_lock);
    UINT id = g_nextId++;
    if (g_nextId == 0)
        g_nextId = 1;
    Timers()[id] = timer;
    timer->thread = std::thread(Run, timer, id, uDelay, lpTimeProc, dwUser, (fuEvent & TIME_PERIODIC) != 0);
    return id;
}

UINT timeKillEvent(UINT uTimerID) {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        auto it = Timers().find(uTimerID);
        if (it == Timers().end())
            return kInvalidParam;
        timer = it->second;
        Timers().erase(it);
    }
    {
        std::lock_guard<std::mutex> hold(timer->lock);
        timer->killed = true;
    }
    timer->wake.notify_all();
    if (timer->thread.get_id() == std::this_thread::get_id())
        timer->thread.detach();
    else if (timer->thread.joinable())
        timer->thread.join();
    return 0;
}

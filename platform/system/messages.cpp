#include "platform/system/messages.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/system/ascii_case.h"
#include "platform/system/foreign_windows.h"
#include "platform/system/window_state.h"

namespace qvx_windows {

State& St() {
    static State* s = new State;
    return *s;
}

WindowRecord* FindLocked(HWND h) {
    auto& s = St();
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(h));
    return it == s.windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<ThreadQueue> QueueLocked(DWORD threadId) {
    auto& s = St();
    auto it = s.queues.find(threadId);
    if (it == s.queues.end() || !it->second->alive)
        return nullptr;
    return it->second;
}

namespace {

// Releases the thread's queue when the thread ends: senders still waiting on it get 0.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> q;
    ~QueueHolder() {
        if (!q)
            return;
        auto& s = St();
        std::lock_guard<std::mutex> lock(s.mx);
        q->alive = false;
        for (auto& sm : q->sent) {
            sm->result = 0;
            sm->done = true;
            if (sm->sender)
                sm->sender->Notify();
        }
        q->sent.clear();
        q->posted.clear();
        q->timers.clear();
        s.queues.erase(q->id);
    }
};

thread_local QueueHolder t_queue;

uint64_t RealNowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool InRange(UINT msg, UINT lo, UINT hi) {
    if (lo == 0 && hi == 0)
        return true;
    return msg >= lo && msg <= hi;
}

bool IsDescendantLocked(HWND parent, HWND h) {
    for (WindowRecord* r = FindLocked(h); r && r->parent; r = FindLocked(r->parent))
        if (r->parent == parent)
            return true;
    return false;
}

bool WindowMatchesLocked(HWND filter, HWND h) {
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return h == nullptr;
    return h == filter || (h && IsDescendantLocked(filter, h));
}

// Runs one message sent from another thread and hands the answer back. Called with the lock held;
// releases it while the window procedure runs.
void RunSentLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& me,
                   const std::shared_ptr<SentMessage>& sm) {
    WindowRecord* r = FindLocked(sm->hwnd);
    WNDPROC proc = r ? r->proc : nullptr;
    LRESULT result = 0;
    if (proc) {
        ++me.inSend;
        lock.unlock();
        result = proc(sm->hwnd, sm->msg, sm->wParam, sm->lParam);
        lock.lock();
        --me.inSend;
    }
    sm->result = result;
    sm->done = true;
    if (sm->sender)
        sm->sender->Notify();
}

void RunAllSentLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& me) {
    while (!me.sent.empty()) {
        auto sm = me.sent.front();
        me.sent.pop_front();
        if (sm->abandoned)
            continue;
        RunSentLocked(lock, me, sm);
    }
}

// Looks for the next message of this thread in Windows' order: posted messages, WM_QUIT, WM_PAINT,
// WM_TIMER. Messages sent from other threads are run on the way. Returns false when there is none.
bool FetchLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& me, LPMSG out, HWND filter, UINT lo,
                 UINT hi, bool remove) {
    auto& s = St();
    RunAllSentLocked(lock, me);
    for (auto it = me.posted.begin(); it != me.posted.end(); ++it) {
        if (!InRange(it->message, lo, hi) || !WindowMatchesLocked(filter, it->hwnd))
            continue;
        *out = *it;
        if (remove)
            me.posted.erase(it);
        me.lastMessageTime = out->time;
        return true;
    }
    uint64_t now = NowLocked();
    if (me.quit && InRange(WM_QUIT, lo, hi)) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(me.quitCode), 0, static_cast<DWORD>(now), {0, 0}};
        if (remove)
            me.quit = false;
        return true;
    }
    if (auto mine = s.invalidOf.find(me.id); mine != s.invalidOf.end() && InRange(WM_PAINT, lo, hi)) {
        for (HWND h : mine->second) {
            WindowRecord* r = FindLocked(h);
            if (r && r->invalid && !r->destroying && WindowMatchesLocked(filter, r->hwnd)) {
                *out = MSG{r->hwnd, WM_PAINT, 0, 0, static_cast<DWORD>(now), {0, 0}};
                return true;
            }
        }
    }
    if (InRange(WM_TIMER, lo, hi)) {
        Timer* best = nullptr;
        for (auto& t : me.timers)
            if (t.due <= now && WindowMatchesLocked(filter, t.hwnd) && (!best || t.due < best->due))
                best = &t;
        if (best) {
            *out = MSG{best->hwnd,
                       WM_TIMER,
                       static_cast<WPARAM>(best->id),
                       reinterpret_cast<LPARAM>(best->proc),
                       static_cast<DWORD>(now),
                       {0, 0}};
            if (remove) {
                best->due += std::max<UINT>(best->elapse, 1);
                if (!s.testClock && best->due <= now)
                    best->due = now + std::max<UINT>(best->elapse, 1);
            }
            me.lastMessageTime = out->time;
            return true;
        }
    }
    return false;
}

// Waits until something may have arrived: a notification or, on the real clock, the next due timer.
void WaitLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& me) {
    auto& s = St();
    if (me.display) {
        // The display's loop waits instead, for its own events and for the next due timer.
        int timeout = -1;
        if (!me.timers.empty()) {
            uint64_t next = UINT64_MAX;
            for (auto& t : me.timers)
                next = std::min(next, t.due);
            uint64_t now = NowLocked();
            if (next <= now && !s.testClock)
                return;
            if (!s.testClock)
                timeout = static_cast<int>(std::min<uint64_t>(next - now, INT32_MAX));
        }
        CWindowDisplay* d = me.display;
        lock.unlock();
        d->WaitEvents(timeout);
        lock.lock();
        // The display was served until now: the messages that woke the thread come first.
        me.lastDisplayTurn = RealNowMs();
        return;
    }
    if (!s.testClock && !me.timers.empty()) {
        uint64_t next = UINT64_MAX;
        for (auto& t : me.timers)
            next = std::min(next, t.due);
        uint64_t now = NowLocked();
        if (next <= now)
            return;
        me.cv.wait_for(lock, std::chrono::milliseconds(next - now));
    } else {
        me.cv.wait(lock);
    }
}

std::atomic<DWORD> g_nextThreadId{1};
// The longest a busy display thread goes without handling its display's events.
constexpr uint64_t kDisplayTurnMs = 15;
thread_local DWORD t_threadId = 0;

} // namespace

std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (t_queue.q)
        return t_queue.q;
    auto q = std::make_shared<ThreadQueue>();
    q->id = GetCurrentThreadId();
    auto& s = St();
    {
        std::lock_guard<std::mutex> lock(s.mx);
        s.queues[q->id] = q;
    }
    t_queue.q = q;
    return q;
}

uint64_t NowLocked() {
    auto& s = St();
    return s.testClock ? s.testNow : RealNowMs();
}

bool WaitForSentLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& me,
                       const std::shared_ptr<SentMessage>& sm, UINT timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!sm->done) {
        if (!me.sent.empty()) {
            RunAllSentLocked(lock, me);
            continue;
        }
        if (timeoutMs == UINT32_MAX) {
            me.cv.wait(lock);
        } else if (me.cv.wait_until(lock, deadline) == std::cv_status::timeout && !sm->done) {
            sm->abandoned = true;
            sm->sender.reset();
            return false;
        }
    }
    return true;
}

void RemoveTimersOfWindowLocked(HWND h) {
    for (auto& kv : St().queues) {
        auto& t = kv.second->timers;
        t.erase(std::remove_if(t.begin(), t.end(), [h](const Timer& x) { return x.hwnd == h; }), t.end());
    }
}

} // namespace qvx_windows

using namespace qvx_windows;

DWORD GetCurrentThreadId() {
    if (!t_threadId)
        t_threadId = g_nextThreadId.fetch_add(1);
    return t_threadId;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!hWnd) {
        auto me = CurrentQueue();
        return PostThreadMessage(me->id, msg, wParam, lParam);
    }
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r)
        return FALSE;
    auto q = QueueLocked(r->thread);
    if (!q)
        return FALSE;
    q->posted.push_back(MSG{hWnd, msg, wParam, lParam, static_cast<DWORD>(NowLocked()), {0, 0}});
    q->Notify();
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    auto q = QueueLocked(threadId);
    if (!q)
        return FALSE;
    q->posted.push_back(MSG{nullptr, msg, wParam, lParam, static_cast<DWORD>(NowLocked()), {0, 0}});
    q->Notify();
    return TRUE;
}

namespace {

// Sends to a window of another thread; waits at most timeoutMs (UINT_MAX: for ever).
bool SendAcrossThreads(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeoutMs, LRESULT* result) {
    auto me = CurrentQueue();
    auto& s = St();
    std::unique_lock<std::mutex> lock(s.mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r)
        return false;
    if (r->thread == me->id) {
        WNDPROC proc = r->proc;
        lock.unlock();
        *result = proc ? proc(hWnd, msg, wParam, lParam) : 0;
        return true;
    }
    auto target = QueueLocked(r->thread);
    if (!target)
        return false;
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hWnd;
    sm->msg = msg;
    sm->wParam = wParam;
    sm->lParam = lParam;
    sm->sender = me;
    target->sent.push_back(sm);
    target->Notify();
    if (!WaitForSentLocked(lock, *me, sm, timeoutMs))
        return false;
    *result = sm->result;
    return true;
}

} // namespace

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (IsForeignWindow(hWnd))
        return SendToForeignWindow(hWnd, msg, wParam, lParam, UINT32_MAX, &result) ? result : 0;
    if (!SendAcrossThreads(hWnd, msg, wParam, lParam, UINT32_MAX, &result))
        return 0;
    return result;
}

BOOL SendMessageTimeout(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                        DWORD_PTR* result) {
    LRESULT r = 0;
    bool ok = IsForeignWindow(hWnd) ? SendToForeignWindow(hWnd, msg, wParam, lParam, timeoutMs, &r)
                                    : SendAcrossThreads(hWnd, msg, wParam, lParam, timeoutMs, &r);
    if (result)
        *result = ok ? static_cast<DWORD_PTR>(r) : 0;
    return ok ? TRUE : FALSE;
}

BOOL GetMessage(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax) {
    auto me = CurrentQueue();
    auto& s = St();
    std::unique_lock<std::mutex> lock(s.mx);
    if (hWnd && hWnd != reinterpret_cast<HWND>(-1) && !FindLocked(hWnd))
        return -1;
    if (me->display) {
        // A queue that never runs empty (timers due back to back) must not starve the display.
        uint64_t now = RealNowMs();
        if (now - me->lastDisplayTurn >= kDisplayTurnMs) {
            me->lastDisplayTurn = now;
            CWindowDisplay* d = me->display;
            lock.unlock();
            d->WaitEvents(0);
            lock.lock();
        }
    }
    for (;;) {
        if (FetchLocked(lock, *me, msg, hWnd, filterMin, filterMax, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        WaitLocked(lock, *me);
    }
}

BOOL PeekMessage(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    auto me = CurrentQueue();
    auto& s = St();
    std::unique_lock<std::mutex> lock(s.mx);
    return FetchLocked(lock, *me, msg, hWnd, filterMin, filterMax, (removeMsg & PM_REMOVE) != 0) ? TRUE
                                                                                                 : FALSE;
}

BOOL WaitMessage() {
    auto me = CurrentQueue();
    auto& s = St();
    std::unique_lock<std::mutex> lock(s.mx);
    MSG m;
    while (!FetchLocked(lock, *me, &m, nullptr, 0, 0, false))
        WaitLocked(lock, *me);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, static_cast<UINT_PTR>(msg->wParam), msg->time);
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    WNDPROC proc = nullptr;
    {
        auto& s = St();
        std::lock_guard<std::mutex> lock(s.mx);
        WindowRecord* r = FindLocked(msg->hwnd);
        if (!r || r->thread != GetCurrentThreadId())
            return 0;
        proc = r->proc;
    }
    LRESULT result = proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
    if (msg->message == WM_PAINT) {
        // A window that answered WM_PAINT without validating would be painted for ever.
        ValidateRect(msg->hwnd, nullptr);
    }
    return result;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

void PostQuitMessage(int exitCode) {
    auto me = CurrentQueue();
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    me->quit = true;
    me->quitCode = exitCode;
    me->Notify();
}

DWORD GetMessageTime() {
    auto me = CurrentQueue();
    std::lock_guard<std::mutex> lock(St().mx);
    return me->lastMessageTime;
}

BOOL InSendMessage() {
    auto me = CurrentQueue();
    std::lock_guard<std::mutex> lock(St().mx);
    return me->inSend > 0 ? TRUE : FALSE;
}

DWORD GetQueueStatus(UINT flags) {
    auto me = CurrentQueue();
    std::lock_guard<std::mutex> lock(St().mx);
    const bool sent = std::any_of(me->sent.begin(), me->sent.end(),
                                  [](const std::shared_ptr<SentMessage>& m) { return !m->abandoned; });
    const DWORD waiting = (flags & QS_SENDMESSAGE) && sent ? QS_SENDMESSAGE : 0;
    return waiting << 16 | waiting;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    std::shared_ptr<ThreadQueue> q;
    if (!hWnd)
        q = CurrentQueue();
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    if (s.timersUnavailable)
        return 0;
    if (hWnd) {
        WindowRecord* r = FindLocked(hWnd);
        if (!r || r->destroying)
            return 0;
        q = QueueLocked(r->thread);
        if (!q)
            return 0;
    }
    UINT elapse = std::max<UINT>(elapseMs, 10); // the shortest period a window timer has
    if (!hWnd)
        id = ++s.nextTimerId;
    uint64_t now = NowLocked();
    for (auto& t : q->timers) {
        if (t.hwnd == hWnd && t.id == id) {
            t.elapse = elapse;
            t.due = now + elapse;
            t.proc = proc;
            return hWnd ? (id ? id : 1) : id;
        }
    }
    q->timers.push_back(Timer{hWnd, id, elapse, now + elapse, proc});
    q->Notify();
    // A window timer with id 0 is legal but its SetTimer answer must be non-zero for success.
    return hWnd ? (id ? id : 1) : id;
}

void SetTimersUnavailable(bool unavailable) {
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    s.timersUnavailable = unavailable;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id) {
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    for (auto& kv : s.queues) {
        auto& timers = kv.second->timers;
        auto it = std::find_if(timers.begin(), timers.end(),
                               [&](const Timer& t) { return t.hwnd == hWnd && t.id == id; });
        if (it != timers.end()) {
            timers.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

void UseTestMessageClock() {
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    if (s.testClock)
        return;
    uint64_t now = RealNowMs();
    s.testClock = true;
    s.testNow = now;
}

void UseRealMessageClock() {
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    if (!s.testClock)
        return;
    // Keep the pending periods: move every due time onto the real clock.
    uint64_t real = RealNowMs();
    for (auto& kv : s.queues)
        for (auto& t : kv.second->timers)
            t.due = t.due > s.testNow ? real + (t.due - s.testNow) : real;
    s.testClock = false;
    for (auto& kv : s.queues)
        kv.second->Notify();
}

void AdvanceTestMessageClock(DWORD ms) {
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    if (!s.testClock)
        return;
    s.testNow += ms;
    for (auto& kv : s.queues)
        kv.second->Notify();
}

DWORD GetMessageClockTime() {
    std::lock_guard<std::mutex> lock(St().mx);
    return static_cast<DWORD>(NowLocked());
}

UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name)
        return 0;
    static std::mutex* mx = new std::mutex;
    static auto* names = new std::map<std::string, UINT>;
    std::lock_guard<std::mutex> lock(*mx);
    auto it = names->find(AsciiLower(name));
    if (it != names->end())
        return it->second;
    UINT id = 0xC000 + static_cast<UINT>(names->size());
    if (id > 0xFFFF)
        return 0;
    (*names)[AsciiLower(name)] = id;
    return id;
}

void SetThreadWindowDisplay(CWindowDisplay* display) {
    auto me = CurrentQueue();
    std::lock_guard<std::mutex> lock(St().mx);
    me->display = display;
}

CWindowDisplay* GetThreadWindowDisplay() {
    auto me = CurrentQueue();
    std::lock_guard<std::mutex> lock(St().mx);
    return me->display;
}

int PumpWaitingMessages() {
    int n = 0;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam)); // leave it for the loop that owns the quit
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
        ++n;
    }
    return n;
}

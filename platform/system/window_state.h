#pragma once
// Shared state of the window records and message queues (internal to window_api.cpp and messages.cpp).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/system/messages.h"
#include "platform/system/window_display.h"

namespace qvx_windows {

struct WindowRecord {
    HWND hwnd = nullptr;
    std::string className;
    WNDPROC proc = nullptr;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{0, 0, 0, 0};       // in the parent's client coordinates (screen for top-level windows)
    RECT normalRect{0, 0, 0, 0}; // rectangle to restore after minimise/maximise
    RECT frame{0, 0, 0, 0};      // thickness of what the desktop draws around the client area, per side
    HWND parent = nullptr;
    HWND owner = nullptr;
    int id = 0;
    DWORD thread = 0;
    LONG_PTR userData = 0;
    HFONT font = nullptr;
    HICON bigIcon = nullptr;    // WM_SETICON ICON_BIG
    HICON smallIcon = nullptr;  // WM_SETICON ICON_SMALL
    HMENU menu = nullptr;       // the menu bar of a top-level window (not owned)
    std::vector<HWND> children; // creation order
    bool invalid = false;
    bool erase = false;
    RECT update{0, 0, 0, 0};
    bool destroying = false;
    void* classData = nullptr;
    void (*classRelease)(void*) = nullptr;
    void* fwData = nullptr;
    void (*fwRelease)(HWND, void*) = nullptr;
};

struct ThreadQueue;

struct SentMessage {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    bool abandoned = false; // the sender gave up (timeout); the answer is dropped
    std::shared_ptr<ThreadQueue> sender;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

struct ThreadQueue {
    DWORD id = 0;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    bool alive = true;
    int inSend = 0;
    DWORD lastMessageTime = 0;
    std::condition_variable cv;
    CWindowDisplay* display = nullptr; // the display this thread waits in, if any
    uint64_t lastDisplayTurn = 0;      // when the display last handled its events (real clock, ms)
    // Wakes the thread waiting on this queue (on its condition or in its display's loop).
    void Notify() {
        cv.notify_all();
        if (display)
            display->Wake();
    }
};

struct State {
    std::mutex mx;
    std::unordered_map<uintptr_t, std::shared_ptr<WindowRecord>> windows;
    // The records with invalid set, by the thread that owns them: a fetch looks only at its own.
    std::unordered_map<DWORD, std::set<HWND>> invalidOf;
    uintptr_t nextHandle = 0x10000;
    std::vector<HWND> topLevel; // z-order, top first
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::map<std::string, WNDCLASS> classes;       // by lower-case name
    std::map<std::string, std::string> classNames; // lower-case -> registered spelling
    bool testClock = false;
    bool timersUnavailable = false; // test switch: SetTimer fails
    uint64_t testNow = 0;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND foreground = nullptr;
    UINT_PTR nextTimerId = 0x7000;
};

// The one state of the process; never destroyed, so windows freed by static destructors find it.
State& St();
WindowRecord* FindLocked(HWND h);
std::shared_ptr<ThreadQueue> QueueLocked(DWORD threadId);
// The calling thread's queue, created on first use; must be called without the lock held.
std::shared_ptr<ThreadQueue> CurrentQueue();
uint64_t NowLocked();
void RemoveTimersOfWindowLocked(HWND h);
// Waits until sm is done, running the messages other threads send to this thread meanwhile; false when
// timeoutMs (UINT32_MAX: for ever) ran out first (sm is then marked abandoned).
bool WaitForSentLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& me,
                       const std::shared_ptr<SentMessage>& sm, UINT timeoutMs);

} // namespace qvx_windows

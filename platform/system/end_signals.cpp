#include "platform/system/end_signals.h"

#include <pthread.h>
#include <signal.h>
#include <thread>

#include "platform/system/messages.h"

namespace {

sigset_t EndSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

void BlockEndSignals() {
    // A program started in the background inherits SIGINT ignored, and an ignored signal never reaches
    // sigwait: take the default disposition back first (the signals stay blocked, so it never acts).
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    sigset_t set = EndSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void StartEndSignalWatcher(DWORD uiThreadId) {
    StartEndSignalWatcher([uiThreadId] { PostThreadMessage(uiThreadId, WM_QUIT, 0, 0); });
}

void StartEndSignalWatcher(std::function<void()> onEnd) {
    std::thread([onEnd = std::move(onEnd)] {
        sigset_t set = EndSignals();
        int sig = 0;
        while (sigwait(&set, &sig) == 0)
            onEnd();
    }).detach();
}

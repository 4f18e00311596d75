#include "platform/system/threads.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <memory>

#include "platform/system/handle.h"
#include "platform/system/last_error.h"
#include "platform/system/messages.h"

namespace {

std::atomic<bool> g_failCreation{false};

// All fields are guarded by the wait lock.
struct ThreadObject : QvxKernelObject {
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
    DWORD id = 0;
    int suspendCount = 0;
    int priority = THREAD_PRIORITY_NORMAL;
    pthread_t thread{};
    bool started = false;
    bool IsSignaled() const override { return finished; }
};

// The object of the calling thread when the layer created it.
thread_local std::shared_ptr<ThreadObject> t_self;

struct StartContext {
    std::shared_ptr<ThreadObject> object;
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
};

void* ThreadMain(void* p) {
    // The thread holds its own reference, so closing the handle early does not end the object.
    std::unique_ptr<StartContext> context(static_cast<StartContext*>(p));
    const std::shared_ptr<ThreadObject> object = context->object;
    DWORD id = GetCurrentThreadId();
    {
        std::unique_lock<std::mutex> lock(QvxWaitLock());
        object->id = id;
        object->thread = pthread_self();
        object->started = true;
        QvxWaitCondition().notify_all();
        QvxWaitCondition().wait(lock, [&] { return object->suspendCount == 0; });
    }
    t_self = object;
    DWORD code = context->start(context->parameter);
    t_self.reset();
    QvxChangeSignalState([&] {
        object->exitCode = code;
        object->finished = true;
    });
    return nullptr;
}

// Every thread gets what the program reserves for its threads, a larger request as asked, in whole pages.
size_t StackSize(size_t requested) {
    size_t size = requested > kThreadStackReserve ? requested : kThreadStackReserve;
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0)
        size = (size + size_t(page) - 1) / size_t(page) * size_t(page);
    return size;
}

// The real-time priority the process may use, 0 when it may use none.
int RealTimeLimit() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_RTPRIO, &limit) != 0)
        return 0;
    return limit.rlim_cur == RLIM_INFINITY ? 99 : static_cast<int>(limit.rlim_cur);
}

// The two highest priorities run under the real-time policy where the process is allowed one; without
// the right the normal policy stays, which is no error.
void ApplySchedulingPolicy(pthread_t thread, int priority) {
    const int limit = RealTimeLimit();
    struct sched_param param {};
    if (priority >= THREAD_PRIORITY_HIGHEST && limit > 0) {
        const int lowest = sched_get_priority_min(SCHED_FIFO);
        int level = priority >= THREAD_PRIORITY_TIME_CRITICAL ? lowest + 2 : lowest + 1;
        if (level > limit)
            level = limit;
        param.sched_priority = level;
        if (pthread_setschedparam(thread, SCHED_FIFO, &param) == 0)
            return;
    }
    int policy = 0;
    struct sched_param current {};
    if (pthread_getschedparam(thread, &policy, &current) == 0 && policy != SCHED_OTHER) {
        param.sched_priority = 0;
        pthread_setschedparam(thread, SCHED_OTHER, &param);
    }
}

} // namespace

int QvxRealTimePriorityLimit() {
    return RealTimeLimit();
}

void QvxSetThreadCreationFailsForTest(bool fail) {
    g_failCreation = fail;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
    if (!lpStartAddress) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return nullptr;
    }
    if (g_failCreation) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>();
    object->suspendCount = (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0;
    // std::thread cannot choose its stack size; pthread attributes can.
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    int rc = pthread_attr_setstacksize(&attributes, StackSize(dwStackSize));
    StartContext* context = new StartContext{object, lpStartAddress, lpParameter};
    pthread_t thread;
    if (rc == 0)
        rc = pthread_create(&thread, &attributes, ThreadMain, context);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        delete context;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    {
        // The id is known once the thread has run its first lines.
        std::unique_lock<std::mutex> lock(QvxWaitLock());
        QvxWaitCondition().wait(lock, [&] { return object->id != 0; });
    }
    if (lpThreadId)
        *lpThreadId = object->id;
    return QvxCreateHandle(object);
}

DWORD ResumeThread(HANDLE hThread) {
    auto object = QvxGetHandleObjectAs<ThreadObject>(hThread);
    if (!object) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return static_cast<DWORD>(-1);
    }
    DWORD previous = 0;
    QvxChangeSignalState([&] {
        previous = static_cast<DWORD>(object->suspendCount);
        if (object->suspendCount > 0)
            --object->suspendCount;
    });
    return previous;
}

DWORD SuspendThread(HANDLE hThread) {
    auto object = QvxGetHandleObjectAs<ThreadObject>(hThread);
    if (!object) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return static_cast<DWORD>(-1);
    }
    std::lock_guard<std::mutex> lock(QvxWaitLock());
    if (object->finished)
        return 0;
    return static_cast<DWORD>(object->suspendCount++);
}

void QvxHaltWhileSuspended() {
    ThreadObject* self = t_self.get();
    if (!self)
        return;
    std::unique_lock<std::mutex> lock(QvxWaitLock());
    QvxWaitCondition().wait(lock, [&] { return self->suspendCount == 0; });
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    auto object = QvxGetHandleObjectAs<ThreadObject>(hThread);
    if (!object) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    pthread_t thread{};
    bool started = false;
    {
        std::lock_guard<std::mutex> lock(QvxWaitLock());
        object->priority = nPriority;
        thread = object->thread;
        started = object->started && !object->finished;
    }
    if (started)
        ApplySchedulingPolicy(thread, nPriority);
    return TRUE;
}

int GetThreadPriority(HANDLE hThread) {
    auto object = QvxGetHandleObjectAs<ThreadObject>(hThread);
    if (!object) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    std::lock_guard<std::mutex> lock(QvxWaitLock());
    return object->priority;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    auto object = QvxGetHandleObjectAs<ThreadObject>(hThread);
    if (!object || !lpExitCode) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(QvxWaitLock());
    *lpExitCode = object->exitCode;
    return TRUE;
}

DWORD GetThreadId(HANDLE hThread) {
    auto object = QvxGetHandleObjectAs<ThreadObject>(hThread);
    if (!object)
        return 0;
    std::lock_guard<std::mutex> lock(QvxWaitLock());
    return object->id;
}

HANDLE GetCurrentThread() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

DWORD_PTR SetThreadAffinityMask(HANDLE hThread, DWORD_PTR dwThreadAffinityMask) {
    pthread_t thread = pthread_self();
    if (hThread != GetCurrentThread()) {
        auto object = QvxGetHandleObjectAs<ThreadObject>(hThread);
        if (!object) {
            SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
            return 0;
        }
        std::lock_guard<std::mutex> lock(QvxWaitLock());
        if (!object->started || object->finished) {
            SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
            return 0;
        }
        thread = object->thread;
    }
    cpu_set_t previous;
    CPU_ZERO(&previous);
    if (pthread_getaffinity_np(thread, sizeof(previous), &previous) != 0) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return 0;
    }
    cpu_set_t wanted;
    CPU_ZERO(&wanted);
    for (unsigned cpu = 0; cpu < sizeof(DWORD_PTR) * 8 && cpu < CPU_SETSIZE; ++cpu)
        if (dwThreadAffinityMask & (DWORD_PTR(1) << cpu))
            CPU_SET(cpu, &wanted);
    if (CPU_COUNT(&wanted) == 0 || pthread_setaffinity_np(thread, sizeof(wanted), &wanted) != 0) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return 0;
    }
    DWORD_PTR mask = 0;
    for (unsigned cpu = 0; cpu < sizeof(DWORD_PTR) * 8 && cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &previous))
            mask |= DWORD_PTR(1) << cpu;
    return mask ? mask : 1;
}

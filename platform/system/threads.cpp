#include "platform/system/threads.h"

#include <pthread.h>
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
    bool IsSignaled() const override { return finished; }
};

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
        QvxWaitCondition().notify_all();
        QvxWaitCondition().wait(lock, [&] { return object->suspendCount == 0; });
    }
    DWORD code = context->start(context->parameter);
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

} // namespace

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

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    auto object = QvxGetHandleObjectAs<ThreadObject>(hThread);
    if (!object) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(QvxWaitLock());
    object->priority = nPriority;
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

#include "platform/system/threads.h"

#include <atomic>
#include <system_error>
#include <thread>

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

} // namespace

void QvxSetThreadCreationFailsForTest(bool fail) {
    g_failCreation = fail;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId) {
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
    try {
        // The thread holds its own reference, so closing the handle early does not end the object.
        std::thread worker([object, lpStartAddress, lpParameter]() {
            DWORD id = GetCurrentThreadId();
            {
                std::unique_lock<std::mutex> lock(QvxWaitLock());
                object->id = id;
                QvxWaitCondition().notify_all();
                QvxWaitCondition().wait(lock, [&] { return object->suspendCount == 0; });
            }
            DWORD code = lpStartAddress(lpParameter);
            QvxChangeSignalState([&] {
                object->exitCode = code;
                object->finished = true;
            });
        });
        worker.detach();
    } catch (const std::system_error&) {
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

#pragma once
// Kernel objects behind HANDLEs (events, threads, processes ...): a table of handle numbers to shared
// objects, and the one wait lock and condition under which every signalled state changes and is waited for.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/base/win_types.h"

class QvxKernelObject {
public:
    virtual ~QvxKernelObject() = default;
    // Both are called with the wait lock held.
    virtual bool IsSignaled() const = 0;
    // A wait on the object has been satisfied: auto-reset objects take their signal here.
    virtual void OnWaitSatisfied() {}
};

std::mutex& QvxWaitLock();
std::condition_variable& QvxWaitCondition();

// Runs f with the wait lock held, then wakes every waiter so that it looks at its objects again.
template <class F> void QvxChangeSignalState(F f) {
    {
        std::lock_guard<std::mutex> lock(QvxWaitLock());
        f();
    }
    QvxWaitCondition().notify_all();
}

// A new handle to the object; the object lives while a handle or another owner holds it.
HANDLE QvxCreateHandle(std::shared_ptr<QvxKernelObject> object);
// The object of a handle, or nullptr when the handle is not (or no longer) valid.
std::shared_ptr<QvxKernelObject> QvxGetHandleObject(HANDLE h);
template <class T> std::shared_ptr<T> QvxGetHandleObjectAs(HANDLE h) {
    return std::dynamic_pointer_cast<T>(QvxGetHandleObject(h));
}

BOOL CloseHandle(HANDLE hObject);
BOOL DuplicateHandle(HANDLE hSourceProcess, HANDLE hSource, HANDLE hTargetProcess, HANDLE* lpTarget,
                     DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions);

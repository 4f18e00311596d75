#pragma once
// Kernel objects behind HANDLEs (events, threads, processes ...): a table of handle numbers to shared
// objects, and the one wait lock under which every signalled state changes and is waited for. A thread
// that waits for objects sleeps on a condition of its own, which only its objects' changes wake.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/win_types.h"

// A thread in a wait for objects.
struct QvxWaiter {
    std::condition_variable wake;
};

class QvxKernelObject {
public:
    virtual ~QvxKernelObject() = default;
    // Both are called with the wait lock held.
    virtual bool IsSignaled() const = 0;
    // A wait on the object has been satisfied: auto-reset objects take their signal here.
    virtual void OnWaitSatisfied() {}
    // The threads waiting for the object, under the wait lock.
    std::vector<QvxWaiter*> m_waiters;
};

std::mutex& QvxWaitLock();
std::condition_variable& QvxWaitCondition();

// With the wait lock held: registers a waiter for n objects, or removes it again.
void QvxAddWaiter(QvxWaiter& waiter, const std::shared_ptr<QvxKernelObject>* objects, size_t n);
void QvxRemoveWaiter(QvxWaiter& waiter, const std::shared_ptr<QvxKernelObject>* objects, size_t n);
// With the wait lock held: wakes the threads waiting for object, or every waiting thread when it is null.
void QvxWakeWaiters(const QvxKernelObject* object);

// Runs f with the wait lock held, then wakes every waiter so that it looks at its objects again.
template <class F> void QvxChangeSignalState(F f) {
    {
        std::lock_guard<std::mutex> lock(QvxWaitLock());
        f();
        QvxWakeWaiters(nullptr);
    }
    QvxWaitCondition().notify_all();
}

// The same for a change of one object: of the threads waiting for objects, only its own are woken.
template <class F> void QvxChangeSignalState(QvxKernelObject& object, F f) {
    {
        std::lock_guard<std::mutex> lock(QvxWaitLock());
        f();
        QvxWakeWaiters(&object);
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

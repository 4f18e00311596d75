#include "platform/system/handle.h"

#include <algorithm>
#include <unordered_map>

#include "platform/system/last_error.h"

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<QvxKernelObject>> objects;
    uintptr_t next = 0x1000;
};

HandleTable& Table() {
    static HandleTable* t = new HandleTable; // never destroyed: threads may close handles during exit
    return *t;
}

} // namespace

std::mutex& QvxWaitLock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::condition_variable& QvxWaitCondition() {
    static std::condition_variable* c = new std::condition_variable;
    return *c;
}

namespace {

// Every thread in a wait for objects, under the wait lock.
std::vector<QvxWaiter*>& AllWaiters() {
    static std::vector<QvxWaiter*>* w = new std::vector<QvxWaiter*>;
    return *w;
}

void Erase(std::vector<QvxWaiter*>& list, QvxWaiter* waiter) {
    list.erase(std::remove(list.begin(), list.end(), waiter), list.end());
}

} // namespace

void QvxAddWaiter(QvxWaiter& waiter, const std::shared_ptr<QvxKernelObject>* objects, size_t n) {
    AllWaiters().push_back(&waiter);
    for (size_t i = 0; i < n; ++i)
        objects[i]->m_waiters.push_back(&waiter);
}

void QvxRemoveWaiter(QvxWaiter& waiter, const std::shared_ptr<QvxKernelObject>* objects, size_t n) {
    Erase(AllWaiters(), &waiter);
    for (size_t i = 0; i < n; ++i)
        Erase(objects[i]->m_waiters, &waiter);
}

void QvxWakeWaiters(const QvxKernelObject* object) {
    for (QvxWaiter* w : object ? object->m_waiters : AllWaiters())
        w->wake.notify_one();
}

HANDLE QvxCreateHandle(std::shared_ptr<QvxKernelObject> object) {
    if (!object)
        return nullptr;
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    uintptr_t id = t.next;
    t.next += 4;
    t.objects.emplace(id, std::move(object));
    return reinterpret_cast<HANDLE>(id);
}

std::shared_ptr<QvxKernelObject> QvxGetHandleObject(HANDLE h) {
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    return it == t.objects.end() ? nullptr : it->second;
}

BOOL CloseHandle(HANDLE hObject) {
    std::shared_ptr<QvxKernelObject> keep; // released outside the table lock
    HandleTable& t = Table();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.objects.find(reinterpret_cast<uintptr_t>(hObject));
        if (it == t.objects.end()) {
            SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
            return FALSE;
        }
        keep = std::move(it->second);
        t.objects.erase(it);
    }
    return TRUE;
}

BOOL DuplicateHandle(HANDLE, HANDLE hSource, HANDLE, HANDLE* lpTarget, DWORD, BOOL, DWORD) {
    std::shared_ptr<QvxKernelObject> obj = QvxGetHandleObject(hSource);
    if (!obj || !lpTarget) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    *lpTarget = QvxCreateHandle(obj);
    return TRUE;
}

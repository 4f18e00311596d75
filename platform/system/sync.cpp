#include "platform/system/sync.h"

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/system/threads.h"

namespace {

class EventObject : public QvxKernelObject {
public:
    EventObject(bool manual, bool initial) : m_manual(manual), m_signaled(initial) {}
    bool IsSignaled() const override { return m_signaled; }
    void OnWaitSatisfied() override {
        if (!m_manual)
            m_signaled = false;
    }
    bool m_manual;
    bool m_signaled;
    // PulseEvent: waiters that started before the pulse see it even though the event is reset again.
    unsigned long m_pulseGeneration = 0;
};

struct NamedEvents {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<EventObject>> events;
};

NamedEvents& Names() {
    static NamedEvents* n = new NamedEvents;
    return *n;
}

std::shared_ptr<EventObject> EventOf(HANDLE h) {
    return QvxGetHandleObjectAs<EventObject>(h);
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION) {}
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION, DWORD) {
    return TRUE;
}
void EnterCriticalSection(LPCRITICAL_SECTION cs) {
    cs->mutex.lock();
}
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
    return cs->mutex.try_lock() ? TRUE : FALSE;
}
void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    cs->mutex.unlock();
}
void DeleteCriticalSection(LPCRITICAL_SECTION) {}

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName) {
    SetLastError(0);
    if (lpName && *lpName) {
        NamedEvents& n = Names();
        std::lock_guard<std::mutex> lock(n.mutex);
        std::shared_ptr<EventObject> ev = n.events[lpName].lock();
        if (ev) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return QvxCreateHandle(ev);
        }
        ev = std::make_shared<EventObject>(bManualReset != 0, bInitialState != 0);
        n.events[lpName] = ev;
        return QvxCreateHandle(ev);
    }
    return QvxCreateHandle(std::make_shared<EventObject>(bManualReset != 0, bInitialState != 0));
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES a, BOOL m, BOOL i, LPCSTR n) {
    return CreateEvent(a, m, i, n);
}

HANDLE OpenEvent(DWORD, BOOL, LPCSTR lpName) {
    if (lpName && *lpName) {
        NamedEvents& n = Names();
        std::lock_guard<std::mutex> lock(n.mutex);
        auto it = n.events.find(lpName);
        if (it != n.events.end()) {
            if (std::shared_ptr<EventObject> ev = it->second.lock())
                return QvxCreateHandle(ev);
        }
    }
    SetLastError(static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    return nullptr;
}

BOOL SetEvent(HANDLE hEvent) {
    std::shared_ptr<EventObject> ev = EventOf(hEvent);
    if (!ev) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    QvxChangeSignalState(*ev, [&] { ev->m_signaled = true; });
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
    std::shared_ptr<EventObject> ev = EventOf(hEvent);
    if (!ev) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    QvxChangeSignalState(*ev, [&] { ev->m_signaled = false; });
    return TRUE;
}

BOOL PulseEvent(HANDLE hEvent) {
    std::shared_ptr<EventObject> ev = EventOf(hEvent);
    if (!ev) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    QvxChangeSignalState(*ev, [&] {
        ev->m_signaled = false;
        ++ev->m_pulseGeneration;
    });
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
    QvxHaltWhileSuspended();
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<QvxKernelObject>> objects(nCount);
    for (DWORD i = 0; i < nCount; ++i) {
        objects[i] = QvxGetHandleObject(lpHandles[i]);
        if (!objects[i]) {
            SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
            return WAIT_FAILED;
        }
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
    std::unique_lock<std::mutex> lock(QvxWaitLock());
    // Woken by the changes of these objects (and by changes of no named object), not by every signal in
    // the process; removed again, under the lock, on every way out.
    QvxWaiter self;
    QvxAddWaiter(self, objects.data(), objects.size());
    struct Registration {
        QvxWaiter& waiter;
        const std::vector<std::shared_ptr<QvxKernelObject>>& objects;
        ~Registration() { QvxRemoveWaiter(waiter, objects.data(), objects.size()); }
    } registration{self, objects};
    // A pulse counts for the waiters that were already waiting when it came.
    std::vector<unsigned long> pulseAtStart(nCount, 0);
    for (DWORD i = 0; i < nCount; ++i)
        if (auto* ev = dynamic_cast<EventObject*>(objects[i].get()))
            pulseAtStart[i] = ev->m_pulseGeneration;
    auto signaled = [&](DWORD i) {
        if (auto* ev = dynamic_cast<EventObject*>(objects[i].get()))
            return ev->m_signaled || ev->m_pulseGeneration != pulseAtStart[i];
        return objects[i]->IsSignaled();
    };
    bool timedOut = false;
    for (;;) {
        if (bWaitAll) {
            bool all = true;
            for (DWORD i = 0; i < nCount && all; ++i)
                all = signaled(i);
            if (all) {
                for (DWORD i = 0; i < nCount; ++i)
                    objects[i]->OnWaitSatisfied();
                return WAIT_OBJECT_0;
            }
        } else {
            for (DWORD i = 0; i < nCount; ++i) {
                if (signaled(i)) {
                    objects[i]->OnWaitSatisfied();
                    return WAIT_OBJECT_0 + i;
                }
            }
        }
        // The state is looked at once more after the time has run out, then the wait ends.
        if (timedOut)
            return WAIT_TIMEOUT;
        if (dwMilliseconds == INFINITE)
            self.wake.wait(lock);
        else
            timedOut = self.wake.wait_until(lock, deadline) == std::cv_status::timeout;
    }
}

BOOL CCriticalSection::Lock(DWORD dwTimeout) {
    if (dwTimeout == INFINITE) {
        EnterCriticalSection(&m_sect);
        return TRUE;
    }
    // Polled: the library's timed wait on the monotonic clock locks through pthread_mutex_clocklock,
    // which the thread checker's runtime does not follow, so that it took the unlock after it for an error.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTimeout);
    for (;;) {
        if (m_sect.mutex.try_lock())
            return TRUE;
        if (std::chrono::steady_clock::now() >= deadline)
            return FALSE;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCSTR lpszName, LPSECURITY_ATTRIBUTES lpsa)
    : m_hObject(CreateEvent(lpsa, bManualReset, bInitiallyOwn, lpszName)) {}

CEvent::~CEvent() {
    CloseHandle(m_hObject);
}

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock) : m_pObject(pObject) {
    if (bInitialLock)
        Lock();
}

BOOL CSingleLock::Lock(DWORD dwTimeout) {
    if (!m_pObject)
        return FALSE;
    m_bAcquired = m_pObject->Lock(dwTimeout) != 0;
    return m_bAcquired ? TRUE : FALSE;
}

BOOL CSingleLock::Unlock() {
    if (m_pObject && m_bAcquired) {
        m_bAcquired = false;
        return m_pObject->Unlock();
    }
    return TRUE;
}

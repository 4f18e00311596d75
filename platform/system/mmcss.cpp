#include "platform/system/mmcss.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <cstring>

#include "platform/system/last_error.h"
#include "platform/system/threads.h"

namespace {

// What a registration took from the thread, to give it back.
struct Registration {
    int policy = SCHED_OTHER;
    sched_param param{};
};

thread_local int t_errno = 0;

} // namespace

int QvxMmcssErrno() {
    return t_errno;
}

HANDLE AvSetMmThreadCharacteristics(const char* taskName, LPDWORD taskIndex) {
    if (!taskName || (std::strcmp(taskName, "Audio") != 0 && std::strcmp(taskName, "Pro Audio") != 0)) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        t_errno = EINVAL;
        return nullptr;
    }
    int limit = QvxRealTimePriorityLimit();
    if (limit <= 0) {
        SetLastError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
        t_errno = EPERM;
        return nullptr;
    }
    auto* r = new Registration;
    pthread_getschedparam(pthread_self(), &r->policy, &r->param);
    sched_param p{};
    int lowest = sched_get_priority_min(SCHED_FIFO);
    int wanted = std::strcmp(taskName, "Pro Audio") == 0 ? lowest + 2 : lowest + 1;
    p.sched_priority = wanted < limit ? wanted : limit;
    if (int rc = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p); rc != 0) {
        delete r;
        SetLastError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
        t_errno = rc;
        return nullptr;
    }
    t_errno = 0;
    if (taskIndex)
        *taskIndex = 1;
    return static_cast<HANDLE>(r);
}

BOOL AvRevertMmThreadCharacteristics(HANDLE avrtHandle) {
    auto* r = static_cast<Registration*>(avrtHandle);
    if (!r)
        return FALSE;
    pthread_setschedparam(pthread_self(), r->policy, &r->param);
    delete r;
    return TRUE;
}

#pragma once
// Record of a plain worker thread that runs until it is told to stop. The owner writes the states
// 3 (starting), 200 (stopping) and 0 and the stop flag; the thread function writes 1 (running) as its
// first act and 2 (done) as its last. The thread function receives the record itself.
#include <atomic>

#include "platform/system/threads.h"

class CThreadParam {
public:
    enum { STATE_IDLE = 0, STATE_RUNNING = 1, STATE_DONE = 2, STATE_STARTING = 3, STATE_STOPPING = 200 };

    CThreadParam() = default;
    CThreadParam(const CThreadParam&) = delete;
    CThreadParam& operator=(const CThreadParam&) = delete;

    // Refused unless the state is 0 or 2. When no thread can be created the state goes back to 0.
    int openThread();
    // Stops a running thread and waits (5 ms polls, no time limit) until its function has ended.
    int closeThread();

    void* m_pOwner = nullptr;
    LPTHREAD_START_ROUTINE m_threadProc = nullptr;
    int m_threadNumber = 0;
    std::atomic<int> m_state{STATE_IDLE};
    std::atomic<int> m_stop{0};
    int m_value1 = 1;
    int m_value2 = 0;
    int m_value3 = 0;
};

// Stops a set of records together: every stop flag first, then waits until each has ended.
void CloseThreadParams(CThreadParam* records, int count);

#include "common/thread_param.h"

#include "common/debug_printf.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"

int CThreadParam::openThread() {
    int state = m_state.load();
    if (state != STATE_IDLE && state != STATE_DONE)
        return 0;
    m_stop = 0;
    m_state = STATE_STARTING;
    DebugTrace("CThreadParam::openThread() CreateThread cthread %x pclass %x\n",
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pOwner)));
    HANDLE h = m_threadProc ? CreateThread(nullptr, 0, m_threadProc, this, 0, nullptr) : nullptr;
    if (!h) {
        // Nobody would ever take the record over: do not wait for it.
        m_state = STATE_IDLE;
        return 0;
    }
    CloseHandle(h); // the record keeps no handle
    while (m_state.load() == STATE_STARTING)
        Sleep(1);
    return 0;
}

int CThreadParam::closeThread() {
    int running = STATE_RUNNING;
    // Only a thread that is still running becomes "stopping": one that has just written 2 must not be
    // overwritten, or the wait below would never end.
    if (m_state.compare_exchange_strong(running, STATE_STOPPING)) {
        m_stop = 1;
        while (true) {
            int state = m_state.load();
            if (state == STATE_DONE || state == STATE_IDLE)
                break;
            Sleep(5);
        }
        m_state = STATE_IDLE;
    }
    if (m_state.load() == STATE_DONE)
        m_state = STATE_IDLE;
    return 0;
}

void CloseThreadParams(CThreadParam* records, int count) {
    for (int i = 0; i < count; ++i)
        records[i].m_stop = 1;
    for (int i = 0; i < count; ++i)
        while (records[i].m_state.load() != CThreadParam::STATE_DONE &&
               records[i].m_state.load() != CThreadParam::STATE_IDLE)
            Sleep(5);
    for (int i = 0; i < count; ++i)
        records[i].m_stop = 0;
}

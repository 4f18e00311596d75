#pragma once
// CNIdeviceControlInput: the built-in digital input line. It reaches no hardware: while open, its bit
// follows a fixed pattern counted by the input's own time (low 500 ms, high 200 ms, low 700 ms, then
// again), so the station sees a start pulse every 1.4 s. A polling thread reads the bit and runs the
// trigger; the engine arms the trigger and reads its result, the window reads the trigger state, so
// those words are atomic.
#include <atomic>

#include "common/thread_param.h"

class CNIdeviceControlInput {
public:
    enum { STATE_CLOSED = 1, STATE_OPEN = 2, STATE_OPENING = 4 };
    enum {
        TRIGGER_OFF = 0,
        TRIGGER_ARMED = 1,
        TRIGGER_WAIT_LOW = 2,
        TRIGGER_WAIT_RISE = 3,
        TRIGGER_TIMEOUT = 5,
        TRIGGER_DETECTED = 7
    };

    CNIdeviceControlInput() = default;
    CNIdeviceControlInput(const CNIdeviceControlInput&) = delete;
    CNIdeviceControlInput& operator=(const CNIdeviceControlInput&) = delete;
    ~CNIdeviceControlInput() { close(); }

    void open();
    void close();
    void startTrigger();
    // Whether the armed trigger has seen a pulse.
    bool detected() const { return m_nResult.load() > 0; }
    bool isOpen() const { return m_nState.load() == STATE_OPEN; }
    // 1 when always high, else the pattern's bit while open, -1 when not open.
    int readBit() const;
    // One poll of the thread: read and store the bit, run the trigger step, advance the time.
    void poll();

    int m_nDeviceID = 0;
    int m_nPort = 0;
    int m_nLine = 0;
    std::atomic<int> m_nState{STATE_CLOSED};
    std::atomic<int> m_bAlwaysHigh{0};
    std::atomic<int> m_nBit{0};
    std::atomic<int> m_nResult{-1};
    std::atomic<int> m_nTriggerState{TRIGGER_OFF};
    std::atomic<int> m_nWaited{0};
    std::atomic<int> m_nPulseLength{0};
    int m_nMaxPulseLength = 400;
    std::atomic<int> m_nPulseTimeout{86400000};
    int m_nPollInterval = 5;
    std::atomic<int> m_nTime{0};
    int m_nPatternLow = 500;
    int m_nPatternHigh = 200;
    int m_nPatternRest = 700;
    CThreadParam m_thread;

private:
    void resetTrigger();
    void triggerStep(int bit);
};

// The input's polling thread; its parameter is the input's thread record.
DWORD DravikInputThreadProc(LPVOID param);

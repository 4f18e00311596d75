/*
 * Plays an input line from a repeating time pattern and watches it for a rising edge. open starts
 * a thread that calls poll at a fixed interval; poll reads the bit, passes it to triggerStep and
 * moves the pattern time on. startTrigger arms the watch from outside, and the outcome is left in
 * m_nTriggerState and m_nResult: 1 for an edge, -1 while waiting or after a timeout.
 */
#include "production/nidevice_control_input.h"

#include "common/debug_printf.h"
#include "platform/system/clock.h"

void CNIdeviceControlInput::resetTrigger() {
    // Switched off first, so a poll that starts after this finds a final state and leaves the
    // fields cleared below alone.
    m_nTriggerState = TRIGGER_OFF;
    m_nResult = -1;
    m_nWaited = 0;
    m_nPulseLength = 0;
}

void CNIdeviceControlInput::open() {
    const int state = m_nState.load();
    if (state == STATE_OPEN || state == STATE_OPENING)
        return;
    DebugTrace("CNIdeviceControlInput::open() Dev %i Port %i Line %i\n", m_nDeviceID, m_nPort, m_nLine);
    // Time and trigger are set up before the thread starts. Until STATE_OPEN is set, polls read -1
    // unless the line is forced high, and the pattern stands still.
    m_nState = STATE_OPENING;
    m_nTime = 0;
    resetTrigger();
    m_thread.m_pOwner = this;
    m_thread.m_threadProc = DravikInputThreadProc;
    m_thread.openThread();
    m_nState = STATE_OPEN;
    DebugTrace("CNIdeviceControlInput::open() success\n");
}

void CNIdeviceControlInput::close() {
    if (m_nState.load() == STATE_CLOSED)
        return;
    resetTrigger();
    m_thread.closeThread();
    // Set only after closeThread has returned; until then the state still reads open and a call of
    // open does nothing.
    m_nState = STATE_CLOSED;
    DebugTrace("CNIdeviceControlInput::close() success\n");
}

void CNIdeviceControlInput::startTrigger() {
    resetTrigger();
    m_nTriggerState = TRIGGER_ARMED;
    DebugTrace("CNIdeviceControlInput::startTrigger()\n");
}

int CNIdeviceControlInput::readBit() const {
    if (m_bAlwaysHigh.load())
        return 1;
    if (m_nState.load() != STATE_OPEN)
        return -1;
    const int t = m_nTime.load();
    // One period is low, high, then low for the rest: with 100 low and 50 high, times 0 to 99 read
    // 0, 100 to 149 read 1, and later times read 0 until poll wraps.
    if (t < m_nPatternLow)
        return 0;
    return t < m_nPatternLow + m_nPatternHigh ? 1 : 0;
}

// One step per poll. An edge counts only after a low has been seen, so a line already high when
// armed is not taken for a pulse, and one that stays high ends in the timeout. Detection takes at
// least three polls: one to leave the armed state, one low, one high.
void CNIdeviceControlInput::triggerStep(int bit) {
    switch (m_nTriggerState.load()) {
    case TRIGGER_ARMED:
        m_nTriggerState = TRIGGER_WAIT_LOW;
        m_nResult = -1;
        m_nWaited = 0;
        m_nPulseLength = 0;
        break;
    case TRIGGER_WAIT_LOW:
        if (bit == 0) {
            m_nTriggerState = TRIGGER_WAIT_RISE;
        } else {
            // The waiting time is not cleared when the low arrives, so one timeout covers both
            // waits. With an interval of 10 and a timeout of 2000, it expires on the 201st waiting
            // step that adds to it.
            m_nWaited += m_nPollInterval;
            if (m_nWaited.load() > m_nPulseTimeout.load()) {
                m_nResult = -1;
                m_nTriggerState = TRIGGER_TIMEOUT;
            }
        }
        break;
    case TRIGGER_WAIT_RISE:
        m_nPulseLength = 0;
        m_nWaited += m_nPollInterval;
        // Tested before the bit, so a rise on the very poll that exceeds the timeout still counts
        // as a timeout.
        if (m_nWaited.load() > m_nPulseTimeout.load()) {
            m_nResult = -1;
            m_nTriggerState = TRIGGER_TIMEOUT;
        } else if (bit == 1) {
            m_nResult = 1;
            m_nTriggerState = TRIGGER_DETECTED;
        }
        break;
    default: // off, timeout and detected are final
        break;
    }
}

void CNIdeviceControlInput::poll() {
    const int bit = readBit();
    if (bit != m_nBit.load())
        DebugTrace("DravikInputThreadProc Input BIT changed to %i\n", bit);
    m_nBit = bit;
    triggerStep(bit);
    // The time counts from the opening: polls before the input is open do not advance it.
    if (m_nState.load() != STATE_OPEN)
        return;
    // With a period of 500 and an interval of 20 the time runs 0, 20 up to 480, then starts again
    // at 0.
    int t = m_nTime.load() + m_nPollInterval;
    if (t >= m_nPatternLow + m_nPatternHigh + m_nPatternRest)
        t = 0;
    m_nTime = t;
}

DWORD DravikInputThreadProc(LPVOID param) {
    auto* record = static_cast<CThreadParam*>(param);
    record->m_state = CThreadParam::STATE_RUNNING;
    auto* input = static_cast<CNIdeviceControlInput*>(record->m_pOwner);
    DebugTrace("DravikInputThreadProc #%i  %i->%i\n", record->m_threadNumber, CThreadParam::STATE_STARTING,
               CThreadParam::STATE_RUNNING);
    DebugTrace("DravikInputThreadProc scan %ims\n", input->m_nPollInterval);
    int lastState = input->m_nState.load();
    // The stop flag is looked at once per round, so a stop takes effect only after the current
    // poll and sleep.
    while (!record->m_stop.load()) {
        const int state = input->m_nState.load();
        if (state != lastState) {
            DebugTrace("DravikInputThreadProc Input state changed to %i\n", state);
            if (state != CNIdeviceControlInput::STATE_OPEN)
                DebugTrace("DravikInputThreadProc Input state NOT open anymore\n");
            lastState = state;
        }
        input->poll();
        Sleep(static_cast<DWORD>(input->m_nPollInterval));
    }
    record->m_state = CThreadParam::STATE_DONE;
    DebugTrace("DravikInputThreadProc #%i  %i->%i completed\n", record->m_threadNumber,
               CThreadParam::STATE_RUNNING, CThreadParam::STATE_DONE);
    return 0;
}

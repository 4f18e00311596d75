/*
 * Imitates a digital output line in memory: open and close switch the state, and the two write
 * calls record the bit and count the write only while the state is open; otherwise they return
 * without a trace.
 */
#include "production/nidevice_control_output.h"

#include "common/debug_printf.h"
#include "platform/system/clock.h"

void CNIdeviceControlOutput::open() {
    if (m_nState == STATE_OPEN)
        return;
    DebugTrace("CNIdeviceControlOutput::open() Dev %i Port %i Line %i\n", m_nDeviceID, m_nPort, m_nLine);
    m_nState = STATE_OPEN;
    DebugTrace("CNIdeviceControlOutput::open() success\n");
}

void CNIdeviceControlOutput::close() {
    DebugTrace("CNIdeviceControlOutput::close() \n");
    m_nState = STATE_CLOSED;
    DebugTrace("CNIdeviceControlOutput::close() success\n");
}

void CNIdeviceControlOutput::PortSetBit(int bit) {
    if (m_nState != STATE_OPEN)
        return;
    DebugTrace("CNIdeviceControlOutput::PortSetBit()\n");
    m_nLastBit = bit;
    ++m_nWrites;
    DebugTrace("CNIdeviceControlOutput::PortSetBit() success\n");
}

void CNIdeviceControlOutput::portSetPulse(int bit, int durationMs) {
    if (m_nState != STATE_OPEN)
        return;
    DebugTrace("CNIdeviceControlOutput::portSetPulse() pulse_duration_ms %i", durationMs);
    m_nLastBit = bit;
    ++m_nWrites;
    // The wait blocks the calling thread for the whole pulse; zero and negative durations skip it,
    // since a negative one would become a huge DWORD.
    if (durationMs > 0)
        Sleep(static_cast<DWORD>(durationMs));
    DebugTrace("CNIdeviceControlOutput::portSetPulse() success()\n");
}

#pragma once
// CNIdeviceControlOutput: the built-in digital output line. It reaches no hardware: it keeps its state
// and traces every call, so the station runs without an I/O card.
#include "platform/base/cstring.h"

class CNIdeviceControlOutput {
public:
    enum { STATE_CLOSED = 1, STATE_OPEN = 2, STATE_CLOSING = 3 };

    void open();
    void close();
    void PortSetBit(int bit);
    void portSetPulse(int bit, int durationMs);

    int m_nDeviceID = 0;
    int m_nPort = 0;
    int m_nLine = 0;
    int m_nState = STATE_CLOSED;
    CString m_strName;
    // What the line was last given (not read by the station; it shows that a write arrived).
    int m_nLastBit = -1;
    int m_nWrites = 0;
};

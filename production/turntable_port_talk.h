#pragma once
// CTurntable_PortTalk: a stepper-motor table on the parallel port. The data register runs the motor
// (0x08 clockwise, 0x20 counter-clockwise, 0 off); the status register carries the step pulse (0x08, one
// change per motor step) and the zero sensor (0x20, 0 at the zero position). Moves and zero searches run
// on the measurement thread and poll the step bit; Stop comes from another thread.
#include <atomic>

#include "platform/base/win_types.h"
#include "production/turntable_settings.h"

class CTurntable_PortTalk {
public:
    static constexpr BYTE kClockwise = 0x08;
    static constexpr BYTE kCounterClockwise = 0x20;
    static constexpr BYTE kStepBit = 0x08;
    static constexpr BYTE kZeroSensorBit = 0x20;
    static constexpr DWORD kStartWaitMs = 50;
    static constexpr DWORD kCounterClockwiseRunOnMs = 300;

    ~CTurntable_PortTalk();

    void MoveTo(double angle);
    void FindZero();
    void Stop();

    // The waits of moves and searches; tests replace them.
    static void (*s_pfnSleep)(DWORD ms);

    CTurntable_settings m_settings;
    int m_nPort = 888;
    std::atomic<int> m_bStop{0};
    int m_nPollMs = 5;

private:
    // A move or search ends when stopped, or when the table is switched off meanwhile.
    bool Interrupted() const { return m_bStop.load() != 0 || m_settings.enabled.load() == 0; }
};

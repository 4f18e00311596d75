#pragma once
// CTurntable: the engine's turntable for directivity runs, either turned by hand (mode 0) or a stepper
// table on the parallel port (mode 1). The settings are the ones the program reads and writes; they go
// into the active table before each operation, whose current angle stays its own.
#include <atomic>

#include "production/turntable_manual.h"
#include "production/turntable_port_talk.h"
#include "production/turntable_settings.h"

class CTurntable {
public:
    static constexpr int kManual = 0;
    static constexpr int kStepper = 1;

    CTurntable() = default;
    CTurntable(const CTurntable&) = delete;
    CTurntable& operator=(const CTurntable&) = delete;

    // Returns when the table stands at the angle or the move was stopped.
    void MoveTo(double angle);
    // From another thread: ends a running move of the stepper table and switches its motor off.
    void Stop();

    CTurntable_settings m_settings;
    std::atomic<int> m_nMode{kStepper};
    // Destroyed in reverse: the manual table first, then the stepper table, whose end runs its Stop.
    CTurntable_PortTalk m_portTalk;
    CTurntable_Manual m_manual;
};

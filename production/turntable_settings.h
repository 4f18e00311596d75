#pragma once
// CTurntable_settings: the turntable's switch, its step angle, the angle it stands at and the angle range
// a directivity run may use. The switch is lowered from the user-interface thread while a move polls it.
#include <atomic>

class CTurntable_settings {
public:
    CTurntable_settings() = default;
    CTurntable_settings(const CTurntable_settings& o) { *this = o; }
    CTurntable_settings& operator=(const CTurntable_settings& o);
    // Everything but the current angle, which stays the receiver's own.
    void CopyFrom(const CTurntable_settings& o);

    std::atomic<int> enabled{1};
    double stepAngle = 2.5;       // degrees per motor step
    double currentAngle = 1000.0; // no zero search made yet
    double minAngle = 0.0;
    double maxAngle = 360.0;
};

#pragma once
// Polls a condition every 5 ms for at most the given time; whether it came true.
#include <functional>

#include "platform/system/clock.h"

inline bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 5) {
        if (done())
            return true;
        Sleep(5);
    }
    return done();
}

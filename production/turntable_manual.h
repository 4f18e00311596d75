#pragma once
// CTurntable_Manual: a table the user turns by hand; every move asks for the angle and waits for OK.
#include "production/turntable_settings.h"

class CTurntable_Manual {
public:
    void MoveTo(double angle);
    void Stop() {}

    CTurntable_settings m_settings;
};

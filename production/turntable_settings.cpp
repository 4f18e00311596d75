/*
 * Copies settings by hand because the atomic switch has no copy of its own; assignment adds the
 * current angle.
 */
#include "production/turntable_settings.h"

CTurntable_settings& CTurntable_settings::operator=(const CTurntable_settings& o) {
    CopyFrom(o);
    currentAngle = o.currentAngle;
    return *this;
}

void CTurntable_settings::CopyFrom(const CTurntable_settings& o) {
    enabled.store(o.enabled.load());
    stepAngle = o.stepAngle;
    minAngle = o.minAngle;
    maxAngle = o.maxAngle;
}

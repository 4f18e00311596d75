#include "production/turntable.h"

void CTurntable::MoveTo(double angle) {
    switch (m_nMode.load()) {
    case kManual:
        m_manual.m_settings.CopyFrom(m_settings);
        m_manual.MoveTo(angle);
        break;
    case kStepper:
        m_portTalk.m_settings.CopyFrom(m_settings);
        m_portTalk.MoveTo(angle);
        break;
    default:
        break;
    }
}

void CTurntable::Stop() {
    if (m_nMode.load() != kStepper)
        return;
    // Only the switch goes across: the running move reads the other settings on its own thread.
    m_portTalk.m_settings.enabled.store(m_settings.enabled.load());
    m_portTalk.Stop();
}

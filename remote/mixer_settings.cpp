#include "remote/mixer_settings.h"

#include "remote/wire_words.h"

void CMixerSettings::write(void* destination) const {
    PutWireDouble(destination, 0, m_dVolume);
    PutWireDouble(destination, 8, m_dVolume2);
    PutWireDouble(destination, 16, m_dReserved);
    PutWireInt(destination, 24, m_nAGC);
    PutWireInt(destination, 28, m_nMute);
}

CMixerSettings CMixerSettings::read(const void* source) {
    CMixerSettings m;
    m.m_dVolume = GetWireDouble(source, 0);
    m.m_dVolume2 = GetWireDouble(source, 8);
    m.m_dReserved = GetWireDouble(source, 16);
    m.m_nAGC = GetWireInt(source, 24);
    m.m_nMute = GetWireInt(source, 28);
    return m;
}

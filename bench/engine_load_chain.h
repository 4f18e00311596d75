#pragma once
// The loaded signal chain both engine benchmarks measure: defaults plus calibration gain, a 4th-order
// Butterworth band-pass in one free-filter slot, one channel biquad and the third-octave band path.
#include "dsp/iir_filter_settings.h"
#include "engine/sound_in.h"

inline void LoadChain(CSoundIn& e) {
    e.m_ChannelSettings.get(0).scaleDb = 3.0;
    CIIRfilterSettings s;
    s.m_enable = 1;
    s.m_order = 4;
    s.m_prototype = 1;
    s.m_frequencyLow = 500.0;
    s.m_frequencyHigh = 2000.0;
    e.m_FreeFilter[0][0].setParams(s);
    e.m_ChannelSection[0].m_enabled = 1;
    e.m_ChannelSection[0].m_type = CBiquadBilinear::Peaking;
    e.m_ChannelSection[0].m_f = 1000.0;
    e.m_ChannelSection[0].m_G = 6.0;
    e.m_bThirdOctaveFilter = 1;
}

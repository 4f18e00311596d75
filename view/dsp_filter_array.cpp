/*
 * Both adapters hand out references to the live filters of the object they wrap, which must
 * outlive them; callers keep channel and k in range.
 */
#include "view/dsp_filter_array.h"

#include "dsp/files/iir_filter_bank.h"
#include "engine/sound_in.h"

CIIRfilter& CEngineFilterArray::FreeFilter(int channel, int k) {
    return m_engine.m_FreeFilter[channel][k];
}

CBiquadBilinear& CEngineFilterArray::Equalizer(int channel, int k) {
    return m_engine.m_UserSection[channel][k];
}

CIIRfilter& CPostFilterArray::FreeFilter(int channel, int k) {
    return m_bank.filter(channel, k);
}

CBiquadBilinear& CPostFilterArray::Equalizer(int channel, int k) {
    return m_bank.section(channel, k);
}

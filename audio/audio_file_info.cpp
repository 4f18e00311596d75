#include "audio/audio_file_info.h"

CAudioFileInfo::CAudioFileInfo() {
    resetScales();
}

void CAudioFileInfo::resetScales() {
    for (int i = 0; i < wave::kMaxChannelFactors; i++) {
        m_channelFactor[i] = 1.0;
        m_apx5Factor[i] = 1.0;
    }
    m_scale = 1.0;
    m_scacPresent = m_scalPresent = m_apx5Present = 0;
}

double CAudioFileInfo::getChannelScale(int channel) const {
    bool inTable = channel >= 0 && channel < wave::kMaxChannelFactors;
    double s = 1.0;
    if (m_scalPresent)
        s /= m_scale;
    if (m_apx5Present)
        s *= wave::kAPx5Factor * (inTable ? m_apx5Factor[channel] : 1.0);
    if (m_scacPresent && inTable)
        s /= m_channelFactor[channel];
    return s;
}

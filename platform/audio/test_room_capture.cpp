#include "platform/audio/test_room_capture.h"

#include <algorithm>
#include <cmath>

QvxTestRoomCapture::QvxTestRoomCapture(std::shared_ptr<const QvxTestAudioRoom> room)
    : m_room(std::move(room)), m_noise(m_room->noiseSeed), m_normal(0.0, 1.0),
      m_source(m_room->noiseSeed + 1) {
    if (!m_room->response.empty())
        m_convolver = std::make_unique<QvxRoomConvolver>(m_room->response);
    if (std::isfinite(m_room->noiseFloorDb) && m_room->noiseFloorDb >= -300.0)
        m_noiseRms = std::pow(10.0, m_room->noiseFloorDb / 20.0);
    if (std::isfinite(m_room->sourceDb) && m_room->sourceDb >= -300.0)
        m_sourceRms = std::pow(10.0, m_room->sourceDb / 20.0);
}

double QvxTestRoomCapture::gain(int channel) const {
    const auto& gains = m_room->channelGains;
    return channel < static_cast<int>(gains.size()) ? gains[static_cast<size_t>(channel)] : 1.0;
}

void QvxTestRoomCapture::process(float* frames, long count, int channels) {
    if (channels <= 0 || count <= 0)
        return;
    if (m_room->popWhen) {
        const bool now = m_room->popWhen();
        if (now && !m_popArmed)
            m_pops.push_back(0);
        m_popArmed = now;
    }
    const bool sounding = m_sourceRms > 0.0 && m_room->sourceOn && m_room->sourceOn();
    static const std::vector<float> direct{1.0f};
    const auto& h = m_room->response.empty() ? direct : m_room->response;
    for (long f = 0; f < count; ++f) {
        float* frame = frames + f * channels;
        double played = frame[0];
        if (sounding)
            played += m_sourceRms * m_normal(m_source);
        double source = m_convolver ? m_convolver->process(static_cast<float>(played)) : played;
        for (size_t& at : m_pops)
            source += at < h.size() ? h[at++] : 0.0;
        for (int c = 0; c < channels; ++c) {
            double v = source * gain(c);
            if (m_noiseRms > 0.0)
                v += m_noiseRms * m_normal(m_noise);
            frame[c] = static_cast<float>(v);
        }
    }
    m_pops.erase(std::remove_if(m_pops.begin(), m_pops.end(), [&](size_t at) { return at >= h.size(); }),
                 m_pops.end());
}

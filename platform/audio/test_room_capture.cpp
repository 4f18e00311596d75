#include "platform/audio/test_room_capture.h"

#include <algorithm>
#include <cmath>

QvxTestRoomCapture::QvxTestRoomCapture(std::shared_ptr<const QvxTestAudioRoom> room, double rate)
    : m_room(std::move(room)), m_noise(m_room->noiseSeed), m_normal(0.0, 1.0),
      m_source(m_room->noiseSeed + 1), m_rate(rate > 0 ? rate : 48000.0) {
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

double QvxTestRoomCapture::signal(const QvxTestSignal& s) {
    const double rms = std::pow(10.0, s.levelDb / 20.0);
    if (s.kind == QvxTestSignal::kNoise) {
        std::normal_distribution<double> normal(0.0, 1.0);
        return rms * normal(m_sourceNoise);
    }
    if (s.kind != QvxTestSignal::kTone)
        return 0.0;
    const double twoPi = 2.0 * std::acos(-1.0);
    double v = std::sqrt(2.0) * rms * std::sin(twoPi * m_phase);
    if (std::isfinite(s.distortionDb) && s.distortionDb > -300.0)
        v += std::sqrt(2.0) * rms * std::pow(10.0, s.distortionDb / 20.0) * std::sin(2.0 * twoPi * m_phase);
    m_phase += s.frequency / m_rate;
    m_phase -= std::floor(m_phase);
    return v;
}

void QvxTestRoomCapture::process(float* frames, long count, int channels) {
    if (channels <= 0 || count <= 0)
        return;
    const QvxTestSignal added = m_room->microphoneSignal ? m_room->microphoneSignal->Get() : QvxTestSignal();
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
        source += signal(added);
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

#include "generator/generator_matrix.h"

#include <algorithm>
#include <cmath>

#include "generator/generator_window_link.h"
#include "generator/synth.h"
#include "platform/framework/archive.h"

namespace {

double Frequency(CSynth& s) {
    auto lock = s.Lock();
    return s.m_settings.m_frequency;
}

int32_t Saturate(double v) {
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(v); // truncated
}

} // namespace

CGeneratorMatrix::CGeneratorMatrix() {
    m_settings.SetDefaults();
}

CGeneratorMatrix::~CGeneratorMatrix() = default;

int CGeneratorMatrix::generatorsInTable() const {
    return std::clamp<int>(m_generatorCount, 0, kMaxGenerators);
}

void CGeneratorMatrix::SetMaster(int index) {
    const int count = generatorsInTable();
    for (int i = 0; i < count; i++)
        if (m_generators[i])
            m_referenceFrequency[i] = Frequency(*m_generators[i]);
    if (index < 0 || index >= count || !m_generators[index])
        return;
    {
        auto lock = m_generators[index]->Lock();
        m_masterFrequency = m_generators[index]->m_settings.m_frequency;
        m_masterVolume = m_generators[index]->m_settings.m_volume;
    }
    m_masterIndex = index;
}

void CGeneratorMatrix::TrackMaster() {
    if (m_linkMode == 0)
        return;
    const int count = generatorsInTable();
    const int master = m_masterIndex;
    if (master < 0 || master >= count || !m_generators[master])
        return;
    const double x = Frequency(*m_generators[master]);
    if (x == m_masterFrequency)
        return;
    const double refMaster = m_referenceFrequency[master];
    for (int i = 0; i < count; i++) {
        CSynth* g = m_generators[i];
        if (!g)
            continue;
        if (i != master) {
            double f = 0.0;
            if (m_linkMode == 1 && refMaster != 0.0)
                f = x / refMaster * m_referenceFrequency[i];
            else if (m_linkMode == 2)
                f = x - refMaster + m_referenceFrequency[i];
            else
                continue; // no reference to scale by, or an unknown mode: the generator keeps its frequency
            if (f < 0.0)
                f = 0.0;
            {
                auto lock = g->Lock();
                g->m_settings.m_frequency = f;
            }
            g->ApplySettings();
        }
        if (m_windows[i])
            m_windows[i]->UpdateFrequencyControls();
    }
    m_masterFrequency = x;
}

void CGeneratorMatrix::SetOutputVoltage(double volts) {
    {
        auto lock = Lock();
        for (auto& ch : m_settings.m_channel) {
            if (ch.m_calibrated != 1)
                continue;
            const double d = ch.m_scaleDB + m_masterGainDB + ch.m_preScaleDB;
            const double b = std::pow(10.0, d / 20.0) * ch.m_scale * ch.m_preScale;
            const double divisor = ch.m_calibrationFactor * ch.m_calibrationFactor * (kHalfSineRms * b);
            if (divisor == 0.0 || !std::isfinite(divisor))
                continue; // nothing to aim with: the channel keeps its target
            ch.m_calibratedTargetValue = volts / divisor;
        }
    }
    if (m_generatorCount > 0 && m_generators[0])
        m_generators[0]->SetLevel(0.5);
}

void CGeneratorMatrix::SetMeterRate(double sampleRate) {
    std::lock_guard<std::mutex> guard(m_meterLock);
    for (auto& m : m_meters) {
        m.m_dSampleRate = sampleRate;
        m.reset();
    }
}

double CGeneratorMatrix::GetChannelRawLevel(int channel) {
    if (channel < 0 || channel >= kMaxChannels)
        return 0.0;
    std::lock_guard<std::mutex> guard(m_meterLock);
    return m_meters[channel].m_dRms;
}

double CGeneratorMatrix::GetChannelLevel(int channel) {
    if (channel < 0 || channel >= kMaxChannels)
        return 0.0;
    const double raw = GetChannelRawLevel(channel);
    auto lock = Lock();
    const CGenerator_channel_settings& ch = m_settings.m_channel[channel];
    return ch.m_calibrated ? raw * ch.m_calibrationFactor : raw;
}

CGeneratorMatrix_settings CGeneratorMatrix::GetSettings() {
    auto lock = Lock();
    return m_settings;
}

void CGeneratorMatrix::SetSettings(const CGeneratorMatrix_settings& settings) {
    auto lock = Lock();
    m_settings.CopyFrom(settings);
}

CGenerator_channel_settings CGeneratorMatrix::GetChannel(int channel) {
    auto lock = Lock();
    return m_settings.m_channel[std::clamp(channel, 0, kMaxChannels - 1)];
}

void CGeneratorMatrix::SetChannel(int channel, const CGenerator_channel_settings& settings) {
    if (channel < 0 || channel >= kMaxChannels)
        return;
    auto lock = Lock();
    m_settings.m_channel[channel] = settings;
}

void CGeneratorMatrix::MixBlock(int frames, const int32_t* const* generatorFrames, int generatorCount,
                                const int32_t* testFrames, int32_t* out, int outChannels) {
    if (frames <= 0 || !out || outChannels <= 0)
        return;
    auto lock = Lock();
    m_channelBlock.resize(static_cast<size_t>(frames));
    const int channels = std::clamp<int>(m_settings.m_channels, 0, kMaxChannels);
    auto source = [&](int g) -> const int32_t* {
        return (g >= 0 && g < generatorCount && generatorFrames) ? generatorFrames[g] : nullptr;
    };
    for (int k = 0; k < outChannels; k++) {
        int32_t* y = m_channelBlock.data();
        if (k >= channels || m_settings.m_channel[k].m_active != 1) {
            for (int n = 0; n < frames; n++)
                out[static_cast<size_t>(n) * outChannels + k] = 0;
            continue;
        }
        const CGenerator_channel_settings& ch = m_settings.m_channel[k];
        if (ch.m_testGenerator == 1) {
            for (int n = 0; n < frames; n++)
                y[n] = testFrames ? testFrames[2 * static_cast<size_t>(n)] : 0;
        } else {
            double G = std::pow(10.0, (ch.m_scaleDB + m_masterGainDB) / 20.0) * ch.m_scale;
            if (ch.m_calibrated)
                G *= ch.m_calibrationFactor * ch.m_calibratedTargetValue;
            const int na = std::clamp<int>(ch.m_generatorsA, 0, CGenerator_channel_settings::kMaxGenerators);
            const int nb = std::clamp<int>(ch.m_generatorsB, 0, CGenerator_channel_settings::kMaxGenerators);
            for (int n = 0; n < frames; n++) {
                double sum = 0.0;
                for (int i = 0; i < na; i++)
                    if (const int32_t* x = source(ch.m_generatorA[i]))
                        sum += G * x[2 * static_cast<size_t>(n)];
                for (int i = 0; i < nb; i++)
                    if (const int32_t* x = source(ch.m_generatorB[i]))
                        sum += G * x[2 * static_cast<size_t>(n) + 1];
                y[n] = Saturate(sum);
            }
        }
        for (int n = 0; n < frames; n++)
            out[static_cast<size_t>(n) * outChannels + k] = y[n];
        FeedMeter(k, y, frames);
    }
}

void CGeneratorMatrix::FeedMeter(int channel, const int32_t* samples, int count) {
    if (channel < 0 || channel >= kMaxChannels || !samples || count <= 0)
        return;
    std::lock_guard<std::mutex> guard(m_meterLock);
    m_meters[channel].processInt32(samples, count);
}

void CGeneratorMatrix::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_masterVolume << m_masterFrequency << m_linkMode << m_reserved << m_masterIndex
           << m_generatorCount;
        return;
    }
    double volume = 0.0, frequency = 0.0;
    int32_t linkMode = 0, reserved = 0, masterIndex = 0, count = 0;
    ar >> volume >> frequency >> linkMode >> reserved >> masterIndex >> count;
    m_masterVolume = volume;
    m_masterFrequency = frequency;
    m_linkMode = linkMode;
    m_reserved = reserved;
    // A damaged document must not point past the table.
    m_generatorCount = std::clamp<int32_t>(count, 0, kMaxGenerators);
    m_masterIndex = std::clamp<int32_t>(masterIndex, 0, std::max<int32_t>(m_generatorCount - 1, 0));
    if (m_linkMode != 0)
        SetMaster(m_masterIndex);
}

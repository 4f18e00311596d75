#include "engine/engine_generator_matrix_link.h"

#include <algorithm>
#include <mutex>

#include "engine/engine_generator_window.h"
#include "generator/generator_matrix.h"

CEngineGeneratorMatrixLink::CEngineGeneratorMatrixLink(CGeneratorMatrix& matrix) : m_matrix(matrix) {}

void CEngineGeneratorMatrixLink::Link(int slot, CSynth* synth, CEngineGeneratorWindow* window) {
    if (slot < 0 || slot >= CGeneratorMatrix::kMaxGenerators)
        return;
    m_matrix.m_generators[slot] = synth;
    m_matrix.m_windows[slot] = window ? window->GetFrequencyDisplay() : nullptr;
    m_matrix.m_generatorCount = std::max(m_matrix.m_generatorCount, slot + 1);
}

void CEngineGeneratorMatrixLink::SetSampleRate(double sampleRate) {
    m_matrix.SetMeterRate(sampleRate);
}

CEngineGeneratorMatrix::Channel* CEngineGeneratorMatrixLink::GetChannel(int channel) {
    if (channel < 0 || channel >= CGeneratorMatrix::kMaxChannels || channel >= 64)
        return nullptr;
    Channel& out = m_channels[channel];
    auto lock = m_matrix.Lock();
    const CGenerator_channel_settings& ch = m_matrix.m_settings.m_channel[channel];
    out.active = channel < m_matrix.m_settings.m_channels && ch.m_active == 1 ? 1 : 0;
    out.scale = ch.m_scale;
    out.scaleDb = ch.m_scaleDB + m_matrix.m_masterGainDB;
    out.factorsOn = ch.m_calibrated ? 1 : 0;
    out.factors[0] = ch.m_calibrationFactor;
    out.factors[1] = ch.m_calibratedTargetValue;
    out.testSignal = ch.m_testGenerator == 1 ? 1 : 0;
    out.count1 = std::clamp<int32_t>(ch.m_generatorsA, 0, kMaxGenerators);
    out.count2 = std::clamp<int32_t>(ch.m_generatorsB, 0, kMaxGenerators);
    std::copy(ch.m_generatorA, ch.m_generatorA + out.count1, out.generators1);
    std::copy(ch.m_generatorB, ch.m_generatorB + out.count2, out.generators2);
    return &out;
}

void CEngineGeneratorMatrixLink::FeedStatistics(int channel, const int32_t* samples, int count) {
    if (channel < 0 || channel >= CGeneratorMatrix::kMaxChannels || !samples || count <= 0)
        return;
    m_matrix.FeedMeter(channel, samples, count);
}

void CEngineGeneratorMatrixLink::Serialize(CArchive& ar) {
    m_matrix.Serialize(ar);
}

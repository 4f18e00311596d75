#include "room/windows/assistant_meter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "plot/plot_engine.h"
#include "view/snd_view.h"

namespace {
std::atomic<CAssistantMeter*> g_meter{nullptr};

// The view's read-outs, plot and curves belong to the view's thread, which rewrites them at every
// refresh: the runs' threads read them there.
template <class T, class Read> T ReadOnView(CSndView& view, T none, Read read) {
    T value = none;
    view.RC_runOnViewThread([&] { value = read(); });
    return value;
}

double ToneFrequencyOf(const CLiveValueRecord* live) {
    if (!live)
        return 0.0;
    return live->frequencies[0] > 0 ? live->frequencies[0] : live->engineValue;
}

} // namespace

double CAssistantMeter::GetToneFrequency(CSndView& view) {
    return ReadOnView(view, 0.0, [&] { return ToneFrequencyOf(view.GetLiveValues()); });
}

double CAssistantMeter::GetThdNRatio(CSndView& view) {
    return ReadOnView(view, 0.0, [&] {
        const CLiveValueRecord* live = view.GetLiveValues();
        return live ? live->ch[0].thdN : 0.0;
    });
}

double CAssistantMeter::GetRmsLevel(CSndView& view) {
    const double rms = ReadOnView(view, 0.0, [&] {
        const CLiveValueRecord* live = view.GetLiveValues();
        return live ? live->ch[0].rms : 0.0;
    });
    return rms > 1e-10 ? 20.0 * std::log10(rms) : -200.0;
}

double CAssistantMeter::GetLoudness(CSndView& view) {
    return ReadOnView(view, 0.0, [&] { return view.m_pPlot ? view.m_pPlot->m_loudness : 0.0; });
}

double CAssistantMeter::GetLoudnessLevelA(CSndView& view) {
    return ReadOnView(view, 0.0, [&] { return view.m_pPlot ? view.m_pPlot->m_loudnessLevelA : 0.0; });
}

CAssistantToneResult CAssistantMeter::GetToneResult(CSndView& view) {
    return ReadOnView(view, CAssistantToneResult{}, [&] {
        CAssistantToneResult r;
        const CLiveValueRecord* live = view.GetLiveValues();
        if (!live)
            return r;
        r.rms = live->ch[0].rms;
        r.thdN = live->ch[0].thdN;
        r.peakFFT = live->ch[0].peakLevel;
        r.frequency = ToneFrequencyOf(live);
        return r;
    });
}

uint64_t CAssistantMeter::GetToneResultCount(CSndView& view) {
    return __atomic_load_n(&view.m_nDrawRequests, __ATOMIC_ACQUIRE);
}

uint64_t CAssistantMeter::GetBlockCount(CSndView&) {
    const CSoundIn* engine = GetSoundIn();
    return engine ? static_cast<uint64_t>(__atomic_load_n(&engine->m_nBlocksProcessed, __ATOMIC_ACQUIRE)) : 0;
}

double CAssistantMeter::GetChannelLevel(CSndView&, int channel) {
    const CSoundIn* engine = GetSoundIn();
    if (!engine || channel < 0 || channel >= CSoundIn::kChannels)
        return -std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(engine->m_dBlockMeanSquare[channel]);
}

double CAssistantMeter::GetTimePeak(CSndView&, int channel) {
    const CSoundIn* engine = GetSoundIn();
    if (!engine || channel < 0 || channel >= CSoundIn::kChannels)
        return 0.0;
    // Written by the work thread with the block's other values under this lock.
    std::lock_guard<std::mutex> statistics(engine->m_StatisticsLock);
    return engine->m_dBlockPeak[channel];
}

int CAssistantMeter::GetCurve(CSndView& view, int curve, float* dest, int capacity) {
    return ReadOnView(view, 0, [&] {
        const float* data = view.GetCurveData(curve);
        const int n = data ? std::min(view.GetCurveLength(curve), capacity) : 0;
        if (n > 0)
            std::copy(data, data + n, dest);
        return std::max(n, 0);
    });
}

CAssistantMeter& GetAssistantMeter() {
    static CAssistantMeter own;
    CAssistantMeter* installed = g_meter.load();
    return installed ? *installed : own;
}

void SetAssistantMeter(CAssistantMeter* meter) {
    g_meter = meter;
}

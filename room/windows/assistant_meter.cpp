#include "room/windows/assistant_meter.h"

#include <atomic>
#include <cmath>

#include "plot/plot_engine.h"
#include "view/snd_view.h"

namespace {
std::atomic<CAssistantMeter*> g_meter{nullptr};
} // namespace

double CAssistantMeter::GetToneFrequency(CSndView& view) {
    const CLiveValueRecord* live = view.GetLiveValues();
    if (!live)
        return 0.0;
    return live->frequencies[0] > 0 ? live->frequencies[0] : live->engineValue;
}

double CAssistantMeter::GetThdNRatio(CSndView& view) {
    const CLiveValueRecord* live = view.GetLiveValues();
    return live ? live->ch[0].thdN : 0.0;
}

double CAssistantMeter::GetRmsLevel(CSndView& view) {
    const CLiveValueRecord* live = view.GetLiveValues();
    const double rms = live ? live->ch[0].rms : 0.0;
    return rms > 1e-10 ? 20.0 * std::log10(rms) : -200.0;
}

double CAssistantMeter::GetLoudness(CSndView& view) {
    return view.m_pPlot ? view.m_pPlot->m_loudness : 0.0;
}

double CAssistantMeter::GetLoudnessLevelA(CSndView& view) {
    return view.m_pPlot ? view.m_pPlot->m_loudnessLevelA : 0.0;
}

CAssistantMeter& GetAssistantMeter() {
    static CAssistantMeter own;
    CAssistantMeter* installed = g_meter.load();
    return installed ? *installed : own;
}

void SetAssistantMeter(CAssistantMeter* meter) {
    g_meter = meter;
}

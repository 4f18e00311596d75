#include "common/spectrum_chart_neighbour.h"

namespace {
CSpectrumChartNeighbour* g_spectrumCharts = nullptr;
} // namespace

CSpectrumChartNeighbour* GetSpectrumChartNeighbour() {
    return g_spectrumCharts;
}

void SetSpectrumChartNeighbour(CSpectrumChartNeighbour* neighbour) {
    g_spectrumCharts = neighbour;
}

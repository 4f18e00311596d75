/*
 * Hands each spectrum chart request to a fresh CAudioFileReport, through one static adapter that
 * is registered and unregistered by pointer.
 */
#include "noise_reports/spectrum_chart_link.h"

#include "common/spectrum_chart_neighbour.h"
#include "noise_reports/audio_file_report.h"

namespace {

class CSpectrumChartLink : public CSpectrumChartNeighbour {
public:
    int createSpectrumChart(CString path, CFloatMatrix* curve, CString name) override {
        CAudioFileReport report;
        // The request carries no axis limits, so both ranges are set to automatic.
        report.m_autoFrequencyRange = 1;
        report.m_autoLevelRange = 1;
        return report.createSpectrumChart(nullptr, path, curve, name);
    }
};

CSpectrumChartLink& Link() {
    static CSpectrumChartLink link;
    return link;
}

} // namespace

void InstallSpectrumCharts() {
    SetSpectrumChartNeighbour(&Link());
}

void RemoveSpectrumCharts() {
    // A neighbour registered by someone else stays.
    if (GetSpectrumChartNeighbour() == &Link())
        SetSpectrumChartNeighbour(nullptr);
}

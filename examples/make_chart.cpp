// Writes an example chart picture made by the plot engine: the spectrum of pink noise with a 1 kHz
// tone, a reference slope as an overlay, a legend and two annotations.   Usage: plot_chart_example file.png
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "plot/plot_image.h"
#include "plot/styles/plot_line_element.h"
#include "plot/styles/plot_text_element.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plot_chart_example file.png\n");
        return 2;
    }
    const int n = 2048;
    const double df = 24000.0 / n;
    std::vector<float> spectrum(n), reference(n);
    unsigned seed = 12345;
    for (int i = 0; i < n; ++i) {
        const double f = std::max(i, 1) * df;
        seed = seed * 1103515245u + 12345u;
        const double ripple = 0.7 + 0.6 * ((seed >> 8) & 0xFFFF) / 65535.0;
        const double tone = 0.05 / (1 + std::pow((f - 1000.0) / 15.0, 2));
        spectrum[static_cast<size_t>(i)] = static_cast<float>(1e-2 * std::sqrt(100.0 / f) * ripple + tone);
        reference[static_cast<size_t>(i)] = static_cast<float>(1e-2 * std::sqrt(100.0 / f));
    }
    auto chart = std::make_unique<CPlotImage>();
    chart->SetCurveSpaced(df, spectrum.data(), n);
    chart->ResetScaling();
    chart->SetLogX(1);
    chart->SetXRange(20, 20000);
    chart->SetYRange(-80, -10);
    chart->SetCurveColor(RGB(0, 0, 255), 0);
    chart->SetXLabel("Frequency [Hz]");
    chart->SetYLabel("Level [dB]");
    chart->AddOverlay();
    CPlotImage& overlay = *chart->m_overlays.back();
    overlay.SetCurveSpaced(df, reference.data(), n);
    overlay.SetCurveColor(RGB(255, 0, 0), 0);
    CPlotLegend& legend = chart->m_engine.m_legend;
    legend.m_count = 2;
    legend.m_entries[0].m_label = "Spectrum";
    legend.m_entries[0].m_colorIndex = chart->m_engine.m_curveStyles[0].m_colorIndex;
    legend.m_entries[1].m_label = "Pink noise reference";
    legend.m_entries[1].m_colorIndex = overlay.m_engine.m_curveStyles[0].m_colorIndex;
    legend.m_entries[0].UpdatePen();
    legend.m_entries[1].UpdatePen();
    chart->m_engine.m_overlays = 1;

    // The tone marked with a line and its text, placed in fractions of the plot area.
    auto* line = new CPlotLineElement;
    line->m_mapMode = 2;
    const double toneX = std::log10(1000.0 / 20) / 3; // 1 kHz on the 20 Hz .. 20 kHz axis
    line->m_x = toneX;
    line->m_y = 0.06;
    line->m_point2.m_x = toneX;
    line->m_point2.m_y = 0.16;
    chart->m_elements.AddTail(line);
    auto* text = new CPlotTextElement;
    text->m_mapMode = 2;
    text->m_x = toneX + 0.015;
    text->m_y = 0.07;
    text->m_label = "1 kHz tone";
    chart->m_elements.AddTail(text);

    if (!chart->SavePictureAs(argv[1])) {
        std::fprintf(stderr, "plot_chart_example: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

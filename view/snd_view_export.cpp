// CSndView: the writers of the measurement export files: the set-up header, the band levels of a bar
// view and the spectrum rows. They write into a text file the caller has opened.
#include <cmath>
#include <cstdio>

#include "dsp/weighting_power.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/time.h"
#include "view/band_meter_record.h"
#include "view/snd_view.h"

// Turns measurement results into plain text through a FILE the caller passes in, which is neither
// opened nor closed here. The set-up text is read from the sound engine, the band writers take
// their data from a meter record, and the spectrum writer works on bare arrays. The band header
// and the band rows are separate calls, so the caller decides their order. A null file makes each
// writer return without output.
void CSndView::WriteLogHeader(FILE* file) {
    CSoundIn* engine = GetSoundIn();
    if (!file || !engine)
        return;
    const CString now = CTime::GetCurrentTime().Format("%A, %B %d, %Y %c");
    std::fprintf(file, "%s\nSamplerate=%i;  FFT length=%i\n", now.GetString(),
                 static_cast<int>(engine->m_nSampleRate), engine->fft_size);
    std::fprintf(file, "Average=%i\n", engine->m_nAverage);
    std::fprintf(file, "Window type=%s; Weighting=%s\n",
                 engine->m_FFTWindow[0].getName(engine->m_nWindowType).GetString(),
                 GetWeightingName(engine->m_nWeightType).GetString());
    std::fprintf(file, engine->m_bDCBlock ? "DC filter on\n" : "DC filter off\n");
}

void CSndView::WriteBandHeader(FILE* file, const CBandMeterRecord& record) {
    if (!file)
        return;
    std::fprintf(file, "inband_level[dB]\t");
    for (int j = 0; j < record.bandCount; ++j)
        std::fprintf(file, "%.1fHz\t", static_cast<double>(record.centres[static_cast<size_t>(j)]));
    std::fprintf(file, "\n");
}

// With one channel all values stay on the line of the in-band level and no line end is written;
// with several, each channel gets its own line.
void CSndView::WriteBandLevelRow(FILE* file, const CBandMeterRecord& record) {
    if (!file)
        return;
    const bool several = record.channelCount > 1;
    std::fprintf(file, "%f\t", record.inbandLevel);
    if (several)
        std::fprintf(file, "\n");
    for (int ch = 0; ch < record.channelCount; ++ch) {
        if (several)
            std::fprintf(file, "ch %i:", ch);
        for (int j = 0; j < record.bandCount; ++j) {
            // A band the first channel has no value for is left out of every channel's row.
            if (record.Level(0, j) == CBandMeterRecord::kEmptyBand)
                continue;
            // Band levels are amplitudes, hence the factor 20: 0.1 gives -20 dB.
            std::fprintf(file, "%f\t", 20.0 * std::log10(static_cast<double>(record.Level(ch, j))));
        }
        if (several)
            std::fprintf(file, "\n");
    }
}

void CSndView::WriteSpectrumRows(FILE* file, const float* first, const float* second, int points, double step,
                                 bool dB) {
    if (!file || !first || points <= 0)
        return;
    // Spectrum values are powers, hence the factor 10: 0.01 gives -20 dB. Without dB the number is
    // written unchanged.
    auto value = [dB](float v) {
        return dB ? 10.0 * std::log10(static_cast<double>(v)) : static_cast<double>(v);
    };
    for (int i = 0; i < points; ++i) {
        const double x = i * step;
        if (second)
            std::fprintf(file, "%f Hz %f %f \n", x, value(first[i]), value(second[i]));
        else
            std::fprintf(file, "%f %f\n", x, value(first[i]));
    }
}

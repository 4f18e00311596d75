/*
 * Refreshes a reading from an input channel, the test generator or an output channel's level
 * meter. When the source cannot be read, the previous values stay, so a dialog can go on showing
 * them.
 */
#include "dialogs/channel_reading.h"

#include "dialogs/channel_reading_source.h"
#include "generator/generator_matrix.h"
#include "generator/synth.h"

void CChannelReading::update(CChannelReadingSource* view) {
    if (channel < 0 || channel >= kChannels)
        return;
    if (source == SOURCE_INPUT) {
        // Locals take the results, so a failed call cannot leave the members partly changed.
        double r = 0.0, zp = 0.0, pp = 0.0;
        if (view && view->GetChannelReading(channel, &r, &zp, &pp)) {
            rms = r;
            zeroPeak = zp;
            peakPeak = pp;
        }
        return;
    }
    CGeneratorMatrix* matrix = view ? view->GetReadingGeneratorMatrix() : nullptr;
    if (!matrix)
        return;
    if (source == SOURCE_TEST_GENERATOR) {
        if (CSynth* test = matrix->m_generators[kTestGenerator]) {
            rms = test->m_rmsResult;
            zeroPeak = test->m_peakResult;
            peakPeak = test->m_maxResult - test->m_minResult;
        }
    } else if (source == SOURCE_OUTPUT) {
        // The output-level record of the channel, in volts with its calibration.
        const CGenerator_channel_settings ch = matrix->GetChannel(channel);
        // An uncalibrated channel keeps its raw peaks. With a factor of 2, a maximum of 0.5 and a
        // minimum of -0.3 give a peak-to-peak value of 1.6.
        const double k = ch.m_calibrated ? ch.m_calibrationFactor : 1.0;
        const CIntervalLevelMeter& meter = matrix->m_meters[channel];
        rms = matrix->GetChannelLevel(channel);
        zeroPeak = meter.m_dPeak * k;
        peakPeak = (meter.m_dMax - meter.m_dMin) * k;
    }
}

// The view's side of the production test: the calibration and smoothing of a finished frequency sweep,
// the sweep's log file, the QC trace log and the routes of the two production commands.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/interpolation.h"
#include "dsp/fractional_octave.h"
#include "dsp/thd_meter_history.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/config_home.h"
#include "view/snd_view.h"
#include "view/view_sweep_neighbour.h"

// Reads each finished curve, corrects and smooths it, and writes it back in place. A second call
// on the same results would add the calibration again, so it belongs once at the end of a sweep.
// Sweeps of a kind other than 0 are left as they are.
void CSndView::CorrectSweepResults() {
    const CTHDmeterHistory& store = m_sweepResults;
    if (store.m_nSweepKind != 0)
        return;
    // The store's own point count: the engine's step count may belong to a run of another view.
    const int N = std::min<int>(store.m_nSteps, static_cast<int>(store.m_trackingFrequency.size()));
    const int C = std::max(store.m_nChannels, 0);
    if (N <= 0)
        return;
    // Without an engine the calibration is still applied and only the smoothing is left out.
    const CSoundIn* engine = GetSoundIn();
    const bool smooth = engine && engine->m_bSmoothSweep;
    const double octaves = engine ? engine->m_dSmoothingOctaves : 0.0;
    // The X values are read once, from channel 0, and serve every kind and channel in the loops
    // below.
    std::vector<float> x(static_cast<size_t>(N)), y(static_cast<size_t>(N));
    for (int i = 0; i < N; ++i)
        x[static_cast<size_t>(i)] = GetSweepX(0, i);
    static const int kKinds[] = {THD_ITEM_PEAK_LEVEL, THD_ITEM_INBAND_LEVEL, THD_ITEM_RMS,
                                 THD_ITEM_RMS_TRACK,  THD_ITEM_THD,          THD_ITEM_THDN};
    for (int kind : kKinds) {
        for (int c = 0; c < C; ++c) {
            for (int i = 0; i < N; ++i)
                y[static_cast<size_t>(i)] = GetSweepValue(kind, i, c);
            // THD and THD+N are left out of the level calibration, as are channels from
            // kCalChannels up. They can still be smoothed below.
            if (kind != THD_ITEM_THD && kind != THD_ITEM_THDN && c < kCalChannels) {
                const std::vector<float>& cf = m_calFrequency[c];
                const std::vector<float>& cl = m_calLevel[c];
                // The smallest of the stored count and the two table sizes, so the interpolation
                // cannot read past either table. A result of 0 leaves only the fixed channel
                // offset.
                const int points = std::min({m_calCount[c], static_cast<int>(cf.size()), static_cast<int>(cl.size())});
                for (int i = 0; i < N; ++i) {
                    float offset = m_calOffset[c];
                    if (points > 0)
                        offset += InterpolateTable(points, cf.data(), cl.data(), x[static_cast<size_t>(i)], 1);
                    float& v = y[static_cast<size_t>(i)];
                    // The two RMS kinds are linear values, so the offset in decibels becomes a
                    // factor: 20 dB multiplies by 10 and 6 dB by about 2. The level kinds are
                    // already in decibels and take the offset as a sum.
                    if (kind == THD_ITEM_RMS || kind == THD_ITEM_RMS_TRACK)
                        v *= static_cast<float>(std::pow(10.0, offset / 20.0));
                    else
                        v += offset;
                }
            }
            // Smoothing comes after the calibration, so it also evens out steps that the
            // correction table brings in.
            if (smooth)
                SmoothFractionalOctave(x.data(), y.data(), N, octaves);
            for (int i = 0; i < N; ++i)
                SetSweepValue(y[static_cast<size_t>(i)], kind, i, c);
        }
    }
}

// Opens and closes the file at each call, so the text is handed to the system before returning. No
// line end is added, and if the file cannot be opened the text is dropped without a message.
void CSndView::AppendToSweepLog(const CString& text) {
    FILE* f = std::fopen(m_strSweepLogFile.GetString(), "a");
    if (!f)
        return;
    std::fputs(text.GetString(), f);
    std::fclose(f);
}

CString CSndView::GetQCTracePath() {
    return GetUserDataFolder() + "/QC_trace.log";
}

void CSndView::QCTrace(const CString& text, int failed) {
    const CString folder = GetUserDataFolder();
    // Opening for append creates a missing file but not a missing folder, so the folder is made
    // first.
    CreateFolderTree(folder.str());
    FILE* f = std::fopen(GetQCTracePath().GetString(), "a");
    if (!f)
        return;
    // A nonzero flag marks a failure: a text of "Level" with 0 is logged as "Passed::Level" and
    // with 1 as "failed::Level".
    std::fprintf(f, "%s%s\n", failed ? "failed::" : "Passed::", text.GetString());
    std::fclose(f);
}

// Like the run command below, it only passes this view on and does nothing while no sweep
// neighbour is present.
void CSndView::OnProductionTestFront() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnProductionTestFront(this);
}

void CSndView::OnProductionTestRun() {
    if (CViewSweepNeighbour* sweeps = GetViewSweepNeighbour())
        sweeps->OnProductionTestRun(this);
}

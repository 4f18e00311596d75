/*
 * Plays a test signal, waits for it to settle, copies the engine's input block and judges the
 * copy, so the calculations run without holding the engine's locks. The polarity test can stop the
 * sweep by returning false, while the routing test only records its outcome in the view. Both do
 * nothing unless their type is active and their limit file exists. The table functions are
 * separate: a table is read once and then asked for an FFT size or a waiting time at each
 * frequency.
 */
#include "production/windows/sweep_pretests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/file_helpers.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_settings.h"
#include "platform/system/sync.h"
#include "production/production_test_settings.h"
#include "production/windows/sweep_features.h"
#include "view/snd_view.h"

namespace {

constexpr int kTypePolarity = 9;
constexpr int kTypeRouting = 11;
constexpr int kAttenuator3dB = 2;

bool TestWanted(const CProductionTest_settings& settings, int type) {
    return settings.IsActive(type) == 1 && FileExistsLong(settings.GetLimitFilePath(type));
}

// The wait has to come before the caller copies the input block, which would otherwise still hold
// the earlier signal.
void SendAndWait(CSndView* view, CSoundIn& engine, CSigGen_settings& rec, DWORD ms) {
    view->RC_setSigGen(&rec);
    CSweepFeatures::s_pfnWait(ms, engine.m_sweep_start);
}

} // namespace

SweepInputBlock CopySweepInputBlock(CSoundIn& engine) {
    SweepInputBlock block;
    // The work thread writes the block and changes its length under the FFT-size lock; the display lock
    // follows it in the engine's own order.
    EnterCriticalSection(&engine.m_csFFTSize);
    EnterCriticalSection(&engine.m_csDisplay);
    const int n = engine.fft_size;
    // The smaller of the two counts keeps the copy within the channels the buffer was filled for.
    const int channels = std::min(engine.m_nChannels, engine.m_nFFTInputChannels);
    // If a check fails, the block goes back with 0 samples and 0 channels, and the callers treat
    // that as nothing measured.
    if (engine.m_pFFTBuffer[1] && n > 0 && n <= engine.m_nFFTBufferLength && channels > 0) {
        block.samples = n;
        block.channels = channels;
        block.data.assign(engine.m_pFFTBuffer[1], engine.m_pFFTBuffer[1] + static_cast<size_t>(n) * channels);
    }
    LeaveCriticalSection(&engine.m_csDisplay);
    LeaveCriticalSection(&engine.m_csFFTSize);
    return block;
}

// Tells which way a signal's short peaks point. With 100 of 1000 samples above the mean the result
// is 1000 - 200 = 800; the same signal inverted has 900 above and gives -800. Comparing with the
// mean cancels a constant offset.
double PolarityCount(const float* x, int n) {
    if (n <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += x[i];
    const double mean = sum / n;
    int above = 0;
    for (int i = 0; i < n; ++i)
        if (x[i] > mean)
            ++above;
    return static_cast<double>(n) - 2.0 * above;
}

// Taken about zero, not about the mean, so a constant offset counts. Samples 3 and 4 give
// sqrt(12.5), about 3.54.
double BlockRms(const float* x, int n) {
    if (n <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / n);
}

int ReadExpectedPolarity(const CString& path) {
    FILE* f = std::fopen(path.GetString(), "r");
    if (!f)
        return 0;
    int value = 0;
    // A file without a leading number ends as 0, which the caller takes as no expectation; a
    // number 0 in the file counts as negative polarity.
    const int read = std::fscanf(f, "%i", &value);
    std::fclose(f);
    if (read != 1)
        return 0;
    return value > 0 ? 1 : -1;
}

bool RunPolarityPreTest(CSndView* view, CSoundIn& engine, double amplitude) {
    const CProductionTest_settings& settings = engine.m_ProductionTest_settings;
    if (!TestWanted(settings, kTypePolarity))
        return true;
    CSigGen_settings rec;
    rec.SetDefaults();
    rec.m_flag = 0;
    rec.m_mode = 1;
    rec.m_frequency = 100.0;
    rec.m_pulseWidth = 0.1;
    rec.m_mute = 1;
    rec.m_volume = amplitude;
    rec.m_attenuators[kAttenuator3dB] = 0;
    SendAndWait(view, engine, rec, 1000);
    // Cleared first, so a channel that the block does not have reads 0 and not an earlier result.
    view->m_polarity[0] = view->m_polarity[1] = 0.0;
    const SweepInputBlock block = CopySweepInputBlock(engine);
    const int channels = std::min(block.channels, static_cast<int>(CSndView::kCalChannels));
    for (int c = 0; c < channels; ++c)
        view->m_polarity[c] = PolarityCount(block.Channel(c), block.samples);
    // Read only after the measurement, so the view has its polarity values even when the file
    // gives no expectation.
    const int sign = ReadExpectedPolarity(settings.GetLimitFilePath(kTypePolarity));
    if (sign == 0)
        return true;
    // Opposite signs give a negative product: expected -1 and measured 800 make -800 and fail. A
    // count of exactly 0 passes.
    for (int c = 0; c < channels; ++c)
        if (sign * view->m_polarity[c] < 0.0) {
            view->m_qcError = 9;
            return false;
        }
    return true;
}

// Sounds one output and compares the two inputs. An early return leaves the view's routing fields
// as they were.
void RunRoutingPreTest(CSndView* view, CSoundIn& engine, double amplitude) {
    const CProductionTest_settings& settings = engine.m_ProductionTest_settings;
    if (engine.m_nChannels < 2 || !TestWanted(settings, kTypeRouting))
        return;
    CSigGen_settings rec;
    rec.SetDefaults();
    rec.m_flag = 0;
    // Only the second output sounds: the generator attenuates its first channel by 1 - b for a
    // positive balance b, so +1.0 silences it (-1.0 would silence the second one and fail every
    // correctly wired device).
    rec.m_balance = 1.0;
    rec.m_mute = 1;
    rec.m_volume = amplitude;
    rec.m_attenuators[kAttenuator3dB] = 0;
    SendAndWait(view, engine, rec, 400);
    const SweepInputBlock block = CopySweepInputBlock(engine);
    if (block.channels < 2)
        return;
    view->m_routingRms[0] = BlockRms(block.Channel(0), block.samples);
    view->m_routingRms[1] = BlockRms(block.Channel(1), block.samples);
    // Fails when the silenced side is the louder one; equal levels pass.
    view->m_routingFailed = view->m_routingRms[1] < view->m_routingRms[0] ? 1 : 0;
}

void ReadSweepTable(const CProductionTest_settings& settings, int type, CLimitTable& table) {
    table.m_x.clear();
    table.m_y.clear();
    if (settings.IsActive(type) != 1)
        return;
    // A failed read may leave some points behind, so the table is emptied again and counts as
    // absent.
    if (table.Read(settings.GetLimitFilePath(type)) < 0) {
        table.m_x.clear();
        table.m_y.clear();
    }
}

int SweepTableFFTSize(const CLimitTable& table, double f) {
    if (table.Count() <= 0)
        return 0;
    const double v = std::trunc(static_cast<double>(table.At(static_cast<float>(f))));
    // Written as a negated comparison so that NaN also ends here and gives 2.
    if (!(v > 2.0))
        return 2;
    int n = 2;
    // 1000 gives 1024, 1024 stays, and 1025 gives 2048.
    while (n < v && n < CSoundIn::kMaxFFTSize)
        n <<= 1;
    return n;
}

DWORD SweepTableWaitMs(const CLimitTable& table, double f, DWORD fallback) {
    if (table.Count() <= 0)
        return fallback;
    return SweepWaitMs(std::trunc(static_cast<double>(table.At(static_cast<float>(f)))));
}

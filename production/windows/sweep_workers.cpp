// The four workers of a view's runs and the step arithmetic they share.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "dsp/thd_meter_result.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/generator_matrix.h"
#include "generator/sig_gen_settings.h"
#include "platform/system/window_api.h"
#include "production/windows/sweep_features.h"
#include "production/windows/sweep_pretests.h"
#include "production/windows/sweep_text.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"
#include "view/view_windows_neighbour.h"

namespace {

// The -3 dB attenuator of a generator record.
constexpr int kAttenuator3dB = 2;
constexpr int kTypeFFTSizes = 12;
constexpr int kTypeSettlingTimes = 13;

CSigGen_settings DefaultRecord() {
    CSigGen_settings rec;
    rec.SetDefaults();
    return rec;
}

void SendRecord(CSndView* view, CSigGen_settings& rec) {
    view->RC_setSigGen(&rec);
}

void SetOutputVoltage(double volts) {
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    if (CGeneratorMatrix* matrix = windows ? windows->GetGeneratorMatrix() : nullptr)
        matrix->SetOutputVoltage(volts);
}

void Wait(double ms, const std::atomic<double>& stopValue) {
    CSweepFeatures::s_pfnWait(SweepWaitMs(ms), stopValue);
}

void SetProgress(CSndView* view, long long done, long long total) {
    if (CSweepFeatures* features = CSweepFeatures::Installed())
        features->Progress(view).SetPosition(total > 0 ? static_cast<int>(done * 100 / total) : 0);
}

void SetCaption(CSndView* view, const CString& caption) {
    if (CSweepFeatures* features = CSweepFeatures::Installed())
        features->Progress(view).SetCaption(caption);
}

// The view's meter reading as point k of the store, with the frequency when given (>= 0).
void StorePoint(CSndView* view, int k, double frequency) {
    auto r = std::make_unique<CTHDmeterResult>();
    view->CopyMeterRecord(*r);
    if (frequency >= 0.0)
        r->m_trackingFrequency = frequency;
    view->m_sweepResults.store(k, *r);
}

// The normal end of a frequency sweep: the generator's panel refreshed, the external generator back to
// local control, the completion posted.
void FinishFrequencySweep(CSndView* view, CSoundIn& engine) {
    CSigGen_settings rec = DefaultRecord();
    rec.m_mute = 0;
    rec.m_flag = 0x400;
    SendRecord(view, rec);
    view->m_sweepThread = nullptr;
    view->m_dLastGeneratorFrequency = 0.0;
    engine.m_ExtFuncGen.SetLocal();
    view->PostMessage(CSndView::kMsgFrequencySweepDone, 0, 0);
}

bool Stopped(const CSoundIn& engine) {
    return engine.m_sweep_start.load() < 0.0;
}

} // namespace

double LevelSweepStep(int unit, int steps, double startDb, double stopDb, double loadOhms) {
    if (steps <= 1)
        return 0.0;
    const double n = steps - 1;
    double step;
    if (unit == 1)
        step = (std::pow(10.0, stopDb / 20.0) - std::pow(10.0, startDb / 20.0)) / n;
    else if (unit == 2)
        step = ((std::pow(10.0, stopDb / 10.0) - std::pow(10.0, startDb / 10.0)) / n) / loadOhms;
    else
        step = (stopDb - startDb) / n;
    return std::isfinite(step) ? step : 0.0;
}

double LevelSweepAmplitude(int unit, int i, double startDb, double step, double loadOhms) {
    double a;
    if (unit == 1) {
        a = std::pow(10.0, startDb / 20.0) + i * step;
    } else if (unit == 2) {
        const double power = std::pow(10.0, startDb / 10.0) / loadOhms + i * step;
        a = std::sqrt(power * loadOhms);
    } else {
        a = std::pow(10.0, (startDb + i * step) / 20.0);
    }
    // A load of 0 ohms or a negative power has no amplitude: the generator gets silence, never NaN.
    return std::isfinite(a) ? a : 0.0;
}

void SweepFrequencies(double f0, double f1, int n, bool log, double* out) {
    if (n <= 0)
        return;
    const bool geometric = log && f0 > 0.0 && f1 > 0.0;
    const double linear = n > 1 ? (f1 - f0) / (n - 1) : 0.0;
    const double factor = n > 1 && geometric ? std::pow(f1 / f0, 1.0 / (n - 1)) : 1.0;
    double f = f0;
    for (int i = 0; i < n; ++i) {
        out[i] = f;
        f = geometric ? f * factor : f + linear;
    }
}

int Sweep2DCount(double steps) {
    if (!(steps > 0.0))
        return 0;
    return steps >= 1e6 ? 1000000 : static_cast<int>(std::ceil(steps));
}

DWORD SweepWaitMs(double ms) {
    if (!(ms > 0.0))
        return 0;
    return ms >= 4e9 ? 4000000000u : static_cast<DWORD>(ms);
}

DWORD FrequencySweepThreadProc(LPVOID param) {
    auto* view = static_cast<CSndView*>(param);
    CSoundIn& engine = *GetSoundIn();
    CTHDmeterHistory& store = view->m_sweepResults;
    const int N = store.m_nSteps;
    const double f0 = engine.m_sweep_start.load(), f1 = engine.m_sweep_stop;
    const double A = std::pow(10.0, engine.m_sweep_level / 20.0);
    view->m_qcError = 0;
    SweepFrequencies(f0, f1, std::min<int>(N, static_cast<int>(store.m_trackingFrequency.size())),
                     (engine.m_sweep_flags & 1) != 0, store.m_trackingFrequency.data());

    // The pre-tests and tables of the production test's limit folder; a failed polarity test ends the
    // run before its steps.
    const bool polarityPassed = RunPolarityPreTest(view, engine, A);
    if (polarityPassed)
        RunRoutingPreTest(view, engine, A);
    CLimitTable fftSizes, settlingTimes;
    ReadSweepTable(engine.m_ProductionTest_settings, kTypeFFTSizes, fftSizes);
    ReadSweepTable(engine.m_ProductionTest_settings, kTypeSettlingTimes, settlingTimes);
    // A stop asked for during the pre-tests ends the sweep as one asked for during its steps: no
    // completion, so a device that fails its polarity cannot keep the automatic loop from stopping.
    if (Stopped(engine)) {
        view->m_sweepThread = nullptr;
        return 0;
    }
    if (!polarityPassed) {
        FinishFrequencySweep(view, engine);
        return 0;
    }

    CSigGen_settings rec = DefaultRecord();
    rec.m_mute = 1;
    rec.m_volume = A;
    rec.m_attenuators[kAttenuator3dB] = 0;
    rec.m_flag = 0;
    SendRecord(view, rec);
    SetOutputVoltage(A);
    static const std::atomic<double> kNoStop{0.0};
    for (int twice = 0; twice < 2; ++twice) {
        engine.m_ExtFuncGen.SetAmplitudeRMS(A);
        CSweepFeatures::s_pfnWait(100, kNoStop);
    }
    engine.m_ExtFuncGen.SetFrequency(f0);

    for (int cnt = 0; cnt < N; ++cnt) {
        if (Stopped(engine)) {
            view->m_sweepThread = nullptr;
            return 0;
        }
        const double f = store.m_trackingFrequency[static_cast<size_t>(cnt)];
        rec = DefaultRecord();
        rec.m_attenuators[kAttenuator3dB] = 0;
        rec.m_mute = 1;
        rec.m_flag = 1;
        rec.m_frequency = f;
        rec.m_volume = A;
        SendRecord(view, rec);
        view->m_dLastGeneratorFrequency = f;
        SetOutputVoltage(A);
        engine.m_ExtFuncGen.SetFrequency(f);
        SetProgress(view, cnt, N);
        SetCaption(view, SweepFmt("Freq:%.1f", f));
        if (const int fft = SweepTableFFTSize(fftSizes, f))
            view->RC_setFFTsize(fft);
        CSweepFeatures::s_pfnWait(
            SweepTableWaitMs(settlingTimes, f, SweepWaitMs(engine.m_sweep_interval.load())), engine.m_sweep_start);
        if (Stopped(engine)) {
            view->m_sweepThread = nullptr;
            return 0;
        }
        StorePoint(view, cnt, f);
    }
    FinishFrequencySweep(view, engine);
    return 0;
}

DWORD LevelSweepThreadProc(LPVOID param) {
    auto* view = static_cast<CSndView*>(param);
    CSoundIn& engine = *GetSoundIn();
    CTHDmeterHistory& store = view->m_sweepResults;
    const int N = store.m_nSteps;
    const int unit = (engine.m_sweep_flags >> 1) & 7;
    const double L0 = engine.m_level_sweep_start, R = engine.m_load_impedance;
    const double step = view->m_sweepLevelStep;

    CSigGen_settings rec = DefaultRecord();
    rec.m_frequency = engine.m_level_sweep_frequency;
    rec.m_flag = 1;
    rec.m_mute = 1;
    rec.m_volume = std::pow(10.0, L0 / 20.0);
    rec.m_attenuators[kAttenuator3dB] = 0;
    SendRecord(view, rec);
    SetOutputVoltage(rec.m_volume);
    view->m_dLastGeneratorFrequency = rec.m_frequency;

    for (int i = 0; i < N; ++i) {
        if (Stopped(engine)) {
            view->m_sweepThread = nullptr;
            return 0;
        }
        const double A = LevelSweepAmplitude(unit, i, L0, step, R);
        rec.m_flag = 2;
        rec.m_volume = A;
        rec.m_attenuators[kAttenuator3dB] = 0;
        SendRecord(view, rec);
        SetOutputVoltage(A);
        SetProgress(view, i, N);
        Wait(100.0, engine.m_sweep_start);
        engine.ResetMeasurement();
        Wait(std::max(0.0, engine.m_sweep_interval.load() - 100.0), engine.m_sweep_start);
        if (Stopped(engine)) {
            view->m_sweepThread = nullptr;
            return 0;
        }
        StorePoint(view, i, -1.0);
        store.m_trackingLevel[static_cast<size_t>(i)] = A;
    }

    view->m_sweepThread = nullptr;
    rec.m_flag = 1;
    rec.m_mute = 0;
    SendRecord(view, rec);
    rec.m_flag = 0x401;
    SendRecord(view, rec);
    view->m_dLastGeneratorFrequency = 0.0;
    view->PostMessage(CSndView::kMsgLevelSweepDone, 0, 0);
    return 0;
}

DWORD Sweep2DThreadProc(LPVOID param) {
    auto* view = static_cast<CSndView*>(param);
    CSoundIn& engine = *GetSoundIn();
    CTHDmeterHistory& store = view->m_sweepResults;
    const CViewSettings::LevelSweep z = view->m_pSettings ? view->m_pSettings->levelSweep : CViewSettings::LevelSweep();
    const int Fn = Sweep2DCount(z.frequencySteps), Ln = Sweep2DCount(z.levelSteps);
    const int points = store.m_nSteps;
    const bool geometric = z.logSteps && z.startFrequency > 0.0 && z.stopFrequency > 0.0;
    const double linear = Fn > 1 ? (z.stopFrequency - z.startFrequency) / (Fn - 1) : 0.0;
    const double factor = Fn > 1 && geometric ? std::pow(z.stopFrequency / z.startFrequency, 1.0 / (Fn - 1)) : 1.0;
    const double levelStep = Ln > 1 ? (z.stopLevel - z.startLevel) / (Ln - 1) : 0.0;

    CSigGen_settings rec = DefaultRecord();
    int k = 0;
    double f = z.startFrequency;
    for (int r = 0; r < Fn; ++r) {
        rec = DefaultRecord();
        rec.m_mute = 1;
        rec.m_flag = 1;
        rec.m_frequency = f;
        SendRecord(view, rec);
        view->m_dLastGeneratorFrequency = f;
        double L = z.startLevel;
        for (int c = 0; c < Ln; ++c) {
            if (Stopped(engine)) {
                view->m_sweepThread = nullptr;
                return 0;
            }
            rec.m_flag = 2;
            rec.m_volume = std::pow(10.0, L / 20.0);
            rec.m_attenuators[kAttenuator3dB] = 0;
            SendRecord(view, rec);
            L += levelStep;
            SetProgress(view, k, points);
            Wait(z.timePerStepMs, engine.m_sweep_start);
            if (Stopped(engine)) {
                view->m_sweepThread = nullptr;
                return 0;
            }
            if (k < points)
                StorePoint(view, k, f);
            ++k;
        }
        f = geometric ? f * factor : f + linear;
    }

    rec.m_flag += 0x400;
    rec.m_mute = 0;
    SendRecord(view, rec);
    view->m_sweepThread = nullptr;
    view->m_dLastGeneratorFrequency = 0.0;
    view->PostMessage(CSndView::kMsgSweep2DDone, 0, 0);
    return 0;
}

DWORD DataloggerThreadProc(LPVOID param) {
    auto* view = static_cast<CSndView*>(param);
    CSoundIn& engine = *GetSoundIn();
    const int steps = view->m_dataloggerSteps;
    for (int cnt = 0; cnt < steps; ++cnt) {
        if (engine.m_sweep_interval.load() < 0.0) {
            view->m_dataloggerThread = nullptr;
            return 0;
        }
        view->SetStatusText(SweepFmt("logging ... %i/%i", cnt + 1, steps));
        SetProgress(view, cnt, steps);
        Wait(engine.m_sweep_interval.load(), engine.m_sweep_interval);
        if (engine.m_sweep_interval.load() < 0.0) {
            view->m_dataloggerThread = nullptr;
            return 0;
        }
        CDataloggerSnapshot snapshot;
        view->CopyMeterSnapshot(snapshot);
        view->m_dataloggerSnapshots.push_back(std::move(snapshot));
    }
    view->m_dataloggerThread = nullptr;
    view->PostMessage(CSndView::kMsgDataloggerDone, 0, 0);
    view->SetStatusText("");
    return 0;
}

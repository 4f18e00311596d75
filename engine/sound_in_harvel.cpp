// The two-device station's test cycle on the engine's processing thread. All timing is counted in
// samples of the processed blocks, so the cycle keeps the sound card's clock and needs no timer; each
// countdown is tested once per block.
#include <algorithm>
#include <atomic>
#include <climits>

#include "common/debug_printf.h"
#include "engine/harvel_station_owner.h"
#include "engine/sound_in.h"
#include "platform/system/clock.h"
#include "production/harvel_dsp_control.h"

namespace {

// A station's cycle runs RESET, IDLE, WAIT_START, then either MEASUREMENT and PULSE1, or
// MEASUREMENT1, MEAS1_READY, PAUSE, MEASUREMENT2 and MEAS2_READY; both ways end in PULSE2 and go
// back to RESET. The numbers leave this code through the station's m_nState, so renumbering a
// state changes what its readers get.
enum {
    ST_RESET = 0,
    ST_IDLE = 1,
    ST_MEASUREMENT = 3,
    ST_PULSE1 = 4,
    ST_PULSE2 = 5,
    ST_WAIT_START = 10,
    ST_MEASUREMENT1 = 20,
    ST_MEASUREMENT2 = 21,
    ST_MEAS1_READY = 22,
    ST_MEAS2_READY = 23,
    ST_PAUSE = 24
};

// Waiting is 1 and 0, measuring 0 and 0. The pulse states write m_Messung alone, because the
// result level must stand while that line rises.
void SetLines(CHarvelStation& station, int measurement, int result) {
    station.m_Messung.m_nLevel = measurement;
    station.m_Resultat.m_nLevel = result;
}

int TraceInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// The test cycles under way on any engine's processing thread; a released owner is freed only when
// the cycles that may have read it before its release have ended.
std::atomic<int> g_cyclesRunning{0};

struct CycleRunning {
    CycleRunning() { g_cyclesRunning.fetch_add(1); }
    ~CycleRunning() { g_cyclesRunning.fetch_sub(1); }
};

} // namespace

// Clears the owner first and waits second, so a cycle that begins after the clearing no longer
// finds it and only older ones have to end. Fields naming another owner stay as they are. It must
// not be called from inside a cycle: that cycle's own count would keep the wait from ending.
void ReleaseHarvelStationOwner(CSoundIn& engine, const CHarvelDSPcontrol* owner) {
    for (int i = 0; i < CSoundIn::kChannels; ++i) {
        std::atomic<CHarvelDSPcontrol*>& field = engine.m_HarvelDSPevaluation[i].m_settings.m_pOwner;
        if (field.load() == owner)
            field.store(nullptr);
    }
    // A cycle that read the owner had counted itself before (both sequentially consistent).
    while (g_cyclesRunning.load() != 0)
        Sleep(1);
}

int64_t CSoundIn::HarvelSamples(int ms) const {
    // 64 bits: the 24-hour start wait alone is about 4e9 samples at 48 kHz.
    const double product = static_cast<double>(ms) * static_cast<double>(m_nSampleRate);
    // The fraction is dropped: 5 ms at 44100 Hz gives 220500 / 1000 = 220 samples, not 220.5.
    return static_cast<int64_t>(product) / 1000;
}

// Copies the window's settings without a lock. m_nSettingsWrites is odd during a write, and a copy
// counts only if the number is the same before and after: with 4 before and 6 after it is thrown
// away. The values go to locals first, so a mixed set does not reach the evaluations.
void CSoundIn::TakeHarvelSettings(CHarvelDSPcontrol& c) {
    const unsigned before = c.m_nSettingsWrites.load(std::memory_order_acquire);
    if (before & 1u)
        return; // the window is writing: take them at a later block
    // Cleared before the copy, so a change flagged during or after it raises the flag again and is
    // taken at a later block; clearing afterwards could wipe that change out.
    c.m_bSettingsChanged = 0;
    const int enabled = c.m_bEnabled, method = c.m_nMethod;
    const int t1 = c.m_nMeasTime1, t2 = c.m_nMeasTime2, pause = c.m_nPause, hold = c.m_nHoldTime,
              setup = c.m_nSetupTime;
    const double level = c.m_dLevelThreshold, p1 = c.m_dPercThreshold1, p2 = c.m_dPercThreshold2;
    std::atomic_thread_fence(std::memory_order_acquire);
    if (c.m_nSettingsWrites.load(std::memory_order_relaxed) != before) {
        c.m_bSettingsChanged = 1; // a write overlapped the copy
        return;
    }
    for (int i = 0; i < kChannels; ++i) {
        CHarvelDSPevaluation& e = m_HarvelDSPevaluation[i];
        e.m_bEnabled = enabled;
        e.m_dSampleRate = m_nSampleRate;
        e.m_nMethod = method;
        CHarvelDSPsettings& s = e.m_settings;
        s.m_bEnabled = enabled;
        s.m_nMethod = method;
        s.m_nMeasTime1 = t1;
        s.m_nMeasTime2 = t2;
        s.m_nPause = pause;
        s.m_nHoldTime = hold;
        s.m_nSetupTime = setup;
        s.m_dLevelThreshold = level;
        s.m_dPercThreshold1 = p1;
        s.m_dPercThreshold2 = p2;
        e.Clear();
    }
}

void CSoundIn::ProcessHarvelStations(float* block, int stride, int count) {
    // Has to stand before the load of m_pOwner. Counted later, the cycle could hold an owner that
    // ReleaseHarvelStationOwner already takes for unread.
    const CycleRunning running;
    CHarvelDSPcontrol* c = m_HarvelDSPevaluation[0].m_settings.m_pOwner.load();
    if (!c || !c->IsValid())
        return;
    // Done before the enable test, so that switching off also reaches the evaluations.
    if (c->m_bSettingsChanged.load())
        TakeHarvelSettings(*c);
    if (!c->m_bEnabled.load())
        return;

    // Stations 1 and 2 on channels 1 and 2; a mono device has no block for station 2.
    const int stations = std::min(2, std::max(1, m_nChannels));
    for (int st = 0; st < stations; ++st) {
        CHarvelDSPevaluation& e = m_HarvelDSPevaluation[st];
        CHarvelStation& station = st == 0 ? c->m_Station1 : c->m_Station2;
        float* x = block + static_cast<long long>(st) * stride;
        e.m_dSampleRate = m_nSampleRate;

        // The state is still the one the last block left, so recording begins with the block after
        // the start was found, and the pause between two measurements is not written. The debug
        // reader gets the block first; the recording and ProcessBlock then both see what it leaves
        // in x.
        if (e.m_nState == ST_MEASUREMENT || e.m_nState == ST_MEASUREMENT1 || e.m_nState == ST_MEASUREMENT2) {
            if (st == 0 && c->m_debugReader.isOpen())
                c->m_debugReader.readFirstChannel(x, count);
            if (c->m_bWaveLogger.load() && station.m_wavWriter.isOpen())
                station.m_wavWriter.write(x, count);
        }
        e.ProcessBlock(x, count);

        const CHarvelDSPsettings& s = e.m_settings;
        // The tests are separate ifs in the order of the cycle, so one block can pass through
        // several states: RESET, IDLE and WAIT_START follow each other at once. Moving a test
        // above its predecessor would delay that step by a block.
        if (e.m_nState == ST_RESET) {
            DebugTrace("Harvel: Reset\n");
            e.ResetResults();
            station.m_Resultat.m_nPulseRequest = 0;
            e.m_nCountdown = 0;
            DebugTrace("Harvel: Countdown Messzeit to %i samples\n", TraceInt(e.m_nCountdown));
            e.m_nState = ST_IDLE;
        }
        if (e.m_nState == ST_IDLE) {
            DebugTrace("Harvel: IDLE\n");
            if (st == 0 && c->m_bDebugInput.load() && !c->m_debugReader.isOpen()) {
                std::lock_guard<std::mutex> lock(c->m_textLock);
                if (!c->m_strDebugFile.IsEmpty())
                    c->m_debugReader.open(c->m_strDebugFile);
            }
            // The lock is held for building the path, not while the file opens. With folder D,
            // stamp S and counter 3, station 1 records to D/S_ST1_3.wav. The counter rises even if
            // the open fails; a writer still open after a start timeout is kept and uses up no new
            // number.
            if (c->m_bWaveLogger.load() && !station.m_wavWriter.isOpen()) {
                {
                    std::lock_guard<std::mutex> lock(c->m_textLock);
                    station.m_strRecordingPath.Format(st == 0 ? "%s/%s_ST1_%i.wav" : "%s/%s_ST2_%i.wav",
                                                      static_cast<const char*>(c->m_strMeasurementFolder),
                                                      static_cast<const char*>(c->m_strStartStamp),
                                                      station.m_nFileCounter.load());
                }
                Cwavwrite& w = station.m_wavWriter;
                w.setFormatFloat32();
                w.setMono();
                w.m_inputRate = m_nSampleRate;
                w.open(station.m_strRecordingPath); // a writer that does not open records nothing
                ++station.m_nFileCounter;
            }
            SetLines(station, 1, 0);
            e.m_nState = ST_WAIT_START;
            // The countdown has two meanings: with the start input in use it is the limit after
            // which the wait fails; without it, its end is the start itself, after 200 ms or 9600
            // samples at 48 kHz.
            e.m_nCountdown = HarvelSamples(c->m_bOhneNIKarte.load() ? 200 : e.m_nStartWaitLimit);
            DebugTrace("Harvel: Countdown wait_station_START to %i samples\n", TraceInt(e.m_nCountdown));
            DebugTrace("Harvel: startTrigger\n");
            c->StartInput().startTrigger();
        }
        if (e.m_nState == ST_WAIT_START) {
            SetLines(station, 1, 0);
            // A second measuring time above zero chooses the two-measurement path; both paths
            // begin with m_nMeasTime1.
            const auto startMeasurement = [&] {
                e.ResetResults();
                e.m_nState = s.m_nMeasTime2 > 0 ? ST_MEASUREMENT1 : ST_MEASUREMENT;
                e.m_nCountdown = HarvelSamples(s.m_nMeasTime1);
            };
            if (!c->m_bOhneNIKarte.load()) {
                CNIdeviceControlInput& input = c->StartInput();
                // Asked before the countdown, so a start found in the very block where the wait
                // runs out still counts.
                if (input.detected()) {
                    DebugTrace("Harvel: START vom FA erkannt. Pulse länge %i ms\n",
                               input.m_nPulseLength.load());
                    startMeasurement();
                    DebugTrace("Harvel: Countdown messzeit to %i samples\n", TraceInt(e.m_nCountdown));
                } else if (e.m_nCountdown <= 0) {
                    DebugTrace("Harvel: START vom FA timeout\n");
                    e.PostTimeout(st);
                    e.m_nState = ST_RESET;
                }
            } else if (e.m_nCountdown <= 0) {
                DebugTrace("Harvel: START vom FA erkannt (simuliert da ohne HW)\n");
                startMeasurement();
            }
        }
        if (e.m_nState == ST_MEASUREMENT) {
            SetLines(station, 0, 0);
            e.Accumulate();
            if (e.m_nCountdown <= 0) {
                DebugTrace("Harvel: Signalanalyse beendet\n");
                e.m_nState = ST_PULSE1;
                // PULSE1 sets the result level in this same block, and the pulse rises only when
                // the setup time has run out; 10 ms at 48 kHz are 480 samples.
                e.m_nCountdown = HarvelSamples(s.m_nSetupTime);
            }
        }
        if (e.m_nState == ST_MEASUREMENT1) {
            SetLines(station, 0, 0);
            e.Accumulate();
            if (e.m_nCountdown <= 0) {
                DebugTrace("Harvel: Signalanalyse Messung 1 beendet\n");
                e.m_nState = ST_MEAS1_READY;
                e.m_nCountdown = 0;
            }
        }
        if (e.m_nState == ST_MEAS1_READY) {
            SetLines(station, 0, 0);
            e.Accumulate();
            if (e.m_nCountdown <= 0) {
                e.Judge(st);
                // Kept aside, since Judge runs again after measurement 2; one bad measurement of
                // the two is enough for a bad device.
                e.m_bDefect1 = e.m_bDefect;
                DebugTrace("Harvel: Signalanalyse Messung 1 Ready\n");
                e.m_nState = ST_PAUSE;
                e.m_nCountdown = HarvelSamples(s.m_nPause);
            }
        }
        if (e.m_nState == ST_PAUSE) {
            SetLines(station, 0, 0);
            e.Accumulate();
            if (e.m_nCountdown <= 0) {
                DebugTrace("Harvel: Signalanalyse Pause nach Messung 1 beendet\n");
                e.m_nState = ST_MEASUREMENT2;
                // Measurement 2 starts with a fresh percentile. With a pause of 0 ms this is
                // reached in the block that ended measurement 1.
                e.m_percentile.Reset();
                e.m_nCountdown = HarvelSamples(s.m_nMeasTime2);
            }
        }
        if (e.m_nState == ST_MEASUREMENT2) {
            SetLines(station, 0, 0);
            e.Accumulate();
            if (e.m_nCountdown <= 0) {
                DebugTrace("Harvel: Signalanalyse Messung 2 beendet\n");
                e.m_nState = ST_MEAS2_READY;
                // With zero the result level and the rising pulse follow in this same block, level
                // first; m_nSetupTime is used on the single-measurement path only.
                e.m_nCountdown = 0;
            }
        }
        if (e.m_nState == ST_PULSE1 || e.m_nState == ST_MEAS2_READY) {
            station.m_Messung.m_nLevel = 0;
            if (st == 0 && c->m_debugReader.isOpen())
                c->m_debugReader.close();
            if (c->m_bWaveLogger.load() && station.m_wavWriter.isOpen())
                station.m_wavWriter.close();
            // PULSE1 can last many blocks, so the result state lets the verdict fall once, going
            // from OPEN over DECIDED to REPORTED.
            if (e.m_nResultState == CHarvelDSPevaluation::RESULT_OPEN) {
                e.Judge(st);
                if (e.m_nState == ST_MEAS2_READY)
                    e.m_bDefect = e.m_bDefect || e.m_bDefect1;
                if (c->m_bImmerSchlecht.load()) {
                    e.m_bDefect = 1;
                    e.m_bOK = 0;
                }
                // Comes second, so with both overrides set the device is good; m_bOK is then
                // derived from m_bDefect alone.
                if (c->m_bImmerGut.load()) {
                    e.m_bOK = 1;
                    e.m_bDefect = 0;
                }
                e.m_bOK = !e.m_bDefect;
                const int good = e.m_bOK ? 1 : 0;
                station.m_Resultat.m_nLevel = c->m_bAusgangInvertiert.load() ? 1 - good : good;
                e.m_nResultState = CHarvelDSPevaluation::RESULT_DECIDED;
            }
            if (e.m_nCountdown <= 0) {
                DebugTrace("Harvel: Steigende Flanke für Impuls\n");
                station.m_Messung.m_nLevel = 1;
                e.m_nState = ST_PULSE2;
                e.m_nCountdown = HarvelSamples(s.m_nHoldTime);
            }
        }
        if (e.m_nState == ST_PULSE2) {
            station.m_Messung.m_nLevel = 1;
            if (e.m_nCountdown <= 0) {
                DebugTrace("Harvel: Pulsende\n");
                SetLines(station, 1, 0);
                e.m_nState = ST_RESET;
            }
        }

        // Stands after the states, so the report carries the overrides. REPORTED keeps the
        // remaining blocks of the pulse from posting it again.
        if (e.m_nResultState == CHarvelDSPevaluation::RESULT_DECIDED) {
            e.m_nResultState = CHarvelDSPevaluation::RESULT_REPORTED;
            e.PostResult(st);
            DebugTrace(e.m_bOK ? "Harvel: GOOD Device\n" : "Harvel: BAD Device\n");
        }
        // Runs at its own interval in any state, and last, so m_nState shows where this block
        // ended. The values are stored before the message that announces them.
        if (e.m_nDisplayCountdown <= 0) {
            station.m_dLastLevel = e.m_dBlockLevel;
            station.m_dLastPercentile = e.m_fPercentileResult;
            station.m_nState = e.m_nState;
            e.m_nDisplayCountdown = HarvelSamples(e.m_nDisplayInterval);
            e.PostToWindow(CHarvelDSPevaluation::CMD_DISPLAY);
        }
    }
}

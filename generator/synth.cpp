#include "generator/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/debug_printf.h"
#include "common/random_numbers.h"
#include "common/saturating_cast.h"
#include "dsp/mersenne_twister.h"
#include "generator/sig_gen_commands.h"
#include "generator/ziggurat.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"

namespace {

// Single-precision values of 2 pi and pi in phase and step computations, the double pi in the
// coefficients and phase of the band-limited pulse wave.
constexpr double kTwoPiF = 6.2831854820251465;
constexpr double kPiF = 3.1415927410125732;
constexpr double kPi = 3.141592653589793;

// Level factors of the attenuators, in the order of the record's fields.
const double kAttenuatorFactors[CSigGen_settings::kAttenuators] = {
    0.89125093813374556,    0.79432823472428150, 0.70794578438414, 0.56234132519035, 0.31622776601684, 0.1,
    0.01 * 0.31622776601684};

// Process-wide quarter-wave sine table of the soft clipper, built on first use.
const int32_t* SoftClipTable() {
    static const std::vector<int32_t> table = [] {
        std::vector<int32_t> t(32768);
        for (int j = 0; j < 32768; ++j)
            t[static_cast<size_t>(j)] =
                static_cast<int32_t>(32735232.0 * std::sin(j * 1.5707963705062866 / 32768));
        return t;
    }();
    return table.data();
}

// About 0.999 sin(u) up to pi/2, flat beyond.
double SoftClip(double u, const int32_t* t) {
    const double sign = u < 0.0 ? -1.0 : 1.0;
    const double b = std::fabs(u) * 0.6366197546520227 * 32768.0;
    if (!(b < 32767.0))
        return sign * 0.9999;
    const int i = static_cast<int>(b);
    return sign * (t[i] + (t[i + 1] - t[i]) * (b - i)) / 32768000.0;
}

double BurstUnitSeconds(int unit, double fs) {
    switch (unit) {
    case 0:
        return 1.0 / fs;
    case 1:
        return 0.001;
    case 3:
        return 60.0;
    case 4:
        return 3600.0;
    case 5:
        return 86400.0;
    default:
        return 1.0;
    }
}

// a + b within the sample range; b may lie far beyond it.
int32_t AddSaturated(int32_t a, int64_t b) {
    b = std::min<int64_t>(int64_t(1) << 33, std::max<int64_t>(-(int64_t(1) << 33), b));
    const int64_t s = a + b;
    return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, s)));
}

void ShowMessage(const CString& text) {
    if (!text.IsEmpty())
        AfxMessageBox(text.GetString(), MB_OK);
}

} // namespace

CSynth::CSynth() : m_chirp(8, 0.0, 0.5), m_sweepTable(8, 0.0, 0.5) {
    m_delayLine.assign(kDelayLength, 0);
    ZigguratSeed(static_cast<uint32_t>(std::time(nullptr)));
}

CSynth::~CSynth() {
    m_wave.close();
}

// ---------------------------------------------------------------------------------------------------
// Settings

void CSynth::Init() {
    std::lock_guard<std::mutex> guard(m_lock);
    initLocked();
}

void CSynth::initLocked() {
    m_settings.SetDefaults();
    std::fill(m_delayLine.begin(), m_delayLine.end(), 0);
    m_delayPos = 0;
    m_nChannels = 2;
    m_b32bit = 0;
    m_nValidBits = 16;
    m_sliderZoom = 0;
    m_r = 0.0;
    m_s = 1.0;
    m_stepCos = std::cos(kTwoPiF * 1000.0 / 44100.0);
    m_stepSin = std::sin(kTwoPiF * 1000.0 / 44100.0);
    m_triIncrement = 1.0;
    m_triValue = 0.0;
    m_gain1 = 1.0;
    m_gain2 = 1.0;
    m_burstRemaining = 0;
    m_burstPhase = 1;
    m_burstOnSamples = 0;
    m_burstOffSamples = 0;
    m_burstLastOn = -1.0;
    m_burstLastOff = -1.0;
    m_phaseAM = 0.0;
    m_phaseFM = 0.0;
    std::fill(std::begin(m_pink), std::end(m_pink), 0.0f);
    m_fadeCounter = 0;
    m_fadeFactor = 1.0;
    m_fadeGain = 1.0;
    m_rampCounter = 0;
    m_rampFactor = 1.0;
    m_rampGain = 1.0;
    m_statWindow = 8192;
    resetStatisticsLocked();
    m_mlsIndex = 0;
    m_chirpIndex = 0;
    m_segment = 0;
    m_segmentCount = 0;
    m_sweepCounter = 0;
    if (m_block.empty()) {
        m_block.assign(kBlockFrames, 0);
        m_work32.assign(kBlockFrames, 0);
        m_block16.assign(kBlockFrames, 0);
        m_work.assign(kBlockFrames, 0.0f);
        m_copy.assign(kBlockFrames, 0);
    }
    if (!m_mls) {
        m_mls.reset(new CMLSSequence);
        m_mls->GenerateSequence(1023, 16, 1);
        m_mlsLength = 1023;
    }
    m_ready = 1;
}

void CSynth::SetSettings(const CSigGen_settings& s) {
    std::lock_guard<std::mutex> guard(m_lock);
    setSettingsLocked(s);
}

void CSynth::setSettingsLocked(const CSigGen_settings& s) {
    m_settings.CopyFrom(s);
    m_sliderZoom = s.m_sliderZoom;
    m_b32bit = s.m_highResolution;
    m_nValidBits = s.m_bitsPerSample;
    // Another file is opened anew by ApplySettings.
    if (m_wave.isOpen() && m_wave.m_info.m_fileName != s.m_wavefileName)
        m_wave.close();
    m_wave.m_fadeInTime = s.m_wavefileFadeIn;
    m_wave.m_fadeOutTime = s.m_wavefileFadeOut;
    m_filter.setParams(s.m_filter);
    m_filter.m_designedRate = -1.0;
}

void CSynth::GetSettings(CSigGen_settings& s) {
    std::lock_guard<std::mutex> guard(m_lock);
    s.CopyFrom(m_settings);
    s.m_sliderZoom = m_sliderZoom;
    s.m_highResolution = m_b32bit;
    s.m_bitsPerSample = m_nValidBits;
}

void CSynth::SetChannels(int channels) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nChannels = channels == 1 ? 1 : 2;
}

double CSynth::levelLocked() const {
    const CSigGen_settings& s = m_settings;
    double level = s.m_mute * std::pow(10.0, s.m_calibration / 20.0) * s.m_volume;
    for (int i = 0; i < CSigGen_settings::kAttenuators; ++i)
        if (s.m_attenuators[i])
            level *= kAttenuatorFactors[i];
    return level;
}

bool CSynth::IsSounding() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_settings.m_mute != 0;
}

double CSynth::GetLevel() {
    std::lock_guard<std::mutex> guard(m_lock);
    return levelLocked();
}

void CSynth::setLevelLocked(double volume) {
    m_settings.SetLevel(volume);
    applyBalanceLocked();
}

void CSynth::SetLevel(double volume) {
    std::lock_guard<std::mutex> guard(m_lock);
    setLevelLocked(volume);
}

void CSynth::applyBalanceLocked() {
    double b = m_settings.m_balance;
    if (std::fabs(b) < 0.05) {
        m_settings.m_balance = 0.0;
        b = 0.0;
    }
    if (b > 0.0) {
        m_gain1 = 1.0 - b;
        m_gain2 = 1.0;
    } else {
        m_gain1 = 1.0;
        m_gain2 = 1.0 + b;
    }
    if (m_settings.m_invertPhase == 1)
        m_gain2 = -m_gain2;
}

void CSynth::ApplyBalance() {
    std::lock_guard<std::mutex> guard(m_lock);
    applyBalanceLocked();
}

void CSynth::ApplySettings() {
    CString message;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        message = applySettingsLocked(&lock);
    }
    ShowMessage(message);
}

CString CSynth::applySettingsLocked(std::unique_lock<std::mutex>* lock) {
    CSigGen_settings& s = m_settings;
    CString message;
    applyBalanceLocked();
    const double fs = s.m_samplerate;

    if (s.m_mode != 1024) {
        m_wave.close();
    } else if (!m_wave.isOpen()) {
        m_wave.m_fadeInTime = s.m_wavefileFadeIn;
        m_wave.m_fadeOutTime = s.m_wavefileFadeOut;
        m_wave.open(s.m_wavefileName);
        if (!m_wave.isOpen()) {
            message.Format("Failed to open %s file.", s.m_wavefileName.GetString());
            m_wave.close();
            s.m_mode = 0;
        }
    }

    // The sine's state stays, so a new frequency joins on without a jump.
    const double f = s.m_mode == 5 ? s.m_sweepStart : s.m_frequency;
    m_stepCos = std::cos(kTwoPiF * f / fs);
    m_stepSin = std::sin(kTwoPiF * f / fs);
    m_sweepCos = m_stepCos;
    m_sweepSin = m_stepSin;
    m_pulseThreshold = std::sin(kPiF / 2.0 - kPiF * s.m_pulseWidth);

    if (s.m_mode == 5) {
        m_r = 0.0;
        m_s = 1.0;
        m_sweepN = s.m_chirpEnable == 1 ? s.m_chirpSize : SaturateInt64(fs * s.m_sweepTime);
        m_sweepCounter = 0;
        m_segment = 0;
        m_segmentCount = 0;
        const double a = kTwoPiF * (s.m_sweepStop - s.m_sweepStart) / fs / static_cast<double>(m_sweepN);
        m_sweepRotCos = std::cos(a);
        m_sweepRotSin = std::sin(a);
        m_sweepStartCos = m_sweepCos;
        m_sweepStartSin = m_sweepSin;
        if (s.m_sweepType == 1)
            buildSweepTables(fs);
        else
            m_segments = 0;
    }

    m_triSlope = 4.0 * s.m_frequency / fs;
    m_triIncrement = 1.0;
    m_triValue = 0.0;
    m_mlsIndex = 0;
    m_chirpIndex = 0;

    // A change of a unit alone does not recompute the burst.
    if (s.m_burstOnTime != m_burstLastOn || s.m_burstOffTime != m_burstLastOff) {
        m_burstLastOn = s.m_burstOnTime;
        m_burstLastOff = s.m_burstOffTime;
        m_burstOnSamples = SaturateInt64(fs * BurstUnitSeconds(s.m_burstUnitsOn, fs) * s.m_burstOnTime);
        m_burstOffSamples = SaturateInt64(fs * BurstUnitSeconds(s.m_burstUnitsOff, fs) * s.m_burstOffTime);
        m_burstRemaining = m_burstOnSamples;
        m_burstPhase = 0;
    }

    m_pulseFrequency = s.m_frequency;
    m_pulseSampleRate = fs;
    m_pulseDuty = s.m_pulseWidth;
    const int64_t half = SaturateInt64(fs / (2.0 * s.m_frequency));
    m_pulseK = half >= kMaxPulseHarmonics ? kMaxPulseHarmonics + 1
                                          : static_cast<int>(std::max<int64_t>(half + 1, 0));
    m_pulseCoeffs[0] = m_pulseDuty - 0.5;
    for (int k = 1; k < m_pulseK; ++k)
        m_pulseCoeffs[k] = 2.0 * std::sin(k * m_pulseDuty * kPi) / (k * kPi);

    if (s.m_MLS_length != m_mlsLength) {
        // A block in progress finishes with the old sequence; blocks asked for meanwhile stay untouched.
        m_ready = 0;
        if (lock) {
            lock->unlock();
            Sleep(100);
            lock->lock();
        }
        m_mls.reset(new CMLSSequence);
        m_mls->GenerateSequence(s.m_MLS_length, 16, 1);
        m_mlsIndex = 0;
        m_mlsLength = s.m_MLS_length;
        m_ready = 1;
    }

    if (s.m_chirpEnable == 1)
        buildChirpTables(fs);
    m_noiseFilterOn = s.m_mode == 8198 || s.m_mode == 16387;
    return message;
}

void CSynth::buildChirpTables(double fs) {
    const CSigGen_settings& s = m_settings;
    const int32_t size = s.m_chirpSize;
    // A refused size leaves the tables as they are; the chirp then stays silent.
    if (!IsChirpSizeBuildable(size)) {
        if (size > 0 && size != m_refusedChirpSize)
            DebugTrace("Chirp size %d refused: its tables need %lld MB, more than the limit of %lld MB\n",
                       size, 16LL * size >> 20, kChirpMemoryLimit >> 20);
        m_refusedChirpSize = size;
        return;
    }
    if (!m_chirp.setup(size, s.m_sweepStart / fs, s.m_sweepStop / fs) ||
        !m_sweepTable.setup(size, s.m_sweepStart / fs, s.m_sweepStop / fs)) {
        if (size != m_refusedChirpSize)
            DebugTrace("Chirp size %d refused: the memory for its tables cannot be had\n", size);
        m_refusedChirpSize = size;
        return;
    }
    m_refusedChirpSize = 0;
}

void CSynth::buildSweepTables(double fs) {
    const CSigGen_settings& s = m_settings;
    const int64_t n = m_sweepN;
    if (n < 1) {
        m_segments = 0;
        return;
    }
    const int segments = static_cast<int>(std::min<int64_t>(n, kSweepSegments));
    const int64_t m = n / segments;
    const double r = std::pow(s.m_sweepStop / s.m_sweepStart, 1.0 / static_cast<double>(n));
    m_segRotCos.resize(static_cast<size_t>(segments));
    m_segRotSin.resize(static_cast<size_t>(segments));
    m_segStepCos.resize(static_cast<size_t>(segments));
    m_segStepSin.resize(static_cast<size_t>(segments));
    for (int u = 0; u < segments; ++u) {
        const double fu = s.m_sweepStart * std::pow(r, static_cast<double>(u * m));
        const double fnext = s.m_sweepStart * std::pow(r, static_cast<double>((u + 1) * m));
        const double rot = kTwoPiF * (fnext - fu) / fs / static_cast<double>(m);
        const size_t i = static_cast<size_t>(u);
        m_segRotCos[i] = std::cos(rot);
        m_segRotSin[i] = std::sin(rot);
        m_segStepCos[i] = std::cos(kTwoPiF * fu / fs);
        m_segStepSin[i] = std::sin(kTwoPiF * fu / fs);
    }
    m_segments = segments;
    m_segmentM = m;
}

// ---------------------------------------------------------------------------------------------------
// Fades and level ramp

void CSynth::Fade(double seconds) {
    std::lock_guard<std::mutex> guard(m_lock);
    const bool fadeIn = seconds >= 0.0;
    if (fadeIn)
        m_settings.m_mute = 1;
    if (m_fadeCounter == 0)
        m_fadeGain = 1.0;
    else if ((m_fadeCounter > 0) != fadeIn)
        m_fadeGain = 1.0 - m_fadeGain;
    m_fadeCounter = SaturateInt64(seconds * m_settings.m_samplerate);
    m_fadeFactor = m_fadeCounter != 0
                       ? std::pow(10.0, -50.0 / std::fabs(static_cast<double>(m_fadeCounter)) / 20.0)
                       : 1.0;
}

void CSynth::RampLevel(double volume, double seconds) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_rampTarget = volume;
    if (m_settings.m_mute == 0) {
        m_rampCounter = 0;
        return;
    }
    const int64_t n = SaturateInt64(seconds * m_settings.m_samplerate);
    if (n < 1)
        return;
    if (m_rampCounter == 0)
        m_rampGain = 1.0;
    m_rampCounter = n;
    m_rampFactor = std::pow(volume / (m_settings.m_volume * m_rampGain), 1.0 / static_cast<double>(n));
}

void CSynth::fadeAndRamp(int32_t* out, int n) {
    if (m_fadeCounter > 0) {
        for (int i = 0; i < n; ++i) {
            const double gain = m_fadeGain;
            --m_fadeCounter;
            m_fadeGain *= m_fadeFactor;
            if (m_fadeCounter == 0)
                break; // the fade ends here; the rest passes unchanged
            out[i] = SaturateInt32(out[i] * (1.0 - gain));
        }
    } else if (m_fadeCounter < 0) {
        for (int i = 0; i < n; ++i) {
            const double gain = m_fadeGain;
            m_fadeGain *= m_fadeFactor;
            ++m_fadeCounter;
            if (m_fadeCounter < 0) {
                out[i] = SaturateInt32(out[i] * gain);
            } else {
                m_settings.m_mute = 0;
                std::fill(out + i, out + n, 0);
                break;
            }
        }
    }
    if (m_rampCounter > 0) {
        for (int i = 0; i < n; ++i) {
            out[i] = SaturateInt32(out[i] * m_rampGain);
            if (m_rampCounter > 0) {
                --m_rampCounter;
                m_rampGain *= m_rampFactor;
            }
        }
        if (m_rampCounter == 0)
            setLevelLocked(m_rampTarget);
    }
}

// ---------------------------------------------------------------------------------------------------
// Waveforms

int CSynth::Generator32(int32_t* samples, int count) {
    if (!samples || count <= 0)
        return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    generate32Locked(samples, count);
    return count;
}

void CSynth::generate32Locked(int32_t* samples, int count) {
    CSigGen_settings& s = m_settings;
    if (s.m_mode == 5 && s.m_chirpEnable == 1 && IsChirpSizeBuildable(s.m_chirpSize) &&
        s.m_chirpSize != m_refusedChirpSize) {
        const int have = s.m_chirpMode == 1 ? m_chirp.m_nLength : m_sweepTable.m_nLength;
        if (have < s.m_chirpSize)
            ShowMessage(applySettingsLocked(nullptr));
    }
    const double fs = kFullScale32;
    m_fullScale = fs;
    const double length = std::sqrt(m_r * m_r + m_s * m_s);
    if (length > 0.0 && std::isfinite(length)) {
        m_r /= length;
        m_s /= length;
    } else {
        m_r = 0.0;
        m_s = 1.0;
    }

    for (int done = 0; done < count;) {
        // Taken per piece: a fade-out or a ramp may have changed the level in the piece before.
        const double level = levelLocked();
        const double g0 = (s.m_FMmode == 1 || s.m_AMmode == 1) ? fs : level * fs;
        int n = count - done;
        double g = g0;
        if (s.m_burstEnable == 1) {
            if (m_burstRemaining < 1) {
                // An empty phase is passed over; with both empty the level stays as it is.
                for (int flips = 0; flips < 2 && m_burstRemaining < 1; ++flips) {
                    if (m_burstPhase == 1) {
                        m_burstRemaining = m_burstOffSamples;
                    } else {
                        m_burstRemaining = m_burstOnSamples;
                        if (s.m_burstStartZeroPhase == 1) {
                            m_r = 0.0;
                            m_s = 1.0;
                        }
                    }
                    m_burstPhase = m_burstPhase == 1 ? 0 : 1;
                }
                if (m_burstRemaining < 1)
                    m_burstRemaining = n;
            }
            n = static_cast<int>(std::min<int64_t>(m_burstRemaining, n));
            g = g0 * (m_burstPhase == 1 ? s.m_burstLevelOn : s.m_burstLevelOff);
            m_burstRemaining -= n;
        }
        const double o = s.m_burstInputOffset;
        int32_t* out = samples + done;
        if (s.m_burstEnable == 1 && s.m_burstAMenable == 0)
            std::fill(out, out + n, SaturateInt32(g));
        else
            waveform(out, n, g, o);

        if (s.m_FMmode != 1) {
            const int64_t dc = SaturateInt64(s.m_DCoffset * fs);
            if (dc != 0)
                for (int i = 0; i < n; ++i)
                    out[i] = AddSaturated(out[i], dc);
        }
        if (s.m_AMmode == 1) {
            const double a = level * fs;
            const double m = s.m_AMmodulationIndex / fs;
            const double step = kTwoPiF * s.m_AMcarrierFrequency / s.m_samplerate;
            for (int i = 0; i < n; ++i)
                out[i] = SaturateInt32(std::cos(m_phaseAM + step * i) * 0.5 * a * (m * out[i] + 1.0));
            m_phaseAM += step * n;
            m_phaseAM -= kTwoPiF * std::floor(m_phaseAM / kTwoPiF);
            if (!std::isfinite(m_phaseAM))
                m_phaseAM = 0.0;
        }
        if (s.m_FMmode == 1) {
            const double a = level * fs;
            const double c = s.m_DCoffset * fs;
            const double k = kTwoPiF * s.m_FMshift / s.m_samplerate / fs;
            for (int i = 0; i < n; ++i) {
                m_phaseFM += (out[i] + c) * k;
                out[i] = SaturateInt32(a * std::cos(m_phaseFM));
            }
            m_phaseFM -= kTwoPiF * std::trunc(m_phaseFM / kTwoPiF);
            if (!std::isfinite(m_phaseFM))
                m_phaseFM = 0.0;
        }
        fadeAndRamp(out, n);
        done += n;
    }
}

void CSynth::waveform(int32_t* out, int n, double g, double o) {
    const CSigGen_settings& s = m_settings;
    switch (s.m_mode & 0x1FFF) {
    case 0:
        for (int i = 0; i < n; ++i) {
            const double r = m_r * m_stepCos - m_s * m_stepSin;
            m_s = m_r * m_stepSin + m_s * m_stepCos;
            m_r = r;
            out[i] = SaturateInt32(g * (r + o));
        }
        return;
    case 100: {
        const int32_t high = SaturateInt32(g * m_headroom * (o + 1.0));
        const int32_t low = SaturateInt32(g * m_headroom * (o - 1.0));
        for (int i = 0; i < n; ++i) {
            const double r = m_r * m_stepCos - m_s * m_stepSin;
            m_s = m_r * m_stepSin + m_s * m_stepCos;
            m_r = r;
            out[i] = r > m_pulseThreshold ? high : low;
        }
        return;
    }
    case 1: {
        // The Fourier series summed by Clenshaw's recurrence on cos(theta): one cosine per sample.
        const double cycles = m_pulseFrequency / m_pulseSampleRate;
        const double gain = g * m_headroom;
        for (int i = 0; i < n; ++i) {
            double t = static_cast<double>(m_pulseCounter) * cycles;
            t -= std::floor(t);
            const double x = std::cos(2.0 * kPi * t);
            double b1 = 0.0, b2 = 0.0;
            for (int k = m_pulseK - 1; k >= 1; --k) {
                const double b0 = m_pulseCoeffs[k] + 2.0 * x * b1 - b2;
                b2 = b1;
                b1 = b0;
            }
            const double sum = m_pulseCoeffs[0] + x * b1 - b2;
            out[i] = SaturateInt32(gain * (sum + o));
            ++m_pulseCounter;
        }
        return;
    }
    case 2: {
        const double d = s.m_pulseWidth;
        const double fall = m_triSlope * 0.5 / d;
        const double rise = m_triSlope * 0.5 / (1.0 - d);
        for (int i = 0; i < n; ++i) {
            m_triValue += m_triIncrement;
            if (m_triValue >= 1.0) {
                m_triIncrement = -fall;
                m_triValue = 1.0 - (m_triValue - 1.0) * fall / rise;
            } else if (m_triValue <= -1.0) {
                m_triIncrement = rise;
                m_triValue = -1.0 + (-1.0 - m_triValue) * rise / fall;
                if (m_triValue <= -1.0)
                    m_triValue = -1.0;
            }
            out[i] = SaturateInt32(g * (m_triValue + o));
        }
        return;
    }
    case 3:
        for (int i = 0; i < n; ++i)
            out[i] = SaturateInt32(g * (2.0 * MTRandomReal1() - 1.0 + o));
        return;
    case 4: {
        const int length = m_mls ? m_mls->m_nLength : 0;
        if (!m_mls || !m_mls->m_pSamples || length <= 0)
            break;
        const double scale = g * m_headroom / 32768.0;
        const int16_t* seq = m_mls->m_pSamples;
        for (int i = 0; i < n; ++i) {
            if (m_mlsIndex >= length || m_mlsIndex < 0)
                m_mlsIndex = 0;
            out[i] = SaturateInt32(seq[m_mlsIndex] * scale);
            ++m_mlsIndex;
        }
        return;
    }
    case 5: {
        if (s.m_chirpEnable != 1) {
            sweep(out, n, g);
            return;
        }
        const int32_t size = s.m_chirpSize;
        const bool flat = s.m_chirpMode == 1;
        const int have = flat ? m_chirp.m_nLength : m_sweepTable.m_nLength;
        if (!IsChirpSizeBuildable(size) || have < size)
            break;
        const float* table = flat ? m_chirp.samples() : m_sweepTable.samples();
        for (int i = 0; i < n; ++i) {
            if (m_chirpIndex >= size || m_chirpIndex < 0)
                m_chirpIndex = 0;
            out[i] = SaturateInt32(g * table[m_chirpIndex]);
            ++m_chirpIndex;
        }
        return;
    }
    case 6: {
        const double gain = g * m_pinkScale;
        float* b = m_pink;
        for (int i = 0; i < n; ++i) {
            const float w = static_cast<float>(Rand15() / 32767.0 - 0.5);
            b[0] = 0.99886f * b[0] + 0.0555179f * w;
            b[1] = 0.99332f * b[1] + 0.0750759f * w;
            b[2] = 0.96900f * b[2] + 0.1538520f * w;
            b[3] = 0.86650f * b[3] + 0.3104856f * w;
            b[4] = 0.55000f * b[4] + 0.5329522f * w;
            b[5] = -0.7616f * b[5] - 0.0168980f * w;
            const float p = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * w;
            b[6] = 0.115926f * w;
            out[i] = SaturateInt32(gain * (p + o));
        }
        return;
    }
    case 7:
        for (int i = 0; i < n; ++i) {
            float a;
            do
                a = ZigguratNormal(0.0f, 0.2f);
            while (std::fabs(a) > 1.0f);
            out[i] = SaturateInt32(g * (a + o));
        }
        return;
    default:
        break;
    }
    // A mode without a waveform, or a sequence or table that could not be built: silence.
    std::fill(out, out + n, 0);
}

void CSynth::sweep(int32_t* out, int n, double g) {
    const bool logarithmic = m_settings.m_sweepType == 1 && m_segments > 0;
    for (int i = 0; i < n; ++i) {
        double rc = m_sweepRotCos, rs = m_sweepRotSin;
        if (logarithmic) {
            // Samples beyond the last whole segment stay in the last one.
            if (m_segmentCount >= m_segmentM && m_segment < m_segments - 1) {
                ++m_segment;
                m_segmentCount = 0;
                m_sweepCos = m_segStepCos[static_cast<size_t>(m_segment)];
                m_sweepSin = m_segStepSin[static_cast<size_t>(m_segment)];
            }
            rc = m_segRotCos[static_cast<size_t>(m_segment)];
            rs = m_segRotSin[static_cast<size_t>(m_segment)];
        }
        const double r = m_r * m_sweepCos - m_s * m_sweepSin;
        m_s = m_r * m_sweepSin + m_s * m_sweepCos;
        m_r = r;
        out[i] = SaturateInt32(g * r);
        const double c = m_sweepCos * rc - m_sweepSin * rs;
        m_sweepSin = m_sweepCos * rs + m_sweepSin * rc;
        m_sweepCos = c;
        ++m_sweepCounter;
        ++m_segmentCount;
        if (m_sweepCounter >= m_sweepN) {
            m_sweepCos = m_sweepStartCos;
            m_sweepSin = m_sweepStartSin;
            m_sweepCounter = 0;
            m_segment = 0;
            m_segmentCount = 0;
            m_r = 0.0;
            m_s = 1.0;
        }
    }
}

int CSynth::Generator16(int16_t* samples, int count) {
    if (count > kMaxGenerator16) {
        AfxMessageBox("internal error #57", MB_OK);
        return 0;
    }
    if (!samples || count <= 0)
        return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    generate16Locked(samples, count);
    return count;
}

void CSynth::generate16Locked(int16_t* samples, int count) {
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, kBlockFrames);
        generate32Locked(m_work32.data(), n);
        // The upper half: full scale gives 32764.
        for (int i = 0; i < n; ++i)
            samples[done + i] = static_cast<int16_t>(m_work32[static_cast<size_t>(i)] >> 16);
        done += n;
    }
    m_fullScale = 32767.0;
}

// ---------------------------------------------------------------------------------------------------
// Processing and output

void CSynth::ProcessBlock(float* samples, int count) {
    if (!samples || count <= 0)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    processLocked(samples, count);
}

void CSynth::processLocked(float* x, int n) {
    const CSigGen_settings& s = m_settings;
    const double fs = s.m_samplerate;
    m_filter.m_sampleRate = fs;
    m_riaa.m_sampleRate = fs;
    m_noiseFilter.m_sampleRate = fs;
    if (m_noiseFilterOn)
        m_noiseFilter.process(x, n);
    if (s.m_filter.m_enable == 1)
        m_filter.process(x, n);
    if (m_RIAAenable)
        m_riaa.process(x, n);
    if (fs != m_vstRate) {
        m_vst.m_sampleRate = fs;
        m_vst.m_blockSize = kBlockFrames;
        m_vst.resumeAll();
        m_vstRate = fs;
    }
    if (m_vst.anyEnabled())
        m_vst.processAll(x, x, n, n, 1);
    if (s.m_distortionEnable == 1) {
        double drive = s.m_distortionParameter;
        if (s.m_mode == 3 || s.m_mode == 6)
            drive *= 10.0;
        const double a = levelLocked() * m_fullScale;
        const int32_t* table = SoftClipTable();
        const double scale = 0.999 * a / SoftClip(drive, table);
        for (int i = 0; i < n; ++i)
            x[i] = static_cast<float>(SoftClip(x[i] * drive / a, table) * scale);
    }
    updateStatisticsLocked(x, n);
}

void CSynth::ResetStatistics() {
    std::lock_guard<std::mutex> guard(m_lock);
    resetStatisticsLocked();
}

void CSynth::resetStatisticsLocked() {
    m_statCountdown = m_statWindow;
    m_statPeak = 0.0;
    m_statSum = 0.0;
    m_statMin = 1e99;
    m_statMax = -1e99;
    m_peakResult = 0.0;
    m_minResult = 1e-15;
    m_maxResult = 0.0;
    m_rmsResult = 0.0;
    m_crestResult = 0.0;
}

void CSynth::UpdateStatistics(const float* samples, int count) {
    if (!samples || count <= 0)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    updateStatisticsLocked(samples, count);
}

void CSynth::updateStatisticsLocked(const float* x, int n) {
    const double fs = m_fullScale;
    double blockPeak = -1.0;
    double blockSum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double v = x[i];
        m_statMax = std::max(m_statMax, v);
        m_statMin = std::min(m_statMin, v);
        if (m_statCountdown < 1) {
            m_statCountdown = m_statWindow;
            m_peakResult = m_statPeak / fs;
            m_minResult = m_statMin / fs;
            m_maxResult = m_statMax / fs;
            m_rmsResult = std::sqrt(m_statSum / m_statWindow) / fs;
            m_crestResult = m_rmsResult > 0.0 ? m_peakResult / m_rmsResult : 0.0;
            m_statPeak = 0.0;
            m_statSum = 0.0;
            m_statMin = 1e99;
            m_statMax = -1e99;
        }
        m_statPeak = std::max(m_statPeak, std::fabs(v));
        m_statSum += v * v;
        --m_statCountdown;
        blockPeak = std::max(blockPeak, std::fabs(v));
        blockSum += v * v;
    }
    m_blockPeak = blockPeak;
    m_blockRms = n > 0 ? std::sqrt(blockSum / n) : 0.0;
    m_blockCrest = m_blockRms > 0.0 ? m_blockPeak / m_blockRms : 0.0;
}

int CSynth::FillOutputBlock(void* buffer, int byteCount) {
    if (!buffer || byteCount <= 0)
        return byteCount;
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_ready)
        return byteCount;
    const int bytesPerSample = m_b32bit ? 4 : 2;
    const int frameBytes = m_nChannels * bytesPerSample;
    const int frames = byteCount / frameBytes;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, kBlockFrames);
        fillPieceLocked(out + static_cast<size_t>(done) * frameBytes, n, bytesPerSample);
        done += n;
    }
    return byteCount;
}

void CSynth::readWave(float* x, int n) {
    // The reader ends a read at the end of the file and starts the next one at its beginning.
    int got = 0;
    while (got < n) {
        const int k = m_wave.readChannel(x + got, n - got, 0);
        if (k <= 0)
            break;
        got += k;
    }
    std::fill(x + got, x + n, 0.0f);
}

void CSynth::fillPieceLocked(unsigned char* out, int n, int bytesPerSample) {
    const CSigGen_settings& s = m_settings;
    const bool wide = bytesPerSample == 4;
    int32_t* block = m_block.data();
    float* work = m_work.data();
    if (wide) {
        m_fullScale = 2147483647.0;
        if (s.m_mode == 1024) {
            readWave(work, n);
            const double g = levelLocked() * m_fullScale;
            for (int i = 0; i < n; ++i)
                block[i] = SaturateInt32(work[i] * g);
        } else {
            generate32Locked(block, n);
        }
    } else {
        m_fullScale = 32767.0;
        if (s.m_mode == 1024) {
            readWave(work, n);
            const double g = levelLocked() * 32767.0;
            for (int i = 0; i < n; ++i)
                block[i] = SaturateInt16(work[i] * g);
        } else {
            generate16Locked(m_block16.data(), n);
            for (int i = 0; i < n; ++i)
                block[i] = m_block16[static_cast<size_t>(i)];
        }
    }
    const bool ch1Only = s.m_DSP_CH1only == 1;
    int32_t* copy = m_copy.data();
    for (int i = 0; i < n; ++i) {
        if (ch1Only)
            copy[i] = block[i];
        work[i] = static_cast<float>(block[i]);
    }
    processLocked(work, n);
    for (int i = 0; i < n; ++i)
        block[i] = wide ? SaturateInt32(work[i]) : SaturateInt16(work[i]);

    uint32_t mask = 0xFFFFFFFFu;
    if (wide && m_nValidBits > 0 && m_nValidBits < 32)
        mask = ~((1u << (32 - m_nValidBits)) - 1u);
    const int32_t* delayed = ch1Only ? copy : block;
    const uint32_t delay = static_cast<uint32_t>(s.m_delay);
    const int channels = m_nChannels;
    for (int i = 0; i < n; ++i) {
        const uint32_t pos = static_cast<uint32_t>(m_delayPos);
        m_delayLine[(pos + delay) & kDelayMask] = delayed[i];
        const double y2 = m_gain2 * m_delayLine[pos & kDelayMask];
        m_delayPos = static_cast<int>((pos + 1u) & kDelayMask);
        const double y1 = m_gain1 * block[i];
        unsigned char* frame = out + static_cast<size_t>(i) * channels * bytesPerSample;
        if (wide) {
            const int32_t v[2] = {static_cast<int32_t>(static_cast<uint32_t>(SaturateInt32(y1)) & mask),
                                  static_cast<int32_t>(static_cast<uint32_t>(SaturateInt32(y2)) & mask)};
            std::memcpy(frame, v, static_cast<size_t>(channels) * 4);
        } else {
            const int16_t v[2] = {SaturateInt16(y1), SaturateInt16(y2)};
            std::memcpy(frame, v, static_cast<size_t>(channels) * 2);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Crest factor and commands

double CSynth::AdjustCrestFactor(double target) {
    if (!(target > 1.0))
        return -1.0;
    CSigGen_settings record;
    GetSettings(record);
    record.m_channels = 1;
    record.m_mute = 1;
    std::unique_ptr<CSynth> probe(new CSynth);
    probe->Init();
    probe->SetChannels(1);
    probe->SetSettings(record);
    {
        auto lock = probe->Lock();
        probe->m_statWindow = 8190;
        probe->m_settings.m_distortionEnable = 1;
        probe->m_settings.m_distortionParameter = 0.0001;
    }
    probe->ApplySettings();
    std::vector<unsigned char> block(static_cast<size_t>(8192) * (probe->m_b32bit ? 4 : 2));
    const auto measure = [&](double drive) {
        {
            auto lock = probe->Lock();
            probe->m_settings.m_distortionParameter = drive;
        }
        probe->ResetStatistics();
        probe->FillOutputBlock(block.data(), static_cast<int>(block.size()));
        auto lock = probe->Lock();
        return probe->m_crestResult;
    };
    const double own = measure(0.0001);
    if (target >= own)
        return -own; // clipping only lowers the crest factor
    double drive = 0.8;
    double q = 1.8999998;
    int direction = 0;
    for (int i = 0; i < 10; ++i) {
        const double c = measure(drive);
        if (std::fabs(c - target) < 0.03)
            break;
        if (target < c) {
            if (direction == -1)
                q = (q - 1.0) / 2.0 + 1.0;
            drive *= q;
            direction = 1;
        } else {
            if (direction == 1)
                q = (q - 1.0) / 2.0 + 1.0;
            drive /= q;
            direction = -1;
        }
    }
    return drive;
}

void CSynth::ApplyCommand(const CSigGen_settings& record) {
    if (FILE* f = std::fopen("SigGenSetting", "w")) {
        std::fprintf(f, "Flag=$%x %i\n", static_cast<unsigned>(record.m_flag), record.m_flag);
        std::fprintf(f, "Frequency=%e\n", record.m_frequency);
        std::fprintf(f, "Sample rate=%i\n", record.m_samplerate);
        std::fprintf(f, "Mode=%i\n", record.m_mode);
        std::fprintf(f, "Mute=%i\n", record.m_mute);
        std::fprintf(f, "Volume=%f\n", record.m_volume);
        std::fprintf(f, "MLS length=%i\n", record.m_MLS_length);
        std::fprintf(f, "m_wavefile_name=%s\n", record.m_wavefileName.GetString());
        std::fclose(f);
    }
    const int code = record.m_flag & SG_CMD_MASK;
    if (code > SG_CMD_SWEEP)
        return;
    CString message;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        CSigGen_settings& s = m_settings;
        const auto takeLevel = [&] {
            s.m_volume = record.m_volume;
            // The 1 dB and 2 dB steps stay as they are.
            for (int i = 2; i < CSigGen_settings::kAttenuators; ++i)
                s.m_attenuators[i] = record.m_attenuators[i];
        };
        switch (code) {
        case SG_CMD_SET_ALL:
            setSettingsLocked(record);
            break;
        case SG_CMD_FREQ_MODE_MUTE:
            s.m_frequency = record.m_frequency;
            s.m_mode = record.m_mode;
            s.m_mute = record.m_mute;
            break;
        case SG_CMD_MODE_MUTE_LEVEL:
            s.m_mode = record.m_mode;
            s.m_mute = record.m_mute;
            takeLevel();
            break;
        case SG_CMD_MODE_MLS:
            s.m_mode = record.m_mode;
            s.m_MLS_length = record.m_MLS_length;
            break;
        case SG_CMD_MUTE_LEVEL:
            s.m_mute = record.m_mute;
            takeLevel();
            break;
        case SG_CMD_FREQ:
            s.m_frequency = record.m_frequency;
            break;
        case SG_CMD_MODE:
            s.m_mode = record.m_mode;
            break;
        case SG_CMD_MUTE:
            s.m_mute = record.m_mute;
            break;
        case SG_CMD_SWEEP:
            s.m_mode = 5;
            s.m_chirpSize = record.m_chirpSize;
            s.m_sweepStart = record.m_sweepStart;
            s.m_sweepStop = record.m_sweepStop;
            s.m_chirpMode = 0;
            s.m_chirpEnable = 1;
            break;
        default:
            break;
        }
        message = applySettingsLocked(&lock);
    }
    ShowMessage(message);
}

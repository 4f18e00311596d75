#include "engine/tone_analyzer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/byte_order.h"
#include "dsp/fft.h"
#include "dsp/harmonics.h"
#include "dsp/iir_filter_settings.h"
#include "platform/system/clock.h"

namespace {

constexpr double kPitchFactor = 1.15;
constexpr double kPitchFactorBelow = 0.869565217391304415; // 1 / 1.15
constexpr int kRecordBytes = 4 + 4 * CToneAnalyzer::kRecordValues;
// The header fields: format word, point count, segment count, spectrum points, sample rate.
constexpr int kHeaderFields = 4 * 4 + 8;

void PutRecord(unsigned char* p, const CToneRecord& r) {
    PutLEInt32(p, CToneAnalyzer::kRecordValues);
    const float values[CToneAnalyzer::kRecordValues] = {r.pitch,       r.level, r.reserved[0],
                                                        r.reserved[1], r.time,  r.last};
    for (int i = 0; i < CToneAnalyzer::kRecordValues; ++i)
        PutLEFloat(p + 4 + 4 * i, values[i]);
}

// Reads the records of a section from data[*at]; false when a record claims more values than a record
// may hold or the data end first.
bool GetRecords(const unsigned char* data, size_t size, size_t* at, int count,
                std::vector<CToneRecord>& out) {
    for (int i = 0; i < count; ++i) {
        if (size - *at < 4)
            return false;
        const int32_t n = GetLEInt32(data + *at);
        *at += 4;
        if (n < 0 || n > CToneAnalyzer::kMaxRecordValues || size - *at < static_cast<size_t>(n) * 4)
            return false;
        float values[CToneAnalyzer::kRecordValues] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f};
        for (int j = 0; j < std::min<int>(n, CToneAnalyzer::kRecordValues); ++j)
            values[j] = GetLEFloat(data + *at + 4 * j);
        *at += static_cast<size_t>(n) * 4;
        CToneRecord& r = out[static_cast<size_t>(i)];
        r.pitch = values[0];
        r.level = values[1];
        r.reserved[0] = values[2];
        r.reserved[1] = values[3];
        r.time = values[4];
        r.last = values[5];
    }
    return true;
}

} // namespace

CToneAnalyzer::CToneAnalyzer()
    : m_Points(kPoints), m_Segments(kSegments), m_Filtered(kPoints), m_Correlation(kPoints) {
    Reset();
}

void CToneAnalyzer::Take(std::atomic<int>& word) {
    for (;;) {
        int expected = 0;
        if (word.compare_exchange_strong(expected, 2))
            return;
        Sleep(5);
    }
}

void CToneAnalyzer::Reset() {
    m_nCalibrationState = -1;
    m_nPointCount = 0;
    m_nSegmentCount = 0;
    m_nWriteIndex = 0;
    m_dElapsed = 0.0;
    m_dNoiseSum = 0.0;
    m_nNoiseBlocks = 0;
    std::fill(m_Points.begin(), m_Points.end(), CToneRecord());
}

void CToneAnalyzer::Clear() {
    Take(m_nBusy);
    if (m_nPointCount >= 3) {
        m_nPointCount = 2;
        m_nWriteIndex = 2;
        m_dElapsed = 0.0;
        m_nSegmentCount = 0;
        std::fill(m_Points.begin() + 2, m_Points.end(), CToneRecord());
    }
    m_nBusy = 0;
}

void CToneAnalyzer::Analyse(const float* spectrum, int D, double sampleRate, const float* time, int length) {
    int expected = 0;
    if (!m_nBusy.compare_exchange_strong(expected, 1))
        return;
    AnalyseBlock(spectrum, D, sampleRate, time, length);
    m_nBusy = 0;
}

void CToneAnalyzer::AddPoint(float pitch, float level, float time) {
    CToneRecord& r = m_Points[static_cast<size_t>(m_nWriteIndex)];
    r = CToneRecord();
    r.pitch = pitch;
    r.level = level;
    r.time = time;
    m_nWriteIndex = m_nWriteIndex + 1 >= kPoints ? 0 : m_nWriteIndex + 1;
    m_nPointCount = std::min(m_nPointCount + 1, kPoints);
}

void CToneAnalyzer::AnalyseBlock(const float* spectrum, int D, double sampleRate, const float* time,
                                 int length) {
    if (!m_bOn || !spectrum || !time || D < 1 || !(sampleRate > 0.0) || length < 1 || length > kPoints)
        return;
    m_dSampleRate = sampleRate;
    m_nSpectrumPoints = D;
    const double df = sampleRate / (2.0 * D);
    m_dBlockDuration = 1.0 / df;
    // The voice band within the spectrum's points.
    const int kLo = static_cast<int>(std::min<double>(std::max(0.0, std::floor(m_dMinPitch / df)), D));
    const int kHi = static_cast<int>(std::min<double>(std::max(0.0, std::ceil(m_dMaxPitch / df)), D));

    CIIRfilterSettings band;
    band.m_enable = 1;
    band.m_prototype = 1;
    band.m_order = 2;
    band.m_stopband = 0;
    band.m_frequencyLow = m_dMinPitch;
    band.m_frequencyHigh = std::min(m_dUpperFilterFrequency, 0.45 * sampleRate);
    m_PreFilter.setParams(band);
    m_PreFilter.m_sampleRate = sampleRate;
    m_PreFilter.reset();
    float* x = m_Filtered.data();
    std::copy(time, time + length, x);
    m_PreFilter.process(x, length);

    double level = 0.0;
    for (int k = kLo; k < kHi; ++k)
        level += spectrum[k];
    m_dElapsed += m_dBlockDuration;

    if (m_nCalibrationState == -1) {
        m_dNoiseSum += level;
        ++m_nNoiseBlocks;
        if (m_dElapsed > m_dCalibrationTime) {
            m_dNoiseSum = 10.0 * std::log10(m_dNoiseSum / m_nNoiseBlocks);
            m_nCalibrationState = 0;
            const float floorPower = static_cast<float>(std::pow(10.0, m_dNoiseSum / 10.0));
            AddPoint(40.0f, floorPower, static_cast<float>(m_dElapsed));
            AddPoint(2000.0f, floorPower, static_cast<float>(m_dElapsed));
        }
        return;
    }
    if (!(10.0 * std::log10(level) > m_dNoiseSum + m_dLevelMargin_dB))
        return;

    const int n = length;
    if (Log2Int(n) == 0)
        return;
    float* r = m_Correlation.data();
    AutocorrelationFFT(x, n, r);
    const int h = n / 2;
    const double z = r[h];
    if (!(z > 0.0))
        return;
    // Lags 1 .. n/2 - 1 are what the autocorrelation holds beside lag 0. The longest lag, the period of
    // the minimum pitch, is searched too: without it a tone at the minimum pitch is found one lag short.
    const int lagFrom =
        static_cast<int>(std::max(1.0, std::min<double>(std::floor(sampleRate / m_dMaxPitch), h)));
    const int lagTo =
        static_cast<int>(std::max(0.0, std::min<double>(std::floor(sampleRate / m_dMinPitch), h - 1)));
    int best = -1;
    for (int lag = lagFrom; lag <= lagTo; ++lag)
        if (best < 0 || r[h + lag] > r[h + best])
            best = lag;
    if (best < 1)
        return;
    const double ratio = r[h + best] / z;
    const double pitch = sampleRate / best;
    if (ratio < m_dVoicingThreshold || pitch < m_dMinPitch || pitch > m_dMaxPitch)
        return;
    AddPoint(static_cast<float>(pitch), static_cast<float>(level), static_cast<float>(m_dElapsed));
}

int CToneAnalyzer::Segment() {
    m_nSegmentCount = 0;
    const int count = m_nPointCount;
    if (count <= 3)
        return 0;
    const double a = std::max(m_dGapTolerance, m_dBlockDuration + 0.01);
    bool inNote = false;
    double g = 0.0, s = 0.0, levelSum = 0.0, pitchSum = 0.0, deviation = 0.0, previous = 0.0;
    int notePoints = 0;
    for (int i = 2; i < count; ++i) {
        const CToneRecord* p = &m_Points[static_cast<size_t>(i)];
        bool continues = inNote && p->time - previous <= a && p->pitch > 0.0f;
        if (continues && (p->pitch > kPitchFactor * g || p->pitch < g * kPitchFactorBelow)) {
            deviation += m_dBlockDuration;
            if (deviation >= m_dGapTolerance)
                continues = false;
        }
        if (continues) {
            levelSum += p->level;
            pitchSum += p->pitch;
            ++notePoints;
            if (p->time - s > m_dSegmentLength && m_nSegmentCount < kSegments) {
                CToneRecord& seg = m_Segments[static_cast<size_t>(m_nSegmentCount++)];
                seg = CToneRecord();
                seg.pitch = static_cast<float>(pitchSum / notePoints);
                seg.level = static_cast<float>(levelSum / notePoints);
                seg.time = static_cast<float>(s);
                seg.last = static_cast<float>(p->time - s);
                s = p->time;
                deviation = 0.0;
            }
        } else {
            while (i < count && !(m_Points[static_cast<size_t>(i)].pitch > 0.0f))
                ++i;
            if (i >= count)
                break;
            p = &m_Points[static_cast<size_t>(i)];
            inNote = true;
            g = p->pitch;
            s = p->time;
            levelSum = p->level;
            pitchSum = p->pitch;
            notePoints = 1;
            deviation = 0.0;
        }
        previous = p->time;
    }
    return m_nSegmentCount;
}

void CToneAnalyzer::DeleteLastSegment() {
    Take(m_nSegmentLock);
    // The points are edited too: the analysis must not write them meanwhile.
    Take(m_nBusy);
    if (Segment() >= 1) {
        const CToneRecord& last = m_Segments[static_cast<size_t>(m_nSegmentCount - 1)];
        const double from = last.time - 0.001, to = static_cast<double>(last.time) + last.last + 0.001;
        for (int i = 2; i < m_nPointCount; ++i) {
            CToneRecord& p = m_Points[static_cast<size_t>(i)];
            if (p.time >= from && p.time <= to)
                p.pitch = -std::fabs(p.pitch);
        }
        --m_nSegmentCount;
    }
    m_nBusy = 0;
    m_nSegmentLock = 0;
}

std::vector<unsigned char> CToneAnalyzer::SaveToBytes() const {
    const int P = m_nPointCount, S = m_nSegmentCount;
    std::vector<unsigned char> out(4 + kHeaderLength + 8 + static_cast<size_t>(kRecordBytes) * P + 8 +
                                   static_cast<size_t>(kRecordBytes) * S);
    unsigned char* p = out.data();
    PutLEInt32(p, kHeaderLength);
    PutLEInt32(p + 4, 0);
    PutLEInt32(p + 8, P);
    PutLEInt32(p + 12, S);
    PutLEInt32(p + 16, m_nSpectrumPoints);
    PutLEDouble(p + 20, m_dSampleRate);
    p += 4 + kHeaderLength;
    PutLEInt32(p, kRecordBytes * P + 4);
    PutLEInt32(p + 4, 1);
    p += 8;
    for (int i = 0; i < P; ++i, p += kRecordBytes)
        PutRecord(p, m_Points[static_cast<size_t>(i)]);
    PutLEInt32(p, kRecordBytes * S + 4);
    PutLEInt32(p + 4, 2);
    p += 8;
    for (int i = 0; i < S; ++i, p += kRecordBytes)
        PutRecord(p, m_Segments[static_cast<size_t>(i)]);
    return out;
}

int CToneAnalyzer::Save(const CString& path) {
    const std::vector<unsigned char> bytes = SaveToBytes();
    FILE* f = std::fopen(path.GetString(), "wb");
    if (!f)
        return -1;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    return written && closed ? 0 : -1;
}

int CToneAnalyzer::LoadFromBytes(const unsigned char* data, size_t size) {
    if (!data || size < 4)
        return -1;
    const int32_t H = GetLEInt32(data);
    // The header holds its fields and is at most as long as the section it is followed by may be.
    if (H < kHeaderFields || H > 1 << 20 || size - 4 < static_cast<size_t>(H))
        return -1;
    const int32_t P = GetLEInt32(data + 8);
    const int32_t S = GetLEInt32(data + 12);
    const int32_t D = GetLEInt32(data + 16);
    const double rate = GetLEDouble(data + 20);
    if (P < 0 || P > kPoints || S < 0 || S > kSegments)
        return -1;
    size_t at = 4 + static_cast<size_t>(H);
    std::vector<CToneRecord> points(kPoints), segments(kSegments);
    if (size - at < 8)
        return -1;
    at += 8;
    if (!GetRecords(data, size, &at, P, points))
        return -1;
    if (size - at < 8)
        return -1;
    at += 8;
    if (!GetRecords(data, size, &at, S, segments))
        return -1;

    Take(m_nSegmentLock);
    Take(m_nBusy);
    m_Points.swap(points);
    m_Segments.swap(segments);
    m_nPointCount = P;
    m_nWriteIndex = P >= kPoints ? 0 : P;
    m_nSegmentCount = S;
    m_nSpectrumPoints = D;
    m_dSampleRate = rate;
    m_nBusy = 0;
    m_nSegmentLock = 0;
    return 0;
}

int CToneAnalyzer::Load(const CString& path) {
    FILE* f = std::fopen(path.GetString(), "rb");
    if (!f)
        return -1;
    // Nothing of a file beyond the largest profile it may describe is read.
    const size_t largest = 4 + (1u << 20) + 8 + static_cast<size_t>(kPoints) * (4 + 4 * kMaxRecordValues) +
                           8 + static_cast<size_t>(kSegments) * (4 + 4 * kMaxRecordValues);
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t got;
    while (bytes.size() < largest && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + std::min(got, largest - bytes.size()));
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return -1;
    return LoadFromBytes(bytes.data(), bytes.size());
}

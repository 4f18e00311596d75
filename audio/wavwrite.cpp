/*
 * Records blocks of samples to wave files and goes on in a new file whenever the current one
 * reaches its size limit. A block is converted to the file's sample format, put in a ring and
 * drained to disk within the same call, after which the sizes in the header are renewed. Finishing
 * a file appends a trailer whose chain record ties together the files of one recording. A failed
 * write or split ends the recording, and a file still open is cut back to whole frames. Closing
 * and failing both zero the channel counts, so they must be set again before the next open.
 */
#include "audio/wavwrite.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <random>

#include "common/debug_printf.h"
#include "common/path_helpers.h"
#include "dsp/iir_filter_settings.h"

namespace {

// Recording ids: two recordings opened in the same second (or by two writers at once) must not share
// one, so the id comes from real entropy mixed with a process-wide counter, never from the clock.
uint32_t NewFileId() {
    // Both are atomic because writers on several threads may ask at once; the seed below is drawn
    // once per process.
    static std::atomic<uint64_t> counter{0};
    static std::atomic<uint32_t> last{0};
    static const uint64_t seed = [] {
        std::random_device rd;
        return (static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(time(nullptr));
    }();
    for (;;) {
        // Each mixing step can be undone, so different counter values give different 64-bit
        // results. Only the cut to 32 bits can make two ids equal.
        uint64_t z = seed + 0x9E3779B97F4A7C15ull * (counter.fetch_add(1) + 1);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        uint32_t id = static_cast<uint32_t>(z ^ (z >> 31));
        // Zero is never handed out. The exchange stores the new id and yields the previous one in
        // a single step, so an id equal to its predecessor is drawn again.
        if (id != 0 && id != last.exchange(id))
            return id;
    }
}

// Built from the recording's first name, not the current file's, so that suffixes do not pile up.
// The index keeps two splits within one second apart.
CString SplitName(const CString& recording, int index) {
    char stamp[32];
    time_t now = time(nullptr);
    struct tm tmv {};
    localtime_r(&now, &tmv);
    strftime(stamp, sizeof stamp, "%Y_%m_%d_%H_%M_%S", &tmv);
    const CString ext = GetExtension(recording);
    const CString base = RemoveExtension(recording);
    CString name;
    name.Format("%s_%i_%s%s", base.GetString(), index, stamp, ext.GetString());
    return name;
}

} // namespace

// With all channels enabled, a caller who sets only m_channels passes the check in open that
// compares enabled inputs with file channels.
Cwavwrite::Cwavwrite() {
    for (int i = 0; i < wave::kMaxChannelFactors; i++) {
        m_channelFactor[i] = 1.0;
        m_channelEnable[i] = 1;
    }
}

Cwavwrite::~Cwavwrite() {
    // An owner that forgot close loses the trailer, not the handle.
    m_out.Close();
    // The stream belongs to m_out, so the pointer is dropped and never closed by itself.
    m_file = nullptr;
    m_ring.Free();
}

void Cwavwrite::fail(const CString& why) {
    m_error = why;
    DebugPrintf("wave writer: %s\n", why.GetString());
}

// The first file may have a length of its own; m_firstFileLimit is -1 when it has none, and after
// the first split m_splitLimit holds.
double Cwavwrite::currentLimit() const {
    double limit = (m_splitIndex == 0 && m_firstFileLimit > 0) ? m_firstFileLimit : m_splitLimit;
    return limit;
}

int Cwavwrite::open(const CString& path) {
    // A second open must not disturb the recording that runs.
    if (m_open)
        return 0;
    m_framesWritten = 0;
    WaveTimeNow(m_chain.recordingStart);
    m_error.Empty();
    if (m_channels < 1 || m_channels > wave::kMaxChannelFactors) {
        fail("invalid channel count");
        return 0;
    }
    // Float samples must have 32 bits, PCM samples 8, 16 or 24; putSample handles just these
    // widths.
    bool bitsOk = m_formatTag == wave::kTagFloat ? m_bits == 32
                                                  : (m_bits == 8 || m_bits == 16 || m_bits == 24);
    if (!bitsOk || (m_formatTag != wave::kTagPcm && m_formatTag != wave::kTagFloat)) {
        fail("invalid sample format");
        return 0;
    }
    if (m_decimation < 1)
        m_decimation = 1;
    // Written as a negated comparison so that NaN is refused too. The upper bound keeps the file's
    // rate within the 32-bit header field.
    if (!(m_inputRate > 0) || !std::isfinite(m_inputRate) || m_inputRate / m_decimation >= 4294967296.0) {
        fail("invalid sample rate");
        return 0;
    }
    // The input may carry more channels than the file, for example 4 with 2 enabled for a stereo
    // file. The counts must match because write sizes its buffer by the file's frame but stores
    // one sample per enabled input.
    int inputs = m_inputChannels > 0 ? m_inputChannels : m_channels;
    int enabled = 0;
    for (int i = 0; i < inputs && i < wave::kMaxChannelFactors; i++)
        enabled += m_channelEnable[i] != 0;
    if (inputs > wave::kMaxChannelFactors || enabled != m_channels) {
        fail("enabled input channels do not match the file's channels");
        return 0;
    }

    m_ring.Allocate(kRingBytes);
    m_splitIndex = 0;
    m_filesWritten = 0;
    m_recordingName = path;
    m_fileList.RemoveAll();
    m_fileList.Add(path);
    m_recordingBytes = 0;
    m_bytesBeforeFile = 0;

    m_openRate = m_inputRate;
    m_fileRate = m_openRate / m_decimation;
    m_decimator.init(m_decimation);

    // The anti-alias low-pass cuts at 0.9 of the file's Nyquist frequency, so that decimation does
    // not fold the band above it back in.
    CIIRfilterSettings s;
    // The current settings are fetched first so that those not set here keep their values. At
    // 48000 Hz and a decimation of 4 the file runs at 12000 Hz and the cutoff is 5400 Hz.
    m_filter.getParams(s);
    s.m_enable = 1;
    s.m_frequencyHigh = 0.45 * m_openRate / m_decimation;
    s.m_frequencyLow = 0.0;
    s.m_order = 5;
    s.m_stopband = 0;
    s.m_prototype = 1;
    m_filter.setParams(s);
    m_filter.m_sampleRate = m_openRate;
    m_filter.setEnable(1);
    if (m_decimation > 1)
        m_filter.design();

    // Must come before the limits, since it sets m_blockAlign, which they divide by. Its result is
    // looked at after them.
    int created = createFile(path);

    // Limits in whole frames, never above the cap (which keeps the 32-bit RIFF sizes from wrapping).
    double cap = std::min(m_maxFileBytes, kMaxFileBytes);
    // One second of 16-bit stereo at 44100 Hz gives 176400 bytes. The rate is floored as in the
    // header, and the negated comparison sends NaN and infinity to the cap as well. The cap is
    // rounded down to whole frames too, so a split never cuts a frame.
    auto frameLimit = [&](double seconds) {
        double bytes = seconds * std::floor(m_fileRate) * m_blockAlign;
        if (!(bytes < cap))
            bytes = cap;
        bytes = std::floor(bytes / m_blockAlign) * m_blockAlign;
        return bytes;
    };
    m_splitLimit = frameLimit(m_splitInterval);
    // This also covers an interval of zero or less: the huge duration simply yields the cap, so
    // such a recording splits only there.
    if (m_splitLimit < m_blockAlign) // an interval below one frame would never accept a byte
        m_splitLimit = frameLimit(1e300);
    m_firstFileLimit = m_firstFileDuration > 0 ? frameLimit(m_firstFileDuration) : -1.0;
    if (m_firstFileDuration > 0 && m_firstFileLimit < m_blockAlign)
        m_firstFileLimit = m_blockAlign;

    if (!created) {
        m_ring.Free();
        return 0;
    }
    m_open = 1;
    return 1;
}

// Starts a file with a header whose two sizes are still 0; publishSizes and finishFile fill them
// in later. The bytes stay in m_header because publishSizes writes them again.
int Cwavwrite::createFile(const CString& path) {
    m_bytesInFile = 0;
    WaveTimeNow(m_fileStart);
    m_blockAlign = m_bits * m_channels / 8;
    m_currentPath = path;
    if (const int err = m_out.Open(path.GetString(), "wb")) {
        CString why;
        why.Format("cannot create %s: %s", path.GetString(), strerror(err));
        fail(why);
        return 0;
    }
    m_file = m_out.stream();
    unsigned char* h = m_header;
    // The fraction is dropped: 44100 Hz decimated by 8 is 5512.5 Hz and is stored as 5512.
    uint32_t rate = static_cast<uint32_t>(m_fileRate);
    std::memcpy(h, "RIFF", 4);
    wave::put32(h + 4, 0);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    wave::put32(h + 16, wave::kFmtSize);
    wave::put16(h + 20, static_cast<uint16_t>(m_formatTag));
    wave::put16(h + 22, static_cast<uint16_t>(m_channels));
    wave::put32(h + 24, rate);
    wave::put32(h + 28, rate * static_cast<uint32_t>(m_blockAlign));
    wave::put16(h + 32, static_cast<uint16_t>(m_blockAlign));
    wave::put16(h + 34, static_cast<uint16_t>(m_bits));
    // Length of the format extension, none here. It makes the format chunk 18 bytes long and puts
    // the data size at offset 42 and the first sample at 46.
    wave::put16(h + 36, 0);
    std::memcpy(h + 38, "data", 4);
    wave::put32(h + 42, 0);
    if (fwrite(h, 1, wave::kHeaderBytes, m_file) != static_cast<size_t>(wave::kHeaderBytes)) {
        m_out.Close();
        m_file = nullptr;
        CString why;
        why.Format("cannot write %s", path.GetString());
        fail(why);
        return 0;
    }
    return 1;
}

// Pad byte, "data" size, trailer chunks, RIFF size; closes the file. 0 when any of it failed.
int Cwavwrite::finishFile() {
    if (!m_file)
        return 0;
    // The steps are joined with &=, which does not short-circuit, so the file is closed even when
    // an earlier write failed.
    bool ok = true;
    uint32_t dataBytes = static_cast<uint32_t>(m_bytesInFile);
    // RIFF chunks start at even offsets. The pad byte counts in the RIFF size but not in the data
    // size.
    if (dataBytes & 1)
        ok &= fputc(0, m_file) != EOF;

    // The chain record is completed just before it is written.
    if (m_splitIndex == 0) {
        // Drawn for the first file only; later files of the recording keep it, which is how they
        // are recognised as belonging together.
        m_chain.fileId = NewFileId();
        m_chain.firstFrame = 0;
    } else {
        // The frames in all earlier files: after one file of 176400 bytes with 4-byte frames the
        // next begins at frame 44100.
        m_chain.firstFrame = static_cast<int64_t>(m_bytesBeforeFile / static_cast<uint64_t>(m_blockAlign));
    }
    m_chain.fileIndex = m_splitIndex;
    m_chain.fileStart = m_fileStart;

    std::vector<unsigned char> t;
    // Appends a zeroed chunk and returns its payload. The pointer holds only until the next call,
    // as growing the vector may move it, so each payload is filled before another chunk is added.
    auto chunk = [&](const char* id, uint32_t size) {
        size_t at = t.size();
        t.resize(at + 8 + size, 0);
        std::memcpy(&t[at], id, 4);
        wave::put32(&t[at + 4], size);
        return &t[at + 8];
    };
    wave::putDouble(chunk("scal", 8), m_scale);
    unsigned char* c = chunk("scac", 8 * static_cast<uint32_t>(m_channels));
    for (int i = 0; i < m_channels; i++)
        wave::putDouble(c + 8 * i, m_channelFactor[i]);
    m_chain.toBytes(chunk("chai", wave::kChainSize));
    wave::timeToBytes(m_fileStart, chunk("star", wave::kTimeSize));
    ok &= fwrite(t.data(), 1, t.size(), m_file) == t.size();

    // Counts everything after the RIFF id and its size field: the WAVE tag, the format chunk, the
    // data chunk with its pad byte, and the trailer.
    uint32_t riff =
        4 + (8 + wave::kFmtSize) + 8 + dataBytes + (dataBytes & 1) + static_cast<uint32_t>(t.size());
    unsigned char b[4];
    wave::put32(b, riff);
    ok &= fseeko(m_file, 4, SEEK_SET) == 0 && fwrite(b, 1, 4, m_file) == 4;
    wave::put32(b, dataBytes);
    ok &= fseeko(m_file, 42, SEEK_SET) == 0 && fwrite(b, 1, 4, m_file) == 4;
    ok &= m_out.Close() == 0;
    m_file = nullptr;
    if (!ok) {
        CString why;
        why.Format("cannot finish %s", m_currentPath.GetString());
        fail(why);
        salvageFile();
        // salvageFile has set m_bytesInFile to what is really on disk, and that is what counts
        // towards later files.
        dataBytes = static_cast<uint32_t>(m_bytesInFile);
    }
    m_bytesBeforeFile += dataBytes;
    return ok ? 1 : 0;
}

// Makes a playable file of what reached the disk, judged by the file's size and not by the byte
// count kept in memory. With 4-byte frames, a file of 1000 bytes holds 954 after the header, of
// which 952 are kept.
void Cwavwrite::salvageFile() {
    // What the stream still buffers cannot be written any more.
    m_out.Close();
    m_file = nullptr;
    const int64_t size = GetFileSizeBytes(m_currentPath.GetString());
    const int64_t align = m_blockAlign > 0 ? m_blockAlign : 1;
    const int64_t data = size > wave::kHeaderBytes ? (size - wave::kHeaderBytes) / align * align : 0;
    m_bytesInFile = static_cast<double>(data);
    CCheckedFile f;
    // Without a complete header there is nothing to correct. The mode r+b opens the file without
    // emptying it.
    if (size < wave::kHeaderBytes || f.Open(m_currentPath.GetString(), "r+b") != 0)
        return;
    // Cutting and rewriting bytes the file has takes no space, also on a full disk.
    unsigned char b[4];
    f.Truncate(wave::kHeaderBytes + data);
    wave::put32(b, static_cast<uint32_t>(wave::kHeaderBytes - 8 + data));
    bool ok = fseeko(f.stream(), 4, SEEK_SET) == 0 && f.Write(b, 4) == 0;
    wave::put32(b, static_cast<uint32_t>(data));
    ok = ok && fseeko(f.stream(), 42, SEEK_SET) == 0 && f.Write(b, 4) == 0;
    if (f.Close() != 0 || !ok)
        DebugPrintf("wave writer: cannot correct the sizes of %s\n", m_currentPath.GetString());
}

// finishFile and SplitName need the index of the file that ends, so it is raised after both; the
// first split is thus named with 0. No new file is created when the old one could not be finished.
int Cwavwrite::split() {
    m_splitting = 1;
    int finished = finishFile();
    CString name = SplitName(m_recordingName, m_splitIndex);
    int created = finished ? createFile(name) : 0;
    m_splitIndex++;
    m_fileList.Add(name);
    m_filesWritten++;
    m_bytesInFile = 0;
    m_splitting = 0;
    m_splitResult = created;
    return created;
}

// Writes what the ring holds, splitting whenever the current file is full. 0 done, -1 failed.
int Cwavwrite::drain() {
    unsigned char piece[8192];
    while (m_file) {
        // Fetched anew in each round because a split can replace the first file's limit with the
        // general one.
        double limit = currentLimit();
        if (m_bytesInFile >= limit) {
            if (!split())
                return -1;
            continue;
        }
        int held = m_ring.GetCount();
        if (held <= 0)
            return 0;
        // Never beyond the limit, so the file ends exactly on it and the rest of the ring goes to
        // the next file.
        int n = static_cast<int>(
            std::min({static_cast<double>(sizeof piece), static_cast<double>(held), limit - m_bytesInFile}));
        if (n <= 0)
            return 0;
        int readPos = m_ring.m_nReadPos, stored = m_ring.m_nStored;
        m_ring.Read(piece, n);
        size_t w = fwrite(piece, 1, static_cast<size_t>(n), m_file);
        if (w != static_cast<size_t>(n)) {
            // Puts the piece back in the ring, as it was not written in full.
            m_ring.m_nReadPos = readPos;
            m_ring.m_nStored = stored;
            CString why;
            why.Format("write to %s failed: %s", m_currentPath.GetString(), strerror(errno));
            fail(why);
            return -1;
        }
        m_bytesInFile += n;
        m_recordingBytes += static_cast<uint64_t>(n);
        m_framesWritten = static_cast<int64_t>(m_recordingBytes / static_cast<uint64_t>(m_blockAlign));
        // Splits as soon as the file is full, without waiting for more samples, so a recording
        // that stops right there ends with a file without samples.
        if (m_bytesInFile >= limit) {
            if (!split())
                return -1;
        }
    }
    return -1;
}

// Returns 1 when a new file was begun, 0 when none was needed and -1 when writing failed. A failed
// split also gives 0; m_open is then 0 as well.
int Cwavwrite::store(const unsigned char* bytes, int length) {
    m_splitResult = -1;
    while (length > 0) {
        // A block larger than the free space goes through in several rounds, since each successful
        // drain empties the ring.
        int fit = std::min(length, m_ring.GetFree());
        m_ring.Write(bytes, fit);
        bytes += fit;
        length -= fit;
        if (drain() < 0)
            return endAfterFailure();
    }
    if (m_file) {
        if (const int err = publishSizes()) {
            CString why;
            why.Format("write to %s failed: %s", m_currentPath.GetString(), strerror(err));
            fail(why);
            return endAfterFailure();
        }
    }
    return m_splitResult >= 0 ? m_splitResult : 0;
}

int Cwavwrite::endAfterFailure() {
    // The recording cannot go on: keep what reached the disk as a valid file.
    CString why = m_error;
    if (m_file)
        salvageFile();
    m_error = why;
    m_ring.Free();
    m_open = 0;
    m_channels = 0;
    m_inputChannels = 0;
    return m_splitResult == 0 ? 0 : -1;
}

// Run after each stored block, so the header follows the data while the recording is still going.
// Returns 0 or an error number.
int Cwavwrite::publishSizes() {
    const uint64_t align = m_blockAlign > 0 ? static_cast<uint64_t>(m_blockAlign) : 1;
    const uint32_t data = static_cast<uint32_t>(static_cast<uint64_t>(m_bytesInFile) / align * align);
    // One write from the RIFF size to the data size: the bytes between them stay as they are.
    wave::put32(m_header + 4, static_cast<uint32_t>(wave::kHeaderBytes - 8) + data);
    wave::put32(m_header + 42, data);
    return m_out.WriteAt(m_header + 4, wave::kHeaderBytes - 4, 4);
}

// The buffer only grows, so blocks of steady size allocate once. The pointer is good until the
// next call.
unsigned char* Cwavwrite::conversion(size_t bytes) {
    if (m_convert.size() < bytes)
        m_convert.resize(bytes);
    return m_convert.data();
}

// One sample, already multiplied by full scale, stored in the file's format. Integer samples are
// clipped to the sample width so that an over-range value never wraps to the other sign.
void Cwavwrite::putSample(unsigned char*& out, double v) const {
    if (m_formatTag == wave::kTagFloat) {
        float f = static_cast<float>(v);
        std::memcpy(out, &f, 4);
        out += 4;
        return;
    }
    // For 16 bits the range is -32768 to 32767, so 40000 is stored as 32767. NaN fails the first
    // comparison and becomes silence.
    double hi = static_cast<double>((1 << (m_bits - 1)) - 1), lo = -hi - 1.0;
    if (!(v >= lo)) // also NaN
        v = std::isnan(v) ? 0.0 : lo;
    if (v > hi)
        v = hi;
    int32_t s = static_cast<int32_t>(v); // toward zero
    switch (m_bits) {
    // 8-bit wave samples are unsigned with silence at 128: -128 is stored as 0 and 127 as 255.
    case 8:
        *out++ = static_cast<unsigned char>(s + 128);
        break;
    case 16:
        wave::put16(out, static_cast<uint16_t>(s));
        out += 2;
        break;
    default:
        out[0] = static_cast<unsigned char>(s);
        out[1] = static_cast<unsigned char>(s >> 8);
        out[2] = static_cast<unsigned char>(s >> 16);
        out += 3;
        break;
    }
}

int Cwavwrite::write(const float* samples, int frames, int planar) {
    if (!m_open || frames <= 0 || !samples)
        return 0;
    if (m_decimation > 1 && m_channels == 1) {
        if (static_cast<int>(m_filterBuffer.size()) < frames)
            m_filterBuffer.resize(frames);
        // The filter works in place, so it gets a copy and the caller's samples stay untouched.
        std::copy(samples, samples + frames, m_filterBuffer.begin());
        m_filter.process(m_filterBuffer.data(), frames);
        frames = m_decimator.process(m_filterBuffer.data(), frames);
        samples = m_filterBuffer.data();
        planar = 0;
        // A short block may leave no sample after decimation, which is no error.
        if (frames <= 0)
            return 0;
    }
    // For 16 bits and a scale of 1, a sample of 0.5 becomes 16383.5 and is stored as 16383. Float
    // files get the scale alone.
    double full = m_formatTag == wave::kTagFloat ? m_scale : ((1 << (m_bits - 1)) - 1) * m_scale;
    int inputs = m_inputChannels > 0 ? m_inputChannels : m_channels;
    if (m_decimation > 1 && m_channels == 1)
        inputs = 1;
    unsigned char* out = conversion(static_cast<size_t>(frames) * m_blockAlign);
    unsigned char* p = out;
    for (int k = 0; k < frames; k++) {
        for (int l = 0; l < inputs; l++) {
            // A disabled channel is skipped but keeps its place in the input. Frame 3 of channel 1
            // is sample 103 in a planar block of 100 frames, and sample 7 when two channels are
            // interleaved.
            if (!m_channelEnable[l])
                continue;
            float s = planar ? samples[k + static_cast<size_t>(l) * frames]
                             : samples[static_cast<size_t>(k) * inputs + l];
            putSample(p, s * full);
        }
    }
    return store(out, static_cast<int>(p - out));
}

// Takes interleaved frames of exactly m_channels samples; channel selection, m_scale and
// decimation play no part. Float files are refused with 0.
int Cwavwrite::write16(const short* samples, int frames) {
    if (!m_open || frames <= 0 || !samples || m_formatTag == wave::kTagFloat)
        return 0;
    // Shifts the 16-bit range to the file's width: 1000 becomes 256000 in 24 bits, and -300
    // becomes -1 in 8 bits, stored as 127.
    double gain = m_bits == 24 ? 256.0 : m_bits == 16 ? 1.0 : 1.0 / 256.0;
    size_t count = static_cast<size_t>(frames) * m_channels;
    unsigned char* out = conversion(count * (m_bits / 8));
    unsigned char* p = out;
    for (size_t i = 0; i < count; i++)
        putSample(p, std::trunc(samples[i] * gain));
    return store(out, static_cast<int>(p - out));
}

// Does nothing after a failure that has already ended the recording, as m_open is 0 by then.
void Cwavwrite::close() {
    if (!m_open)
        return;
    // Everything still in the ring belongs to the recording.
    if (drain() < 0) {
        CString why = m_error;
        // After a failed split no file is open any more, so there is nothing left to salvage.
        if (m_file)
            salvageFile();
        m_error = why;
    } else {
        finishFile();
    }
    m_filesWritten++;
    m_ring.Free();
    m_open = 0;
    m_channels = 0;
    m_inputChannels = 0;
}

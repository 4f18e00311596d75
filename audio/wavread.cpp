#include "audio/wavread.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "audio/g711.h"
#include "common/path_helpers.h"
#include "platform/system/message_box.h"
#include "platform/system/read_only_file.h"

namespace {

void FileTimes(const char* path, CTimeBin& created, CTimeBin& written, int64_t& size) {
    created.clear();
    written.clear();
    size = 0;
    QvxFileTimes t;
    if (!QvxGetFileTimes(path, &t))
        return;
    size = t.size;
    WaveTimeFromUnix(written, static_cast<time_t>(t.writtenSeconds), t.writtenNanoseconds);
    WaveTimeFromUnix(created, static_cast<time_t>(t.createdSeconds), t.createdNanoseconds);
}

// The sample formats the conversion of readFloat has a row for: the tag that decides the conversion
// (the sub-format of an extensible file) and the container bits.
bool Convertible(int tag, int bits) {
    switch (bits) {
    case 8:
        return tag == wave::kTagPcm || tag == wave::kTagALaw || tag == wave::kTagMuLaw;
    case 16:
    case 24:
        return true;
    case 32:
        return tag == wave::kTagPcm || tag == wave::kTagFloat;
    case 64:
        return tag == wave::kTagFloat;
    default:
        return false;
    }
}

// Opens the file; a file that cannot be opened at all shows the system's text, a file that is no
// readable wave file only leaves its reason in getError().
void OpenShowingSystemErrors(Cwavread& r, const CString& path) {
    r.m_loop = 0;
    r.open(path);
    if (r.couldNotOpenFile())
        MessageBox(nullptr, r.getError().GetString(), "Error", MB_OK);
}

const unsigned char kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

bool UsableFactor(double v) {
    return std::isfinite(v) && v != 0.0;
}

} // namespace

Cwavread::~Cwavread() {
    close();
}

bool Cwavread::fail(const char* why) {
    m_error = why;
    return false;
}

void Cwavread::open(const CString& path) {
    m_info.m_fileName = path;
    readHeader();
}

void Cwavread::openMp3(const CString& name) {
    m_mp3Decoder.m_info.m_fileName = name;
    m_mp3Decoder.probe();
    int channels = m_mp3Decoder.m_info.m_channels;
    if (channels <= 0 || m_mp3Decoder.open() != 0) {
        m_info.m_channels = 0;
        m_error = "no MPEG audio frames in this file";
        return;
    }
    m_info.m_channels = channels;
    m_info.m_sampleRate = m_mp3Decoder.m_info.m_sampleRate;
    m_info.m_bitsPerSample = 16;
    m_info.m_blockAlign = 2 * channels;
    m_position = 0;
    m_mp3Summary = BuildMp3FileSummary(name);
    m_info.m_duration = m_mp3Summary.m_length;
    // A first estimate; reading refines it from the share of the file's bytes consumed.
    m_info.m_frames = static_cast<int64_t>(m_info.m_duration * m_info.m_sampleRate);
    m_open = 1;
}

void Cwavread::close() {
    m_mp3Decoder.close();
    m_file.Close();
    m_open = 0;
}

void Cwavread::readHeader() {
    close();
    CString name = m_info.m_fileName;
    m_info.resetScales();
    m_info.m_chaiPresent = 0;
    m_info.m_chain.clear();
    m_info.m_mp3 = 1;
    m_info.m_duration = 0.0;
    m_lastSeek = 0;
    m_position = 0;
    m_info.m_frames = 0;
    m_info.m_formatTag = -1;
    m_info.m_channels = 0;
    m_info.m_sampleRate = -1.0;
    m_info.m_dataSize = 0;
    m_info.m_bitsPerSample = 0;
    m_info.m_blockAlign = 0;
    m_error.Empty();
    m_cannotOpen = false;

    if (int err = m_file.Open(name.str())) {
        m_error = strerror(err);
        m_cannotOpen = true;
        return;
    }
    FileTimes(name.GetString(), m_info.m_creationTime, m_info.m_lastWriteTime, m_info.m_fileSize);
    const int64_t size = m_file.GetSize();
    if (size >= 0)
        m_info.m_fileSize = size;

    CString ext = GetExtensionNoDot(name);
    if (ext.CompareNoCase("wav") != 0 && ext.CompareNoCase("wave") != 0) {
        m_file.Close();
        openMp3(name);
        return;
    }
    m_info.m_mp3 = 0;
    if (!readWaveHeader(m_info.m_fileSize)) {
        close();
        m_info.m_channels = 0;
        return;
    }
    m_position = 0;
    computeFades();
    m_open = 1;
}

bool Cwavread::readWaveHeader(int64_t fileSize) {
    unsigned char h[12];
    if (fileSize < 12 || !m_file.ReadAt(h, 12, 0) || !wave::idIs(h, "RIFF") || !wave::idIs(h + 8, "WAVE"))
        return fail("not a RIFF WAVE file");
    // 32-bit RIFF sizes cannot describe a larger file: its sizes have wrapped, and reading them would
    // deliver the wrong samples.
    if (fileSize > 8 + static_cast<int64_t>(UINT32_MAX))
        return fail("file larger than 4 GiB: its RIFF sizes cannot describe it (oversized file)");
    uint32_t riffSize = wave::get32(h + 4);
    if (riffSize < 4)
        return fail("RIFF chunk too small");
    // A RIFF size beyond the file (a writer that never finished it) is held to the file.
    int64_t riffEnd = std::min<int64_t>(8 + static_cast<int64_t>(riffSize), fileSize);

    // Finds chunk id at or after from; payload position and size; false when absent.
    auto find = [&](const char* id, int64_t from, int64_t& payload, uint32_t& size) {
        int64_t pos = from;
        unsigned char c[8];
        while (pos + 8 <= riffEnd) {
            if (!m_file.ReadAt(c, 8, pos))
                return false;
            uint32_t n = wave::get32(c + 4);
            if (wave::idIs(c, id)) {
                payload = pos + 8;
                size = n;
                return true;
            }
            pos += 8 + static_cast<int64_t>(n) + (n & 1);
        }
        return false;
    };

    int64_t fmtAt = 0, dataAt = 0;
    uint32_t fmtSize = 0, dataSize = 0;
    if (!find("fmt ", 12, fmtAt, fmtSize))
        return fail("no fmt chunk");
    if (fmtSize < 16)
        return fail("fmt chunk too short");
    if (fmtAt + static_cast<int64_t>(fmtSize) > fileSize)
        return fail("fmt chunk extends beyond the end of the file");
    unsigned char fmt[40] = {};
    size_t fmtRead = std::min<size_t>(fmtSize, sizeof fmt);
    if (!m_file.ReadAt(fmt, fmtRead, fmtAt))
        return fail("cannot read the fmt chunk");
    int64_t afterFmt = fmtAt + fmtSize + (fmtSize & 1);

    int tag = wave::get16(fmt);
    int channels = wave::get16(fmt + 2);
    uint32_t rate = wave::get32(fmt + 4);
    int blockAlign = wave::get16(fmt + 12);
    int storedBits = wave::get16(fmt + 14);
    int convTag = tag;
    if (tag == wave::kTagExtensible) {
        if (fmtSize < 40 || wave::get16(fmt + 16) < 22)
            return fail("extensible fmt chunk too short");
        convTag = wave::get16(fmt + 24);
        if (std::memcmp(fmt + 26, kSubFormatTail, sizeof kSubFormatTail) != 0)
            return fail("unknown extensible sub-format");
    }
    if (channels == 0)
        return fail("file has 0 channels");
    if (blockAlign == 0)
        return fail("block align is 0");
    if (blockAlign % channels != 0)
        return fail("block align does not hold whole samples of every channel");
    int width = blockAlign / channels;
    if (width > 8 || storedBits == 0 || storedBits > 8 * width)
        return fail("unsupported bits per sample");
    if (rate == 0 || rate > kMaxSampleRate)
        return fail("sample rate out of range");

    int64_t at = 0;
    uint32_t size = 0;
    auto whole = [&](int64_t payload, uint32_t n) { return payload + static_cast<int64_t>(n) <= fileSize; };
    if (find("APx5", afterFmt, at, size)) {
        m_info.m_apx5Present = 1;
        if (whole(at, size)) {
            size_t n = std::min<size_t>(size / 8, wave::kMaxChannelFactors);
            std::vector<unsigned char> b(n * 8);
            if (n == 0 || m_file.ReadAt(b.data(), b.size(), at))
                for (size_t i = 0; i < n; i++) {
                    double v = wave::getDouble(&b[8 * i]);
                    if (UsableFactor(v))
                        m_info.m_apx5Factor[i] = v;
                }
        }
    }
    if (find("scal", afterFmt, at, size) && whole(at, size)) {
        unsigned char b[8];
        wave::putDouble(b, 1.0);
        if (m_file.ReadAt(b, std::min<uint32_t>(size, 8), at)) {
            double v = wave::getDouble(b);
            if (UsableFactor(v)) {
                m_info.m_scale = v;
                m_info.m_scalPresent = 1;
            }
        }
    }
    if (find("chai", afterFmt, at, size) && whole(at, size)) {
        unsigned char b[wave::kChainSize] = {};
        if (m_file.ReadAt(b, std::min<uint32_t>(size, wave::kChainSize), at)) {
            m_info.m_chain.fromBytes(b);
            m_info.m_chaiPresent = 1;
        }
    }
    if (find("scac", afterFmt, at, size) && whole(at, size)) {
        size_t n = std::min<size_t>(size / 8, wave::kMaxChannelFactors);
        std::vector<unsigned char> b(n * 8);
        if (n == 0 || m_file.ReadAt(b.data(), b.size(), at)) {
            for (size_t i = 0; i < n; i++) {
                double v = wave::getDouble(&b[8 * i]);
                if (UsableFactor(v))
                    m_info.m_channelFactor[i] = v;
            }
            m_info.m_scacPresent = 1;
        }
    }
    if (!find("data", afterFmt, dataAt, dataSize)) {
        if (find("data", 12, dataAt, dataSize) && dataAt < fmtAt)
            return fail("data chunk before the fmt chunk");
        return fail("no data chunk");
    }
    if (dataSize == 0)
        return fail("empty data chunk");
    if (dataAt + static_cast<int64_t>(dataSize) > fileSize)
        return fail("data chunk extends beyond the end of the file (truncated or oversized file)");
    if (static_cast<int64_t>(dataSize) < blockAlign)
        return fail("data chunk shorter than one frame");

    if (!Convertible(convTag, width * 8))
        return fail("unsupported sample format (no conversion for this format tag and sample width)");

    m_dataStart = dataAt;
    m_dataSize = dataSize;
    m_tag = convTag;
    m_info.m_channels = channels;
    m_info.m_sampleRate = rate;
    m_info.m_formatTag = convTag;
    m_info.m_blockAlign = blockAlign;
    m_info.m_dataSize = dataSize;
    m_info.m_bitsPerSample = width * 8;
    m_info.m_frames = dataSize / static_cast<uint32_t>(blockAlign);
    m_info.m_duration = static_cast<double>(m_info.m_frames) / m_info.m_sampleRate;
    return true;
}

void Cwavread::computeFades() {
    double rate = m_info.m_sampleRate;
    m_fadeInLength = 0;
    m_fadeInStep = m_fadeInGain = 1.0;
    m_fadeOutStart = INT_MIN;
    m_fadeOutStep = m_fadeOutGain = 1.0;
    if (m_fadeInTime > 1e-6 && rate > 0) {
        double len = std::min(m_fadeInTime * rate, 4294967295.0);
        m_fadeInLength = static_cast<uint32_t>(len);
        if (m_fadeInLength > 0) { // shorter than one frame: no fade
            m_fadeInStep = std::pow(10.0, 4.5 / m_fadeInLength);
            m_fadeInGain = std::pow(10.0, -4.5);
        }
    }
    if (m_fadeOutTime > 1e-6 && rate > 0 && m_fadeOutTime * rate >= 1.0) {
        double start = static_cast<double>(m_info.m_frames) - std::trunc(rate * m_fadeOutTime);
        m_fadeOutStart =
            static_cast<int32_t>(std::max<double>(std::min<double>(start, INT_MAX), INT_MIN + 1.0));
        m_fadeOutStep = std::pow(10.0, -4.5 / (m_fadeOutTime * rate));
        m_fadeOutGain = 1.0;
    }
}

void Cwavread::applyFades(float* buffer, int frames, int planar, int stride, int selection, int64_t start,
                          int n, int done) {
    int channels = m_info.m_channels;
    auto place = [&](int ch, int k) -> size_t {
        if (selection >= 0)
            return static_cast<size_t>(k);
        return planar ? static_cast<size_t>(ch) * stride + k : static_cast<size_t>(k) * channels + ch;
    };
    int first = selection >= 0 ? selection : 0;
    int last = selection == -2 ? channels - 1 : first;
    (void)frames;
    if (m_fadeInLength > 0 && start < static_cast<int64_t>(m_fadeInLength)) {
        int count = static_cast<int>(std::min<int64_t>(n, static_cast<int64_t>(m_fadeInLength) - start));
        double g = m_fadeInGain;
        for (int ch = first; ch <= last; ch++) {
            g = m_fadeInGain;
            for (int k = 0; k < count; k++) {
                buffer[place(ch, done + k)] *= static_cast<float>(g);
                g *= m_fadeInStep;
            }
        }
        m_fadeInGain = g;
    }
    if (m_fadeOutStart != INT_MIN && start + n > m_fadeOutStart) {
        int from = static_cast<int>(std::min<int64_t>(std::max<int64_t>(m_fadeOutStart - start, 0), n - 1));
        double g = m_fadeOutGain;
        for (int ch = first; ch <= last; ch++) {
            g = m_fadeOutGain;
            for (int k = from; k < n; k++) {
                buffer[place(ch, done + k)] *= static_cast<float>(g);
                g *= m_fadeOutStep;
            }
        }
        m_fadeOutGain = g;
    }
}

int Cwavread::readMp3(float* buffer, int frames, int planar, int stride, int selection) {
    // The decoder lays out all channels, planar with the frame count between them; a selected channel
    // or another stride goes through a scratch block, so that a channel read of a stereo file gets that
    // channel's samples and not the interleaved pairs.
    if (selection == -2 && (!planar || stride == frames))
        return m_mp3Decoder.read(buffer, frames, planar);
    const int channels = m_info.m_channels;
    m_mp3Scratch.assign(static_cast<size_t>(frames) * channels, 0.0f);
    const int n = m_mp3Decoder.read(m_mp3Scratch.data(), frames, 1);
    const int first = selection >= 0 ? selection : 0;
    const int last = selection == -2 ? channels - 1 : first;
    for (int ch = first; ch <= last; ch++) {
        const float* src = m_mp3Scratch.data() + static_cast<size_t>(ch) * frames;
        for (int k = 0; k < n; k++) {
            if (selection >= 0)
                buffer[k] = src[k];
            else if (planar)
                buffer[static_cast<size_t>(ch) * stride + k] = src[k];
            else
                buffer[static_cast<size_t>(k) * channels + ch] = src[k];
        }
    }
    return n;
}

int Cwavread::readFloat(float* buffer, int frames, int planar, int stride, int selection) {
    if (!buffer || frames <= 0)
        return 0;
    int channels = m_info.m_channels;
    // Only the places this call may write are cleared: in the planar layout each channel's block of
    // frames at its stride, so that whatever lies between the blocks (a caller's earlier frames of the
    // other channels) stays.
    if (selection < 0 && planar && stride > 0) {
        for (int c = 0; c < std::max(channels, 1); ++c)
            std::fill(buffer + static_cast<size_t>(c) * stride,
                      buffer + static_cast<size_t>(c) * stride + frames, 0.0f);
    } else {
        size_t clear = selection < 0
                           ? static_cast<size_t>(frames) * static_cast<size_t>(std::max(channels, 1))
                           : static_cast<size_t>(frames);
        std::fill(buffer, buffer + clear, 0.0f);
    }
    if (m_info.m_mp3) {
        if (m_open != 1 || selection >= channels || selection < -2)
            return 0;
        int n = readMp3(buffer, frames, planar, stride < 0 ? frames : stride, selection);
        m_position += n;
        if (m_mp3Decoder.m_bytesRead > 0)
            m_info.m_frames = static_cast<int64_t>(static_cast<double>(m_position) /
                                                   m_mp3Decoder.m_bytesRead * m_mp3Decoder.m_fileSize);
        return n;
    }
    if (m_open != 1 || !m_file.IsOpen() || selection >= channels || selection < -2)
        return 0;
    if (stride < 0)
        stride = frames;

    const int blockAlign = m_info.m_blockAlign;
    const int width = blockAlign / channels;
    const int bits = m_info.m_bitsPerSample;
    const int64_t total = m_info.m_frames;
    const int maxPiece = std::max(1, kPieceBytes / blockAlign);
    if (m_piece.size() < static_cast<size_t>(std::max(kPieceBytes, blockAlign)))
        m_piece.resize(static_cast<size_t>(std::max(kPieceBytes, blockAlign)));
    int first = selection >= 0 ? selection : 0;
    int last = selection == -2 ? channels - 1 : first;

    int done = 0;
    while (done < frames && m_position < total) {
        int n = static_cast<int>(std::min<int64_t>(
            {static_cast<int64_t>(frames - done), static_cast<int64_t>(maxPiece), total - m_position}));
        if (!m_file.ReadAt(m_piece.data(), static_cast<size_t>(n) * blockAlign,
                           m_dataStart + m_position * blockAlign)) {
            m_error = "read error: the file is shorter than its data chunk";
            break;
        }
        for (int ch = first; ch <= last; ch++) {
            const unsigned char* src = m_piece.data() + static_cast<size_t>(ch) * width;
            float* dst;
            size_t step;
            if (selection >= 0) {
                dst = buffer + done;
                step = 1;
            } else if (planar) {
                dst = buffer + static_cast<size_t>(ch) * stride + done;
                step = 1;
            } else {
                dst = buffer + static_cast<size_t>(done) * channels + ch;
                step = static_cast<size_t>(channels);
            }
            if (bits == 8 && m_tag == wave::kTagPcm) {
                for (int k = 0; k < n; k++, src += blockAlign, dst += step)
                    *dst = static_cast<float>(static_cast<int>(src[0]) - 128) * (1.0f / 128.0f);
            } else if (bits == 8 && m_tag == wave::kTagALaw) {
                for (int k = 0; k < n; k++, src += blockAlign, dst += step)
                    *dst = ALawToLinear(src[0]) * (1.0f / 32768.0f);
            } else if (bits == 8 && m_tag == wave::kTagMuLaw) {
                for (int k = 0; k < n; k++, src += blockAlign, dst += step)
                    *dst = MuLawToLinear(src[0]) * (1.0f / 32768.0f);
            } else if (bits == 16) {
                for (int k = 0; k < n; k++, src += blockAlign, dst += step)
                    *dst = static_cast<int16_t>(wave::get16(src)) * (1.0f / 32768.0f);
            } else if (bits == 24) {
                for (int k = 0; k < n; k++, src += blockAlign, dst += step) {
                    int32_t v = static_cast<int32_t>((static_cast<uint32_t>(src[0]) << 8) |
                                                     (static_cast<uint32_t>(src[1]) << 16) |
                                                     (static_cast<uint32_t>(src[2]) << 24)) >>
                                8;
                    *dst = static_cast<float>(v) * (1.0f / 8388608.0f);
                }
            } else if (bits == 32 && m_tag == wave::kTagPcm) {
                for (int k = 0; k < n; k++, src += blockAlign, dst += step)
                    *dst = static_cast<float>(static_cast<double>(static_cast<int32_t>(wave::get32(src))) *
                                              (1.0 / 2147483648.0));
            } else if (bits == 32 && m_tag == wave::kTagFloat) {
                for (int k = 0; k < n; k++, src += blockAlign, dst += step) {
                    uint32_t u = wave::get32(src);
                    std::memcpy(dst, &u, 4);
                }
            } else if (bits == 64 && m_tag == wave::kTagFloat) {
                for (int k = 0; k < n; k++, src += blockAlign, dst += step) {
                    const uint64_t u = wave::get32(src) | static_cast<uint64_t>(wave::get32(src + 4)) << 32;
                    double v;
                    std::memcpy(&v, &u, 8);
                    *dst = static_cast<float>(v);
                }
            }
        }
        applyFades(buffer, frames, planar, stride, selection, m_position, n, done);
        m_position += n;
        done += n;
        if (m_position >= total && m_loop) {
            computeFades();
            m_position = 0;
            break;
        }
    }
    return done;
}

int Cwavread::readAll(float* buffer, int frames, int planar) {
    return readFloat(buffer, frames, planar, -1, -2);
}

int Cwavread::readChannel(float* buffer, int frames, int channel) {
    if (channel < 0) {
        if (buffer && frames > 0)
            std::fill(buffer, buffer + frames, 0.0f);
        return 0;
    }
    return readFloat(buffer, frames, 0, -1, channel);
}

int Cwavread::readFirstChannel(float* buffer, int frames) {
    return readFloat(buffer, frames, 0, -1, -1);
}

void Cwavread::seek(int64_t frame) {
    if (m_info.m_mp3 || m_open != 1)
        return;
    frame = std::max<int64_t>(0, std::min<int64_t>(frame, m_info.m_frames));
    m_position = frame;
    m_lastSeek = frame;
}

int ReadAudioFileHeader(const CString& path, CAudioFileHeader& header) {
    Cwavread r;
    OpenShowingSystemErrors(r, path);
    header = r.m_info;
    return r.m_info.m_channels > 0 ? 1 : -1;
}

int ReadAudioFileInfoWithScales(const CString& path, CAudioFileInfo& info) {
    info.resetScales();
    Cwavread r;
    OpenShowingSystemErrors(r, path);
    if (r.m_info.m_channels <= 0)
        return -1;
    info = r.m_info;
    return 1;
}

double GetAudioFileSampleRate(const CString& path) {
    CAudioFileHeader h;
    return ReadAudioFileHeader(path, h) > 0 ? h.m_sampleRate : -1.0;
}

int64_t GetAudioFileFrames(const CString& path) {
    CAudioFileHeader h;
    return ReadAudioFileHeader(path, h) > 0 ? h.m_frames : 0;
}

int GetAudioFileChannels(const CString& path) {
    CAudioFileHeader h;
    return ReadAudioFileHeader(path, h) > 0 ? h.m_channels : 0;
}

double GetAudioFileDuration(const CString& path) {
    CAudioFileInfo info;
    return ReadAudioFileInfoWithScales(path, info) > 0 ? info.m_duration : 0.0;
}

int ComputeWaveFileRms(const CString& path, std::vector<double>& rms) {
    Cwavread r;
    OpenShowingSystemErrors(r, path);
    int channels = r.m_info.m_channels;
    rms.assign(static_cast<size_t>(std::max(channels, 0)), 0.0);
    if (channels <= 0 || !r.isOpen())
        return 0;
    const int block = 1024;
    std::vector<float> buf(static_cast<size_t>(block) * channels);
    std::vector<double> sum(static_cast<size_t>(channels), 0.0);
    int64_t count = 0;
    for (;;) {
        int n = r.readAll(buf.data(), block, 1);
        if (n <= 0)
            break;
        for (int ch = 0; ch < channels; ch++)
            for (int k = 0; k < n; k++) {
                double v = buf[static_cast<size_t>(ch) * block + k];
                sum[ch] += v * v;
            }
        count += n;
    }
    for (int ch = 0; ch < channels; ch++)
        rms[ch] = count > 0 ? std::sqrt(sum[ch] / count) : 0.0;
    return channels;
}

CTimeBin GetFileLastWriteTime(const CString& path) {
    CTimeBin t{};
    QvxFileTimes times;
    if (!QvxGetFileTimes(path.str(), &times)) {
        MessageBox(nullptr, strerror(errno), "Error", MB_OK);
        return t;
    }
    WaveTimeFromUnix(t, static_cast<time_t>(times.writtenSeconds), times.writtenNanoseconds);
    return t;
}

void DescribeAudioFile(const CString& path) {
    CAudioFileInfo info;
    ReadAudioFileInfoWithScales(path, info);
}

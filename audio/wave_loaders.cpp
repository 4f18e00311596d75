#include "audio/wave_loaders.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "audio/wave_format.h"
#include "platform/system/message_box.h"

namespace {

void Tell(const char* text) {
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

struct FileCloser {
    FILE* f;
    ~FileCloser() {
        if (f)
            std::fclose(f);
    }
};

struct Format {
    int tag = 0, channels = 0, bits = 0, blockAlign = 0;
    double rate = 0;
};

// Where the samples go: the mono record or the matrix.
struct Target {
    bool mono;
    CWaveMonoSamples* record;
    CWaveSampleMatrix* matrix;
    void clear() {
        if (mono)
            record->clear();
        else
            matrix->clear();
    }
};

int Load(const CString& path, Target t) {
    t.clear();
    FILE* f = std::fopen(path.GetString(), "rb");
    if (!f) {
        Tell("file not found");
        return 1;
    }
    FileCloser closer{f};
    std::fseek(f, 0, SEEK_END);
    long long fileSize = std::ftell(f);
    std::rewind(f);
    unsigned char h[12];
    if (std::fread(h, 1, 12, f) != 12 || !wave::idIs(h, "RIFF")) {
        Tell("not a RIFF file");
        return 1;
    }
    if (!wave::idIs(h + 8, "WAVE")) {
        Tell("not a WAVE file");
        return 1;
    }
    // Chunks by their ids: "fmt " wherever it stands (JUNK or bext may come first), whole payloads and
    // pad bytes skipped, then "data".
    Format fmt;
    bool haveFmt = false;
    long long dataSize = -1;
    for (;;) {
        unsigned char c[8];
        if (std::fread(c, 1, 8, f) != 8) {
            t.clear();
            return 0;
        }
        long long size = wave::get32(c + 4);
        long long next = std::ftell(f) + size + (size & 1);
        if (wave::idIs(c, "fmt ") && !haveFmt) {
            unsigned char b[16];
            if (size < 16 || std::fread(b, 1, 16, f) != 16) {
                t.clear();
                return 0;
            }
            fmt.tag = wave::get16(b);
            if (fmt.tag != 1 && fmt.tag != 3) {
                Tell("only PCM and IEEE FLOAT wav files are allowed");
                return 1;
            }
            fmt.channels = wave::get16(b + 2);
            if (t.mono && fmt.channels != 1) {
                Tell("only files containing one channel are allowed");
                return 1;
            }
            fmt.rate = wave::get32(b + 4);
            fmt.blockAlign = wave::get16(b + 12);
            fmt.bits = wave::get16(b + 14);
            // A block align that is 0 or disagrees with the channels would misplace every sample.
            if (fmt.channels < 1 || fmt.blockAlign == 0 ||
                fmt.blockAlign != fmt.channels * ((fmt.bits + 7) / 8)) {
                Tell("Invalid channel information");
                return 1;
            }
            haveFmt = true;
        } else if (wave::idIs(c, "data") && haveFmt) {
            dataSize = size;
            break;
        }
        if (std::fseek(f, next, SEEK_SET) != 0) {
            t.clear();
            return 0;
        }
    }
    if (fmt.bits != 16 && fmt.bits != 24 && fmt.bits != 32) {
        Tell("only 16-bit 24 Bit 32-bit (float) WAVE files are allowed");
        return 1;
    }
    // Room for what the file holds, not for what a damaged size claims.
    long long available = fileSize - std::ftell(f);
    if (dataSize > available)
        dataSize = available > 0 ? available : 0;
    long long frames = dataSize / fmt.blockAlign;
    if (frames * fmt.channels > INT32_MAX) {
        Tell("memory allocation not succeeded");
        return 1;
    }
    if (t.mono) {
        t.record->m_pSamples.reset(new (std::nothrow) float[frames ? frames : 1]());
        if (!t.record->m_pSamples) {
            Tell("memory allocation not succeeded");
            return 1;
        }
        t.record->m_frames = static_cast<int32_t>(frames);
        t.record->m_sampleRate = fmt.rate;
    } else {
        if (!t.matrix->allocate(static_cast<int32_t>(frames), fmt.channels)) {
            Tell("memory allocation not succeeded");
            return 1;
        }
        t.matrix->m_sampleRate = fmt.rate;
    }
    const int width = fmt.bits / 8;
    std::vector<unsigned char> piece;
    try {
        piece.resize(static_cast<size_t>(fmt.blockAlign) * 4096);
    } catch (const std::bad_alloc&) {
        t.clear();
        Tell("memory allocation not succeeded");
        return 1;
    }
    bool nan = false;
    for (long long k0 = 0; k0 < frames;) {
        size_t want = static_cast<size_t>(std::min<long long>(4096, frames - k0));
        size_t got = std::fread(piece.data(), static_cast<size_t>(fmt.blockAlign), want, f);
        for (size_t i = 0; i < got; ++i)
            for (int ch = 0; ch < fmt.channels; ++ch) {
                const unsigned char* s = piece.data() + i * fmt.blockAlign + ch * width;
                float v;
                if (width == 2) {
                    v = static_cast<float>(static_cast<int16_t>(wave::get16(s)) / 32768.0);
                } else if (width == 3) {
                    int32_t x = static_cast<int32_t>(static_cast<uint32_t>(s[0]) << 8 |
                                                     static_cast<uint32_t>(s[1]) << 16 |
                                                     static_cast<uint32_t>(s[2]) << 24) >>
                                8;
                    v = static_cast<float>(x / 8388608.0);
                } else if (fmt.tag == 1) {
                    // Integer samples, as every other reader takes them.
                    v = static_cast<float>(static_cast<int32_t>(wave::get32(s)) / 2147483648.0);
                } else {
                    uint32_t u = wave::get32(s);
                    std::memcpy(&v, &u, 4);
                    if (std::isnan(v)) {
                        v = 0.0f;
                        nan = true;
                    }
                }
                long long k = k0 + static_cast<long long>(i);
                if (t.mono)
                    t.record->m_pSamples[k] = v;
                else
                    t.matrix->at(static_cast<int32_t>(k), ch) = v;
            }
        if (got < want)
            break; // a data chunk that ends early: the rest stays zero
        k0 += static_cast<long long>(want);
    }
    if (nan)
        Tell("WAVE file may not contain NaN values");
    return 1;
}

} // namespace

int LoadWaveMono(const CString& path, CWaveMonoSamples& record) {
    return Load(path, Target{true, &record, nullptr});
}

int LoadWaveMatrix(const CString& path, CWaveSampleMatrix& matrix) {
    return Load(path, Target{false, nullptr, &matrix});
}

double LoadWavMonoLevel(const CString& path) {
    CWaveMonoSamples r;
    LoadWaveMono(path, r);
    if (r.m_frames < 1 || !r.m_pSamples)
        return -1.0;
    double sum = 0;
    for (int32_t i = 0; i < r.m_frames; ++i)
        sum += static_cast<double>(r.m_pSamples[i]) * r.m_pSamples[i];
    return std::sqrt(sum / r.m_frames);
}

int LoadWavMultiChannelLevel(const CString& path, std::vector<double>& rms) {
    rms.clear();
    CWaveSampleMatrix m;
    LoadWaveMatrix(path, m);
    if (m.m_frames < 1 || m.m_channels < 1)
        return 0;
    rms.assign(static_cast<size_t>(m.m_channels), 0.0);
    for (int32_t c = 0; c < m.m_channels; ++c) {
        double sum = 0;
        for (int32_t k = 0; k < m.m_frames; ++k)
            sum += static_cast<double>(m.at(k, c)) * m.at(k, c);
        rms[static_cast<size_t>(c)] = std::sqrt(sum / m.m_frames);
    }
    return m.m_channels;
}

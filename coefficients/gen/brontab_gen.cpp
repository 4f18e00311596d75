// Build-time generator of the Brontab data: Butterworth low-pass tables, the polyphase kernel and
// the splash picture, written as an assembler source of exact 64-bit values.
//
// usage: brontab_gen <output.S> [<splash.bmp>]
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using cld = std::complex<long double>;
const long double kPi = 3.141592653589793238462643383279502884L;

const double kCutoffMantissas[10] = {1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5, 6.3, 8};
const double kRates[9] = {8000, 10000, 16000, 32000, 44100, 48000, 56000, 96000, 192000};
constexpr int kBands = 50;
constexpr int kRateCount = 9;
constexpr int kPhases = 1280;
constexpr int kTaps = 31;
// Rows whose cut-off reaches this fraction of the rate hold zeros only.
constexpr double kZeroRowRatio = 0.44;

std::vector<double> Cutoffs() {
    std::vector<double> f;
    for (int decade = 0; decade < 5; ++decade)
        for (double m : kCutoffMantissas)
            f.push_back(m * std::pow(10.0, decade));
    return f;
}

// Digital Butterworth low-pass of order n, -3 dB at fc: bilinear transform with pre-warping,
// all zeros at z = -1, unit gain at 0 Hz. Row: b0..bn, a0..an.
void ButterworthRow(int n, double fs, double fc, double* row) {
    const long double w = std::tan(kPi * fc / fs);
    std::vector<cld> den(static_cast<size_t>(n) + 1, cld(0)), num(static_cast<size_t>(n) + 1, cld(0));
    den[0] = num[0] = 1;
    // Values at z = 1 in product form: the sums of the expanded coefficients cancel badly.
    cld a1 = 1;
    long double b1 = 1;
    for (int k = 0; k < n; ++k) {
        const long double th = kPi * (2.0L * k + n + 1) / (2.0L * n);
        const cld s = w * cld(std::cos(th), std::sin(th));
        const cld z = (1.0L + s) / (1.0L - s);
        a1 *= 1.0L - z;
        b1 *= 2.0L;
        for (int j = k + 1; j >= 1; --j) {
            den[j] -= z * den[j - 1];
            num[j] += num[j - 1]; // (1 + z^-1)
        }
    }
    const long double g = a1.real() / b1;
    for (int j = 0; j <= n; ++j) {
        row[j] = static_cast<double>(num[j].real() * g);
        row[n + 1 + j] = static_cast<double>(den[j].real());
    }
}

double PolyTap(int p, int k) {
    const double t = k - 14 - (p + 0.5) / kPhases;
    const double x = M_PI * t;
    const double sinc = t == 0.0 ? 1.0 : std::sin(x) / x;
    return static_cast<float>(1.00099 * sinc * (0.54 + 0.46 * std::cos(M_PI * t / 16.0)));
}

// The splash picture: 450 x 290, 24 bits, as a device-independent bitmap (header + bottom-up rows).
std::vector<unsigned char> SplashDib() {
    const int W = 450, H = 290, stride = (W * 3 + 3) & ~3;
    std::vector<unsigned char> dib(40 + static_cast<size_t>(stride) * H, 0);
    auto put32 = [&](int off, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            dib[static_cast<size_t>(off + i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    auto put16 = [&](int off, uint16_t v) {
        dib[static_cast<size_t>(off)] = static_cast<unsigned char>(v);
        dib[static_cast<size_t>(off) + 1] = static_cast<unsigned char>(v >> 8);
    };
    put32(0, 40);
    put32(4, W);
    put32(8, H);
    put16(12, 1);
    put16(14, 24);
    put32(16, 0); // uncompressed
    put32(20, static_cast<uint32_t>(stride * H));
    put32(24, 2835);
    put32(28, 2835);
    std::vector<float> rgb(static_cast<size_t>(W) * H * 3);
    auto px = [&](int x, int y) -> float* { return &rgb[(static_cast<size_t>(y) * W + x) * 3]; };
    // Background: a dark blue to teal gradient.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float u = static_cast<float>(x) / W, v = static_cast<float>(y) / H;
            float* p = px(x, y);
            p[0] = 0.05f + 0.05f * u;
            p[1] = 0.12f + 0.30f * u * (1 - v);
            p[2] = 0.25f + 0.35f * (1 - v);
        }
    // A log-frequency grid and the responses of Butterworth low-passes of orders 1 to 9.
    const int x0 = 40, x1 = 410, y0 = 40, y1 = 250;
    for (int dec = 0; dec <= 4; ++dec) {
        const int x = x0 + (x1 - x0) * dec / 4;
        for (int y = y0; y <= y1; ++y)
            for (int c = 0; c < 3; ++c)
                px(x, y)[c] = std::min(1.0f, px(x, y)[c] + 0.15f);
    }
    for (int db = 0; db <= 6; ++db) {
        const int y = y0 + (y1 - y0) * db / 6;
        for (int x = x0; x <= x1; ++x)
            for (int c = 0; c < 3; ++c)
                px(x, y)[c] = std::min(1.0f, px(x, y)[c] + 0.15f);
    }
    for (int n = 1; n <= 9; ++n) {
        const float hue = static_cast<float>(n - 1) / 8;
        long prev = -1;
        for (int x = x0; x <= x1; ++x) {
            const double f = std::pow(10.0, 1.0 + 4.0 * (x - x0) / (x1 - x0)); // 10 Hz .. 100 kHz
            const double ratio = f / 1000.0;
            const double db = -10.0 * std::log10(1.0 + std::pow(ratio, 2.0 * n));
            const long yc = std::lround(y0 + (y1 - y0) * (-db / 60.0));
            // Joined to the previous column, so that steep slopes stay one line.
            const long from = prev < 0 ? yc : std::min(prev, yc), to = prev < 0 ? yc : std::max(prev, yc);
            prev = yc;
            for (long yy = from - 1; yy <= to + 1; ++yy) {
                if (yy < y0 || yy > y1)
                    continue;
                float* p = px(x, static_cast<int>(yy));
                p[0] = 1.0f - 0.5f * hue;
                p[1] = 0.85f;
                p[2] = 0.4f + 0.6f * hue;
            }
            if (yc > y1)
                break;
        }
    }
    // Frame.
    for (int x = 0; x < W; ++x)
        for (int t = 0; t < 3; ++t)
            for (int c = 0; c < 3; ++c)
                px(x, t)[c] = px(x, H - 1 - t)[c] = 0.9f;
    for (int y = 0; y < H; ++y)
        for (int t = 0; t < 3; ++t)
            for (int c = 0; c < 3; ++c)
                px(t, y)[c] = px(W - 1 - t, y)[c] = 0.9f;
    // Rows bottom-up, bytes blue, green, red.
    for (int y = 0; y < H; ++y) {
        unsigned char* row = &dib[40 + static_cast<size_t>(H - 1 - y) * stride];
        for (int x = 0; x < W; ++x) {
            const float* p = px(x, y);
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = static_cast<unsigned char>(
                    std::lround(255.0f * std::min(1.0f, std::max(0.0f, p[2 - c]))));
        }
    }
    return dib;
}

class Writer {
public:
    explicit Writer(FILE* f) : m_f(f) {}
    void label(const std::string& name, bool global, size_t doubles) {
        // Names of the library only (groups 1, 3, 5, the polyphase table) are hidden from importers.
        std::fprintf(m_f, "    .globl %s\n", name.c_str());
        if (!global)
            std::fprintf(m_f, "    .hidden %s\n", name.c_str());
        std::fprintf(m_f, "    .type %s, %%object\n    .size %s, %zu\n%s:\n", name.c_str(), name.c_str(),
                     doubles * 8, name.c_str());
    }
    void values(const double* v, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            uint64_t u;
            std::memcpy(&u, &v[i], 8);
            std::fprintf(m_f, "%s0x%016llx", (i % 4 == 0) ? "    .quad " : ", ",
                         static_cast<unsigned long long>(u));
            if (i % 4 == 3 || i + 1 == n)
                std::fprintf(m_f, "\n");
        }
    }
    void value(double v) { values(&v, 1); }

private:
    FILE* m_f;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output.S> [<splash.bmp>]\n", argv[0]);
        return 2;
    }
    FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    Writer w(f);
    const std::vector<double> cutoffs = Cutoffs();
    std::fprintf(
        f, "# Generated by brontab_gen: Butterworth low-pass tables, polyphase kernel, splash bitmap.\n");
    std::fprintf(f, "    .section .data\n    .balign 16\n");
    // One contiguous block: groups LP1 .. LP9, then the polyphase table. Groups 1, 3 and 5 are
    // reached only through the pointers, so their names stay local.
    for (int n = 1; n <= 9; ++n) {
        const bool exported = !(n == 1 || n == 3 || n == 5);
        const std::string p = "LP" + std::to_string(n) + "_";
        w.label(p + "Nbands", exported, 1);
        w.value(kBands);
        w.label(p + "fcenter", exported, kBands);
        w.values(cutoffs.data(), kBands);
        w.label(p + "Nfilter", exported, 1);
        w.value(n + 1);
        w.label(p + "NFs", exported, 1);
        w.value(kRateCount);
        w.label(p + "Fs", exported, kRateCount);
        w.values(kRates, kRateCount);
        const size_t rowLen = 2 * static_cast<size_t>(n + 1);
        std::vector<double> rows(kRateCount * kBands * rowLen, 0.0);
        for (int r = 0; r < kRateCount; ++r)
            for (int c = 0; c < kBands; ++c)
                if (cutoffs[static_cast<size_t>(c)] < kZeroRowRatio * kRates[r])
                    ButterworthRow(n, kRates[r], cutoffs[static_cast<size_t>(c)],
                                   &rows[(static_cast<size_t>(r) * kBands + c) * rowLen]);
        w.label(p + "a_0_start", exported, rows.size());
        w.values(rows.data(), rows.size());
    }
    std::vector<double> poly(static_cast<size_t>(kPhases + 1) * kTaps);
    for (int p = 0; p <= kPhases; ++p)
        for (int k = 0; k < kTaps; ++k)
            poly[static_cast<size_t>(p) * kTaps + k] = PolyTap(p, k);
    w.label("GpolyCoeff", false, poly.size());
    w.values(poly.data(), poly.size());

    const std::vector<unsigned char> dib = SplashDib();
    std::fprintf(f, "    .section .rodata\n    .balign 16\n    .globl brontab_splash_dib\n    .hidden "
                    "brontab_splash_dib\n");
    std::fprintf(
        f, "    .type brontab_splash_dib, %%object\n    .size brontab_splash_dib, %zu\nbrontab_splash_dib:\n",
        dib.size());
    for (size_t i = 0; i < dib.size(); ++i) {
        std::fprintf(f, "%s%u", (i % 32 == 0) ? "    .byte " : ",", dib[i]);
        if (i % 32 == 31 || i + 1 == dib.size())
            std::fputc('\n', f);
    }
    std::fprintf(f, "    .globl brontab_splash_dib_size\n    .hidden brontab_splash_dib_size\n");
    std::fprintf(
        f,
        "    .balign 4\n    .type brontab_splash_dib_size, %%object\n    .size brontab_splash_dib_size, 4\n");
    std::fprintf(f, "brontab_splash_dib_size:\n    .long %zu\n", dib.size());
    std::fprintf(f, "    .section .note.GNU-stack,\"\",%%progbits\n");
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    if (argc >= 3) {
        FILE* b = std::fopen(argv[2], "wb");
        if (!b) {
            std::perror(argv[2]);
            return 1;
        }
        unsigned char hdr[14] = {'B', 'M'};
        const uint32_t total = static_cast<uint32_t>(14 + dib.size()), off = 54;
        for (int i = 0; i < 4; ++i) {
            hdr[2 + i] = static_cast<unsigned char>(total >> (8 * i));
            hdr[10 + i] = static_cast<unsigned char>(off >> (8 * i));
        }
        std::fwrite(hdr, 1, 14, b);
        std::fwrite(dib.data(), 1, dib.size(), b);
        std::fclose(b);
    }
    return 0;
}

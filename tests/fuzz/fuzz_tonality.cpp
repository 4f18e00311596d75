// Arbitrary spectra for the tonality searches: line counts up to 70,000, first frequency and spacing,
// uneven or non-finite frequencies, levels from the input bytes (any float, NaN and infinities too) and
// any input kind. Every search must end inside its tables and lists. The arrays are sized exactly, so
// the sanitizer sees any read past them.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "psychoacoustics/tonality_din45681.h"
#include "psychoacoustics/tonality_din45681_search.h"
#include "psychoacoustics/tonality_iec61400.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size, at = 0;
    template <class T> T take() {
        T v{};
        if (at + sizeof v <= size)
            std::memcpy(&v, data + at, sizeof v);
        at += sizeof v;
        return v;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const int which = in.take<uint8_t>() % 3;
    const int kind = in.take<uint8_t>();
    const int lines = static_cast<int>(in.take<uint32_t>() % 70001);
    const int spectra = 1 + in.take<uint8_t>() % 3;
    const int stride = spectra > 1 ? lines : 0;
    float first = in.take<float>();
    float spacing = in.take<float>();
    const uint8_t shape = in.take<uint8_t>();
    if (shape & 1) { // ordinary geometry, so that the searches get past their checks
        first = static_cast<float>(shape >> 4);
        spacing = 0.5f + (shape >> 1 & 7);
    }
    std::vector<float> frequencies(static_cast<size_t>(lines));
    for (int i = 0; i < lines; ++i)
        frequencies[size_t(i)] = first + spacing * static_cast<float>(i);
    if (shape & 2)
        for (int i = 0; i < lines; i += 97)
            frequencies[size_t(i)] = in.take<float>();
    const size_t count = static_cast<size_t>(stride) * (spectra - 1) + static_cast<size_t>(lines);
    std::vector<float> levels(count);
    const size_t rest = in.at < size ? size - in.at : 0;
    for (size_t i = 0; i < count; ++i) {
        if (rest >= 4) {
            std::memcpy(&levels[i], data + in.at + (i * 4) % (rest - rest % 4), 4);
        } else {
            levels[i] = static_cast<float>(20 + (i * 7919) % 23);
        }
    }
    if (which == 0) {
        int kT, tones, bands;
        double mean, u, total;
        std::vector<float> toneF(9000), toneDL(9000), lo(9000), hi(9000);
        EvaluateTonalityDIN45681(frequencies.data(), lines, levels.data(), stride, spectra, &kT, &mean, &u,
                                 &tones, toneF.data(), &bands, lo.data(), hi.data(), toneDL.data(), &total);
        if (kT < 0 || kT > 6 || tones > 9000 || bands > 9000)
            __builtin_trap();
    } else if (which == 1) {
        auto a = std::make_unique<CTonalityDIN45681>();
        a->m_inputKind = kind;
        CTonalityResult r;
        a->AnalyzeSpectrum(frequencies.data(), lines, levels.data(), stride, spectra, &r);
        if (r.m_adjustment < 0 || r.m_adjustment > 6 || r.m_toneCount > 9000)
            __builtin_trap();
    } else {
        auto e = std::make_unique<CTonalityIEC61400>();
        e->m_inputKind = kind;
        CTonalityResult r;
        e->AnalyzeSpectrum(frequencies.data(), lines, levels.data(), &r);
        if (r.m_toneCount < 0 || r.m_toneCount > CTonalityIEC61400::kMaxRecords)
            __builtin_trap();
    }
    return 0;
}

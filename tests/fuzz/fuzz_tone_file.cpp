// Any bytes as a voice range profile file: the reader refuses them or takes them, and a profile it took
// saves back to the same counts, header fields and record values that the file gave.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/byte_order.h"
#include "engine/tone_analyzer.h"

namespace {

// The first six values of each of `count` records from data[at] (fewer given are the record defaults).
bool SameRecords(const uint8_t* data, size_t* at, const std::vector<unsigned char>& saved, size_t* savedAt,
                 int count) {
    const float defaults[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f};
    for (int i = 0; i < count; ++i) {
        const int32_t n = GetLEInt32(data + *at);
        if (GetLEInt32(saved.data() + *savedAt) != 6)
            return false;
        for (int j = 0; j < 6; ++j) {
            const uint32_t mine = GetLE32(saved.data() + *savedAt + 4 + 4 * j);
            uint32_t theirs;
            if (j < n) {
                theirs = GetLE32(data + *at + 4 + 4 * j);
            } else {
                std::memcpy(&theirs, &defaults[j], 4);
            }
            if (mine != theirs)
                return false;
        }
        *at += 4 + 4 * static_cast<size_t>(n);
        *savedAt += 28;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<CToneAnalyzer> analyzer = std::make_unique<CToneAnalyzer>();
    if (analyzer->LoadFromBytes(data, size) != 0)
        return 0;
    const std::vector<unsigned char> saved = analyzer->SaveToBytes();
    const int32_t H = GetLEInt32(data);
    const int32_t P = GetLEInt32(data + 8), S = GetLEInt32(data + 12);
    if (P < 0 || P > CToneAnalyzer::kPoints || S < 0 || S > CToneAnalyzer::kSegments)
        std::abort();
    if (saved.size() != 4 + 1024 + 8 + 28 * static_cast<size_t>(P) + 8 + 28 * static_cast<size_t>(S))
        std::abort();
    // Counts, spectrum points and the sample rate's bytes.
    if (std::memcmp(saved.data() + 8, data + 8, 20) != 0)
        std::abort();
    size_t at = 4 + static_cast<size_t>(H) + 8, savedAt = 4 + 1024 + 8;
    if (!SameRecords(data, &at, saved, &savedAt, P))
        std::abort();
    at += 8;
    savedAt += 8;
    if (!SameRecords(data, &at, saved, &savedAt, S) || at > size)
        std::abort();
    return 0;
}

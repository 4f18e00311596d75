#pragma once
// The wave file layout shared by the writer and the reader: RIFF/"fmt "/"data" and the measurement
// chunks "scal" (global scale), "scac" (per-channel factors), "chai" (place in a split recording),
// "star" (file start) and the foreign, read-only "APx5" (per-channel factors). Little-endian.
#include <cstdint>
#include <cstring>

#include "audio/wave_time.h"
#include "common/byte_order.h"

namespace wave {

constexpr int kMaxChannelFactors = 256;
constexpr double kAPx5Factor = 50118.72336272725; // 10^4.7

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagALaw = 6;
constexpr uint16_t kTagMuLaw = 7;
constexpr uint16_t kTagExtensible = 0xFFFE;

constexpr int kFmtSize = 18;       // the format record the writer stores
constexpr int kHeaderBytes = 46;   // RIFF, "fmt " with 18 bytes, "data" header
constexpr int kChainSize = 1112;   // "chai" payload
constexpr int kTimeSize = 32;      // "star" payload

// The record fields under the names the wave code uses.
inline void put16(unsigned char* p, uint16_t v) {
    PutLE16(p, v);
}
inline void put32(unsigned char* p, uint32_t v) {
    PutLE32(p, v);
}
inline void put64(unsigned char* p, uint64_t v) {
    PutLE64(p, v);
}
inline void putDouble(unsigned char* p, double d) {
    PutLEDouble(p, d);
}
inline uint16_t get16(const unsigned char* p) {
    return GetLE16(p);
}
inline uint32_t get32(const unsigned char* p) {
    return GetLE32(p);
}
inline uint64_t get64(const unsigned char* p) {
    return GetLE64(p);
}
inline double getDouble(const unsigned char* p) {
    return GetLEDouble(p);
}
inline bool idIs(const unsigned char* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

void timeToBytes(const CTimeBin& t, unsigned char out[kTimeSize]);
void timeFromBytes(CTimeBin& t, const unsigned char in[kTimeSize]);

} // namespace wave

// The "chai" record: where a file sits in a recording that was split into several files.
struct WaveChainInfo {
    uint32_t fileId = 0;      // drawn for the first file, repeated by every later one
    int32_t fileIndex = 0;    // 0 for the first file, k for the k-th file after it
    uint32_t reserved = 0;
    int64_t firstFrame = 0;   // this file's first frame within the whole recording
    CTimeBin fileStart{};     // equals the "star" payload
    CTimeBin recordingStart{};

    void clear() { *this = WaveChainInfo{}; }
    // The 1112-byte payload (reserved bytes zero).
    void toBytes(unsigned char out[wave::kChainSize]) const;
    void fromBytes(const unsigned char in[wave::kChainSize]);
};

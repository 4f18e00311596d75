#include "audio/wave_format.h"

namespace wave {

void timeToBytes(const CTimeBin& t, unsigned char out[kTimeSize]) {
    put32(out, static_cast<uint32_t>(t.year));
    put32(out + 4, static_cast<uint32_t>(t.month));
    put32(out + 8, static_cast<uint32_t>(t.day));
    put32(out + 12, static_cast<uint32_t>(t.hour));
    put32(out + 16, static_cast<uint32_t>(t.minute));
    put32(out + 20, static_cast<uint32_t>(t.second));
    putDouble(out + 24, t.fraction);
}

void timeFromBytes(CTimeBin& t, const unsigned char in[kTimeSize]) {
    t.year = static_cast<int32_t>(get32(in));
    t.month = static_cast<int32_t>(get32(in + 4));
    t.day = static_cast<int32_t>(get32(in + 8));
    t.hour = static_cast<int32_t>(get32(in + 12));
    t.minute = static_cast<int32_t>(get32(in + 16));
    t.second = static_cast<int32_t>(get32(in + 20));
    t.fraction = getDouble(in + 24);
}

} // namespace wave

void WaveChainInfo::toBytes(unsigned char out[wave::kChainSize]) const {
    std::memset(out, 0, wave::kChainSize);
    wave::put32(out, fileId);
    wave::put32(out + 4, static_cast<uint32_t>(fileIndex));
    wave::put32(out + 8, reserved);
    wave::put64(out + 16, static_cast<uint64_t>(firstFrame));
    wave::timeToBytes(fileStart, out + 24);
    wave::timeToBytes(recordingStart, out + 56);
}

void WaveChainInfo::fromBytes(const unsigned char in[wave::kChainSize]) {
    fileId = wave::get32(in);
    fileIndex = static_cast<int32_t>(wave::get32(in + 4));
    reserved = wave::get32(in + 8);
    firstFrame = static_cast<int64_t>(wave::get64(in + 16));
    wave::timeFromBytes(fileStart, in + 24);
    wave::timeFromBytes(recordingStart, in + 56);
}

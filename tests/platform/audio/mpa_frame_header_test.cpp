#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/mpa_frame_header.h"

namespace {

// The textbook CRC-16 (generator 0x8005, register starting at 0xFFFF) over a string of bits.
uint16_t CrcOfBits(const std::vector<bool>& bits) {
    uint16_t reg = 0xFFFF;
    for (bool b : bits) {
        bool feedback = ((reg & 0x8000) != 0) != b;
        reg = static_cast<uint16_t>(reg << 1);
        if (feedback)
            reg ^= 0x8005;
    }
    return reg;
}

void Put(std::vector<bool>& bits, unsigned value, int n) {
    for (int i = n - 1; i >= 0; --i)
        bits.push_back((value >> i) & 1);
}

struct Layer2Spec {
    int versionBits = 3; // 3 MPEG 1, 2 MPEG 2
    int bitrateIndex;
    int rateIndex;
    int mode;        // 0 stereo, 1 joint stereo, 3 mono
    int modeExt = 0; // joint stereo bound 4 * (modeExt + 1)
    int subbands;    // of the allocation table the frame uses
    std::vector<int> nbal;
};

// A Layer II frame with CRC: every allocation 1 (so every band has its scale-factor selection), the
// scale-factor selections 2, the rest of the frame a pattern. Returns the frame and the protected bits.
std::string Layer2Frame(const Layer2Spec& s, long* protectedBits) {
    unsigned char h[4] = {0xFF, static_cast<unsigned char>(0xE0 | s.versionBits << 3 | 2 << 1 | 0),
                          static_cast<unsigned char>(s.bitrateIndex << 4 | s.rateIndex << 2),
                          static_cast<unsigned char>(s.mode << 6 | s.modeExt << 4)};
    QvxMpaFrameHeader parsed;
    EXPECT_TRUE(QvxMpaFrameHeader::Parse(h, 4, &parsed));
    int nch = s.mode == 3 ? 1 : 2;
    int bound = s.mode == 1 ? std::min(4 * (s.modeExt + 1), s.subbands) : s.subbands;
    std::vector<bool> prot;
    for (int sb = 0; sb < s.subbands; ++sb)
        for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch)
            Put(prot, 1, s.nbal[sb]);
    for (int sb = 0; sb < s.subbands; ++sb)
        for (int ch = 0; ch < nch; ++ch)
            Put(prot, 2, 2);
    *protectedBits = static_cast<long>(prot.size());
    std::vector<bool> all;
    Put(all, h[2], 8);
    Put(all, h[3], 8);
    all.insert(all.end(), prot.begin(), prot.end());
    uint16_t crc = CrcOfBits(all);
    std::vector<bool> body = prot;
    while (static_cast<int>(body.size()) < (parsed.frameSize - 6) * 8)
        body.push_back(body.size() % 3 == 0);
    std::string f(static_cast<size_t>(parsed.frameSize), '\0');
    for (int i = 0; i < 4; ++i)
        f[i] = static_cast<char>(h[i]);
    f[4] = static_cast<char>(crc >> 8);
    f[5] = static_cast<char>(crc & 0xFF);
    for (size_t i = 0; i < body.size(); ++i)
        if (body[i])
            f[6 + i / 8] = static_cast<char>(f[6 + i / 8] | (0x80 >> (i % 8)));
    return f;
}

const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::vector<int> Nbal(std::vector<std::pair<int, int>> runs) {
    std::vector<int> v;
    for (auto [count, bits] : runs)
        v.insert(v.end(), static_cast<size_t>(count), bits);
    return v;
}

} // namespace

TEST(MpaFrameHeader, Layer2CrcCoversTheAllocationOfItsTable) {
    const std::vector<int> tableA = Nbal({{11, 4}, {12, 3}, {4, 2}});
    const std::vector<int> tableB = Nbal({{11, 4}, {12, 3}, {7, 2}});
    const std::vector<int> tableC = Nbal({{2, 4}, {6, 3}});
    const std::vector<int> tableD = Nbal({{2, 4}, {10, 3}});
    const std::vector<int> lsf = Nbal({{4, 4}, {7, 3}, {19, 2}});
    struct Case {
        const char* what;
        Layer2Spec spec;
    } cases[] = {
        {"48 kHz stereo 192 kbit/s: table a", {3, 10, 1, 0, 0, 27, tableA}},
        {"44.1 kHz stereo 256 kbit/s: table b", {3, 12, 0, 0, 0, 30, tableB}},
        {"44.1 kHz joint stereo bound 8", {3, 12, 0, 1, 1, 30, tableB}},
        {"48 kHz mono 64 kbit/s: table a", {3, 4, 1, 3, 0, 27, tableA}},
        {"44.1 kHz mono 48 kbit/s: table c", {3, 2, 0, 3, 0, 8, tableC}},
        {"32 kHz stereo 96 kbit/s: table d", {3, 6, 2, 0, 0, 12, tableD}},
        {"MPEG 2 24 kHz stereo 64 kbit/s", {2, 8, 1, 0, 0, 30, lsf}},
    };
    for (const Case& c : cases) {
        long expectedBits = 0;
        std::string f = Layer2Frame(c.spec, &expectedBits);
        QvxMpaFrameHeader h;
        ASSERT_TRUE(QvxMpaFrameHeader::Parse(Bytes(f), f.size(), &h)) << c.what;
        ASSERT_EQ(h.layer, 2) << c.what;
        EXPECT_TRUE(h.hasCrc);
        EXPECT_EQ(h.layer2ProtectedBits(Bytes(f)), expectedBits) << c.what;
        EXPECT_TRUE(h.crcMatches(Bytes(f))) << c.what;
        // A changed protected bit (the last scale-factor selection) is caught ...
        std::string bad = f;
        size_t last = static_cast<size_t>(expectedBits - 1);
        bad[6 + last / 8] = static_cast<char>(bad[6 + last / 8] ^ (0x80 >> (last % 8)));
        EXPECT_FALSE(h.crcMatches(Bytes(bad))) << c.what;
        // ... a changed sample bit after them is not covered.
        std::string samples = f;
        samples[f.size() - 1] = static_cast<char>(samples[f.size() - 1] ^ 1);
        EXPECT_TRUE(h.crcMatches(Bytes(samples))) << c.what;
        std::string stored = f;
        stored[5] = static_cast<char>(stored[5] ^ 0x10);
        EXPECT_FALSE(h.crcMatches(Bytes(stored))) << c.what;
    }
}

TEST(MpaFrameHeader, Layer2AllocationsOfZeroHaveNoSelection) {
    // Mono 48 kHz 64 kbit/s (table a): all allocations 0 gives the allocation bits only.
    unsigned char f[192] = {0xFF, 0xFC, 0x44, 0xC0};
    QvxMpaFrameHeader h;
    ASSERT_TRUE(QvxMpaFrameHeader::Parse(f, sizeof f, &h));
    ASSERT_EQ(h.frameSize, 192);
    EXPECT_EQ(h.layer2ProtectedBits(f), 11 * 4 + 12 * 3 + 4 * 2);
    std::vector<bool> bits;
    Put(bits, f[2], 8);
    Put(bits, f[3], 8);
    for (int i = 0; i < 88; ++i)
        bits.push_back(false);
    uint16_t crc = CrcOfBits(bits);
    f[4] = static_cast<unsigned char>(crc >> 8);
    f[5] = static_cast<unsigned char>(crc & 0xFF);
    EXPECT_TRUE(h.crcMatches(f));
    EXPECT_EQ(QvxMpaCrc16Bits(f + 2, 16), QvxMpaCrc16(f + 2, 2));
}

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "capture_server/format_names.h"
#include "capture_server/property_printer.h"

namespace {

std::vector<unsigned char> Wave(unsigned tag, unsigned channels, unsigned rate, unsigned bits, int cbSize,
                                size_t size) {
    std::vector<unsigned char> b(size, 0);
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n && at + static_cast<size_t>(i) < b.size(); ++i)
            b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    unsigned align = channels * bits / 8;
    put(0, tag, 2);
    put(2, channels, 2);
    put(4, rate, 4);
    put(8, rate * align, 4);
    put(12, align, 2);
    put(14, bits, 2);
    if (cbSize >= 0)
        put(16, static_cast<uint32_t>(cbSize), 2);
    return b;
}

std::string Text(const std::vector<unsigned char>& b) {
    return WaveFormatBlobText(b.data(), b.size());
}

} // namespace

TEST(PropertyPrinter, TheWaveFormatBlobBySize) {
    EXPECT_EQ(Text(Wave(1, 2, 48000, 16, -1, 15)),
              "ERROR: Wave format is only 15 bytes, smaller even than a PCMWAVEFORMAT (16 bytes)\n");
    EXPECT_EQ(Text({}), "ERROR: Wave format is only 0 bytes, smaller even than a PCMWAVEFORMAT (16 bytes)\n");
    EXPECT_EQ(Text(Wave(1, 2, 48000, 16, -1, 16)),
              "    PCMWAVEFORMAT\n        wf.wFormatTag: 1 (WAVE_FORMAT_PCM)\n        wf.nChannels: 2\n"
              "        wf.nSamplesPerSec: 48000\n        wf.nAvgBytesPerSec: 192000\n        wf.nBlockAlign: 4\n"
              "        wBitsPerSample: 16\n");
    EXPECT_EQ(Text(Wave(3, 2, 48000, 32, -1, 16)), "ERROR: PCMWAVEFORMAT has invalid format tag 3 (expected 1)\n");
    EXPECT_EQ(Text(Wave(1, 2, 48000, 16, -1, 17)),
              "ERROR: Wave format is 17 bytes, bigger than a PCMWAVEFORMAT (16 bytes) but smaller than a "
              "WAVEFORMATEX (18 bytes)\n");
    EXPECT_EQ(Text(Wave(1, 1, 44100, 16, 0, 18)),
              "    WAVEFORMATEX\n        wFormatTag: 1 (WAVE_FORMAT_PCM)\n        nChannels: 1\n"
              "        nSamplesPerSec: 44100\n        nAvgBytesPerSec: 88200\n        nBlockAlign: 2\n"
              "        wBitsPerSample: 16\n        cbSize: 0\n");
    EXPECT_EQ(Text(Wave(1, 1, 44100, 16, 4, 18)),
              "ERROR: Wave format takes up 18 bytes but sizeof(WAVEFORMATEX) + pWfx->cbSize is 22 bytes\n");
    EXPECT_EQ(Text(Wave(1, 1, 44100, 16, 2, 20)), "ERROR: cbSize for a WAVE_FORMAT_PCM format must be 0, not 2\n");
    EXPECT_EQ(Text(Wave(0xFFFE, 2, 48000, 16, 10, 28)),
              "ERROR: cbSize for a WAVE_FORMAT_EXTENSIBLE format must be at least "
              "sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX) (22), not 10\n");
    std::vector<unsigned char> alaw = Wave(6, 1, 8000, 8, 3, 21);
    alaw[18] = 0xab;
    alaw[19] = 0x01;
    alaw[20] = 0xff;
    std::string a = Text(alaw);
    EXPECT_NE(a.find("        wFormatTag: 6 (WAVE_FORMAT_ALAW)\n"), std::string::npos);
    EXPECT_NE(a.find("        cbSize: 3\n    Trailing bytes:\n    ab 01 ff\n"), std::string::npos) << a;
    EXPECT_NE(Text(Wave(0x1234, 1, 8000, 8, 0, 18)).find("wFormatTag: 4660 (Unrecognized)"), std::string::npos);
}

TEST(PropertyPrinter, TheExtensibleFormatWithItsSubFormat) {
    std::vector<unsigned char> b = Wave(0xFFFE, 2, 48000, 32, 24, 42);
    b[18] = 24;                                      // valid bits
    b[20] = 3;                                       // front left and right
    const unsigned char sub[16] = {0x03, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71};
    std::copy(sub, sub + 16, b.begin() + 24);
    b[40] = 0x11;
    b[41] = 0x22;
    std::string t = Text(b);
    EXPECT_EQ(t.rfind("    WAVEFORMATEXTENSIBLE\n        Format.wFormatTag: 65534 (WAVE_FORMAT_EXTENSIBLE)\n", 0), 0u)
        << t;
    EXPECT_NE(t.find("        Samples.wValidBitsPerSample: 24\n        dwChannelMask: 0x3\n"
                     "        SubFormat: {00000003-0000-0010-8000-00aa00389b71} (KSDATAFORMAT_SUBTYPE_IEEE_FLOAT)\n"
                     "    Trailing bytes:\n\n    11 22\n"),
              std::string::npos)
        << t;
    b.resize(40);
    b[16] = 22;
    EXPECT_EQ(Text(b).find("Trailing"), std::string::npos);
}

TEST(PropertyPrinter, HexLinesHoldEightBytes) {
    std::vector<unsigned char> b;
    for (int i = 0; i < 19; ++i)
        b.push_back(static_cast<unsigned char>(i * 17));
    EXPECT_EQ(HexLines(b.data(), b.size()),
              "    00 11 22 33  44 55 66 77\n    88 99 aa bb  cc dd ee ff\n    10 21 32\n");
    EXPECT_EQ(HexLines(b.data(), 0), "");
    EXPECT_EQ(HexLines(b.data(), 4), "    00 11 22 33\n");
}

TEST(PropertyPrinter, OneLinePerValueType) {
    QvxPropertyValue v;
    v.key = QVX_PKEY_FriendlyName;
    v.type = QVX_PROP_TEXT;
    v.text = "Mic";
    EXPECT_EQ(PropertyLine(v), "PKEY_Device_FriendlyName: VT_LPWSTR Mic\n");
    v.key = {{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}}, 77};
    v.type = QVX_PROP_BOOL;
    v.boolean = true;
    EXPECT_EQ(PropertyLine(v), "{01020304-0506-0708-090a-0b0c0d0e0f10},77: VT_BOOL 0x1\n");
    v.type = QVX_PROP_UI4;
    v.ui4 = 4000000000u;
    EXPECT_EQ(PropertyLine(v), "{01020304-0506-0708-090a-0b0c0d0e0f10},77: VT_UI4 4000000000\n");
    v.type = QVX_PROP_UI8;
    v.ui8 = 18446744073709551615ull;
    EXPECT_EQ(PropertyLine(v), "{01020304-0506-0708-090a-0b0c0d0e0f10},77: VT_UI8 18446744073709551615\n");
    v.type = QVX_PROP_GUID;
    v.guid = v.key.fmtid;
    EXPECT_EQ(PropertyLine(v),
              "{01020304-0506-0708-090a-0b0c0d0e0f10},77: VT_CLSID {01020304-0506-0708-090a-0b0c0d0e0f10}\n");
    v.type = QVX_PROP_BLOB;
    v.blob = {1, 2, 3};
    EXPECT_EQ(PropertyLine(v), "{01020304-0506-0708-090a-0b0c0d0e0f10},77 VT_BLOB of size 3\n    01 02 03\n");
    v.key = QVX_PKEY_DeviceFormat;
    EXPECT_EQ(PropertyLine(v),
              "PKEY_AudioEngine_DeviceFormat VT_BLOB of size 3\nERROR: Wave format is only 3 bytes, smaller even "
              "than a PCMWAVEFORMAT (16 bytes)\n");
    v.type = 99;
    EXPECT_EQ(PropertyLine(v), "ERROR: PKEY_AudioEngine_DeviceFormat: Unrecognized vartype 99\n");
}

TEST(PropertyPrinter, NameTables) {
    EXPECT_EQ(FormatTagName(1), "WAVE_FORMAT_PCM");
    EXPECT_EQ(FormatTagName(3), "WAVE_FORMAT_IEEE_FLOAT");
    EXPECT_EQ(FormatTagName(7), "WAVE_FORMAT_MULAW");
    EXPECT_EQ(FormatTagName(0xFFFE), "WAVE_FORMAT_EXTENSIBLE");
    EXPECT_EQ(FormatTagName(0x7777), "Unrecognized");
    GUID pcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    EXPECT_EQ(SubFormatName(pcm), "KSDATAFORMAT_SUBTYPE_PCM");
    pcm.Data4[7] = 0x72;
    EXPECT_EQ(SubFormatName(pcm), "Unrecognized");
    QvxPropertyKey k = QVX_PKEY_FriendlyName;
    EXPECT_EQ(PropertyKeyName(k), "PKEY_Device_FriendlyName");
    k.pid = 2;
    EXPECT_EQ(PropertyKeyName(k), "PKEY_Device_DeviceDesc"); // same GUID, another id
    k.pid = 3;
    EXPECT_EQ(PropertyKeyName(k), "");
}

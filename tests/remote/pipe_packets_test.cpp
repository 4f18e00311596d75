#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "remote/mixer_settings.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_data_block.h"
#include "remote/pipe_message.h"
#include "remote/pipe_rx_buffer.h"
#include "remote/pipe_stream_format.h"
#include "remote/wire_words.h"

namespace {

std::vector<int> Words(const CPipeMessage& m) {
    std::vector<int> w;
    for (int i = 0; i + 4 <= m.size(); i += 4)
        w.push_back(GetWireInt(m.data(), i));
    return w;
}

std::vector<unsigned char> StreamMessage(int frames, int channels, int total) {
    std::vector<unsigned char> m(static_cast<size_t>(total > 32 ? total : 32), 0);
    PutWireInt(m.data(), 0, PIPE_MESSAGE_MAGIC);
    PutWireInt(m.data(), 4, total);
    PutWireInt(m.data(), 8, RC_PIPE_STREAM_DATA);
    PutWireInt(m.data(), 16, frames);
    PutWireInt(m.data(), 20, channels);
    return m;
}

} // namespace

TEST(PipePackets, WireWordsAreLittleEndianWhateverTheHost) {
    unsigned char b[8] = {};
    PutWireInt(b, 0, 0x239F48);
    EXPECT_EQ(b[0], 0x48);
    EXPECT_EQ(b[1], 0x9F);
    EXPECT_EQ(b[2], 0x23);
    EXPECT_EQ(b[3], 0x00);
    PutWireDouble(b, 0, 0.1);
    const unsigned char tenth[8] = {0x9a, 0x99, 0x99, 0x99, 0x99, 0x99, 0xb9, 0x3f};
    EXPECT_EQ(std::memcmp(b, tenth, 8), 0);
    EXPECT_EQ(GetWireDouble(b, 0), 0.1);
    PutWireFloat(b, 4, -2.5f);
    EXPECT_EQ(GetWireFloat(b, 4), -2.5f);
}

TEST(PipePackets, BuildersWriteTheirExactLayouts) {
    struct Case {
        const char* what;
        CPipeMessage m;
        std::vector<int> words;
    };
    const Case cases[] = {
        {"ack", CPipeMessage::makeAck(), {0x239F48, 16, 0x239F47, 0}},
        {"exit", CPipeMessage::makeExit(), {0x239F48, 16, 1024, 0}},
        {"hide", CPipeMessage::makeHide(), {0x239F48, 16, 1025, 0}},
        {"version", CPipeMessage::makeGetVersion(), {0x239F48, 16, 2, 0}},
        {"os", CPipeMessage::makeGetOsVersion(), {0x239F48, 16, 3, 0}},
        {"views", CPipeMessage::makeGetViewCount(), {0x239F48, 16, 850, 0}},
        {"run state", CPipeMessage::makeGetRunState(), {0x239F48, 16, 851, 0}},
        {"range", CPipeMessage::makeGetRangeMinMax(-3), {0x239F48, 20, 853, 0, -3}},
        {"bands", CPipeMessage::makeGetRtaBands(1, 2), {0x239F48, 24, 8192, 0, 1, 2}},
        {"rms", CPipeMessage::makeGetRms(1, 2, 3), {0x239F48, 28, 8195, 0, 1, 2, 3}},
        {"request", CPipeMessage::makeRequestStream(512), {0x239F48, 20, 9001, 0, 512}},
        {"int2", CPipeMessage::makeCommandInt2(77, 5, 6), {0x239F48, 24, 77, 0, 5, 6}},
        {"stream head",
         CPipeMessage::makeStreamHead(256, 2, 0x100000003LL),
         {0x239F48, 2080, 9002, 0, 256, 2, 3, 1}},
        {"file read",
         CPipeMessage::makeFileRead(0x200000010LL, 64972),
         {0x239F48, 32, 32770, 0, 0x10, 2, 64972, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Words(c.m), c.words);
    }
    CPipeMessage cal = CPipeMessage::makeCalibrate(94.0f, 1000.0f, 7);
    ASSERT_EQ(cal.size(), 28);
    EXPECT_EQ(GetWireFloat(cal.data(), 16), 94.0f);
    EXPECT_EQ(GetWireFloat(cal.data(), 20), 1000.0f);
    EXPECT_EQ(GetWireInt(cal.data(), 24), 7);

    unsigned char settings[LAN_LEVELMON_SETTINGS_SIZE];
    for (int i = 0; i < LAN_LEVELMON_SETTINGS_SIZE; ++i)
        settings[i] = static_cast<unsigned char>(i + 1);
    CPipeMessage mon = CPipeMessage::makeSetLevelMon(settings);
    ASSERT_EQ(mon.size(), 120);
    EXPECT_EQ(mon.length(), 120);
    EXPECT_EQ(std::memcmp(mon.data() + 16, settings, sizeof settings), 0);

    // The destination receives the whole message.
    unsigned char dest[64];
    std::memset(dest, 0xEE, sizeof dest);
    CPipeMessage::makeCommandInt(860, 33287, dest);
    EXPECT_EQ(GetWireInt(dest, 16), 33287);
    EXPECT_EQ(dest[20], 0xEE);
}

TEST(PipePackets, FormatAndMixerRecordsTravelByteExact) {
    CPipeStreamFormat f;
    f.setSampleRate(48000);
    f.m_nChannels = 2;
    f.m_nBlockFrames = 1024;
    CPipeMessage m = CPipeMessage::makeSetFormat(f);
    EXPECT_EQ(Words(m), (std::vector<int>{0x239F48, 56, 9000, 0, 0, 0, 48000, 0, 0, 0, 2, 0, 0, 1024}));
    CPipeStreamFormat back = CPipeStreamFormat::read(m.data() + 16);
    EXPECT_EQ(back.getSampleRate(), 48000.0);
    EXPECT_EQ(back.m_nBlockFrames, 1024);
    back.m_nRateMantissa = 441;
    back.m_nRateExponent = 2;
    EXPECT_DOUBLE_EQ(back.getSampleRate(), 44100.0);

    CMixerSettings fresh;
    EXPECT_EQ(fresh.m_dVolume, -1.0);
    EXPECT_EQ(fresh.m_dVolume2, -1.0);
    EXPECT_EQ(fresh.m_dReserved, 0.0);
    CMixerSettings mix;
    mix.m_dVolume = 55.0;
    mix.m_dReserved = -1.0;
    mix.m_nAGC = 1;
    mix.m_nMute = 1;
    CPipeMessage mm = CPipeMessage::makeSetMixer(mix);
    ASSERT_EQ(mm.size(), 48);
    EXPECT_EQ(mm.command(), RC_PIPE_SET_MIXER);
    EXPECT_EQ(GetWireDouble(mm.data(), 16), 55.0);
    EXPECT_EQ(GetWireDouble(mm.data(), 24), -1.0);
    EXPECT_EQ(GetWireDouble(mm.data(), 32), -1.0);
    EXPECT_EQ(GetWireInt(mm.data(), 40), 1);
    EXPECT_EQ(GetWireInt(mm.data(), 44), 1);
    CMixerSettings read = CMixerSettings::read(mm.data() + 16);
    EXPECT_EQ(read.m_dVolume, 55.0);
    EXPECT_EQ(read.m_nMute, 1);
}

TEST(PipePackets, TextMessagesCarryNoTerminatingZero) {
    CPipeMessage empty = CPipeMessage::makeText(RC_PIPE_SET_TEXT, "", 0);
    EXPECT_EQ(empty.size(), 20);
    EXPECT_EQ(empty.length(), 20);
    EXPECT_EQ(empty.getText(), "");
    CPipeMessage five = CPipeMessage::makeText(RC_LAN_TEXT, "hello", 5);
    EXPECT_EQ(five.size(), 25);
    EXPECT_EQ(five.length(), 25);
    EXPECT_EQ(GetWireInt(five.data(), 16), 5);
    EXPECT_EQ(five.data()[24], 'o');
    EXPECT_EQ(five.getText(), "hello");
}

TEST(PipePackets, ATextLengthBeyondTheMessageOrTheBytesReceivedReadsEmpty) {
    CPipeMessage text = CPipeMessage::makeText(RC_LAN_TEXT, "abcdef", 6);
    std::vector<unsigned char> m(text.data(), text.data() + text.size());
    struct Case {
        int textLength;
        int total;
        int received;
        const char* expected;
    };
    for (Case c : {Case{6, 26, 26, "abcdef"}, Case{7, 26, 26, ""}, Case{6, 25, 26, ""}, Case{6, 26, 25, ""},
                   Case{-5, 26, 26, ""}, Case{0x7fffffff, 26, 26, ""}, Case{6, -1, 26, ""},
                   Case{6, INT_MIN, 26, ""}, Case{6, 26, 19, ""}}) {
        PutWireInt(m.data(), 16, c.textLength);
        PutWireInt(m.data(), 4, c.total);
        EXPECT_EQ(CPipeMessage::getText(m.data(), c.received), c.expected)
            << c.textLength << " " << c.total << " " << c.received;
    }
}

TEST(PipePackets, StreamBlocksAreCheckedInSixtyFourBits) {
    struct Case {
        int frames;
        int channels;
        long long total; // as written in the length word
        bool valid;
    };
    const Case cases[] = {
        {100, 64, 32 + 100 * 64 * 4, true},
        {100, 65, 32 + 100 * 65 * 4, false},
        {0, 64, 32, true},
        {12345, 0, 32, true},
        {100, 2, 32 + 100 * 2 * 4 - 1, false},
        {-100, 2, 32 - 800, false},
        // 0x20000000 x 64 x 4 wraps to 0 in 32 bits: the length word 32 must not pass for it.
        {0x20000000, 64, 32, false},
        {-0x20000000, 64, 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " x " << c.channels);
        int total = static_cast<int>(c.total);
        std::vector<unsigned char> m = StreamMessage(c.frames, c.channels, total);
        EXPECT_EQ(CPipeMessage::isValidStreamBlock(m.data(), static_cast<int>(m.size())), c.valid);
    }
    // The bytes received must hold the whole block.
    std::vector<unsigned char> m = StreamMessage(10, 2, 32 + 80);
    EXPECT_FALSE(CPipeMessage::isValidStreamBlock(m.data(), 32 + 79));
    PutWireInt(m.data(), 8, RC_PIPE_REQUEST_STREAM);
    EXPECT_FALSE(CPipeMessage::isValidStreamBlock(m.data(), 32 + 80));
    EXPECT_TRUE(CPipeMessage::makeStreamHead(0, 2, 0).isValidStreamBlock());
    EXPECT_EQ(CPipeMessage::makeStreamHead(-1, 2, 0).size(), 0);
    EXPECT_EQ(CPipeMessage::makeStreamHead(0x20000000, 64, 0).size(), 0);
}

TEST(PipePackets, PacketKindsAndLengthWords) {
    CPipeMessage ack = CPipeMessage::makeAck();
    EXPECT_TRUE(ack.isAck());
    EXPECT_TRUE(CPipeMessage::isValidPacket(ack.data(), ack.size()));
    EXPECT_FALSE(CPipeMessage::makeExit().isAck());
    CPipeMessage shortAck = CPipeMessage::makeShortAck(77);
    EXPECT_EQ(Words(shortAck), (std::vector<int>{0x239F47, 12, 77}));
    const unsigned char* lan = shortAck.data();
    EXPECT_FALSE(CPipeMessage::isValidPacket(lan, 12));
    EXPECT_EQ(CPipeMessage::packetLength(lan, 12, 65536), 12);

    CPipeRxBuffer b;
    b.putInt(5);
    EXPECT_TRUE(CPipeMessage::isValidPacket(b.m_block, b.m_nLength));
    EXPECT_EQ(CPipeMessage::packetLength(b.m_block, b.m_nLength, 65536), 32);

    struct Case {
        int magic;
        int total;
        int expected;
    };
    for (Case c : {Case{PIPE_MESSAGE_MAGIC, 16, 16}, Case{PIPE_MESSAGE_MAGIC, 15, -1},
                   Case{PIPE_DATA_MAGIC, 27, -1}, Case{PIPE_DATA_MAGIC, 28, 28},
                   Case{PIPE_MESSAGE_MAGIC, 65536, 65536}, Case{PIPE_MESSAGE_MAGIC, 65537, -1},
                   Case{PIPE_MESSAGE_MAGIC, -16, -1}, Case{0x1234, 16, -1}, Case{RC_ACK, 11, -1}}) {
        unsigned char head[8];
        PutWireInt(head, 0, c.magic);
        PutWireInt(head, 4, c.total);
        EXPECT_EQ(CPipeMessage::packetLength(head, 8, 65536), c.expected) << c.magic << " " << c.total;
    }
    EXPECT_EQ(CPipeMessage::packetLength(lan, 7, 65536), 0);
}

TEST(PipePackets, DataBlockLengthsFollowTheTypeTable) {
    struct Case {
        int count;
        int type;
        long long length;
    };
    for (Case c : {Case{0, PIPE_DATA_INT, 28}, Case{7, PIPE_DATA_INT, 56}, Case{2, PIPE_DATA_DOUBLE, 44},
                   Case{5, PIPE_DATA_FLOAT, 48}, Case{3, PIPE_DATA_BYTES, 31}, Case{1000, 12, 28},
                   Case{4, 4, 32}, Case{4, 6, 36}, Case{4, 7, 36}, Case{4, 11, 44}, Case{4, 0, 28},
                   Case{0x7fffffff, PIPE_DATA_DOUBLE, 28 + 0x7fffffffLL * 8}, Case{-1, PIPE_DATA_INT, -1}}) {
        CPipeDataBlock b;
        b.init(c.count, c.type);
        EXPECT_EQ(b.length(), c.length) << c.count << " of type " << c.type;
        EXPECT_EQ(b.m_nMagic, PIPE_DATA_MAGIC);
        EXPECT_EQ(b.m_nHeaderSize, 28);
        EXPECT_EQ(b.m_nLength, c.length >= 0 && c.length <= 0x7fffffff ? c.length : -1);
    }
}

TEST(PipePackets, SingleValueReadersGiveTheirMarkersForTheWrongType) {
    CPipeRxBuffer f;
    f.putFloat(2.5f);
    EXPECT_EQ(f.m_nLength, 32);
    EXPECT_EQ(f.getFloat(), 2.5f);
    EXPECT_EQ(f.getInt(), -1234567);
    EXPECT_EQ(f.getDouble(), 1.234e-5);
    EXPECT_EQ(std::memcmp(f.m_header, f.m_block, 28), 0);

    CPipeRxBuffer i;
    i.putInt(4096);
    EXPECT_EQ(i.getInt(), 4096);
    EXPECT_EQ(i.getDouble(), 1.234e-5);
    EXPECT_EQ(i.getFloat(), 1.234e-5f);

    CPipeRxBuffer d;
    d.putDouble(0.1);
    EXPECT_EQ(d.m_nLength, 36);
    EXPECT_EQ(d.getDouble(), 0.1);

    CPipeRxBuffer none;
    EXPECT_EQ(none.getInt(), -1234567);
    CPipeRxBuffer zero;
    zero.prepareInt(0);
    int n = -1;
    EXPECT_NE(zero.getIntData(&n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(zero.getInt(), -1234567); // valid, but no first element
}

TEST(PipePackets, GetDataRefusesBlocksThatDoNotAddUp) {
    CPipeRxBuffer good;
    int32_t* v = good.prepareInt(3);
    ASSERT_NE(v, nullptr);
    v[0] = 10;
    v[1] = 20;
    v[2] = 30;
    int n = 0;
    const int32_t* got = good.getIntData(&n);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(got[2], 30);

    struct Case {
        const char* what;
        int offset; // word to change, -1: the received count
        int value;
    };
    const Case cases[] = {
        {"short read", -1, 39},
        {"long read", -1, 41},
        {"received beyond the buffer", -1, 65001},
        {"received negative", -1, -40},
        {"magic", 0, PIPE_MESSAGE_MAGIC},
        {"length word", 4, 44},
        {"header size", 8, 24},
        {"count", 20, 4},
        {"negative count", 20, -3},
        // 3 + 2^30 elements of 4 bytes come to 40 in 32 bits.
        {"overflowing count", 20, 3 + (1 << 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPipeRxBuffer b = good;
        if (c.offset < 0)
            b.m_nLength = c.value;
        else
            PutWireInt(b.m_block, static_cast<size_t>(c.offset), c.value);
        int count = 99;
        EXPECT_EQ(b.getIntData(&count), nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(b.getInt(), -1234567);
    }
    EXPECT_EQ(good.getFloatData(&n), nullptr);
    EXPECT_EQ(good.getData(12, &n), nullptr);
}

TEST(PipePackets, PrepareStaysInsideTheBuffer) {
    CPipeRxBuffer b;
    EXPECT_NE(b.prepareBytes(64972), nullptr);
    EXPECT_EQ(b.m_nLength, 65000);
    EXPECT_EQ(b.prepareBytes(64973), nullptr);
    EXPECT_EQ(b.m_nLength, 0);
    EXPECT_EQ(b.prepareDouble(8122), nullptr);
    EXPECT_NE(b.prepareDouble(8121), nullptr);
    EXPECT_EQ(b.prepareInt(-1), nullptr);
    EXPECT_EQ(b.prepareDouble(0x7fffffff), nullptr);
}

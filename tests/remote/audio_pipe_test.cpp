// Reassembly of pipe messages from the chunks a transport hands over.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "remote/audio_pipe.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_message.h"
#include "remote/pipe_rx_buffer.h"
#include "remote/wire_words.h"
#include "tests/remote/fake_pipe_transport.h"

namespace {

std::string Bytes(const CPipeMessage& m) {
    return std::string(reinterpret_cast<const char*>(m.data()), static_cast<size_t>(m.size()));
}

// Multiplying by 7, an odd number, makes the pattern repeat only every 256 bytes, so neighbouring
// bytes always differ and misplaced ones show in a comparison. The copy is taken before rx goes
// out of scope.
std::string ByteBlock(int n) {
    auto rx = std::make_unique<CPipeRxBuffer>();
    unsigned char* p = rx->prepareBytes(n);
    for (int i = 0; i < n; ++i)
        p[i] = static_cast<unsigned char>(i * 7);
    return std::string(reinterpret_cast<const char*>(rx->m_block), static_cast<size_t>(rx->m_nLength));
}

// The pipe owns the transport; the raw pointer is kept only so that a test can push bytes and look
// at flags, and it is valid no longer than the pipe holds that transport. The format is set before
// allocate, because the buffer sizes come from it.
struct Pipe {
    explicit Pipe(int chunk) {
        auto t = std::make_unique<FakePipeTransport>(nullptr, chunk);
        transport = t.get();
        pipe.m_pTransport = std::move(t);
        pipe.m_format.m_nChannels = 2;
        pipe.m_format.m_nBlockFrames = 64;
        pipe.allocate(PIPE_ROLE_CLIENT);
    }
    CAudioPipe pipe;
    FakePipeTransport* transport;
};

} // namespace

TEST(AudioPipe, MessagesArriveWholeWhateverTheChunkSize) {
    const std::string text = Bytes(CPipeMessage::makeText(RC_PIPE_SET_TEXT, "spl.cal", 7));
    const std::string ack = Bytes(CPipeMessage::makeAck());
    const std::string block = ByteBlock(5000);
    // Chunk 1 splits every header word, 16 is exactly an ack, 17 runs one byte into the next
    // message, and 65536 exceeds all the pushed bytes, so what follows a message must be kept for
    // the next call.
    for (int chunk : {1, 3, 7, 16, 17, 1000, 65536}) {
        Pipe p(chunk);
        p.transport->push(text + block + ack);
        std::vector<unsigned char> dest(65536);
        ASSERT_EQ(p.pipe.receiveMessage(dest.data(), 65536), static_cast<int>(text.size())) << chunk;
        EXPECT_EQ(std::string(dest.begin(), dest.begin() + static_cast<long>(text.size())), text);
        ASSERT_EQ(p.pipe.receiveMessage(dest.data(), 65536), static_cast<int>(block.size())) << chunk;
        EXPECT_EQ(std::string(dest.begin(), dest.begin() + static_cast<long>(block.size())), block);
        // A destination of exactly the message's length is enough.
        ASSERT_EQ(p.pipe.receiveMessage(dest.data(), 16), 16) << chunk;
        EXPECT_TRUE(CPipeMessage::isAck(dest.data(), 16));
        EXPECT_EQ(p.pipe.receiveMessage(dest.data(), 16), 0); // nothing more
    }
}

TEST(AudioPipe, AMessageLongerThanTheDestinationIsDroppedWhole) {
    for (int chunk : {5, 4096}) {
        Pipe p(chunk);
        p.transport->push(ByteBlock(3000) + Bytes(CPipeMessage::makeAck()));
        unsigned char ack[16] = {};
        // The result is 0, not -1, and the connection stays up. The long message has to be
        // consumed to its last byte, or the next call would take payload for a header instead of
        // finding the ack.
        EXPECT_EQ(p.pipe.receiveMessage(ack, 16), 0);
        EXPECT_EQ(p.pipe.receiveMessage(ack, 16), 16);
        EXPECT_TRUE(CPipeMessage::isAck(ack, 16));
        EXPECT_EQ(p.transport->m_bDisconnect, 0);
    }
}

TEST(AudioPipe, ALengthWordNoMessageHasEndsTheConnection) {
    struct Case {
        int magic, length;
    } cases[] = {{PIPE_MESSAGE_MAGIC, 1 << 30}, {PIPE_MESSAGE_MAGIC, 8}, {PIPE_MESSAGE_MAGIC, -5}, {0x1234, 16}};
    // In turn: a length far beyond the buffers, one shorter than the 16-byte head, a negative one,
    // and a good length behind a wrong magic. With chunks of 7 the head arrives in three pieces,
    // and the 64 bytes after it show that the refusal is not for want of data.
    for (const Case& c : cases) {
        Pipe p(7);
        std::string head(16, '\0');
        PutWireInt(&head[0], 0, c.magic);
        PutWireInt(&head[0], 4, c.length);
        PutWireInt(&head[0], 8, RC_ACK);
        p.transport->push(head + std::string(64, 'x'));
        std::vector<unsigned char> dest(65536);
        EXPECT_EQ(p.pipe.receiveMessage(dest.data(), 65536), -1) << c.length;
        EXPECT_EQ(p.transport->m_bDisconnect, 1);
    }
}

TEST(AudioPipe, WithoutATransportNothingIsReceived) {
    CAudioPipe pipe;
    unsigned char dest[16];
    EXPECT_EQ(pipe.receiveMessage(dest, 16), 0);
    pipe.close();
    EXPECT_EQ(pipe.m_nState, AUDIO_PIPE_CLOSED);
}

TEST(AudioPipe, TheBuffersHoldTheFormatsLargestMessage) {
    Pipe p(1000);
    EXPECT_GE(p.pipe.streamBufferBytes(), 65536);
    CAudioPipe big;
    big.m_pTransport = std::make_unique<FakePipeTransport>();
    big.m_format.m_nChannels = 64;
    big.m_format.m_nBlockFrames = 1024;
    big.allocate(PIPE_ROLE_CLIENT);
    // (65536 + 1024) * 4 = 266240 bytes, well above the 65536 that the small format is given at
    // least.
    EXPECT_EQ(big.streamBufferBytes(), (64 * 1024 + 1024) * 4);
    EXPECT_EQ(big.m_pTransport->m_nRole, PIPE_ROLE_CLIENT);
    big.close();
    EXPECT_EQ(big.streamBufferBytes(), 0);
}

// Bytes from a peer of the audio pipe: the first eight bytes choose the chunk sizes in which a
// transport hands the rest to CAudioPipe::receiveMessage; every message it returns goes to the client's
// stream delivery and to the server's client dispatcher (test tones, an exchange folder of its own).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/message_box.h"
#include "remote/audio_pipe_client.h"
#include "remote/audio_pipe_server.h"
#include "remote/pipe_commands.h"
#include "remote/wire_words.h"
#include "tests/remote/fake_pipe_transport.h"
#include "tests/support/temp_dir.h"

namespace {

// Hands out the bytes in chunks whose sizes cycle through the given ones.
class ChunkedTransport : public CBlockPipes {
public:
    int receive(void* buffer, int size, int) override {
        if (m_bDisconnect || m_at >= m_bytes.size())
            return 0;
        int chunk = m_sizes.empty() ? 1 : m_sizes[m_next++ % m_sizes.size()];
        int n = static_cast<int>(std::min<size_t>({static_cast<size_t>(size), static_cast<size_t>(chunk),
                                                   m_bytes.size() - m_at}));
        std::memcpy(buffer, m_bytes.data() + m_at, static_cast<size_t>(n));
        m_at += static_cast<size_t>(n);
        return n;
    }
    int send(const void*, int length, int) override { return length; }
    int disconnect() override {
        m_bDisconnect = 1;
        return 1;
    }

    std::vector<int> m_sizes;
    std::string m_bytes;
    size_t m_at = 0;
    size_t m_next = 0;
};

struct World {
    World() : dir("fuzzpipe") {
        SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
        auto t = std::make_unique<FakePipeTransport>();
        t->m_nMaxClients = 5;
        answers = t.get();
        server.m_pTransport = std::move(t);
        server.m_nSourceMode = 0;
        server.m_bPacing = false;
        server.m_nSlotQueueFrames = 4096;
        server.m_strExchangeFolder = dir.file("exchange").c_str();
        client.m_format.m_nChannels = 2;
        client.m_format.m_nBlockFrames = 256;
        client.m_callback = [](float* samples, int frames) {
            if (frames < 1 || frames > 256)
                std::abort();
            volatile float sum = 0;
            for (int i = 0; i < frames * 2; ++i)
                sum = sum + samples[i];
        };
    }
    TempDir dir;
    FakePipeTransport* answers = nullptr;
    CAudioPipe_server server;
    CAudioPipe_client client;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World;
    if (size < 8)
        return 0;
    auto* t = new ChunkedTransport;
    for (size_t i = 0; i < 8; ++i)
        t->m_sizes.push_back(1 + data[i] % 97 * (data[i] & 0x80 ? 61 : 1));
    t->m_bytes.assign(reinterpret_cast<const char*>(data) + 8, size - 8);
    CAudioPipe_client& client = world->client;
    client.m_pTransport.reset(t);
    client.allocate(PIPE_ROLE_CLIENT);
    std::vector<unsigned char> message(65536);
    world->server.m_nExit = 0;
    for (int round = 0; round < 64; ++round) {
        if (t->m_at >= t->m_bytes.size() && client.m_byteQueue.GetCount() < 16)
            break;
        int n = client.receiveMessage(message.data(), static_cast<int>(message.size()));
        if (n < 0)
            break;
        if (n == 0)
            continue;
        if (n < 16 || n > static_cast<int>(message.size()))
            std::abort();
        if (n <= client.streamBufferBytes()) {
            std::memcpy(client.m_streamBuffer.data(), message.data(), static_cast<size_t>(n));
            client.deliverStreamBlock(n);
        }
        // The mixer would reach this computer's own sound card.
        if (GetWireInt(message.data(), 8) != RC_PIPE_SET_MIXER)
            world->server.dispatchClient(data[0] % 4, message.data(), n);
    }
    client.close();
    world->answers->clearSent();
    return 0;
}

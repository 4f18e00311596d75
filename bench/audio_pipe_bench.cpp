// Stream messages of 64 channels x 1024 frames as the audio pipe server builds them for a client and as
// the client reassembles them from 1500-byte chunks; the counter rt_factor is the real-time factor at
// 48 kHz (target: 50 or more).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "remote/audio_pipe.h"
#include "remote/audio_pipe_server.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_message.h"

namespace {

constexpr int kChannels = 64;
constexpr int kFrames = 1024;
constexpr int kChunk = 1500;

// The server's side: keeps the last message sent to a client.
class Sink : public CBlockPipes {
public:
    Sink() { m_nMaxClients = 5; }
    int sendToClient(int, const void* data, int length, int) override {
        last.assign(static_cast<const char*>(data), static_cast<size_t>(length));
        return length;
    }
    std::string last;
};

// The client's side: hands out the bytes it is given in chunks of 1500 bytes.
class Chunks : public CBlockPipes {
public:
    int receive(void* buffer, int size, int) override {
        int n = static_cast<int>(std::min<size_t>({static_cast<size_t>(size), static_cast<size_t>(kChunk),
                                                   bytes->size() - at}));
        if (n <= 0)
            return 0;
        std::memcpy(buffer, bytes->data() + at, static_cast<size_t>(n));
        at += static_cast<size_t>(n);
        return n;
    }
    const std::string* bytes = nullptr;
    size_t at = 0;
};

void BM_AudioPipeStream64x1024(benchmark::State& state) {
    CAudioPipe_server server;
    auto sink = std::make_unique<Sink>();
    Sink* answers = sink.get();
    server.m_pTransport = std::move(sink);
    server.m_nSourceMode = 0;
    server.m_bPacing = false;
    server.m_nSlotQueueFrames = 16 * kFrames;
    CPipeStreamFormat f;
    f.setSampleRate(48000);
    f.m_nChannels = kChannels;
    f.m_nBlockFrames = kFrames;
    CPipeMessage format = CPipeMessage::makeSetFormat(f);
    server.dispatchClient(0, format.data(), format.size());

    CAudioPipe client;
    auto chunks = std::make_unique<Chunks>();
    Chunks* source = chunks.get();
    client.m_pTransport = std::move(chunks);
    client.m_format = f;
    client.allocate(PIPE_ROLE_CLIENT);
    CPipeMessage request = CPipeMessage::makeRequestStream(kFrames);
    std::vector<unsigned char> dest(static_cast<size_t>(client.streamBufferBytes()));
    long long frames = 0;
    for (auto _ : state) {
        server.dispatchClient(0, request.data(), request.size());
        source->bytes = &answers->last;
        source->at = 0;
        int n = client.receiveMessage(dest.data(), static_cast<int>(dest.size()));
        if (n != 32 + kChannels * kFrames * 4) {
            state.SkipWithError("the message did not arrive whole");
            break;
        }
        frames += kFrames;
        benchmark::DoNotOptimize(dest.data());
    }
    state.counters["rt_factor"] =
        benchmark::Counter(static_cast<double>(frames) / 48000.0, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(frames) * kChannels * 4);
}
BENCHMARK(BM_AudioPipeStream64x1024)->Unit(benchmark::kMicrosecond);

} // namespace

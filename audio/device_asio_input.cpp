#include "audio/device_asio_input.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_devices.h"
#include "platform/audio/pcm_endpoint.h"
#include "platform/devices/input_plugin_block.h"

namespace {

constexpr int kMaxChannels = input_block::kTableEntries;
constexpr int kWaitMs = 100;
constexpr int kDefaultBlock = 1024;
constexpr int kMaxBlock = 262144;
// The driver's own buffer: captured frames reach the program in pieces of this length, whatever block
// length the program asked for (as an ASIO driver calls back at its buffer size).
constexpr int kDriverBuffer = 256;

struct DeviceChoice {
    std::string name;
    int inputs = 2;
    int outputs = 2;
};

std::mutex& ChoiceLock() {
    static std::mutex lock;
    return lock;
}

DeviceChoice& Choice() {
    static DeviceChoice choice;
    return choice;
}

// The one plug-in instance: the device it runs, the block it was given and its two threads.
class DeviceRun {
public:
    static DeviceRun& Get() {
        static DeviceRun run;
        return run;
    }

    void choose(const DeviceChoice& choice) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_choice = choice;
    }
    void setBlock(void* block) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_block = static_cast<unsigned char*>(block);
    }
    // What the plug-in reports: its channels, its block length and that it delivers continuously.
    void report(void* block) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto* b = static_cast<unsigned char*>(block);
        if (!b)
            return;
        m_block = b;
        InputBlockPut<int32_t>(b, input_block::kChannels, m_choice.inputs);
        InputBlockPut<int32_t>(b, input_block::kOutputChannels, m_choice.outputs);
        InputBlockPut<int32_t>(b, input_block::kDeviceBlock, std::min(blockFrames(b), kDriverBuffer));
        InputBlockPut<int32_t>(b, input_block::kContinuous, 1);
    }

    void start() {
        // A driver that runs goes on running when it is started again (the engine starts it at its open
        // and at its start). A restart dropped the played frames still on their way to the capture
        // while the output played on, so that the captured sequence fell behind the played one. One
        // whose stream has ended on a device error starts anew.
        if (!m_stop && m_streams.load() > 0 && m_running.load() == m_streams.load())
            return;
        stop();
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_block)
            return;
        const int frames = std::min(blockFrames(m_block), kDriverBuffer);
        const float rate = InputBlockGet<float>(m_block, input_block::kSampleRate);
        if (!(rate >= 1.0f) || rate > 1.0e6f)
            return;
        auto input = InputBlockGet<InputBlockCallbackFn>(m_block, input_block::kInputCallback);
        auto fill = InputBlockGet<OutputFillCallbackFn>(m_block, input_block::kOutputCallback);
        void* context = InputBlockGet<void*>(m_block, input_block::kOutputContext);
        QvxPcmFormat format;
        format.rate = static_cast<int>(rate);
        format.bits = 32;
        format.isFloat = true;
        m_stop = false;
        m_streams = 0;
        QvxAudioDevice device;
        if (m_choice.inputs > 0 && Find(true, m_choice.name, &device)) {
            format.channels = m_choice.inputs;
            unsigned error = 0;
            std::shared_ptr<QvxPcmEndpoint> capture = QvxOpenPcmEndpoint(device, true, format, &error);
            if (capture && capture->start() == 0) {
                ++m_streams;
                ++m_running;
                m_capture = std::thread([this, capture, frames, channels = m_choice.inputs, input] {
                    record(*capture, frames, channels, input);
                    capture->stop();
                    --m_running;
                });
            }
        }
        if (m_choice.outputs > 0 && Find(false, m_choice.name, &device)) {
            format.channels = m_choice.outputs;
            unsigned error = 0;
            std::shared_ptr<QvxPcmEndpoint> playback = QvxOpenPcmEndpoint(device, false, format, &error);
            if (playback && playback->start() == 0) {
                ++m_streams;
                ++m_running;
                m_playback =
                    std::thread([this, playback, frames, channels = m_choice.outputs, fill, context] {
                        play(*playback, frames, channels, fill, context);
                        playback->stop();
                        --m_running;
                    });
            }
        }
    }

    void stop() {
        m_stop = true;
        if (m_capture.joinable())
            m_capture.join();
        if (m_playback.joinable())
            m_playback.join();
    }

private:
    static int blockFrames(const unsigned char* block) {
        const int32_t frames = InputBlockGet<int32_t>(block, input_block::kBlockSize);
        return frames >= 1 && frames <= kMaxBlock ? frames : kDefaultBlock;
    }

    static bool Find(bool capture, const std::string& name, QvxAudioDevice* found) {
        for (const QvxAudioDevice& device : QvxAudioDevices(capture))
            if (device.name == name) {
                *found = device;
                return true;
            }
        return false;
    }

    // Whole buffers of captured frames into the program; a failed device delivers nothing more.
    void record(QvxPcmEndpoint& capture, int frames, int channels, InputBlockCallbackFn input) {
        std::vector<float> block(static_cast<size_t>(frames) * channels);
        int have = 0;
        while (!m_stop) {
            const int n =
                capture.read(block.data() + static_cast<size_t>(have) * channels, frames - have, kWaitMs);
            if (n < 0)
                return;
            have += n;
            if (have < frames)
                continue;
            if (input)
                input(block.data(), frames);
            have = 0;
        }
    }

    // The output-fill callback's channel-planar 32-bit blocks, interleaved, into the device.
    void play(QvxPcmEndpoint& playback, int frames, int channels, OutputFillCallbackFn fill, void* context) {
        std::vector<int32_t> planar(static_cast<size_t>(frames) * channels);
        std::vector<float> out(planar.size());
        while (!m_stop) {
            std::fill(planar.begin(), planar.end(), 0);
            if (fill)
                fill(planar.data(), static_cast<uint32_t>(frames), context);
            for (int c = 0; c < channels; ++c)
                for (int k = 0; k < frames; ++k)
                    out[static_cast<size_t>(k) * channels + c] =
                        static_cast<float>(planar[static_cast<size_t>(c) * frames + k] / 2147483648.0);
            int done = 0;
            while (done < frames && !m_stop) {
                const int n =
                    playback.write(out.data() + static_cast<size_t>(done) * channels, frames - done, kWaitMs);
                if (n < 0)
                    return;
                done += n;
            }
        }
    }

    std::mutex m_lock;
    DeviceChoice m_choice;
    unsigned char* m_block = nullptr;
    std::atomic<bool> m_stop{true};
    std::atomic<int> m_streams{0}; // the streams the last start opened
    std::atomic<int> m_running{0}; // those of them still running
    std::thread m_capture;
    std::thread m_playback;
};

int DeviceOpen() {
    return 1;
}
void DeviceStart() {
    DeviceRun::Get().start();
}
void DeviceStop() {
    DeviceRun::Get().stop();
}
void DeviceInit() {}
void DeviceSetConfig(void* block) {
    DeviceRun::Get().setBlock(block);
}
void DeviceGetConfig(void* block) {
    DeviceRun::Get().report(block);
}
void DeviceVersionMajor(int32_t* version) {
    if (version)
        *version = 1;
}
void DeviceVersionMinor(int32_t* version) {
    if (version)
        *version = 28;
}

char g_module = 0;

} // namespace

void SetASIOInputTestDevice(const std::string& name, int inputs, int outputs) {
    std::lock_guard<std::mutex> guard(ChoiceLock());
    Choice().name = name;
    Choice().inputs = std::clamp(inputs, 0, kMaxChannels);
    Choice().outputs = std::clamp(outputs, 0, kMaxChannels);
}

std::string GetASIOInputTestDevice() {
    std::lock_guard<std::mutex> guard(ChoiceLock());
    return Choice().name;
}

CDeviceASIOInput::Entries CDeviceASIOInput::Attach() {
    {
        std::lock_guard<std::mutex> guard(ChoiceLock());
        DeviceRun::Get().choose(Choice());
    }
    return {&g_module,        &DeviceOpen,      &DeviceStart,        &DeviceStop,        &DeviceInit,
            &DeviceSetConfig, &DeviceGetConfig, &DeviceVersionMajor, &DeviceVersionMinor};
}

bool CDeviceASIOInput::IsDeviceModule(const void* module) {
    return module == &g_module;
}

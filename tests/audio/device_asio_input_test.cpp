// The ASIO input plug-in played by a device of the audio layer: what the output-fill callback gives is
// played into the device and comes back, frame for frame, through the input callback.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/device_asio_input.h"
#include "platform/audio/audio_devices.h"
#include "platform/devices/input_plugin_block.h"

namespace {

constexpr int kDuplexRate = 48000;
// Frame k of the output is the number k + 1 in steps of 2^-17 of full scale: exact in float.
constexpr int32_t kNumberStep = 1 << 14;

std::mutex g_duplexLock;
std::vector<float> g_capturedNumbers;
int32_t g_playedNumbers = 0;

int32_t CaptureNumbers(float* samples, int32_t frames) {
    std::lock_guard<std::mutex> guard(g_duplexLock);
    g_capturedNumbers.insert(g_capturedNumbers.end(), samples, samples + frames);
    return 0;
}

int32_t PlayNumbers(int32_t* buffer, uint32_t frames, void*) {
    std::lock_guard<std::mutex> guard(g_duplexLock);
    for (uint32_t k = 0; k < frames; ++k)
        buffer[k] = ++g_playedNumbers * kNumberStep;
    return 0;
}

// The numbers captured so far (0 for silence).
std::vector<long> CapturedNumbers() {
    std::lock_guard<std::mutex> guard(g_duplexLock);
    std::vector<long> n;
    for (float v : g_capturedNumbers)
        n.push_back(static_cast<long>(v * (2147483648.0 / kNumberStep) + 0.5));
    return n;
}

bool CapturedUpTo(long number, double seconds) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        const std::vector<long> n = CapturedNumbers();
        if (!n.empty() && n.back() >= number)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

// The engine starts the plug-in at its open and again at its start. A driver that runs already goes on:
// the output played meanwhile is captured as well, so the captured sequence keeps its place behind the
// played one (a restart had dropped the frames on their way and captured the rest that much later).
TEST(DeviceASIOInput, AStartWhileItRunsKeepsEveryPlayedFrameInTheCapture) {
    QvxAddTestAudioDevice("Duplex of the restart", "");
    QvxAudioDevices(true, true);
    SetASIOInputTestDevice("Duplex of the restart", 1, 1);
    const CDeviceASIOInput::Entries plugIn = CDeviceASIOInput::Attach();
    std::vector<unsigned char> block(input_block::kBytes, 0);
    InputBlockPut<int32_t>(block.data(), input_block::kBlockSize, 256);
    InputBlockPut<float>(block.data(), input_block::kSampleRate, static_cast<float>(kDuplexRate));
    InputBlockPut<InputBlockCallbackFn>(block.data(), input_block::kInputCallback, &CaptureNumbers);
    InputBlockPut<OutputFillCallbackFn>(block.data(), input_block::kOutputCallback, &PlayNumbers);
    plugIn.setConfig(block.data());

    plugIn.start();
    ASSERT_TRUE(CapturedUpTo(kDuplexRate / 20, 10.0));
    plugIn.start();
    const bool more = CapturedUpTo(kDuplexRate / 5, 10.0);
    plugIn.stop();
    SetASIOInputTestDevice("");
    QvxRemoveTestAudioDevices();
    ASSERT_TRUE(more);

    // Silence until the first frame played, then every number in turn. The capture may run on a few
    // frames after the output stopped: that silence at the end is no gap.
    std::vector<long> n = CapturedNumbers();
    while (!n.empty() && n.back() == 0)
        n.pop_back();
    size_t i = 0;
    while (i < n.size() && n[i] == 0)
        ++i;
    ASSERT_LT(i, n.size());
    long gaps = 0, first = -1;
    for (size_t j = i + 1; j < n.size(); ++j)
        if (n[j] != n[j - 1] + 1 && ++gaps == 1)
            first = static_cast<long>(j);
    EXPECT_EQ(n[i], 1);
    EXPECT_EQ(gaps, 0) << "first at frame " << first << ": " << n[static_cast<size_t>(first) - 1] << " then "
                       << n[static_cast<size_t>(first)];
}

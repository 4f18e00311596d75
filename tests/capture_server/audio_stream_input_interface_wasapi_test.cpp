/*
 * Drives a capture source through its life: defaults, limits on rate and channels, failed opens,
 * then real capture from a loopback device. Sound played on a named loopback bus is picked up by
 * the source's own capture and lands in m_fifo, which the test reads under m_fifoLock while
 * capture runs. A source needs an endpoint before open(), and an open one before start(). stop()
 * ends the capture and closes the source as well. Console output is collected, since failures and
 * the negotiated format are reported there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "capture_server/audio_stream_input_interface_wasapi.h"
#include "capture_server/wasapi_capture.h"
#include "platform/audio/loopback_bus.h"
#include "platform/system/clock.h"
#include "platform/system/threads.h"
#include "remote/pipe_stream_format.h"
#include "tests/capture_server/console_capture.h"
#include "tests/capture_server/test_endpoints.h"
#include "tests/remote/wait_for.h"
#include "tests/support/no_real_time_priority.h"

TEST(CaptureSource, ANewSourceAsksFor48kHzStereo16Bit) {
    CAudioStreamInputInterface_WASAPI s;
    EXPECT_EQ(s.m_SampleRate, 48000.0);
    EXPECT_EQ(s.m_Channels, 2);
    EXPECT_EQ(s.m_BitsPerSample, 16);
    EXPECT_EQ(s.m_pFifo, &s.m_fifo);
    EXPECT_EQ(s.maxChannels(), 0);
    EXPECT_EQ(s.isOpen(), 0);
}

TEST(CaptureSource, RatesAndChannelsStayWithinTheLimits) {
    CAudioStreamInputInterface_WASAPI s;
    // Equal limits leave a single allowed rate, so 44100 is raised and 96000 lowered to 48000, and
    // both calls still return 1.
    s.m_dHighestSampleRate = 48000;
    s.m_dLowestSampleRate = 48000;
    for (double asked : {44100.0, 96000.0}) {
        EXPECT_EQ(s.setSampleRate(asked), 1);
        EXPECT_EQ(s.m_SampleRate, 48000.0);
    }
    // With the lower limit at 0, 22050 lies inside the range and is taken unchanged.
    s.m_dLowestSampleRate = 0;
    s.setSampleRate(22050);
    EXPECT_EQ(s.m_SampleRate, 22050.0);
    EXPECT_EQ(s.setChannels(-3), 1);
    EXPECT_EQ(s.m_Channels, 0);
    s.m_nHighestChannels = 2;
    s.setChannels(8);
    EXPECT_EQ(s.m_Channels, 2);
    EXPECT_EQ(s.maxChannels(), 2);

    struct Case {
        // A highest count of 0 means no known limit, so 8 stays 8, yet 0 and -4 still become 1.
        // With a limit of 2, 8 is cut to 2. Unlike setChannels(), which lets -3 become 0,
        // clampFormat() never gives less than one channel here.
        int highest, asked, result;
    } cases[] = {{0, 0, 1}, {0, -4, 1}, {0, 8, 8}, {2, 2, 2}, {2, 8, 2}, {4, 2, 2}};
    for (const Case& c : cases) {
        CAudioStreamInputInterface_WASAPI src;
        src.m_nHighestChannels = c.highest;
        CPipeStreamFormat f;
        f.m_nChannels = c.asked;
        EXPECT_EQ(src.clampFormat(&f), 0);
        EXPECT_EQ(f.m_nChannels, c.result) << c.highest << " " << c.asked;
    }
}

TEST(CaptureSource, AClosedSourceDoesNotStart) {
    CAudioStreamInputInterface_WASAPI s;
    EXPECT_EQ(s.start(), 0);
    EXPECT_EQ(s.isRunning(), 0);
    ConsoleCapture console;
    EXPECT_EQ(s.open(), 0); // no endpoint
    EXPECT_EQ(s.isOpen(), 0);
    // stop() succeeds on a source that was never opened, so callers need not check first.
    EXPECT_EQ(s.stop(), 1);
}

TEST(CaptureSource, AFormatTheDeviceCannotGiveFailsTheOpen) {
    ConsoleCapture console;
    CAudioStreamInputInterface_WASAPI s;
    s.m_bHasEndpoint = true;
    s.m_endpoint = TestEndpoint("hw:CARD=QvxNoSuchCard,DEV=0", "None", "None");
    s.m_endpoint.loopback = false;
    EXPECT_EQ(s.open(), 0);
    EXPECT_TRUE(console.contains("Unable to initialize audio client: ")) << console.text();
    s.m_endpoint.loopback = true;
    // The switch to loopback alone is not the case under test: a format of zero channels must make
    // the open fail too.
    s.m_Channels = 0;
    EXPECT_EQ(s.open(), 0);
}

TEST(CaptureSource, ALoopbackDeviceIsCapturedIntoTheQueue) {
    ConsoleCapture console;
    // This flag is static and so shared by the tests in the process; it is set here because
    // another test may have left it off.
    CWASAPICapture::s_useMmcss = true;
    CAudioStreamInputInterface_WASAPI s;
    s.m_bHasEndpoint = true;
    s.m_endpoint = TestEndpoint("Captorel Test Loop", "Loop", "Loop");
    s.m_fifo.Allocate(48000, 2);
    ASSERT_EQ(s.open(), 1);
    // A second open() on an open source reports success.
    EXPECT_EQ(s.open(), 1);
    EXPECT_TRUE(console.contains("AudioClient->Initialize Fs:48000Hz CH:2\n"));
    ASSERT_EQ(s.start(), 1);
    EXPECT_EQ(s.isRunning(), 1);
    auto bus = QvxLoopbackBus::ForDevice("Captorel Test Loop");
    std::vector<float> tone(4800 * 2);
    for (size_t i = 0; i < 4800; ++i) {
        tone[2 * i] = 0.5f;
        tone[2 * i + 1] = -0.25f;
    }
    // Each poll plays another 480 frames, so at least ten are needed before 4800 can be queued.
    // The lock is needed because the capture fills the queue at the same time.
    bool arrived = WaitFor([&] {
        bus->play(tone.data(), 480, 2);
        std::lock_guard<std::mutex> guard(s.m_fifoLock);
        return s.m_fifo.GetCount() >= 4800;
    });
    EXPECT_TRUE(arrived);
    s.stop();
    EXPECT_EQ(s.isRunning(), 0);
    EXPECT_EQ(s.isOpen(), 0);
    // GetCount() is in frames, hence two floats for each. The lock is no longer taken, as stop()
    // has ended the capture.
    std::vector<float> got(static_cast<size_t>(s.m_fifo.GetCount()) * 2);
    s.m_fifo.Read(got.data(), s.m_fifo.GetCount());
    // The queue may begin with frames from before the tone, so the first 0.5 on the left is
    // searched for, and its right neighbour must be -0.25, which shows the channels were not
    // swapped.
    bool seen = false;
    for (size_t i = 0; i + 1 < got.size(); i += 2)
        if (got[i] == 0.5f) {
            seen = true;
            EXPECT_EQ(got[i + 1], -0.25f);
            break;
        }
    EXPECT_TRUE(seen);
    // MMCSS needs a real-time limit, which a test process rarely has: refused, it goes on without.
    if (QvxRealTimePriorityLimit() <= 0) {
        EXPECT_TRUE(console.contains("Unable to enable MMCSS on capture thread: ")) << console.text();
    }
}

// Refused, the MMCSS registration is reported in the system's terms, not by a Windows code, and the
// capture goes on.
TEST(CaptureSource, ARefusedRealTimePriorityIsReportedByItsErrno) {
    // This must stand before start(), so that the request for priority is made while it is
    // refused.
    NoRealTimePriority none;
    ASSERT_TRUE(none.active());
    ConsoleCapture console;
    CWASAPICapture::s_useMmcss = true;
    CAudioStreamInputInterface_WASAPI s;
    s.m_bHasEndpoint = true;
    s.m_endpoint = TestEndpoint("Captorel Test Refused", "Loop", "Loop");
    s.m_fifo.Allocate(48000, 2);
    ASSERT_EQ(s.open(), 1);
    ASSERT_EQ(s.start(), 1);
    const char* expected =
        "Unable to enable MMCSS on capture thread: real-time scheduling (SCHED_FIFO) refused, "
        "errno 1 (Operation not permitted)\n";
    // The registration happens on the capture thread, so its message may come after start() has
    // returned and is waited for.
    EXPECT_TRUE(WaitFor([&] { return console.contains(expected); })) << console.text();
    EXPECT_EQ(s.isRunning(), 1);
    s.stop();
}

// A rate from a peer that is no rate keeps the one in use; without the device's limits a huge one is
// bounded by the highest rate a capture device offers.
TEST(CaptureSource, ARateThatIsNoRateKeepsThePresentOne) {
    struct Case {
        double asked, result;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // 1e300 is finite and positive, so it is bounded to 768000, while infinity, NaN, zero and a
    // negative rate leave 44100 in place. 96000 passes, as a new source has no device limits.
    for (const Case& c : {Case{1e300, 768000.0}, Case{inf, 44100.0}, Case{std::nan(""), 44100.0},
                          Case{0.0, 44100.0}, Case{-48000.0, 44100.0}, Case{96000.0, 96000.0}}) {
        CAudioStreamInputInterface_WASAPI s;
        s.m_SampleRate = 44100;
        s.setSampleRate(c.asked);
        EXPECT_EQ(s.m_SampleRate, c.result) << c.asked;
    }
}

// The view's remote-command handler: the limits of its commands, the generator record, the level file
// and the sample packets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "generator/sig_gen_settings.h"
#include "live_view_fixture.h"
#include "platform/system/clock.h"
#include "platform/system/debug_output.h"
#include "platform/system/handle.h"
#include "platform/system/process.h"
#include "remote/stream_packet.h"
#include "tests/support/build_paths.h"
#include "tests/support/debug_lines.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/scoped_runtime_folder.h"
#include "tests/support/temp_dir.h"

namespace {

// The debug hook is a plain function pointer and cannot capture, so the target list is reached
// through this global. While it is null, lines are dropped.
std::vector<std::string>* g_traceLines = nullptr;

// Keeps only lines that begin with "RC_", so that other debug output during a test does not
// disturb the comparison.
void CollectTraceLine(const char* line) {
    if (g_traceLines && std::strncmp(line, "RC_", 3) == 0)
        g_traceLines->push_back(line);
}

class RemoteHandler : public live_view::Fixture {
protected:
    // The base fixture must be set up first, because the engine and the documents used here belong
    // to it. The assertion stops a test before it would use a null view.
    void SetUp() override {
        live_view::Fixture::SetUp();
        windows.ownsNoWindows = true;
        // The generator commands look for the generator program; none is there to be started.
        engine.m_strProgramFolder = m_programs.path().c_str();
        NewDocument(1);
        view = ViewOf(0);
        ASSERT_NE(view, nullptr);
    }
    // Sends one record as the view's own sender does; the handler's result.
    LRESULT Run(int32_t command, float p1 = 0.0f, float p2 = 0.0f, WPARAM origin = 1) {
        // Both parameters are stored as floats. Commands that read a raw integer word or a third
        // argument need a record of their own, sent through RunRecord.
        CRemoteCommand c;
        c.m_nCommand = command;
        c.SetFloatArg(0, p1);
        c.SetFloatArg(1, p2);
        return RunRecord(c, origin);
    }
    // The handler gets a pointer to the caller's record, not a copy, and writes its done marker
    // there. That is why the record is taken by reference, and why a caller that sends it again
    // must first set m_nCommand again.
    LRESULT RunRecord(CRemoteCommand& c, WPARAM origin = 1) {
        COPYDATASTRUCT data{1, sizeof c, &c};
        const LRESULT r = view->SendMessage(WM_VIEW_REMOTE_CMD, origin, reinterpret_cast<LPARAM>(&data));
        // Read after the send on purpose: with origin 1 this is now the done marker, with origin 0
        // still the command that was sent.
        lastCommandWord = c.m_nCommand;
        return r;
    }
    // The data folder, made as the program's folder tree makes it.
    static std::string DataFolder() {
        // The path depends on the folder tree's current root, so a test must create its
        // ScopedFolderTreeRoot before calling this, or the folder is made elsewhere.
        const std::string folder = GetAppFolderTree().GetPath(FOLDER_REMOTE_CMD).GetString();
        std::filesystem::create_directories(folder);
        return folder;
    }
    // A file that cannot be opened gives an empty string, so a missing file shows up as a failed
    // comparison with the expected text.
    std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TempDir m_programs{"programs"};
    CSndView* view = nullptr;
    int32_t lastCommandWord = 0;
};

} // namespace

TEST_F(RemoteHandler, IntegerSettingsTakeOnlyValuesWithinTheirLimits) {
    // The pointer to member lets one table check different engine fields with the same loop.
    struct Case {
        int32_t command;
        float value;
        int CSoundIn::*field;
        int expected;
    };
    // Starting values that differ from the first value each command sets, so that the first
    // accepted row of each is a real change.
    engine.m_nWindowType = 2;
    engine.m_nWeightType = 1;
    engine.m_nCaptureMode = CAPTURE_TEST_TONE;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows run in order on one engine, and a refused value is recognised by the field keeping
    // what the row before left. So 18, -1, NaN and 3e9 all expect the 17 set by the first row; 3e9
    // also lies beyond the int range, whose top is 2147483647. Reordering the rows changes the
    // expected values.
    const Case cases[] = {
        {20002, 17.0f, &CSoundIn::m_nWindowType, 17},  {20002, 18.0f, &CSoundIn::m_nWindowType, 17},
        {20002, -1.0f, &CSoundIn::m_nWindowType, 17},  {20002, nan, &CSoundIn::m_nWindowType, 17},
        {20002, 3e9f, &CSoundIn::m_nWindowType, 17},   {20003, 0.0f, &CSoundIn::m_nWeightType, 0},
        {20003, 2.0f, &CSoundIn::m_nWeightType, 2},    {20003, 3.0f, &CSoundIn::m_nWeightType, 2},
        {20003, 1.9f, &CSoundIn::m_nWeightType, 1}, // truncated toward zero
        {20017, 99.0f, &CSoundIn::m_nCaptureMode, 99}, {20017, 100.0f, &CSoundIn::m_nCaptureMode, 99},
        {20017, 0.0f, &CSoundIn::m_nCaptureMode, 0},   {20001, 1024.0f, &CSoundIn::mls_size, 1023},
        {20001, 511.0f, &CSoundIn::mls_size, 511},     {20001, 1023.0f, &CSoundIn::mls_size, 1023},
        {20001, 0.0f, &CSoundIn::mls_size, 1023},      {20004, 4.0f, &CSoundIn::m_nAverage, 4},
        {20004, -1.0f, &CSoundIn::m_nAverage, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.command, c.value), 0);
        // The command and value are printed because all rows share this one line, and a failure
        // would otherwise not tell which row it was.
        EXPECT_EQ(engine.*c.field, c.expected) << c.command << " " << c.value;
        EXPECT_EQ(lastCommandWord, CRemoteCommand::kDone) << c.command; // marked done, refused or not
    }
}

// Sizes whose block buffers would take more than 1 GiB are refused and the engine keeps its own: an MLS
// of 2^29 - 1 at 48 kHz and two channels needs three block buffers of 2^29 floats a channel, 12 GiB;
// 2^24 - 1 needs about 0.6 GiB and is taken.
TEST_F(RemoteHandler, SizesWhoseBuffersExceedTheMemoryLimitAreRefused) {
    // Rate and channel count are fixed because the buffer size, and with it the verdict, depends
    // on them.
    engine.m_nSampleRate = 48000;
    engine.m_nChannels = 2;
    engine.mls_size = 1023;
    // A float has 24 significant bits, so 2^29 - 1 cannot be held exactly and is sent as
    // 536870912. That is still far above the limit.
    Run(20001, static_cast<float>((1 << 29) - 1));
    EXPECT_EQ(engine.mls_size, 1023);
    // 2^24 - 1 = 16777215 just fits a float's 24 bits, so it arrives exactly and can be compared
    // exactly.
    Run(20001, static_cast<float>((1 << 24) - 1));
    EXPECT_EQ(engine.mls_size, (1 << 24) - 1);
    Run(20001, 1023.0f);
    EXPECT_EQ(engine.mls_size, 1023);
}

TEST_F(RemoteHandler, SampleRateAndFFTSize) {
    // A rate that is none of the values tried, so that any of them being taken would show.
    engine.m_nSampleRate = 44100;
    for (float v : {0.0f, 192001.0f, -5.0f})
        Run(20005, v);
    EXPECT_EQ(engine.m_nSampleRate, 44100u);
    // 192000 is the highest rate accepted; 192001 above is one past it.
    Run(20005, 192000.0f);
    EXPECT_EQ(engine.m_nSampleRate, 192000u);

    // The size in use is the yardstick: 3000 is no power of two, and 0, 1 and infinity are refused
    // as well. The 1024 in the list equals the current size and must leave it as it is.
    engine.fft_size = 1024;
    for (float v : {3000.0f, 0.0f, 1.0f, 1024.0f, std::numeric_limits<float>::infinity()})
        Run(20000, v);
    EXPECT_EQ(engine.fft_size, 1024);
    // Larger than the buffers were opened for: closed, set, not started again when it did not run.
    engine.m_nFFTAllocated = 0;
    Run(20000, 4096.0f);
    EXPECT_EQ(engine.fft_size, 4096);
    EXPECT_FALSE(engine.IsRunning());
}

TEST_F(RemoteHandler, ALargerFFTSizeReopensARunningEngineAndASmallerOneChangesItInPlace) {
    view->OnStart();
    ASSERT_TRUE(engine.IsRunning());
    // The size the buffers were opened for is taken from the engine instead of being assumed, and
    // the sizes sent below are derived from it.
    const int opened = engine.m_nFFTAllocated;
    // The test also sends half of this size; at least 256 keeps that half at 128 or more.
    ASSERT_GE(opened, 256);
    ASSERT_EQ(engine.fft_size, opened);

    // Twice the opened size cannot fit the present buffers, which forces the way through close and
    // open.
    Run(20000, static_cast<float>(2 * opened));
    EXPECT_EQ(engine.fft_size, 2 * opened);
    EXPECT_EQ(engine.m_nFFTAllocated, 2 * opened); // closed and opened again for the new size
    EXPECT_TRUE(engine.IsRunning());

    // The buffers now hold 2 x opened, so this request is a quarter of them and needs no
    // reopening.
    Run(20000, static_cast<float>(opened / 2));
    EXPECT_EQ(engine.fft_size, opened / 2);
    EXPECT_EQ(engine.m_nFFTAllocated, 2 * opened); // changed in place, the buffers kept
    EXPECT_TRUE(engine.IsRunning());
    // A change in place must also ask for a redraw.
    EXPECT_EQ(engine.m_bDisplayUpdate, 1);
    view->OnStop();
}

TEST_F(RemoteHandler, TheGeneratorCommandsTraceWhatTheySetWhileDebugOutputIsOn) {
    std::vector<std::string> lines;
    // The list is connected before the hook is installed, so that no line arrives while there is
    // nowhere to put it.
    g_traceLines = &lines;
    SetDebugOutputHook(&CollectTraceLine);
    // One pass sends five commands in the order of the expected lines: two noises, level, mute and
    // chirp. The last two build their own records, as mute takes a raw word and the chirp three
    // arguments.
    auto runAll = [&] {
        Run(12);
        Run(13);
        Run(20011, -6.0f);
        CRemoteCommand mute;
        mute.m_nCommand = 10004;
        // The argument has the opposite sense of the trace: 0 here gives "RC_MUTE: 1".
        mute.m_args[0] = 0;
        RunRecord(mute);
        CRemoteCommand chirp;
        chirp.m_nCommand = 40000;
        chirp.SetFloatArg(0, 1024.0f);
        chirp.SetFloatArg(1, 20.0f);
        chirp.SetFloatArg(2, 20000.0f);
        RunRecord(chirp);
    };
    engine.m_App.m_nDebugOutput = 0;
    // The same commands with debug output off must trace nothing. As the list is not cleared
    // between the passes, a line from this one would also spoil the comparison at the end.
    runAll();
    EXPECT_TRUE(lines.empty());
    engine.m_App.m_nDebugOutput = 1;
    runAll();
    engine.m_App.m_nDebugOutput = 0;
    // Hook and pointer are removed before the test returns, because lines is a local variable and
    // a later debug line would be written into a dead vector.
    SetDebugOutputHook(nullptr);
    g_traceLines = nullptr;
    // The level is traced as a linear volume: -6 dB gives 10^(-6/20) = 0.501187.
    const std::vector<std::string> expected = {"RC_WNOISE:", "RC_PNOISE:", "RC_LEVEL: 0.501187 (volume) ",
                                               "RC_MUTE: 1 (mute) ",
                                               "RC_CHIRP_ size 1024 lo 20.000000 hi 20000.000000"};
    EXPECT_EQ(lines, expected);
}

TEST_F(RemoteHandler, CalibrationOffset) {
    // A weighting is set only to show further down that changing the calibration leaves it alone.
    engine.m_nWeightType = 2;
    // 0 dB means factor 1, and the level offset is then switched off instead of being applied as a
    // zero.
    Run(20006, 0.0f);
    EXPECT_FLOAT_EQ(engine.m_fCalibrationFactor, 1.0f);
    EXPECT_EQ(engine.m_bLevelOffset, 0);
    Run(20006, -6.0f);
    // 10^(-6/20) is about 0.501, so the offset in dB and the linear factor must agree.
    EXPECT_NEAR(engine.m_fCalibrationFactor, 0.501, 0.001);
    EXPECT_EQ(engine.m_bLevelOffset, 1);
    EXPECT_FLOAT_EQ(engine.m_fLevelOffset_dB, -6.0f);
    EXPECT_EQ(engine.m_nWeightType, 2);
    // A NaN is refused and the last valid offset stays.
    Run(20006, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(engine.m_fLevelOffset_dB, -6.0f);
}

TEST_F(RemoteHandler, AxisRanges) {
    // A reference to the live axis, so the values read after each command are those the handler
    // wrote.
    CAxisProp& axis = view->CurrentAxis();
    axis.xMin = 20.0;
    axis.xMax = 20000.0;
    // A negative x minimum refuses the whole command: the maximum of 100, which would be valid
    // alone, is not taken either.
    Run(30000, -1.0f, 100.0f);
    EXPECT_EQ(axis.xMin, 20.0);
    EXPECT_EQ(axis.xMax, 20000.0);
    // Minimum and maximum are judged one after the other. 10 is taken, but 5 does not lie above
    // it, so the old maximum of 20000 stays.
    Run(30000, 10.0f, 5.0f);
    EXPECT_EQ(axis.xMin, 10.0);
    EXPECT_EQ(axis.xMax, 20000.0);
    Run(30000, std::numeric_limits<float>::quiet_NaN(), 5.0f);
    EXPECT_EQ(axis.xMin, 10.0);
    axis.yMin = -100.0;
    axis.yMax = 10.0;
    // Unlike x, the y axis may start below zero. The minimum of -120 is taken, and -130 is dropped
    // because it lies below that minimum.
    Run(30001, -120.0f, -130.0f);
    EXPECT_EQ(axis.yMin, -120.0);
    EXPECT_EQ(axis.yMax, 10.0);
    // A range in proper order sets both ends.
    Run(30001, -90.0f, 0.0f);
    EXPECT_EQ(axis.yMin, -90.0);
    EXPECT_EQ(axis.yMax, 0.0);
}

TEST_F(RemoteHandler, FlagsAreRawWords) {
    CRemoteCommand c;
    c.m_nCommand = 10001;
    // The word is the integer 1 itself. Sent through Run it would be the bit pattern of 1.0f,
    // 0x3F800000.
    c.m_args[0] = 1;
    view->CurrentAxis().logX = 0;
    RunRecord(c);
    EXPECT_EQ(view->CurrentAxis().logX, 1);
    // The record is used again, so its command has to be set again; the argument still holds 1,
    // yet logX ends at 0.
    c.m_nCommand = 9;
    RunRecord(c); // the impulse mode clears the logarithmic x axis
    EXPECT_EQ(view->CurrentAxis().logX, 0);
}

TEST_F(RemoteHandler, MuteAndTheGeneratorRecord) {
    // The argument tells whether the sound is on: 0 sets m_mute to 1, and 1 sets it to 0.
    CRemoteCommand c;
    c.m_nCommand = 10004;
    c.m_args[0] = 0;
    RunRecord(c);
    EXPECT_EQ(CSndView::RemoteSigGen().m_mute, 1);
    EXPECT_EQ(CSndView::RemoteSigGen().m_flag, 0x407);
    // Set anew because the handler replaced the command by its done marker. Without this line the
    // second send would carry the marker and do nothing.
    c.m_nCommand = 10004;
    c.m_args[0] = 1;
    RunRecord(c);
    EXPECT_EQ(CSndView::RemoteSigGen().m_mute, 0);

    // Run fills only size and start frequency, and only these two and the mode are checked here.
    Run(40000, 1024.0f, 20.0f);
    EXPECT_EQ(CSndView::RemoteSigGen().m_mode, 5);
    EXPECT_EQ(CSndView::RemoteSigGen().m_chirpSize, 1024);
    EXPECT_EQ(CSndView::RemoteSigGen().m_sweepStart, 20.0);
    // Every record starts from the defaults: an unknown code leaves the record reset.
    Run(555);
    // The comparison uses a freshly defaulted record, so the test stays right when the defaults
    // change. The chirp before it had set mode 5, so a leftover would show.
    CSigGen_settings defaults;
    defaults.SetDefaults();
    EXPECT_EQ(CSndView::RemoteSigGen().m_mode, defaults.m_mode);
    EXPECT_EQ(CSndView::RemoteSigGen().m_flag, defaults.m_flag);
}

// 2^27 samples: twice the longest chirp whose tables the generator may build.
TEST_F(RemoteHandler, AChirpLongerThanTheGeneratorMayBuildIsRefused) {
    // Must exist before the command is sent, as it collects the debug lines written during its
    // lifetime.
    ScopedDebugLines debug;
    CRemoteCommand chirp;
    chirp.m_nCommand = 40000;
    // A power of two is exact in a float, so exactly 134217728 arrives. The longest size allowed
    // is 67108864, which is 2^26.
    chirp.SetFloatArg(0, static_cast<float>(1 << 27));
    chirp.SetFloatArg(1, 20.0f);
    chirp.SetFloatArg(2, 20000.0f);
    RunRecord(chirp);
    // The refusal has to come before the record is filled: neither the chirp mode nor the size may
    // be left in it.
    EXPECT_NE(CSndView::RemoteSigGen().m_mode, 5);
    EXPECT_NE(CSndView::RemoteSigGen().m_chirpSize, 1 << 27);
    EXPECT_EQ(debug.Lines(),
              (std::vector<std::string>{"RC_CHIRP size 134217728 refused: more than 67108864 samples\n"}));
}

TEST_F(RemoteHandler, LevelFileOfAWidebandMeter) {
    TempDir dir;
    // Redirects the folder tree into the temporary folder; it must stand before DataFolder so that
    // the level file is written and looked for there.
    ScopedFolderTreeRoot root(dir.path());
    const std::string file = DataFolder() + "/RMS.txt";
    logger.aValue = 0.25;
    // The argument is the channel. 64 lies outside the channels and NaN is no number, so for both
    // no file may even be created.
    Run(20020, 64.0f);
    EXPECT_FALSE(std::ifstream(file).good());
    Run(20020, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(std::ifstream(file).good());
    // Channel 0 is valid: the logger's 0.25 is written in exponent form with six decimals and a
    // line end.
    Run(20020, 0.0f);
    EXPECT_EQ(Read(file), "2.500000e-01\n");
    Run(20021, 0.0f); // meter 2: the test logger has none on channel 0
    EXPECT_EQ(Read(file), "2.500000e-01\n");
}

TEST_F(RemoteHandler, RealTimeDumpWritesItsHeaderAndRows) {
    TempDir dir;
    ScopedFolderTreeRoot root(dir.path());
    const std::string file = DataFolder() + "/dumpRTM.txt";
    // In the order of the file's columns. RMS, THDN and THD are written in dB as 20 log10 of the
    // value, so 0.1 becomes -20, 0.01 becomes -40 and 0.001 becomes -60. The other columns are
    // written as they are.
    view->m_realTimeRows.push_back({3, 0.1, 1.5, 1000.0, 0.7, 0.01, 0.001});
    Run(5);
    EXPECT_EQ(Read(file), "index\tRMS\tFFT_peak\tFFT_peak_position\tFFT_RMS\tTHDN\tTHD\n"
                          "3\t-20.000000\t1.500000\t1000.000000\t0.700000\t-40.000000\t-60.000000\n");
}

TEST_F(RemoteHandler, UnknownCodesAndTheDoneMarkerChangeNothing) {
    engine.fft_size = 2048;
    view->CurrentAxis().xMin = 20.0;
    // The arguments 4096 and 5 would be usable for the FFT size and the x minimum, so a code that
    // wrongly ended up at one of those commands would change a value checked below.
    for (int32_t code : {9999, 10, 10003, 20018, 123456}) {
        EXPECT_EQ(Run(code, 4096.0f, 5.0f), 0);
        EXPECT_EQ(engine.fft_size, 2048);
        EXPECT_EQ(view->CurrentAxis().xMin, 20.0);
    }
    // From another program (wParam 0): carried out, no done marker.
    Run(30000, 30.0f, 50.0f, 0);
    EXPECT_EQ(view->CurrentAxis().xMin, 30.0);
    // Origin 0 leaves the sender's record untouched, so its command word is still the one sent.
    EXPECT_EQ(lastCommandWord, 30000);
}

TEST_F(RemoteHandler, StreamPacketSetsTheCalibrationAlsoWhenStopped) {
    // 68 bytes before the samples and 16 bytes for them, which is exactly 4 mono frames of one
    // 4-byte float.
    std::vector<unsigned char> bytes(68 + 16, 0);
    CStreamPacket head;
    head.m_nDataOffset = 68;
    head.m_nFrames = 4;
    head.m_fCalibration_dB = -20.0f;
    head.m_fBufferFill = 0.5f;
    std::memcpy(bytes.data(), &head, sizeof head);
    // The byte count tells this packet from a command record, which goes through the same message
    // but is smaller.
    COPYDATASTRUCT data{1, static_cast<DWORD>(bytes.size()), bytes.data()};
    EXPECT_EQ(view->SendMessage(WM_VIEW_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(&data)), 0);
    EXPECT_FLOAT_EQ(engine.m_fLevelOffset_dB, -20.0f);
    EXPECT_EQ(engine.m_bLevelOffset, 1);
    // 10^(-20/20) = 0.1. The engine was not started in this test, so the calibration does not
    // depend on it running.
    EXPECT_NEAR(engine.m_fCalibrationFactor, 0.1, 1e-6);
    EXPECT_FLOAT_EQ(engine.m_fRemoteBufferFill, 0.5f);

    // Frames that do not lie inside the bytes: nothing of the packet is taken.
    head.m_nFrames = 5;
    // Five frames need 68 + 20 = 88 bytes, but the packet has 84. The new calibration differs from
    // the old one so that taking any part of the packet would show.
    head.m_fCalibration_dB = -6.0f;
    std::memcpy(bytes.data(), &head, sizeof head);
    view->SendMessage(WM_VIEW_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(&data));
    EXPECT_FLOAT_EQ(engine.m_fLevelOffset_dB, -20.0f);
}

TEST_F(RemoteHandler, StreamPacketsFeedARunningEngineOnlyTheWholeFramesTheyHold) {
    engine.m_nCaptureMode = INPUT_COPYDATA; // the input that these packets are
    view->OnStart();
    ASSERT_TRUE(engine.IsRunning());
    // Frames are what the header claims; expectedFrames is what the engine should be handed, with
    // -1 for no hand-over at all.
    struct Case {
        int deviceChannels;
        int dataOffset;
        int frames;
        int expectedFrames;
    } cases[] = {
        {1, 68, 1024, 1024},
        {2, 68, 1024, 512}, // a mono packet to a stereo engine: the 512 frames it holds
        {2, 70, 1024, 512}, // the offset rounded down to 4: the same bytes
        {2, 68, 1, -1},     // no whole frame: nothing goes in
    };
    for (const Case& c : cases) {
        // The channel count is set directly on the running engine, since it decides how many bytes
        // a whole frame takes.
        engine.m_nDeviceChannels = c.deviceChannels;
        // A value that no hand-over produces, so that it survives only when nothing goes in.
        engine.m_NbMaxSamples = -1;
        // The packet always holds one float for each claimed frame. With 1024 frames that is 4096
        // bytes, which a stereo engine reads as 4096 / 8 = 512 frames; a single 4-byte frame is
        // not even half a stereo frame with its partner missing, so it counts as none.
        std::vector<unsigned char> bytes(68 + 4 * static_cast<size_t>(c.frames), 0);
        CStreamPacket head;
        head.m_nDataOffset = c.dataOffset;
        head.m_nFrames = c.frames;
        std::memcpy(bytes.data(), &head, sizeof head);
        COPYDATASTRUCT data{1, static_cast<DWORD>(bytes.size()), bytes.data()};
        view->SendMessage(WM_VIEW_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(&data));
        EXPECT_EQ(engine.m_NbMaxSamples, c.expectedFrames) << c.deviceChannels << " " << c.dataOffset;
    }
    view->OnStop();
}

namespace {

// Two views with their splash windows ("Measurements"), reachable from other programs.
class RemoteFromAnotherProgram : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        // Must be set before the documents are created, because the splash windows come up with
        // the views and another program finds a view by them.
        app.m_bSplash = 1;
        NewDocument(2);
        ASSERT_NE(ViewOf(0), nullptr);
        ASSERT_NE(ViewOf(1), nullptr);
    }
    // The sender program's output once it ended (messages pumped meanwhile), empty when it hung.
    std::string Send(const std::vector<std::string>& args) {
        const std::string out = work.file("sender.txt");
        QvxProcessStart start;
        start.argv = {kRemoteCommandSenderProgram};
        // The program's path is argument zero; the caller's arguments follow it in their order.
        start.argv.insert(start.argv.end(), args.begin(), args.end());
        start.outputFile = out;
        HANDLE sender = QvxStartProcess(start);
        EXPECT_NE(sender, nullptr);
        if (!sender)
            return "";
        DWORD code = STILL_ACTIVE;
        // The sender blocks until this thread has handled its message, so the loop must pump; a
        // plain wait for the process would leave both waiting. The sleeps add up to 20000 ms at
        // most, that is 4000 rounds of 5 ms.
        for (int waited = 0; waited < 20000 && code == STILL_ACTIVE; waited += 5) {
            Pump();
            Sleep(5);
            GetExitCodeProcess(sender, &code);
        }
        // A sender that hangs is ended here, so that it does not outlive the test. Its code stays
        // STILL_ACTIVE, and the result is therefore empty.
        if (code == STILL_ACTIVE)
            TerminateProcess(sender, 1);
        CloseHandle(sender);
        // Any exit code other than 0 also gives an empty string, which fails the comparison in the
        // test.
        return code == 0 ? Read(out) : "";
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    ScopedRuntimeFolder runtime;
    TempDir work{"rc-sender-"};
};

// Walks all top-level windows and overwrites the result at each match, so the last match remains;
// returning TRUE keeps the walk going. The callback cannot capture, so the address of the result
// travels through the LPARAM. Null means that no title matched exactly.
HWND LastMeasurementsWindow() {
    HWND last = nullptr;
    EnumWindows(
        [](HWND h, LPARAM p) {
            char t[64] = {};
            GetWindowText(h, t, sizeof t);
            if (std::strcmp(t, "Measurements") == 0)
                *reinterpret_cast<HWND*>(p) = h;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&last));
    return last;
}

} // namespace

TEST_F(RemoteFromAnotherProgram, TheCommandReachesTheViewWhoseWindowIsEnumeratedLast) {
    CSndView* views[2] = {ViewOf(0), ViewOf(1)};
    const HWND last = LastMeasurementsWindow();
    ASSERT_NE(last, nullptr);
    // The enumeration order is up to the system, so the test finds out which view owns the last
    // window instead of expecting a fixed one.
    int target = -1;
    for (int i = 0; i < 2; ++i) {
        CWnd* splash = views[i]->GetOwnedWindow(VIEW_WND_SPLASH);
        ASSERT_NE(splash, nullptr);
        if (splash->GetSafeHwnd() == last)
            target = i;
        // Both views start at the same minimum, so the one that changes is the one that got the
        // command.
        views[i]->CurrentAxis().xMin = 20.0;
    }
    ASSERT_NE(target, -1);
    // The X range (10, 5): only the minimum is taken, by the one view.
    EXPECT_EQ(Send({"30000", "0x41200000", "0x40A00000"}), "result 0\n");
    // The arguments are the bit patterns of floats: 0x41200000 is 10.0 and 0x40A00000 is 5.0.
    EXPECT_EQ(views[target]->CurrentAxis().xMin, 10.0);
    EXPECT_EQ(views[1 - target]->CurrentAxis().xMin, 20.0);
}

TEST_F(RemoteFromAnotherProgram, WithoutAMeasurementsWindowTheSenderIsToldAndGetsMinusOne) {
    // The title is compared with its case, so the small m is enough to hide both windows from the
    // sender without closing them.
    for (int i = 0; i < 2; ++i)
        ViewOf(i)->GetOwnedWindow(VIEW_WND_SPLASH)->SetWindowText("measurements");
    // The sender reports the failure twice: as its message box text and as the result -1.
    EXPECT_EQ(Send({"30000", "0x41200000", "0"}), "box Error: Failed Finding Vexmora\nresult -1\n");
    for (int i = 0; i < 2; ++i)
        ViewOf(i)->GetOwnedWindow(VIEW_WND_SPLASH)->SetWindowText("Measurements");
}

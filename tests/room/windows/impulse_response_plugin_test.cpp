// The impulse-response plug-in of the measurement views: loading and saving responses, the plot
// switches, copy and unload, and the evaluation per channel that the reports print.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "dialogs/select_frequency_band_dlg.h"
#include "generator/sig_gen_settings.h"
#include "generator/synth.h"
#include "platform/audio/audio_devices.h"
#include "platform/framework/headless_ui.h"
#include "plot/measure_rect.h"
#include "plot/plot_engine.h"
#include "plot/styles/plot_line_element.h"
#include "room/decay_evaluation.h"
#include "room/reverb_results.h"
#include "room/sti_analyzer.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/wizard_reverb_settings.h"
#include "settings/view_settings.h"
#include "tests/room/room_signals.h"
#include "tests/support/generator_on_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_loopback_device.h"
#include "tests/view/live_view_fixture.h"
#include "view/snd_doc.h"

namespace {

// Sample positions expected further down follow from this rate: 0.1 s is 4800 samples, 0.5 s is
// 24000, and half of it, 24000 Hz, is the upper end of the frequency range.
constexpr double kFs = 48000.0;

// Writes a mono wave file of the samples; bits 32 float, else PCM.
void WriteWave(const std::string& path, const std::vector<float>& x, int bits, double fs = kFs) {
    Cwavwrite w;
    // PCM is set first and replaced below when 32 bits are asked for, so any other depth is
    // written as integers.
    w.setFormatPCM();
    w.setMono();
    w.m_bits = bits;
    if (bits == 32)
        w.setFormatFloat32();
    w.m_inputRate = fs;
    // ASSERT_EQ only returns from this helper, which is why it must be void; the calling test runs
    // on and fails at its own check of the load.
    ASSERT_EQ(w.open(path.c_str()), 1);
    const int block = 65536;
    // The samples go out in blocks of at most 65536, the last one shorter: 70000 samples are
    // written as 65536 and 4464.
    for (size_t i = 0; i < x.size(); i += block)
        w.write(x.data() + i, static_cast<int>(std::min<size_t>(block, x.size() - i)));
    w.close();
}

// Gives the first channel only. A file that does not open gives an empty vector, so a caller has
// to check the size before it indexes the result.
std::vector<float> ReadWave(const std::string& path, double* fs = nullptr) {
    Cwavread r;
    r.open(path.c_str());
    std::vector<float> x(static_cast<size_t>(r.isOpen() ? r.m_info.m_frames : 0));
    if (!x.empty())
        r.readFirstChannel(x.data(), static_cast<int>(x.size()));
    if (fs)
        *fs = r.m_info.m_sampleRate;
    return x;
}

// Gives each test one document with one view, a temporary folder, and a plug-in with its own
// settings. Tests drive the plug-in mostly as a user would, by sending menu commands to the view,
// then look at the view's buffers, the result records and the message boxes collected in boxes.
class PlugIn : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        // The full range up to half the sample rate, the same range the evaluation test passes to
        // BandAnalysis for its reference. A time window of 0 means the whole response is
        // evaluated.
        reverb.m_dMinFrequency = 0.0;
        reverb.m_dMaxFrequency = kFs / 2;
        reverb.m_dTimeWindow = 0.0;
        // The plug-in is registered before the first document and view are created, so it is in
        // place for everything the test does with them.
        SetViewImpulseNeighbour(&plugIn);
        NewDocument(1);
        // A text file holds no sample rate. Tests that load one expect 48000, the rate given here
        // to the engine and the view alike.
        engine.m_nSampleRate = 48000;
        view = ViewOf(0);
        view->m_pSettings->sampleRate = kFs;
    }
    void TearDown() override {
        // Both hooks are set through free functions and would outlast the test. The second points
        // at plugIn, a member of this fixture, so it must be cleared before the fixture is
        // destroyed.
        SetFileDialogResponder(nullptr);
        SetViewImpulseNeighbour(nullptr);
        live_view::Fixture::TearDown();
    }
    std::string File(const std::string& name) const { return dir.path() + "/" + name; }
    void AnswerFileDialog(const std::string& path) {
        // The path is copied into the lambda because the argument is usually a temporary from
        // File() that is gone when a command opens the dialog later. The answer stays in force for
        // further dialogs until another one is set.
        SetFileDialogResponder([path](const FileDialogRequest&) {
            FileDialogAnswer a;
            a.ok = true;
            a.path = path.c_str();
            return a;
        });
    }
    // Writes one value per line: 1.0 first, then small values that repeat every seven lines, so
    // line index 8 holds 0.001. The peak is thus at position 0 and well above the rest.
    void WriteText(const std::string& path, int count) {
        std::ofstream f(path);
        for (int i = 0; i < count; ++i)
            f << (i == 0 ? 1.0 : 0.001 * (i % 7)) << "\n";
    }
    // Loads the samples as the view's response through a float wave file.
    void LoadSamples(const std::vector<float>& x, const std::string& name = "r.wav") {
        WriteWave(File(name), x, 32);
        // The 1 keeps the loader from showing a message box, and the 0 asks for all frames. The
        // return value is the number of frames read, not the padded length.
        ASSERT_EQ(view->LoadImpulseResponseWave(File(name).c_str(), 1, 0), static_cast<int>(x.size()));
    }
    // Switches the plot on and re-processes as the draw path does.
    void Plot(UINT command) {
        // The command is a toggle: sending it for the plot that is already on switches that plot
        // off. Callers therefore ask for a different plot than the one showing.
        view->SendMessage(WM_COMMAND, command);
        view->ProcessImpulseResponse();
    }
    // The channels lie one after another in the work buffer, each starting a stride after the one
    // before, so channel 1 begins at index m_nIRWorkStride. Fetch the pointer after Plot(), which
    // computes the curve.
    const float* Curve(int channel = 0) const {
        return view->m_IRWork.data() + static_cast<size_t>(channel) * view->m_nIRWorkStride;
    }

    TempDir dir{"irplug-"};
    // Declared before plugIn, which keeps its address, so it is destroyed after it. A test that
    // changes a field here changes what the plug-in uses in its next processing.
    CWizardReverb_settings reverb;
    CImpulseResponsePlugIn plugIn{&reverb};
    CSndView* view = nullptr;
};

} // namespace

TEST(ImpulseResponsePaddedSize, PowerOfTwoAtLeast65536) {
    // The rows cover the lower bound, an exact power that must stay as it is, one sample more that
    // must double, and 8388608 (2^23), the frame limit of the wave loader, which needs no padding.
    const int cases[][2] = {{0, 65536},      {1000, 65536},    {65536, 65536},
                            {65537, 131072}, {480000, 524288}, {8388608, 8388608}};
    for (const auto& c : cases)
        EXPECT_EQ(CImpulseResponsePlugIn::PaddedSize(c[0]), c[1]) << c[0];
}

TEST_F(PlugIn, TextFileLoadsThroughTheDialogWithItsBox) {
    WriteText(File("ir.txt"), 1000);
    AnswerFileDialog(File("ir.txt"));
    view->SendMessage(WM_COMMAND, 32826);
    // m_word2 holds the number of values read and count the padded length. The message box below
    // reports the padded one.
    EXPECT_EQ(view->m_IRBuffer.m_word2, 1000);
    EXPECT_EQ(view->m_IRBuffer.count, 65536);
    EXPECT_EQ(view->m_IRBuffer.columns, 1);
    EXPECT_EQ(view->m_IRBuffer.value, kFs);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "65536 samples loaded. Fs=48000Hz 1 ch");
    EXPECT_EQ(view->GetViewMode(), MODE_TIMEDATA); // "Plot impulse" is switched on
    // A speech transmission index lies between 0 and 1, so a value below -0.5 can only mean that
    // no valid result is present after loading.
    EXPECT_LT(view->GetSTIAnalyzer().result.STI, -0.5);
}

TEST_F(PlugIn, ExtensionsAreComparedCaseBlindAndOthersAreRefused) {
    WriteWave(File("ROOM.WAV"), std::vector<float>(2000, 0.25f), 16);
    AnswerFileDialog(File("ROOM.WAV"));
    view->SendMessage(WM_COMMAND, 32826);
    EXPECT_EQ(view->m_IRBuffer.m_word2, 2000);
    boxes.clear();
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the command tries to load it.
    std::ofstream(File("x.xyz")) << "1 2 3\n";
    AnswerFileDialog(File("x.xyz"));
    view->SendMessage(WM_COMMAND, 32826);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], GetLangString(17).GetString());
    EXPECT_EQ(view->m_IRBuffer.m_word2, 2000); // the old response stays
}

TEST_F(PlugIn, WaveSizesAndTheFrameLimit) {
    LoadSamples(std::vector<float>(480000, 0.0f), "ten.wav");
    EXPECT_EQ(view->m_IRBuffer.count, 524288);
    // One more frame than the limit, written as 8-bit samples to keep the file small.
    WriteWave(File("long.wav"), std::vector<float>(8388609, 0.0f), 8);
    // A file that is too long is not an error: the loader takes the first 2^23 frames and returns
    // that number. A third argument other than 0, as in the call with 1000 below, lowers the limit
    // further.
    EXPECT_EQ(view->LoadImpulseResponseWave(File("long.wav").c_str(), 1, 0), 8388608);
    EXPECT_EQ(view->m_IRBuffer.m_word2, 8388608);
    EXPECT_EQ(view->m_IRBuffer.count, 8388608);
    EXPECT_EQ(view->LoadImpulseResponseWave(File("long.wav").c_str(), 1, 1000), 1000);
    EXPECT_EQ(view->LoadImpulseResponseWave(File("missing.wav").c_str(), 1, 0), -1);
    EXPECT_TRUE(boxes.empty()); // quiet
    // With 0 as the second argument the same failure also shows a message box. The return value is
    // -1 either way.
    EXPECT_EQ(view->LoadImpulseResponseWave(File("missing.wav").c_str(), 0, 0), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], GetLangString(17).GetString());
}

// The file drop's loader starts at its first sample; a first sample at or past the end loads none.
TEST_F(PlugIn, ImpulseFileLoadsFromItsFirstSample) {
    std::vector<float> x(3000);
    // Each sample differs from its neighbours, so a start that is off by one is noticed. Dividing
    // by a power of two keeps the values exact in float, which allows the plain equality check
    // below.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(i) / 4096.0f;
    WriteWave(File("ramp.wav"), x, 32);
    // A count of 0 means up to the end. A count that reaches too far is cut, so 50 samples from
    // 2990 give 10, and a negative start counts as 0.
    const struct {
        int first, count, loaded;
    } rows[] = {{0, 0, 3000}, {100, 50, 50}, {2990, 0, 10}, {2990, 50, 10},
                {3000, 0, 0}, {5000, 10, 0}, {-7, 5, 5}};
    for (const auto& r : rows) {
        ASSERT_EQ(view->LoadImpulseFile(File("ramp.wav").c_str(), r.first, r.count), r.loaded) << r.first;
        EXPECT_EQ(view->m_IRBuffer.m_word2, r.loaded) << r.first;
        const size_t from = static_cast<size_t>(std::max(r.first, 0));
        for (int i = 0; i < r.loaded; ++i)
            ASSERT_EQ(view->m_IRBuffer.data[i], x[from + static_cast<size_t>(i)]) << r.first << " at " << i;
        // The position after the last loaded sample must be zero even though an earlier row filled
        // it: the first row leaves 50 / 4096 at index 50, and the second row, with 50 samples, has
        // to clear it.
        EXPECT_EQ(view->m_IRBuffer.data[r.loaded], 0.0f) << r.first;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PlugIn, CalibrationGainScalesTheFirstChannel) {
    engine.m_bCalibrated = 1;
    engine.m_fCalibrationOffset_dB = 20.0f;
    LoadSamples(std::vector<float>(100, 0.5f));
    // The calibration is reset before the checks, so they show that the gain was applied to the
    // stored samples while loading. A 20 dB offset is a factor of 10^(20/20) = 10.
    engine.m_bCalibrated = 0;
    engine.m_fCalibrationOffset_dB = 0.0f;
    EXPECT_NEAR(view->m_IRBuffer.data[0], 5.0, 1e-5); // 0.5 times 10
    EXPECT_NEAR(view->m_IRBuffer.data[99], 5.0, 1e-5);
}

TEST_F(PlugIn, WaveSaveRoundTripsAsFloatAndAsPcm) {
    std::vector<float> x = ExponentialDecay(kFs, 0.2, 0.3, true, 5);
    for (float& v : x)
        v *= 0.3f;
    double peak = 0;
    for (float v : x)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    WriteText(File("x.txt"), 0);
    {
        std::ofstream f(File("x.txt"));
        for (float v : x)
            f << v << "\n";
    }
    ASSERT_EQ(view->LoadImpulseResponseText(File("x.txt").c_str()), static_cast<int>(x.size()));
    // The text file keeps only the stream's default six significant digits, so the saved waves are
    // compared with the values that were loaded, not with x.
    const std::vector<float> loaded(view->m_IRBuffer.data, view->m_IRBuffer.data + x.size());
    // The writer's full scale is 2^(b-1) - 1 and the reader's 2^(b-1); one step is 1 / 32768.
    struct Row {
        int bits;
        double fileScale, tolerance;
    };
    // Saving scales the response so that its peak becomes 0.9999 of full scale. With a peak of
    // 0.3, a sample of 0.15 reads back as 0.49995 from the float file and as about 0.499935 from
    // the 16-bit one.
    for (Row row : {Row{32, 1.0, 1e-6}, Row{16, 32767.0 / 32768.0, 1.0 / 32768}}) {
        // The wave save takes its sample format from the recorder's bit depth, so each pass sets
        // it before saving.
        engine.m_nRecorderBits = row.bits;
        const std::string path = File("save" + std::to_string(row.bits) + ".wav");
        ASSERT_EQ(view->SaveImpulseRespWav(path.c_str()), 0);
        const std::vector<float> back = ReadWave(path);
        ASSERT_EQ(back.size(), x.size());
        for (size_t i = 0; i < x.size(); i += 97)
            EXPECT_NEAR(back[i], loaded[i] * 0.9999 / peak * row.fileScale, row.tolerance)
                << row.bits << " " << i;
    }
    boxes.clear();
    EXPECT_EQ(view->SaveImpulseRespWav((dir.path() + "/no/such/folder/x.wav").c_str()), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], GetLangString(18).GetString());
}

TEST_F(PlugIn, TextSaveWritesEveryPaddedPosition) {
    WriteText(File("ir.txt"), 1000);
    ASSERT_EQ(view->LoadImpulseResponseText(File("ir.txt").c_str()), 1000);
    AnswerFileDialog(File("out.txt"));
    view->SendMessage(WM_COMMAND, 32827);
    std::ifstream f(File("out.txt"));
    std::string line;
    int lines = 0;
    std::string first, last;
    while (std::getline(f, line)) {
        if (lines == 0)
            first = line;
        last = line;
        ++lines;
    }
    // Unlike the wave save, which writes only the samples of the response, the text save includes
    // the zero padding. It also leaves the values unscaled: the peak stays 1.0 instead of becoming
    // 0.9999.
    EXPECT_EQ(lines, 65536);
    EXPECT_EQ(first, "1.000000e+00");
    EXPECT_EQ(last, "0.000000e+00");
    EXPECT_TRUE(boxes.empty());
}

// A length between two powers of two is padded to the next one: the buffer holds every padded position
// that the evaluation and the save read (70000 values: 131072 positions).
TEST_F(PlugIn, ALengthBetweenPowersOfTwoGetsABufferForEveryPaddedPosition) {
    WriteText(File("ir.txt"), 70000);
    ASSERT_EQ(view->LoadImpulseResponseText(File("ir.txt").c_str()), 70000);
    EXPECT_EQ(view->m_IRBuffer.count, 131072);
    // The count alone does not show that the memory is there. The capacity counts single values,
    // so it must cover the padded positions times the number of channels. The wave loader is
    // checked in the same way below.
    EXPECT_GE(view->m_IRBuffer.capacity, view->m_IRBuffer.count * view->m_IRBuffer.columns);
    LoadSamples(std::vector<float>(70000, 0.0f), "odd.wav");
    EXPECT_EQ(view->m_IRBuffer.count, 131072);
    EXPECT_GE(view->m_IRBuffer.capacity, view->m_IRBuffer.count * view->m_IRBuffer.columns);
}

TEST_F(PlugIn, PlotSwitchesTurnOffClearEachOtherAndRefuseWithoutResponse) {
    // No response is loaded yet, so the command must show its message and leave both the switch
    // and the view mode alone.
    view->SendMessage(WM_COMMAND, 32846);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], GetLangString(16).GetString());
    EXPECT_EQ(view->m_nIRSwitch[0], 0);
    EXPECT_EQ(view->GetViewMode(), MODE_FFT);

    LoadSamples(std::vector<float>(1000, 0.1f));
    boxes.clear();
    // Pairs each plot command with the view mode it must select. No command follows itself,
    // because a repeat would switch the plot off.
    const struct {
        UINT command;
        int mode;
    } order[] = {{32846, 256}, {32936, 259}, {32938, 261}, {32880, 257},
                 {32879, 258}, {32940, 263}, {32937, 260}, {32941, 262}};
    for (const auto& c : order) {
        view->SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(view->GetViewMode(), c.mode);
        // The switches are 0 or 1, so a sum of 1 shows that turning one plot on has cleared the
        // one before it.
        int on = 0;
        for (int sw : view->m_nIRSwitch)
            on += sw;
        EXPECT_EQ(on, 1) << c.command;
    }
    view->SendMessage(WM_COMMAND, 32941); // the same switch again
    EXPECT_EQ(view->GetViewMode(), MODE_FFT);
    EXPECT_TRUE(boxes.empty());

    view->SendMessage(WM_COMMAND, 32831); // Unload: every plot refuses
    EXPECT_EQ(view->m_IRBuffer.count, 0);
    for (const auto& c : order) {
        boxes.clear();
        view->SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(boxes.size(), 1u) << c.command;
        EXPECT_EQ(view->GetViewMode(), MODE_FFT);
    }
    boxes.clear();
    view->SendMessage(WM_COMMAND, 32939); // Copy
    view->SendMessage(WM_COMMAND, 32943); // Save .wav
    view->SendMessage(WM_COMMAND, 32827); // Save .txt
    EXPECT_EQ(boxes, std::vector<std::string>(3, GetLangString(16).GetString()));
}

TEST_F(PlugIn, CopyOpensANewViewWithAnEqualBuffer) {
    WriteText(File("ir.txt"), 1000);
    ASSERT_EQ(view->LoadImpulseResponseText(File("ir.txt").c_str()), 1000);
    view->SendMessage(WM_COMMAND, 32939);
    // Pending events are handled before the second view is looked up.
    Pump();
    CSndView* copy = ViewOf(1);
    ASSERT_NE(copy, nullptr);
    // The name gives the number of loaded values, not the padded length that the message box after
    // a load reports.
    EXPECT_EQ(std::string(copy->m_strName.GetString()), "Impulse response with 1000 points. Fs=48000Hz");
    const CResultBuffer& a = view->m_IRBuffer;
    const CResultBuffer& b = copy->m_IRBuffer;
    EXPECT_EQ(b.count, a.count);
    EXPECT_EQ(b.m_word2, a.m_word2);
    EXPECT_EQ(b.columns, a.columns);
    EXPECT_EQ(b.value, a.value);
    EXPECT_EQ(b.m_word1, a.m_word1);
    ASSERT_EQ(b.capacity, a.capacity);
    // The copy must own its memory, so that unloading or reloading in one view leaves the other
    // intact. The comparison below runs over the whole capacity, padding included.
    EXPECT_NE(b.data, a.data);
    EXPECT_TRUE(std::equal(a.data, a.data + a.capacity, b.data));
}

TEST_F(PlugIn, UseCurrentMeasurementOnlyInImpulseModes) {
    view->SendMessage(WM_COMMAND, 32825);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Please set the analyzer to impulse response measurement.");
    EXPECT_EQ(view->m_IRBuffer.count, 0);

    // These two engine fields put the view into the impulse response mode, which the assertion on
    // GetViewMode() confirms before the command is sent again.
    engine.m_bSweep = 1;
    engine.m_nSweepSubMode = 2; // the impulse response of the measurement
    engine.mls_size = 4095;
    // The area has room for one value more than the sequence length. The command must take
    // mls_size values, 4095, and not the allocated 4096.
    engine.m_nImpulseAllocated = 4096;
    engine.m_pImpulse = new float[4096]();
    engine.m_pImpulse[17] = 0.75f;
    ASSERT_EQ(view->GetViewMode(), MODE_MLS_IRESP);
    boxes.clear();
    view->SendMessage(WM_COMMAND, 32825);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(view->m_IRBuffer.m_word2, 4095);
    EXPECT_EQ(view->m_IRBuffer.value, 48000.0);
    EXPECT_EQ(view->m_IRBuffer.flag, 0);
    EXPECT_EQ(view->m_IRBuffer.data[17], 0.75f);
    EXPECT_EQ(view->m_IRBuffer.data[16], 0.0f);
    // The array belongs to the test. The engine's pointer and size are cleared along with the
    // mode, so that nothing in the teardown reaches freed memory.
    engine.m_bSweep = 0;
    engine.m_nSweepSubMode = 0;
    delete[] engine.m_pImpulse;
    engine.m_pImpulse = nullptr;
    engine.m_nImpulseAllocated = 0;
}

// End to end: the engine's own generator plays an MLS of the measurement's length into a loopback
// device, the engine measures the device's input, and "Use current measurement" takes the response:
// one peak of the played amplitude, everything else at the sequence's own floor.
TEST_F(PlugIn, MLSMeasurementOfALoopbackDeviceGivesASinglePeak) {
    TestLoopbackDevice device("IR Loop");
    ASSERT_GE(device.index, 0);
    // The loopback device supplies the index of its input side. The output index is a position in
    // the separate list of outputs, so it is looked up by name.
    int output = -1;
    const std::vector<QvxAudioDevice> outputs = QvxAudioDevices(false);
    for (size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].name == "IR Loop")
            output = static_cast<int>(i);
    ASSERT_GE(output, 0);
    engine.m_nCaptureMode = CAPTURE_DIRECTSOUND;
    engine.m_nBitsPerSample = 32;
    engine.m_nChannelMode = CHANNEL_DUAL;
    engine.m_nCaptureDevice = device.index;
    engine.fft_size = 4096;
    // The measurement has to use the same length as the generator's sequence, 4095 = 2^12 - 1, set
    // again in the synth's settings below. At 48000 Hz one period lasts about 85 ms.
    engine.mls_size = 4095;
    engine.m_bSweep = 1;
    engine.m_nSweepSubMode = 2;
    engine.m_bMLSPeakRedetect = 1;
    CSynth& synth = *engine.m_pSynth[0];
    CSigGen_settings s;
    // The current settings are read first, so the fields not set here keep their values when the
    // structure is written back.
    synth.GetSettings(s);
    s.m_samplerate = 48000;
    s.m_highResolution = 1;
    s.m_bitsPerSample = 32;
    s.m_mode = 4;
    s.m_MLS_length = 4095;
    s.m_mute = 1;
    synth.SetSettings(s);
    synth.ApplySettings();
    {
        // The generator lives in its own block and is destroyed only after the engine has been
        // stopped and closed, so the sequence keeps playing for as long as anything is measured.
        GeneratorOnDevice out(synth, output, 48000);
        ASSERT_TRUE(out.open());
        ASSERT_EQ(view->GetViewMode(), MODE_MLS_IRESP);
        view->OnStart();
        // A few periods in: the loop is filled and the measurements are of the steady sequence.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The deadline makes a stalled device fail the check after the loop instead of hanging the
        // test. That check is an EXPECT, so the engine is still stopped and closed when it fails.
        while (engine.m_nPublished < 20 && std::chrono::steady_clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GE(engine.m_nPublished, 20);
        // Taken while the measurement runs, as the user does.
        boxes.clear();
        view->SendMessage(WM_COMMAND, 32825);
        EXPECT_TRUE(boxes.empty());
        view->OnStop();
        engine.Stop();
        engine.Close();
    }
    ASSERT_EQ(view->m_IRBuffer.m_word2, 4095);
    const float* h = view->m_IRBuffer.data;
    // The delay through the loop decides where the peak lies, so the test searches for it and does
    // not expect a position.
    int peak = 0;
    for (int j = 1; j < 4095; ++j)
        if (std::fabs(h[j]) > std::fabs(h[peak]))
            peak = j;
    EXPECT_GT(h[peak], 0.5f) << peak;
    EXPECT_LT(h[peak], 1.01f);
    float rest = 0.0f;
    for (int j = 0; j < 4095; ++j)
        if (j != peak)
            rest = std::max(rest, std::fabs(h[j]));
    // The bound is 40 dB below the peak. The floor of the sequence itself, 1 / 4095 of the peak or
    // about 0.00024, is far under it, so a failure points to a disturbed or misaligned capture.
    EXPECT_LT(rest, 0.01f * h[peak]) << "peak " << h[peak] << " at " << peak;
}

TEST_F(PlugIn, EvaluationOfAnExponentialDecayThroughAFloatWave) {
    const std::vector<float> x = ExponentialDecay(kFs, 2.0, 1.0, false);
    LoadSamples(x);
    Plot(32937); // energy decay
    const CReverb_results& r = view->m_pReverbResults[0];
    EXPECT_NEAR(r.T20, 1.0, 0.005);
    EXPECT_NEAR(r.T30, 1.0, 0.005);
    EXPECT_NEAR(r.EDT, 1.0, 0.005);
    // C80 is stored as a plain energy ratio. For a 1 s decay the energy left after 80 ms is
    // 10^(-0.48) = 0.331, so the ratio is 0.669 / 0.331 = 2.02, or 3.05 dB. After 50 ms 0.501 is
    // left, which gives a D50 of 0.499.
    EXPECT_NEAR(10.0 * std::log10(r.C80), 3.05, 0.05);
    EXPECT_NEAR(r.D50, 0.499, 0.002);
    // The band arrays are those of the band analysis on the same samples.
    const std::vector<float> loaded(view->m_IRBuffer.data, view->m_IRBuffer.data + x.size());
    CReverb_results bands;
    const int octaves = BandAnalysis(loaded.data(), static_cast<int>(loaded.size()), kFs, -5.0, -25.0, 40, 1,
                                     0.0, kFs / 2, bands, 0, 0);
    ASSERT_GT(octaves, 0);
    ASSERT_EQ(r.octaveBands, octaves);
    for (int i = 0; i < octaves; ++i) {
        EXPECT_EQ(r.octFcenter[i], bands.octFcenter[i]);
        EXPECT_EQ(r.octT20[i], bands.octT20[i]);
    }
    EXPECT_GT(r.thirdOctaveBands, 0);
    double energy = 0.0;
    for (float v : loaded)
        energy += static_cast<double>(v) * v;
    EXPECT_NEAR(r.totalEnergy, energy, 1e-9 * energy);
    // Without the band analysis the record keeps its cleared energy.
    view->m_nIRBandAnalysis = 0;
    // Neither the response nor the plot has changed since the last run, so a new run is asked for
    // explicitly.
    view->m_nIRForce = 1;
    view->ProcessImpulseResponse();
    EXPECT_EQ(view->m_pReverbResults[0].totalEnergy, 0.0);
}

TEST_F(PlugIn, TimeWindowLimitsTheDecayAndTheEvaluation) {
    // The window is in milliseconds: 500 ms at 48000 Hz are 24000 samples. It shortens what is
    // evaluated, while the curve keeps one point for every sample of the response.
    reverb.m_dTimeWindow = 500.0;
    const std::vector<float> x = ExponentialDecay(kFs, 2.0, 1.0, true, 9);
    LoadSamples(x);
    Plot(32937);
    ASSERT_EQ(view->m_nIRPoints, static_cast<int>(x.size()));
    const float* decay = Curve();
    // From the end of the window on, the decay curve stays at a small positive floor, 1e-12 or
    // -120 dB, so it can still be shown in decibels.
    for (int i = 24000; i < static_cast<int>(x.size()); i += 1000)
        EXPECT_FLOAT_EQ(decay[i], 1e-12f) << i;
    const std::vector<float> loaded(view->m_IRBuffer.data, view->m_IRBuffer.data + 24000);
    CReverb_results first;
    AnalyzeBandsToRecord(loaded.data(), 24000, kFs, first, -5.0, -25.0, 40, 0);
    EXPECT_NEAR(view->m_pReverbResults[0].T20, first.T20, 1e-9);
    EXPECT_NEAR(view->m_pReverbResults[0].T30, first.T30, 1e-9);
    // The energy of the window's samples as the RMS over them, squared, times the whole length.
    double sum = 0.0;
    for (float v : loaded)
        sum += static_cast<double>(v) * v;
    EXPECT_NEAR(view->m_pReverbResults[0].totalEnergy, sum / 24000 * x.size(), 1e-9 * sum * 4);
}

TEST_F(PlugIn, DecayFitLineHasTheSlopeOfTheUserRange) {
    LoadSamples(ExponentialDecay(kFs, 2.0, 1.0, false));
    Plot(32937);
    // The displayed range in the plot's x unit: seconds (the view's time plots), and milliseconds.
    for (const double unit : {1.0, 1000.0}) {
        SCOPED_TRACE(unit);
        // The visible range is set by hand because the line's end points are stored relative to
        // it. Every call of UpdateDecayFitLines() has to place them anew for the current range.
        CPlotXYMapping& d = view->m_pPlot->m_view;
        d.m_xFactor = unit;
        d.m_xMin = 0.0;
        d.m_xMax = 2.0 * unit;
        d.m_yMin = -100.0;
        d.m_yMax = 10.0;
        view->UpdateDecayFitLines();
        auto* line = dynamic_cast<CPlotLineElement*>(
            view->m_pSettings->annotations.FindByTag(CImpulseResponsePlugIn::kFitLineTag));
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->m_enable);
        // Positions are fractions of the plot area, with y counted from the top: 0 is 10 dB here
        // and 1 is -100 dB. The slope is multiplied by the unit to get dB per second, so -0.06 dB
        // per ms becomes -60 for a reverberation time of 1 s.
        auto x = [&](double f) { return d.m_xMin + f * (d.m_xMax - d.m_xMin); };
        auto y = [&](double f) { return d.m_yMax - f * (d.m_yMax - d.m_yMin); };
        const double slope =
            (y(line->m_point2.m_y) - y(line->m_y)) / (x(line->m_point2.m_x) - x(line->m_x)) * unit;
        const double t = view->m_pReverbResults[0].RT60;
        EXPECT_NEAR(slope, -60.0 / t, 1e-6);
    }
    // In another plot the three elements are hidden.
    view->SendMessage(WM_COMMAND, 32846);
    view->UpdateDecayFitLines();
    // The elements carry three consecutive tags. They stay in the annotation list and are only
    // disabled, so a lookup by tag still finds them.
    for (int k = 0; k < 3; ++k) {
        CPlotElement* e = view->m_pSettings->annotations.FindByTag(CImpulseResponsePlugIn::kFitLineTag + k);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_enable, 0);
    }
}

TEST_F(PlugIn, GroupDelayOfAPureDelay) {
    // With 65536 points, a delay of 100 samples turns the phase past -pi after about 328 bins, and
    // again and again after that. Unwrapping is on so that these jumps do not matter for the
    // slope.
    engine.m_bUnwrapPhase = 1;
    std::vector<float> x(1000, 0.0f);
    x[100] = 1.0f;
    LoadSamples(x);
    Plot(32940);
    const int half = view->m_nIRPoints;
    ASSERT_EQ(half, 32768);
    const float* g = Curve();
    // Every bin above 0 must show the same delay: 100 / 48000 s, or 2.083 ms. The 1000 samples are
    // padded to 65536, hence the 32768 points.
    for (int k = 1; k < half; ++k)
        ASSERT_NEAR(g[k], 100.0 / kFs * 1000.0, 0.01) << k;
}

TEST_F(PlugIn, FrequencyResponseOfAUnitImpulseIsFlat) {
    std::vector<float> x(1000, 0.0f);
    x[0] = 1.0f;
    LoadSamples(x);
    Plot(32880);
    const float* p = Curve();
    // The curve holds power, so its level is 10 times the logarithm. A unit impulse has magnitude
    // 1 in every bin, which is 0 dB.
    for (int k = 1; k < view->m_nIRPoints; ++k)
        ASSERT_NEAR(10.0 * std::log10(p[k]), 0.0, 0.01) << k;
}

TEST_F(PlugIn, NarrowBandGivesTheBandsDecayTime) {
    const std::vector<float> x = DecayingTones(kFs, 2.0, 1.0, {250.0, 1000.0, 4000.0});
    LoadSamples(x);
    Plot(32937);
    int band = -1;
    const CReverb_results& broad = view->m_pReverbResults[0];
    for (int i = 0; i < broad.octaveBands; ++i)
        if (std::fabs(broad.octFcenter[i] - 1000.0) < 1.0)
            band = i;
    ASSERT_GE(band, 0);
    // The value is copied because broad refers to the view's own record, which the narrow-band run
    // below overwrites.
    const double bandT20 = broad.octT20[band];
    // The script has to be queued before the command, since the command opens the dialog and the
    // script then fills it in and closes it with OK.
    PushDialogScript([](CDialog& dlg) {
        auto& d = dynamic_cast<CSelectFrequencyBandDlg&>(dlg);
        d.m_nKind = 1;
        d.m_dFrequency = 1000.0;
        d.EndDialog(IDOK);
    });
    view->SendMessage(WM_COMMAND, 32984);
    view->ProcessImpulseResponse();
    EXPECT_EQ(view->m_nIRNarrowKind, 1);
    EXPECT_NEAR(view->m_pReverbResults[0].T20, bandT20, 0.02 * bandT20);
}

TEST_F(PlugIn, InTheScopeTheCapturedBlockOfTheFirstChannelIsTakenWithItsKind) {
    // The scope's block, not the impulse area of an earlier impulse measurement.
    engine.mls_size = 1023;
    engine.m_nImpulseAllocated = 1024;
    engine.m_pImpulse = new float[1024]();
    engine.m_pImpulse[3] = 0.5f;
    view->RC_scope();
    ASSERT_EQ(view->GetViewMode(), MODE_SCOPE);
    const int n = 256;
    std::vector<float> captured(static_cast<size_t>(n), 0.0f);
    // The engine's own buffer is set aside while a local vector stands in its place. It must be
    // put back, with both sizes, before the vector is destroyed.
    float* const oldBuffer = engine.m_pFFTBuffer[0];
    const int oldSize = engine.fft_size, oldAllocated = engine.m_nFFTAllocated;
    engine.m_pFFTBuffer[0] = captured.data();
    engine.fft_size = n;
    engine.m_nFFTAllocated = n;
    engine.m_pFFTBuffer[0][7] = 0.25f;
    engine.m_pFFTBuffer[0][n - 1] = -0.125f;
    boxes.clear();
    view->TakeCurrentImpulseResponse(1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(view->m_IRBuffer.m_word2, n);
    // The flag tells the two sources apart: it is 1 for the scope's block here and 0 for the
    // response taken from an impulse measurement.
    EXPECT_EQ(view->m_IRBuffer.flag, 1);
    EXPECT_EQ(view->m_IRBuffer.data[7], 0.25f);
    EXPECT_EQ(view->m_IRBuffer.data[n - 1], -0.125f);
    EXPECT_EQ(view->m_IRBuffer.data[3], 0.0f);
    engine.m_pFFTBuffer[0] = oldBuffer;
    engine.fft_size = oldSize;
    engine.m_nFFTAllocated = oldAllocated;
    delete[] engine.m_pImpulse;
    engine.m_pImpulse = nullptr;
    engine.m_nImpulseAllocated = 0;
}

TEST_F(PlugIn, AutoUpdateTakesEachNewerMeasurementOnce) {
    view->SendMessage(WM_COMMAND, 32944);
    ASSERT_EQ(view->m_pSettings->autoUpdate, 1);
    engine.m_bSweep = 1;
    engine.m_nSweepSubMode = 2;
    engine.mls_size = 1023;
    engine.m_nImpulseAllocated = 1024;
    engine.m_pImpulse = new float[1024]();
    engine.m_pImpulse[3] = 0.5f;
    // The count of published measurements tells the timer tick whether there is something new. The
    // tick is called directly, so the test does not depend on a running timer.
    engine.m_nPublished = 7;
    plugIn.OnViewTimerTick(*view);
    EXPECT_EQ(view->m_IRBuffer.m_word2, 1023);
    EXPECT_EQ(view->m_IRBuffer.data[3], 0.5f);
    // The data changes but the count does not, so the next tick must leave the response as it was.
    engine.m_pImpulse[3] = 0.25f;
    plugIn.OnViewTimerTick(*view); // nothing newer
    EXPECT_EQ(view->m_IRBuffer.data[3], 0.5f);
    engine.m_nPublished = 8;
    // A tick during loading must skip the measurement without marking it as taken. Once the flag
    // is cleared, the next tick still picks up number 8.
    view->m_bIRLoadingFile = 1; // the file dialog is open
    plugIn.OnViewTimerTick(*view);
    EXPECT_EQ(view->m_IRBuffer.data[3], 0.5f);
    view->m_bIRLoadingFile = 0;
    plugIn.OnViewTimerTick(*view);
    EXPECT_EQ(view->m_IRBuffer.data[3], 0.25f);
    view->SendMessage(WM_COMMAND, 32944); // off again
    engine.m_nPublished = 9;
    engine.m_pImpulse[3] = 0.125f;
    plugIn.OnViewTimerTick(*view);
    EXPECT_EQ(view->m_IRBuffer.data[3], 0.25f);
    engine.m_bSweep = 0;
    engine.m_nSweepSubMode = 0;
    delete[] engine.m_pImpulse;
    engine.m_pImpulse = nullptr;
    engine.m_nImpulseAllocated = 0;
}

TEST_F(PlugIn, TextSaveThatCannotBeWrittenSaysSo) {
    WriteText(File("ir.txt"), 1000);
    ASSERT_EQ(view->LoadImpulseResponseText(File("ir.txt").c_str()), 1000);
    EXPECT_EQ(plugIn.SaveImpulseResponseText(*view, "/dev/full"), -2); // opens, but every write fails
    AnswerFileDialog(dir.path() + "/no/such/folder/ir.txt");
    view->SendMessage(WM_COMMAND, 32827);
    // One box in all: the direct call above reports its failure only through the return value,
    // while the menu command also tells the user.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], GetLangString(18).GetString());
}

TEST_F(PlugIn, NonFiniteSamplesGoThroughEveryPlot) {
    std::vector<float> x = ExponentialDecay(kFs, 0.5, 0.4, true, 3);
    x[10] = std::numeric_limits<float>::quiet_NaN();
    x[2000] = std::numeric_limits<float>::infinity();
    x[3000] = -std::numeric_limits<float>::infinity();
    // The buffer is built by hand and given straight to the view, so the non-finite values reach
    // the processing without passing through a file. As after a load, count is the padded length
    // and m_word2 the real one.
    CResultBuffer b;
    b.reserve(1, 65536);
    std::copy(x.begin(), x.end(), b.data);
    b.count = 65536;
    b.m_word2 = static_cast<int>(x.size());
    b.columns = 1;
    b.value = kFs;
    view->SetImpulseResponse(b);
    // The test passes if each plot can be processed and has points to show. Only for 32941 is an
    // empty result accepted, through the bound of -1.
    for (UINT command : {32846u, 32936u, 32938u, 32880u, 32879u, 32940u, 32937u, 32941u}) {
        Plot(command);
        EXPECT_GT(view->m_nIRPoints, command == 32941u ? -1 : 0) << command;
    }
}

// The time selection: a shown measure rectangle over a view's time axis, in seconds.
void SelectTime(CSndView& v, double t0, double t1) {
    CMeasureRect& rect = v.GetRangeRect();
    rect.m_x1 = t0;
    rect.m_x2 = t1;
    rect.m_y1 = 1.0;
    rect.m_y2 = -1.0;
    // Without this the rectangle counts as hidden, and a hidden one is no selection.
    rect.m_shown = 1;
}

// Another view's selection picks the part of the response that this view evaluates and shows; one held
// by an energy-decay plot is not used.
TEST_F(PlugIn, AnotherViewsTimeSelectionPicksTheEvaluatedPart) {
    const std::vector<float> x = ExponentialDecay(kFs, 2.0, 1.0, true, 5);
    LoadSamples(x);
    // Only the broadband times are compared here, so the band analysis is left out of the many
    // runs below.
    view->m_nIRBandAnalysis = 0;
    view->SendMessage(WM_COMMAND, 32939); // a second view with the same response
    Pump();
    CSndView* other = ViewOf(1);
    ASSERT_NE(other, nullptr);
    other->SendMessage(WM_COMMAND, 32846); // impulse plot
    SelectTime(*other, 0.1, 0.6);
    double t0 = 0.0, t1 = 0.0;
    ASSERT_TRUE(other->GetTimeSelection(t0, t1));
    EXPECT_DOUBLE_EQ(t0, 0.1);
    EXPECT_DOUBLE_EQ(t1, 0.6);

    Plot(32937);
    // 0.1 s is sample 4800, and the 0.5 s up to the end of the selection are 24000 samples. The
    // reference below is computed from exactly this part of the buffer.
    EXPECT_EQ(view->m_IRLast.offset, 4800);
    EXPECT_EQ(view->m_IRLast.length, 24000);
    EXPECT_EQ(view->m_nIRPoints, 24000);
    CReverb_results part;
    AnalyzeBandsToRecord(view->m_IRBuffer.data + 4800, 24000, kFs, part, -5.0, -25.0, 40, 0);
    EXPECT_NEAR(view->m_pReverbResults[0].T20, part.T20, 1e-9);
    EXPECT_NEAR(view->m_pReverbResults[0].EDT, part.EDT, 1e-9);
    // The x range is the selected half second, in the plot's unit.
    EXPECT_NEAR(view->m_pPlot->m_data.m_xMax, 0.5 * view->m_pPlot->m_data.m_xFactor, 1e-12);
    EXPECT_NEAR(view->CurrentAxis().xMax, view->m_pPlot->m_data.m_xMax, 1e-12);
    EXPECT_EQ(reverb.m_dTimeWindow, 0.0); // two views: the time window stays

    // A selection past the end ends at the response's end.
    SelectTime(*other, 1.5, 9.0);
    view->ProcessImpulseResponse();
    EXPECT_EQ(view->m_IRLast.offset, 72000);
    EXPECT_EQ(view->m_IRLast.length, static_cast<int>(x.size()) - 72000);

    // One that starts past the end leaves the last sample, also in the frequency plots.
    SelectTime(*other, 5.0, 9.0);
    view->ProcessImpulseResponse();
    // 5 s would be sample 240000. The start is limited to the last sample, so the evaluated part
    // is never empty and each plot has to cope with a length of 1.
    EXPECT_EQ(view->m_IRLast.offset, static_cast<int>(x.size()) - 1);
    EXPECT_EQ(view->m_IRLast.length, 1);
    // The energy decay plot is showing now, so it comes last: sent first, its command would switch
    // it off. The loop also leaves it on for the checks that follow.
    for (UINT plot : {32880u, 32879u, 32940u, 32941u, 32846u, 32936u, 32938u, 32937u}) {
        Plot(plot);
        EXPECT_EQ(view->m_IRLast.length, 1) << plot;
    }

    // Held by an energy-decay plot: the whole response.
    other->SendMessage(WM_COMMAND, 32937);
    view->ProcessImpulseResponse();
    EXPECT_EQ(view->m_IRLast.offset, 0);
    EXPECT_EQ(view->m_IRLast.length, static_cast<int>(x.size()));
    // A hidden rectangle is no selection.
    other->SendMessage(WM_COMMAND, 32846);
    other->GetRangeRect().Hide();
    EXPECT_FALSE(other->GetTimeSelection(t0, t1));
    view->ProcessImpulseResponse();
    EXPECT_EQ(view->m_IRLast.length, static_cast<int>(x.size()));
}

// In the document's only view, the selection's end is the time window.
TEST_F(PlugIn, ALoneViewsSelectionEndIsTheTimeWindow) {
    const std::vector<float> x = ExponentialDecay(kFs, 2.0, 1.0, true, 9);
    LoadSamples(x);
    view->m_nIRBandAnalysis = 0;
    Plot(32846);
    SelectTime(*view, 0.0, 0.5);
    view->ProcessImpulseResponse();
    // The selection is in seconds and the time window in milliseconds, so an end at 0.5 s is
    // stored as 500 in the shared settings.
    EXPECT_DOUBLE_EQ(reverb.m_dTimeWindow, 500.0);
    EXPECT_EQ(view->m_IRLast.offset, 0);
    // Unlike another view's selection, the time window does not cut the part that is processed and
    // shown. It only limits the evaluation, which is compared with one over the first 24000
    // samples.
    EXPECT_EQ(view->m_IRLast.length, static_cast<int>(x.size()));
    CReverb_results first;
    AnalyzeBandsToRecord(view->m_IRBuffer.data, 24000, kFs, first, -5.0, -25.0, 40, 0);
    EXPECT_NEAR(view->m_pReverbResults[0].T20, first.T20, 1e-9);
    // In a frequency plot the view's own rectangle is no selection.
    reverb.m_dTimeWindow = 0.0;
    Plot(32880);
    EXPECT_EQ(reverb.m_dTimeWindow, 0.0);
}

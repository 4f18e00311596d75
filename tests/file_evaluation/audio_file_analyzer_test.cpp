/*
 * These tests analyse generated recordings and check the levels, logs, pictures and HTML pages
 * that result. CAudioFileAnalyzer is driven on the test's own thread, by init() alone where only
 * derived settings matter or by init() and then start() for a whole pass. CWaveAnalyzer runs the
 * same analysis on a worker through runAndWait(), leaves its outcome in m_result and writes the
 * report pages. The fixture gives each test its own temporary folder, which holds the inputs and
 * the output, and prepare() points an analyser at them.
 */
#include "file_evaluation/audio_file_analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/wavread.h"
#include "common/controls/progress_dlg.h"
#include "common/folder_tree.h"
#include "file_evaluation/wave_analyzer.h"
#include "tests/audio/wave_builder.h"
#include "tests/audio/wave_test_util.h"
#include "tests/file_evaluation/wave_files.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// A file that can't be opened reads as an empty text. A check that some text is absent would then
// pass by itself, so the tests pair it with a check for text that must be present.
std::string ReadText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A missing file gives no lines, and a newline at the end of the file adds no empty last line, so
// the size can be compared with the number of records.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream f(path);
    for (std::string line; std::getline(f, line);)
        out.push_back(line);
    return out;
}

bool Exists(const std::string& path) {
    return std::ifstream(path).good();
}

class AudioFileAnalyzerTest : public ::testing::Test {
protected:
    void SetUp() override { GetLangString(1000853); }
    // An analyser of one file into the folder "out", run on this thread as the worker would.
    void prepare(CAudioFileAnalyzer& a, const std::string& file) {
        a.m_filePath = file.c_str();
        // prepare() overwrites the file mode and the output folder, so a test that wants folder
        // mode or another folder has to set it after this call.
        a.m_fileMode = 0;
        a.m_outputFolder = dir.file("out").c_str();
    }
    // Returns -2 when init() refuses the file, which keeps that case apart from the result of
    // start(), where 0 means success.
    int run(CAudioFileAnalyzer& a) {
        if (!a.init())
            return -2;
        return a.start(nullptr, nullptr);
    }
    TempDir dir{"fileanal"};
    // Must stay below dir, since members are initialised in the order of their declaration and
    // this one takes its path from dir.
    ScopedFolderTreeRoot root{dir.path()};
};

// The A-weighted level (dB) of the whole pass of a channel.
double LevelA(CAudioFileAnalyzer& a, int channel) {
    // The factor 20 fits because rmsTotal is an amplitude: 0.1 gives -20 dB.
    return 20.0 * std::log10(a.m_levelAnalyzers[static_cast<size_t>(channel)]->meterSlots[3]->rmsTotal);
}

} // namespace

// Only init() is called here, so the expectations cover what it derives from the file and the
// settings before a sample is analysed.
TEST_F(AudioFileAnalyzerTest, SectionIntervalsAndRangesFollowTheFile) {
    const std::string ten = dir.file("ten.wav"), twelve = dir.file("twelve.wav"), slow = dir.file("slow.wav");
    ASSERT_TRUE(WriteTestWave(ten, 48000, 1, 480000, Sine(1000, 0.1, 48000)));
    ASSERT_TRUE(WriteTestWave(twelve, 8000, 1, 96000, Sine(1000, 0.1, 8000)));
    ASSERT_TRUE(WriteTestWave(slow, 32000, 1, 3200, Sine(1000, 0.1, 32000)));
    {
        CAudioFileAnalyzer a;
        prepare(a, ten);
        ASSERT_EQ(a.init(), 1);
        EXPECT_DOUBLE_EQ(a.m_logInterval, 0.001);
        // Ten seconds at 0.001 s make 10000 intervals; the expected 11000 blocks are a tenth more
        // than that.
        EXPECT_EQ(a.m_levelAnalyzers[0]->logger.m_data.m_nDataBlocks, 11000);
        EXPECT_DOUBLE_EQ(a.m_spectrogramLow[0], -110.0);
        EXPECT_DOUBLE_EQ(a.m_spectrogramHigh[0], 5.0);
    }
    {
        CAudioFileAnalyzer a;
        prepare(a, ten);
        a.m_levelOffsetOn = 1;
        a.m_levelOffset = 3.0;
        a.m_fftSettings.m_dOverlap = 0.9999;
        ASSERT_EQ(a.init(), 1);
        // The user's offset moves both ends of the colour range alike: -110 + 3 = -107 and 5 + 3 =
        // 8.
        EXPECT_DOUBLE_EQ(a.m_spectrogramLow[0], -107.0);
        EXPECT_DOUBLE_EQ(a.m_spectrogramHigh[0], 8.0);
        // An overlap of 0.9999 leaves a 1024-sample block an advance of about 0.1 sample. The hop
        // must be held at 1, because with 0 the framer would stay on the same samples for ever.
        EXPECT_EQ(a.m_fftFramers[0]->m_nHop, 1);
    }
    {
        CAudioFileAnalyzer a;
        prepare(a, twelve);
        a.m_sectionStart = 5.0;
        a.m_thirdOctave = 0;
        ASSERT_EQ(a.init(), 1);
        EXPECT_DOUBLE_EQ(a.m_sectionStart, 5.0);
        // With only a start given, the section runs to the end of the file: 12 - 5 = 7 s. At 8000
        // Hz that is a start at frame 40000 and a length of 56000 frames.
        EXPECT_DOUBLE_EQ(a.m_sectionDuration, 7.0);
        EXPECT_EQ(a.m_sectionStartFrame, 40000);
        EXPECT_EQ(a.m_sectionFrames, 56000);
    }
    {
        CAudioFileAnalyzer a;
        prepare(a, slow);
        a.m_frequencyMin = 20000.0;
        a.m_thirdOctave = 0;
        ASSERT_EQ(a.init(), 1);
        // The requested minimum of 20 kHz lies above half the sample rate of 32 kHz. The upper
        // limit becomes 0.9 * 16000 = 14400 Hz, and the minimum then drops to a fifth of it, 2880
        // Hz, so the range keeps its order.
        EXPECT_DOUBLE_EQ(a.m_frequencyMax, 14400.0);
        EXPECT_DOUBLE_EQ(a.m_frequencyMin, 2880.0);
    }
}

TEST_F(AudioFileAnalyzerTest, HopsAdvanceForAPictureWithoutLinesAndAVeryShortSection) {
    const std::string file = dir.file("short.wav");
    ASSERT_TRUE(WriteTestWave(file, 48000, 1, 100, Sine(1000, 0.1, 48000)));
    CAudioFileAnalyzer a;
    prepare(a, file);
    a.m_thirdOctave = 0;
    a.m_spectrogramSettings.m_nWidth = 10; // no plot area: no lines
    ASSERT_EQ(a.init(), 1);
    EXPECT_EQ(a.m_spectrogramLines, 0);
    // Without lines there is nothing to spread the frames over, yet the hop must still be at least
    // 1 for the pass in start() to move on and end.
    EXPECT_GE(a.m_spectrogramFramers[0]->m_nHop, 1);
    EXPECT_EQ(a.start(nullptr, nullptr), 0);
    EXPECT_EQ(a.m_pictureLines[0], 0);
}

TEST_F(AudioFileAnalyzerTest, CalibratedSineGivesItsLevelAndOneDistortionLinePerFullBlock) {
    const std::string file = dir.file("sine.wav");
    ASSERT_TRUE(WriteTestWave(file, 48000, 1, 480000, Sine(1000, 0.1, 48000)));
    CAudioFileAnalyzer a;
    prepare(a, file);
    a.m_calibratedByReference = 1;
    a.m_referenceFile = file.c_str();
    a.m_referenceLevel = 94.0;
    // The factor turns the reference's RMS into its stated level: 10^(94/20) is about 50119,
    // divided by the RMS of 0.1 gives about 501187. The same file is then analysed, so its level
    // must come out as 94 dB again.
    a.m_calibrationFactors.Add(std::pow(10.0, 94.0 / 20.0) / 0.1);
    ASSERT_EQ(run(a), 0);
    EXPECT_NEAR(LevelA(a, 0), 94.0, 0.1);
    const std::vector<std::string> log = Lines(dir.file("out/THDN.log"));
    // 480000 frames hold 58 whole blocks of 8192 and a rest of 4864 frames, and the rest gets no
    // line.
    ASSERT_EQ(log.size(), 58u);
    for (const std::string& line : log)
        EXPECT_LT(std::stod(line), -60.0) << line;
}

TEST_F(AudioFileAnalyzerTest, NoiseFortyDecibelsBelowTheSineIsLoggedAsMinusForty) {
    const std::string file = dir.file("noisy.wav");
    // The fixed seed makes the noise the same in each run, so the tolerance below can't be missed
    // by chance now and then.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.001);
    const auto sine = Sine(1000, 0.1, 48000);
    ASSERT_TRUE(WriteTestWave(file, 48000, 1, 480000,
                              [&](int c, long i) { return static_cast<float>(sine(c, i) + noise(random)); }));
    CAudioFileAnalyzer a;
    prepare(a, file);
    a.m_thirdOctave = 0;
    ASSERT_EQ(run(a), 0);
    const std::vector<std::string> log = Lines(dir.file("out/THDN.log"));
    ASSERT_EQ(log.size(), 58u);
    // Noise of RMS 0.001 against a sine of RMS 0.1 is a ratio of 0.01, which is -40 dB. The log is
    // written although the third-octave analysis is off.
    for (const std::string& line : log)
        EXPECT_NEAR(std::stod(line), -40.0, 1.0) << line;
}

TEST_F(AudioFileAnalyzerTest, AveragedSpectrumTextHasOneLinePerBinWithItsPeakAtTheTone) {
    const std::string file = dir.file("tone.wav");
    ASSERT_TRUE(WriteTestWave(file, 48000, 1, 48000, Sine(1000, 0.1, 48000)));
    CWaveAnalyzer a;
    prepare(a, file);
    a.m_thirdOctave = 0;
    a.m_showProgress = 0;
    a.runAndWait();
    ASSERT_EQ(a.m_result.load(), 0);
    const std::vector<std::string> lines = Lines(dir.file("out/FFT_dB.txt"));
    // A block of 1024 samples gives bins 48000 / 1024 = 46.875 Hz apart. The 512 lines run from 0
    // Hz to the bin just below half the sample rate.
    ASSERT_EQ(lines.size(), 512u);
    double best = -1e30, at = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%lf \t%lf", &x, &y), 2) << lines[i];
        // The tolerance grows with the frequency because the printed form keeps a fixed number of
        // digits, not of decimals. The small constant covers bin 0, where the relative part is 0.
        EXPECT_NEAR(x, i * 46.875, 1e-5 * i * 46.875 + 1e-9); // "%e" keeps 7 digits
        if (y > best) {
            best = y;
            at = x;
        }
    }
    // 1000 Hz falls between bins, at 1000 / 46.875 = 21.3, so the peak may sit up to one bin away
    // from the tone.
    EXPECT_NEAR(at, 1000.0, 46.875);
    EXPECT_TRUE(Exists(dir.file("out/spectrogram.png")));
    EXPECT_TRUE(Exists(dir.file("out/FFT.png")));
    EXPECT_GT(a.m_pictureLines[0], 0);
    // The drawn lines must match the number planned by init(), so the picture is neither cut short
    // nor overrun.
    EXPECT_EQ(a.m_pictureLines[0], a.m_spectrogramLines);
}

TEST_F(AudioFileAnalyzerTest, PagesAndSectionsFollowTheChannelsAndChunks) {
    const std::string mono = dir.file("mono.wav"), stereo = dir.file("stereo.wav");
    // A plain PCM file, without the measurement chunks of the program's writer.
    std::vector<int16_t> pcm(8000);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(3000 * std::sin(2 * M_PI * 440.0 * i / 8000.0));
    WriteBytes(mono, Pcm16WaveBytes(1, 8000, pcm));
    ASSERT_TRUE(WriteTestWave(stereo, 8000, 2, 8000, Sine(440, 0.1, 8000), 0.5));
    {
        CWaveAnalyzer a;
        prepare(a, mono);
        a.m_showProgress = 0;
        a.m_thirdOctave = 0;
        a.runAndWait();
        const std::string page = ReadText(dir.file("out/WavReport.htm"));
        EXPECT_NE(page.find("mono.wav"), std::string::npos);
        EXPECT_EQ(page.find("specific .wav extensions"), std::string::npos);
        EXPECT_EQ(page.find("MPEG Info"), std::string::npos);
        // One channel needs no page of its own: its spectrum lies directly in the output folder,
        // and the main page links to no channel folder.
        EXPECT_EQ(page.find("Channel1/report.htm"), std::string::npos);
        EXPECT_TRUE(Exists(dir.file("out/FFT_dB.txt")));
        EXPECT_FALSE(Exists(dir.file("out/Channel1/report.htm")));
    }
    {
        CWaveAnalyzer a;
        a.m_showProgress = 0;
        prepare(a, stereo);
        // A second folder keeps the mono run's files from satisfying the checks on the stereo run.
        a.m_outputFolder = dir.file("out2").c_str();
        a.m_thirdOctave = 0;
        a.runAndWait();
        const std::string page = ReadText(dir.file("out2/WavReport.htm"));
        EXPECT_NE(page.find("Quorvex specific .wav extensions"), std::string::npos);
        // The 0.5 is the scale passed to WriteTestWave() above, and 20 * log10(0.5) is -6.0 dB.
        EXPECT_NE(page.find("Global scale factor 5.000000e-01=-6.0dB"), std::string::npos);
        const size_t one = page.find("href=\"Channel1/report.htm\""),
                     two = page.find("href=\"Channel2/report.htm\"");
        ASSERT_NE(one, std::string::npos) << page;
        ASSERT_NE(two, std::string::npos);
        EXPECT_LT(one, two);
        for (const char* f : {"out2/Channel1/report.htm", "out2/Channel2/report.htm",
                              "out2/Channel1/FFT_dB.txt", "out2/Channel2/spectrogram.png"})
            EXPECT_TRUE(Exists(dir.file(f))) << f;
    }
}

TEST_F(AudioFileAnalyzerTest, TheReportEvaluatesEachChannelsWholeRecording) {
    const std::string file = dir.file("levels.wav");
    ASSERT_TRUE(WriteTestWave(file, 48000, 2, 48000 * 3, [](int c, long i) {
        // The factor sqrt(2) turns the wanted RMS into the sine's amplitude. RMS 0.1 and 0.05 are
        // the -20 and -26.02 dB expected below, and A-weighting leaves 1 kHz practically
        // unchanged.
        return static_cast<float>((c == 0 ? 0.1 : 0.05) * std::sqrt(2.0) *
                                  std::sin(2 * M_PI * 1000.0 * i / 48000.0));
    }));
    CWaveAnalyzer a;
    a.m_showProgress = 0;
    prepare(a, file);
    a.m_thirdOctave = 1;
    a.m_clockDisplay = 0;
    a.runAndWait();
    ASSERT_EQ(a.m_result.load(), 0);
    ASSERT_EQ(a.m_levelAnalyzers.size(), 2u);
    EXPECT_NEAR(20.0 * std::log10(a.m_levelAnalyzers[0]->logger.m_summary.LAEQ), -20.0, 0.1);
    EXPECT_NEAR(20.0 * std::log10(a.m_levelAnalyzers[1]->logger.m_summary.LAEQ), -26.02, 0.1);
    ASSERT_EQ(a.m_pictures.size(), 2u);
    // The second picture is the one checked, so a setting handed to the first channel alone would
    // be noticed.
    EXPECT_EQ(a.m_pictures[1]->m_engine.m_xAxis.m_clockTime, 0);
    // The absolute-time setting (1 by default; a bare picture holds 0) goes with each picture.
    EXPECT_EQ(a.m_pictures[0]->m_spectrogramAbsoluteTime, 1);
    EXPECT_EQ(a.m_pictures[1]->m_spectrogramAbsoluteTime, 1);
    EXPECT_TRUE(Exists(dir.file("out/Channel2/FFT.png")));
    // Each channel page carries the level report of its logger: TA Lärm values, the zipped level table
    // with the level charts, and the band table.
    const std::string page = ReadText(dir.file("out/Channel1/report.htm"));
    // The search compares bytes, so the umlauts in this source must have the same encoding as the
    // page.
    for (const char* text : {"<h1>TA_Lärm Parameter</h1>", "SPLvsTime.zip", "Statistiken 1/3 Oktav"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    EXPECT_LT(page.find("TA_Lärm Parameter"), page.find("Statistiken 1/3 Oktav"));
    for (const char* f :
         {"out/Channel1/SPLvsTime.zip", "out/Channel1/RTA_Z.png", "out/Channel2/SPL_A_Fast.png"})
        EXPECT_TRUE(Exists(dir.file(f))) << f;
    // The level table is kept only inside the zip file; no loose copy may stay beside it.
    EXPECT_FALSE(Exists(dir.file("out/Channel1/SPLvsTime.csv")));
}

TEST_F(AudioFileAnalyzerTest, AFileNameCannotPutMarkUpIntoThePage) {
    // Linux allows angle brackets in file names, so this name can really exist on disk and reach
    // the page.
    const std::string file = dir.file("<b onmouseover=alert(1)>x.wav");
    ASSERT_TRUE(WriteTestWave(file, 8000, 1, 800, Sine(440, 0.1, 8000)));
    CWaveAnalyzer a;
    a.m_showProgress = 0;
    prepare(a, file);
    a.m_thirdOctave = 0;
    a.m_referenceFile = file.c_str();
    a.m_calibrationFactors.Add(2.0);
    a.runAndWait();
    const std::string page = ReadText(dir.file("out/WavReport.htm"));
    EXPECT_EQ(page.find("<b onmouseover"), std::string::npos);
    // The escaped name has to be there as well, since a page that was never written would also
    // lack the raw one.
    EXPECT_NE(page.find("&lt;b onmouseover=alert(1)&gt;x.wav"), std::string::npos) << page;
}

TEST_F(AudioFileAnalyzerTest, EqualiserFilesOfTheConfigurationFolder) {
    const std::string file = dir.file("three.wav");
    ASSERT_TRUE(WriteTestWave(file, 8000, 3, 800, Sine(440, 0.1, 8000)));
    const CString config = GetAppFolderTree().GetPath(FOLDER_CONFIG);
    // The folder has to exist first, because opening an output stream creates a file but no
    // directories.
    std::filesystem::create_directories(config.GetString());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before init() reads it. The line with frequency 0 sets the overall gain of -3 dB, while the
    // other line becomes a filter section.
    std::ofstream(CAudioFileAnalyzer::EqualizerFile(0).GetString()) << "1000 6 1.4\n0 -3\n";
    std::ofstream(CAudioFileAnalyzer::EqualizerFile(2).GetString()) << "500 -6\n";
    CAudioFileAnalyzer a;
    prepare(a, file);
    a.m_thirdOctave = 0;
    ASSERT_EQ(a.init(), 1);
    ASSERT_EQ(a.m_equalizers.size(), 3u);
    EXPECT_EQ(a.m_equalizers[0]->m_nSections, 1);
    EXPECT_DOUBLE_EQ(a.m_equalizers[0]->m_dGain, -3.0);
    // Channel 2 has no file of its own and takes the first channel's.
    EXPECT_EQ(a.m_equalizers[1]->m_enable, 1);
    EXPECT_DOUBLE_EQ(a.m_equalizers[1]->m_dGain, -3.0);
    EXPECT_DOUBLE_EQ(a.m_equalizers[2]->m_dGain, 0.0);
    // The third channel's own file has a single line without the third value, which still counts
    // as one section. It sets no overall gain, so the first channel's -3 dB must not appear here.
    EXPECT_EQ(a.m_equalizers[2]->m_nSections, 1);
}

TEST_F(AudioFileAnalyzerTest, WithoutEqualiserFilesNoChannelIsFiltered) {
    const std::string file = dir.file("two.wav");
    ASSERT_TRUE(WriteTestWave(file, 8000, 2, 800, Sine(440, 0.1, 8000)));
    CAudioFileAnalyzer a;
    prepare(a, file);
    a.m_thirdOctave = 0;
    ASSERT_EQ(a.init(), 1);
    // GoogleTest builds a new fixture for each test, so the equaliser files written by the test
    // before this one are out of reach.
    for (const auto& eq : a.m_equalizers)
        EXPECT_EQ(eq->m_enable, 0);
}

TEST_F(AudioFileAnalyzerTest, BadFilesFailCleanlyWithoutAReport) {
    // The input path and output folder are the same for each bad file, so a page written for one
    // of them would also be found in the rounds that follow.
    for (const BadWaveFile& bad : BadWaveFiles()) {
        const std::string file = dir.file("bad.wav");
        WriteBytes(file, bad.bytes);
        CWaveAnalyzer a;
        a.m_showProgress = 0;
        prepare(a, file);
        a.m_outputFolder = dir.file("bad_out").c_str();
        a.runAndWait();
        EXPECT_EQ(a.m_result.load(), -1) << bad.name;
        EXPECT_FALSE(Exists(dir.file("bad_out/WavReport.htm"))) << bad.name;
    }
}

TEST_F(AudioFileAnalyzerTest, FolderModeReadsEveryWaveFileAsOneStream) {
    std::filesystem::create_directories(dir.file("rec"));
    ASSERT_TRUE(WriteTestWave(dir.file("rec/a.wav"), 8000, 1, 8000, Sine(440, 0.1, 8000)));
    ASSERT_TRUE(WriteTestWave(dir.file("rec/b.wav"), 8000, 1, 8000, Sine(440, 0.1, 8000)));
    // The third file is damaged on purpose. It is still counted in m_fileCount, but adds no time:
    // the two good files of 8000 frames at 8000 Hz make up the 2.0 s.
    WriteBytes(dir.file("rec/c.wav"), BadWaveFiles().front().bytes);
    CWaveAnalyzer a;
    a.m_showProgress = 0;
    prepare(a, dir.file("rec/a.wav"));
    a.m_fileMode = 1;
    a.m_thirdOctave = 0;
    a.runAndWait();
    EXPECT_EQ(a.m_result.load(), 0);
    EXPECT_EQ(a.m_fileCount, 3);
    EXPECT_DOUBLE_EQ(a.m_sectionDuration, 2.0);
    EXPECT_NE(ReadText(dir.file("out/WavReport.htm")).find(": 3"), std::string::npos);
}

TEST_F(AudioFileAnalyzerTest, AnMp3FileGetsItsMpegSection) {
    const std::string wav = dir.file("src.wav"), mp3 = dir.file("song.mp3");
    // The shell's && starts lame only once sox has succeeded, so the one exit status covers both
    // programs.
    const std::string make = "sox -n -r 44100 -c 2 -b 16 '" + wav +
                             "' synth 2 sine 1000 vol 0.5 && lame --quiet -b 128 '" + wav + "' '" + mp3 + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    CWaveAnalyzer a;
    a.m_showProgress = 0;
    prepare(a, mp3);
    a.m_thirdOctave = 0;
    a.runAndWait();
    ASSERT_EQ(a.m_result.load(), 0);
    EXPECT_EQ(a.m_fileType, 1);
    // The length in seconds times the rate is cut to whole frames by the cast, and the frame total
    // must agree with exactly that.
    EXPECT_EQ(a.m_totalFrames, static_cast<int64_t>(a.m_fileLength * a.m_sampleRate));
    const std::string page = ReadText(dir.file("out/WavReport.htm"));
    EXPECT_NE(page.find("MPEG Info"), std::string::npos);
    EXPECT_NE(page.find("Mittlere Datenrate 128.0kBits/s  (CBR)"), std::string::npos) << page;
    EXPECT_NE(page.find("Keine Fehler beim Überprüfen aller Header gefunden"), std::string::npos);
    EXPECT_TRUE(Exists(dir.file("out/Channel2/report.htm")));
}

TEST_F(AudioFileAnalyzerTest, ASoxSineCalibratedWithItselfShowsItsOffsetAndLevelOnThePage) {
    // 10 s of a 1 kHz sine of RMS 0.1 in 32-bit float, calibrated at 94 dB with itself as reference.
    const std::string wav = dir.file("sine.wav");
    const std::string make =
        "sox -n -r 48000 -c 1 -b 32 -e floating-point '" + wav + "' synth 10 sine 1000 vol 0.1414213562";
    ASSERT_EQ(std::system(make.c_str()), 0);
    std::vector<double> rms;
    ASSERT_GT(ComputeWaveFileRms(wav.c_str(), rms), 0);
    ASSERT_EQ(rms.size(), 1u);
    CWaveAnalyzer a;
    a.m_showProgress = 0;
    prepare(a, wav);
    a.m_thirdOctave = 1;
    a.m_calibratedByReference = 1;
    a.m_referenceFile = wav.c_str();
    a.m_referenceLevel = 94.0;
    // The factor uses the RMS measured from the file and not the nominal 0.1, so it goes through
    // ComputeWaveFileRms() too.
    a.m_calibrationFactors.Add(std::pow(10.0, 94.0 / 20.0) / rms[0]);
    a.runAndWait();
    ASSERT_EQ(a.m_result.load(), 0);
    const std::string page = ReadText(dir.file("out/WavReport.htm"));
    // The offset is the factor in decibels: 94 - 20 * log10(0.1) = 94 + 20 = 114.
    EXPECT_NE(page.find("Calibration from reference file('" + wav + "'). Offset 114.00dB"), std::string::npos)
        << page;
    // The TA Lärm table's LAeq row.
    const size_t section = page.find("TA_Lärm Parameter");
    ASSERT_NE(section, std::string::npos);
    const size_t row = page.find("LAeq", section);
    ASSERT_NE(row, std::string::npos);
    // Skips the four letters of the row's name, goes to the end of the next tag and stops at the
    // first minus sign or digit after it, where the value starts.
    const size_t cell = page.find_first_of("-0123456789", page.find('>', page.find("<", row + 4)));
    ASSERT_NE(cell, std::string::npos);
    // stod() stops at the first character that can't belong to a number, so the 12 characters may
    // run into the markup behind the value.
    EXPECT_NEAR(std::stod(page.substr(cell, 12)), 94.0, 0.1) << page.substr(row, 200);
    EXPECT_EQ(Lines(dir.file("out/THDN.log")).size(), 58u);
}

TEST_F(AudioFileAnalyzerTest, AFileOfMoreChannelsThanTheProgramRecordsIsRefused) {
    const std::string file = dir.file("many.wav");
    ASSERT_TRUE(WriteTestWave(file, 8000, 65, 100, [](int, long) { return 0.1f; }));
    CAudioFileAnalyzer a;
    prepare(a, file);
    EXPECT_EQ(a.init(), 0);
    // A refused file must leave no analysers behind, so the caller never finds a partly built set
    // of channels.
    EXPECT_TRUE(a.m_levelAnalyzers.empty());
}

TEST_F(AudioFileAnalyzerTest, TheStatisticsFileOptionWritesOneLevelFilePerChannel) {
    const std::string file = dir.file("three.wav");
    ASSERT_TRUE(WriteTestWave(file, 16000, 3, 16000 * 2, Sine(1000, 0.1, 16000), 0.5));
    // Samples stored with "scal" 0.5 are read back times 2, the channel scale.
    const double scaleDb = 20.0 * std::log10(2.0);
    const double factorDb[2] = {20.0, 26.0};
    struct Case {
        const char* name;
        bool byReference;
        bool storeChannel;
        double expected[3]; // the calibration offset of each channel's file
    };
    const Case cases[] = {
        {"file scale and user offset", false, true, {scaleDb + 3.0, scaleDb + 3.0, scaleDb + 3.0}},
        // Two factors for three channels: the third channel takes the first factor.
        {"reference factors", true, false, {factorDb[0] + 3.0, factorDb[1] + 3.0, factorDb[0] + 3.0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CWaveAnalyzer a;
        a.m_showProgress = 0;
        prepare(a, file);
        a.m_outputFolder = dir.file(std::string("stats_") + (k.byReference ? "ref" : "scale")).c_str();
        a.m_createStatisticsFile = 1;
        a.m_storeChannelIndex = k.storeChannel ? 1 : 0;
        a.m_levelOffsetOn = 1;
        a.m_levelOffset = 3.0;
        if (k.byReference) {
            a.m_calibratedByReference = 1;
            for (double f : factorDb)
                a.m_calibrationFactors.Add(std::pow(10.0, f / 20.0));
        }
        // A file left from an earlier run is replaced.
        std::filesystem::create_directories(std::string(a.m_outputFolder.GetString()) + "/SPL_data");
        std::ofstream(std::string(a.m_outputFolder.GetString()) + "/SPL_data/measurements.spl") << "old";
        a.runAndWait();
        ASSERT_EQ(a.m_result.load(), 0);
        const std::string out = a.m_outputFolder.GetString();
        // The first channel's file lies directly in the data folder, and later channels get
        // subfolders numbered from 1, so index 1 becomes CH2.
        const std::string expectedPaths[3] = {out + "/SPL_data/measurements.spl",
                                              out + "/SPL_data/CH2/measurements.spl",
                                              out + "/SPL_data/CH3/measurements.spl"};
        ASSERT_EQ(a.m_producedFiles.GetSize(), 3);
        for (int c = 0; c < 3; ++c) {
            EXPECT_STREQ(a.m_producedFiles[c], expectedPaths[c].c_str());
            CSPL_Statistics s;
            ASSERT_EQ(s.LoadFromIni_SPL(expectedPaths[c].c_str(), "", 0, -1, 1), 0) << expectedPaths[c];
            EXPECT_GT(s.m_data.m_nDataBlocksCnt.load(), 0);
            EXPECT_STREQ(s.m_data.m_strWaveRecorderFile, file.c_str());
            EXPECT_EQ(s.m_data.m_nWaveRecorderOn, 1);
            EXPECT_NEAR(s.m_data.m_dCalibrationOffset, k.expected[c], 1e-9);
            // With the index option on, each file names its place, 0 to 2 of 3. With it off, each
            // stands as a recording of its own, with index -1 and a total of 1.
            EXPECT_EQ(s.m_data.m_nChannel, k.storeChannel ? c : -1);
            EXPECT_EQ(s.m_data.m_nChannelsTotal, k.storeChannel ? 3 : 1);
        }
        EXPECT_TRUE(Exists(file)) << "the analysed file stays where it is";
    }
    // Without the option no statistics file is written.
    CWaveAnalyzer a;
    a.m_showProgress = 0;
    prepare(a, file);
    a.m_outputFolder = dir.file("stats_off").c_str();
    a.runAndWait();
    EXPECT_EQ(a.m_producedFiles.GetSize(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("stats_off/SPL_data")));
}

TEST_F(AudioFileAnalyzerTest, EveryChannelIsAnalysedOnceWhateverTheNumberOfCores) {
    for (int channels : {0, 1, 2, 3, 17, 64}) {
        // The counters are atomic because the callback may run on several threads at once. At
        // least one is made, so the case of 0 channels can check that the callback wasn't called.
        std::vector<std::atomic<int>> calls(static_cast<size_t>(std::max(channels, 1)));
        CAudioFileAnalyzer::ForEachChannel(channels, [&](int c) { ++calls[static_cast<size_t>(c)]; });
        for (int c = 0; c < channels; ++c)
            EXPECT_EQ(calls[static_cast<size_t>(c)].load(), 1) << channels << " channels, channel " << c;
        if (channels == 0) {
            EXPECT_EQ(calls[0].load(), 0);
        }
    }
}

TEST_F(AudioFileAnalyzerTest, ChannelsAnalysedSideBySideKeepTheirOwnSpectrogram) {
    // A tone in the first channel and silence in the second: no line of the tone may reach the
    // second channel's picture.
    const std::string file = dir.file("tone_silence.wav");
    ASSERT_TRUE(WriteTestWave(file, 16000, 2, 16000 * 10, [](int c, long i) {
        return c == 0 ? static_cast<float>(0.5 * std::sin(2 * M_PI * 1000.0 * i / 16000.0)) : 0.0f;
    }));
    CAudioFileAnalyzer a;
    prepare(a, file);
    a.m_thirdOctave = 0;
    a.m_spectrogramSettings.m_Block.m_nFFTLength = 512;
    a.m_spectrogramSettings.m_nOversampling = 8;
    ASSERT_EQ(run(a), 0);
    ASSERT_EQ(a.m_pictures.size(), 2u);
    // Makes sure that enough lines were drawn; with none, the colour sets below would be empty and
    // say nothing about the channels.
    ASSERT_GT(a.m_pictureLines[0], 100);
    // The colours of the drawn lines (one column each): the silent channel's are all the lowest level.
    const auto colours = [&](int c) {
        const CRasterImage& image = a.m_pictures[static_cast<size_t>(c)]->m_engine.m_spectrogram2.m_image;
        std::set<uint32_t> seen;
        // Stops at the image width too, so a line count larger than the picture can't lead past
        // the end of a pixel row.
        for (int x = 0; x < a.m_pictureLines[static_cast<size_t>(c)] && x < image.m_width; ++x)
            for (int y = 0; y < image.m_height; ++y)
                seen.insert(image.m_pixels[x + static_cast<ptrdiff_t>(y) * image.m_width]);
        return seen;
    };
    EXPECT_GT(colours(0).size(), 10u);
    // Silence paints a single colour, so even one line strayed from the first channel would add a
    // second one.
    EXPECT_EQ(colours(1).size(), 1u);
}

// The wrapper's progress window shows the block pass's fraction on 0 .. 100; once the report pages
// begin, the bar stands at 0 of 0 .. 1000. A file that cannot be read never reaches the pages.
TEST_F(AudioFileAnalyzerTest, TheReportPagesPutTheBarOnItsOwnRange) {
    CWaveAnalyzer a;
    a.m_showProgress = 0;
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    dlg.Start(nullptr);
    dlg.SetOwner(&a);
    const auto bar = [&dlg] {
        // Sending the timer message directly refreshes the window at once, without a message loop
        // or waiting for a real tick.
        dlg.SendMessage(WM_TIMER, 1, 0);
        // Starts at -1, which none of the expected ranges contains, so values that were never
        // filled in would stand out.
        int lower = -1, upper = -1;
        dlg.GetBarRange(lower, upper);
        return std::vector<int>{lower, upper, dlg.GetBarPos()};
    };
    a.m_progress = 0.25;
    EXPECT_EQ(bar(), (std::vector<int>{0, 100, 25}));
    prepare(a, dir.file("missing.wav"));
    a.runAndWait();
    EXPECT_EQ(a.m_result.load(), -1);
    // After the failed run the bar must still follow m_progress on its first range: 0.5 shows as
    // 50 of 100.
    a.m_progress = 0.5;
    EXPECT_EQ(bar(), (std::vector<int>{0, 100, 50}));
    const std::string file = dir.file("tone.wav");
    ASSERT_TRUE(WriteTestWave(file, 8000, 1, 8000, Sine(1000, 0.1, 8000)));
    // The same analyser that has just failed is used again, so a failed run must not keep a later
    // one from succeeding.
    prepare(a, file);
    a.m_thirdOctave = 0;
    a.runAndWait();
    ASSERT_EQ(a.m_result.load(), 0);
    EXPECT_EQ(bar(), (std::vector<int>{0, 1000, 0}));
    dlg.SetOwner(nullptr);
}

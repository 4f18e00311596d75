// The external function generator behind the USB chip: the lines it sends, their framing, the pauses, and
// the path without the chip library.
#include "production/ch375_func_gen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound_in.h"
#include "platform/system/dynamic_library.h"
#include "production/ext_func_gen_usb.h"
#include "simulated_chip/simulated_ch375.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace {

std::string g_folder;
std::vector<DWORD> g_waits;

CString TestFolder() {
    return CString(g_folder.c_str());
}

void RecordWait(DWORD ms) {
    g_waits.push_back(ms);
}

// A program folder of the test's own, with or without the chip library, and waits that are recorded.
class ChipFolder : public ::testing::Test {
protected:
    void SetUp() override {
        g_folder = m_dir.path();
        g_waits.clear();
        m_oldFolder = CCH375FuncGen::s_pfnProgramFolder;
        m_oldWait = CCH375FuncGen::s_pfnWait;
        CCH375FuncGen::s_pfnProgramFolder = &TestFolder;
        CCH375FuncGen::s_pfnWait = &RecordWait;
    }
    void TearDown() override {
        CCH375FuncGen::s_pfnProgramFolder = m_oldFolder;
        CCH375FuncGen::s_pfnWait = m_oldWait;
    }
    // Puts the simulated library where the program looks for the chip's, and returns its call log.
    std::vector<SimulatedCH375Call>& InstallLibrary() {
        const std::string target = m_dir.file("CH375DLL.so");
        std::filesystem::copy_file(kSimulatedCh375Program, target);
        HMODULE module = LoadLibrary(target.c_str());
        EXPECT_NE(module, nullptr);
        auto log = reinterpret_cast<SimulatedCH375LogProc>(GetProcAddress(module, "SimulatedCH375Log"));
        EXPECT_NE(log, nullptr);
        return *log();
    }
    // The texts of the writes in order (up to the line feed).
    static std::vector<std::string> Lines(const std::vector<SimulatedCH375Call>& calls) {
        std::vector<std::string> lines;
        for (const SimulatedCH375Call& c : calls)
            if (c.entry == "write")
                lines.push_back(c.bytes.substr(0, c.bytes.find('\n')));
        return lines;
    }

    TempDir m_dir{"ch375"};
    CString (*m_oldFolder)() = nullptr;
    void (*m_oldWait)(DWORD) = nullptr;
};

TEST_F(ChipFolder, LibraryPathTakesThisSystemsNameForTheUpperCaseExtension) {
    EXPECT_EQ(std::string(CCH375FuncGen::LibraryPath().GetString()), m_dir.file("CH375DLL.so"));
}

TEST_F(ChipFolder, WithoutTheLibraryNothingIsBoundSentOrWaitedFor) {
    CCH375FuncGen gen;
    EXPECT_EQ(gen.m_pWriteData, nullptr);
    EXPECT_EQ(gen.m_pOpenDevice, nullptr);
    EXPECT_EQ(gen.Open(), -1);
    EXPECT_EQ(gen.Close(), -1);
    EXPECT_EQ(gen.m_bOpen, 0);
    EXPECT_EQ(gen.SendCommand("CHA SINE"), -1);
    EXPECT_EQ(gen.SetFrequency(1000.0), 0);
    EXPECT_EQ(gen.SetAmplitudeRMS(0.5), 0);
    EXPECT_EQ(gen.SetLocal(), 0);
    EXPECT_TRUE(g_waits.empty());
}

TEST_F(ChipFolder, EngineWithoutTheLibrarySendsNothingAndAsksForNoPause) {
    auto engine = std::make_unique<CSoundIn>();
    EXPECT_EQ(engine->m_ExtFuncGen.m_device.m_pWriteData, nullptr);
    EXPECT_TRUE(g_waits.empty());
    EXPECT_EQ(engine->m_ExtFuncGen.SetSine(), 0);
}

TEST_F(ChipFolder, EngineConstructionSendsTheStartUpLinesFramedAndPaused) {
    std::vector<SimulatedCH375Call>& calls = InstallLibrary();
    auto engine = std::make_unique<CSoundIn>();
    const std::vector<std::string> expected = {"CHA SINE", "CHA FREQ 17.384100kHz", "CHA FREQ 2.000000kHz",
                                               "CHA AMPLRMS 50.000000mV ", "LOCAL"};
    ASSERT_EQ(Lines(calls), expected);
    // One open, then reset and write for each line, all on device 0.
    ASSERT_EQ(calls.size(), 1 + 2 * expected.size());
    EXPECT_EQ(calls[0].entry, "open");
    for (size_t i = 0; i < expected.size(); ++i) {
        const SimulatedCH375Call& reset = calls[1 + 2 * i];
        const SimulatedCH375Call& write = calls[2 + 2 * i];
        EXPECT_EQ(reset.entry, "reset");
        EXPECT_EQ(write.entry, "write");
        EXPECT_EQ(write.index, 0u);
        const size_t n = expected[i].size();
        EXPECT_EQ(write.count, n + 1) << expected[i];
        EXPECT_EQ(write.bytes[n], '\n');
        EXPECT_EQ(write.bytes[n + 1], '\0');
        EXPECT_EQ(write.bytes.find_first_not_of(' ', n + 2), std::string::npos) << "blank-filled";
    }
    const std::vector<DWORD> pauses = {500, 1000, 500, 1000, 500, 1000, 500, 1000, 500, 1000};
    EXPECT_EQ(g_waits, pauses);

    // The engine's wrapper forwards frequency, amplitude and local, but not the waveforms.
    calls.clear();
    EXPECT_EQ(engine->m_ExtFuncGen.SetSine(), 0);
    EXPECT_EQ(engine->m_ExtFuncGen.SetSquare(), 0);
    EXPECT_EQ(engine->m_ExtFuncGen.SetTriangle(), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(engine->m_ExtFuncGen.SetFrequency(440.0), 0);
    EXPECT_EQ(Lines(calls), std::vector<std::string>{"CHA FREQ 440.000000Hz"});

    // The device is closed when the engine goes.
    calls.clear();
    engine.reset();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].entry, "close");
}

TEST_F(ChipFolder, UnitSwitchesAtOneKilohertzAndHalfAVolt) {
    std::vector<SimulatedCH375Call>& calls = InstallLibrary();
    CCH375FuncGen gen;
    struct Case {
        bool frequency;
        double value;
        const char* line;
    };
    const Case cases[] = {
        {true, 1000.0, "CHA FREQ 1000.000000Hz"}, {true, 1000.5, "CHA FREQ 1.000500kHz"},
        {true, 20.0, "CHA FREQ 20.000000Hz"},     {false, 0.5, "CHA AMPLRMS 500.000000mV "},
        {false, 0.75, "CHA AMPLRMS 0.750000V "},  {false, 0.001, "CHA AMPLRMS 1.000000mV "},
    };
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_EQ(c.frequency ? gen.SetFrequency(c.value) : gen.SetAmplitudeRMS(c.value), 0);
        EXPECT_EQ(Lines(calls), std::vector<std::string>{c.line}) << c.value;
    }
    calls.clear();
    gen.SetSquare();
    gen.SetTriangle();
    EXPECT_EQ(Lines(calls), (std::vector<std::string>{"CHA SQUAR", "CHA TRIAN"}));
}

TEST_F(ChipFolder, SendCommandFillsTheBufferAndRefusesALongerText) {
    std::vector<SimulatedCH375Call>& calls = InstallLibrary();
    CCH375FuncGen gen;
    calls.clear();
    g_waits.clear();
    const std::string longest(CCH375FuncGen::kMaxCommandLength, 'x');
    EXPECT_EQ(gen.SendCommand(longest.c_str()), 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].count, 255u);
    EXPECT_EQ(calls[1].bytes.substr(0, 254), longest);
    EXPECT_EQ(calls[1].bytes[254], '\n');
    EXPECT_EQ(calls[1].bytes[255], '\0');

    // One more character would be written past the buffer: refused, nothing sent, no pause.
    calls.clear();
    g_waits.clear();
    EXPECT_EQ(gen.SendCommand((longest + "y").c_str()), -1);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(g_waits.empty());
}

} // namespace

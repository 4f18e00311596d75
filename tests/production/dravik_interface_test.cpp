// A digital line of the station: writes through the I/O program or the built-in output, the registry
// template and the copy onto the live lines.
#include "production/dravik_interface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/registry_values.h"
#include "tests/support/build_paths.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/temp_dir.h"

namespace {

// A program folder with a blank in its name holding the recording program as "Dravik.exe".
class DravikProgram {
public:
    DravikProgram() {
        std::filesystem::create_directories(m_folder);
        std::filesystem::copy_file(kDravikRecorderProgram, path());
    }
    std::string path() const { return m_folder + "/Dravik.exe"; }
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        std::ifstream in(path() + ".args");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    TempDir m_dir{"dravik-"};
    std::string m_folder = m_dir.path() + "/program folder";
};

TEST(DravikInterface, StartsTheProgramWithItsArgumentsOneByOne) {
    DravikProgram program;
    CDravikInterface line;
    line.m_strProgramPath = program.path().c_str();
    EXPECT_TRUE(line.ProgramExists());
    line.m_nDeviceID = 1;
    line.m_nPort = 2;
    line.m_nLine = 0;
    line.m_nBitValue = 1;
    EXPECT_EQ(line.PortSetBit(), 0);
    line.m_nPulseDuration = 250;
    EXPECT_EQ(line.PortSetPulse(), 0);
    EXPECT_EQ(program.calls(), (std::vector<std::string>{"1|2|0|1", "1|2|0|1|250"}));
}

TEST(DravikInterface, DisabledOutputAndBuiltInOutputsStartNoProgram) {
    DravikProgram program;
    CDravikInterface line;
    line.m_strProgramPath = program.path().c_str();
    line.m_bOutputDisabled = 1;
    line.PortSetBit();
    line.PortSetPulse();
    EXPECT_EQ(line.m_output.m_nWrites, 0);

    line.m_bOutputDisabled = 0;
    line.m_bSimpleBuiltIn = 1; // opens, writes and closes the built-in output on each call
    line.m_nBitValue = 1;
    line.PortSetBit();
    EXPECT_EQ(line.m_output.m_nWrites, 1);
    EXPECT_EQ(line.m_output.m_nLastBit, 1);
    EXPECT_EQ(line.m_output.m_nState, CNIdeviceControlOutput::STATE_CLOSED);
    EXPECT_EQ(line.m_bSimpleBuiltIn, 1);
    EXPECT_EQ(line.m_bBuiltIn, 0);

    // Built-in without opening: the closed output takes nothing.
    line.m_bSimpleBuiltIn = 0;
    line.m_bBuiltIn = 1;
    line.PortSetBit();
    EXPECT_EQ(line.m_output.m_nWrites, 1);
    line.OpenOutput();
    line.m_nBitValue = 0;
    line.PortSetBit();
    EXPECT_EQ(line.m_output.m_nWrites, 2);
    EXPECT_EQ(line.m_output.m_nLastBit, 0);
    EXPECT_TRUE(program.calls().empty());
}

TEST(DravikInterface, AMissingProgramIsReportedByProgramExists) {
    TempDir dir;
    CDravikInterface line;
    EXPECT_TRUE(line.m_strProgramPath.Right(11) == "/Dravik.exe");
    line.m_strProgramPath = (dir.path() + "/Dravik.exe").c_str();
    EXPECT_FALSE(line.ProgramExists());
    line.PortSetBit(); // nothing to start: the write is lost, the call returns
}

TEST(DravikInterface, RegistryDefaultsAndStoredValues) {
    ScopedConfigHome home;
    CDravikInterface t;
    t.LoadRegistry();
    EXPECT_EQ(t.m_nDeviceID, 1);
    EXPECT_EQ(t.m_nLine, 6);
    EXPECT_EQ(t.m_nPort, 3);
    EXPECT_EQ(t.m_nRegDataOutput, 1);
    EXPECT_EQ(t.m_nPulseDuration, 0);
    EXPECT_EQ(t.m_nInputDeviceID, 1);
    EXPECT_EQ(t.m_nInputPulseTimeout, 2000);
    EXPECT_EQ(t.m_nInputPulseDuration, 300);
    EXPECT_EQ(t.m_input.m_nPulseTimeout.load(), 2000);

    HKEY key = nullptr, input = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, CDravikInterface::kRegistryKey, 0, nullptr, 0, KEY_WRITE,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegWriteDword(key, "Device ID", 0);
    RegWriteDword(key, "Port ID", 1);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, CDravikInterface::kRegistryInputKey, 0, nullptr, 0, KEY_WRITE,
                             nullptr, &input, nullptr),
              ERROR_SUCCESS);
    RegWriteDword(input, "Pulse Timeout", 900);
    RegCloseKey(input);
    t.LoadRegistry();
    EXPECT_EQ(t.m_nDeviceID, 0);
    EXPECT_EQ(t.m_nPort, 1);
    EXPECT_EQ(t.m_input.m_nPulseTimeout.load(), 900);

    // A device ID of 0 reaches the live lines as 1, with the program's path; nothing else is copied.
    t.m_strProgramPath = "/opt/io/Dravik.exe";
    CDravikInterface live;
    live.m_nPort = 2;
    live.CopyFrom(t);
    EXPECT_EQ(live.m_nDeviceID, 1);
    EXPECT_EQ(live.m_nPort, 2);
    EXPECT_STREQ(live.m_strProgramPath, "/opt/io/Dravik.exe");
    EXPECT_EQ(live.m_input.m_nPulseTimeout.load(), 86400000);
}

TEST(DravikInterface, InputOpensOnlyBuiltIn) {
    CDravikInterface start;
    start.OpenInput();
    EXPECT_FALSE(start.m_input.isOpen());
    start.m_bBuiltIn = 1;
    start.m_nPort = 1;
    start.OpenInput();
    EXPECT_TRUE(start.m_input.isOpen());
    EXPECT_EQ(start.m_input.m_nPort, 1);
    start.CloseInput();
    EXPECT_FALSE(start.m_input.isOpen());
}

} // namespace

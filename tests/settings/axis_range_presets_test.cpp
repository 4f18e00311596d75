#include "settings/axis_range_presets.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/system/profile.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Sections(const std::string& file) {
    char names[4096] = {};
    DWORD n = GetPrivateProfileSectionNames(names, sizeof names, file.c_str());
    std::vector<std::string> sections;
    for (const char* s = names; s < names + n && *s; s += strlen(s) + 1)
        sections.push_back(s);
    return sections;
}

} // namespace

TEST(AxisRangePresets, FileWithoutSectionsLeavesEveryPresetInvalid) {
    TempDir dir;
    const std::string file = dir.file("default.cal");
    std::ofstream(file) << "[GUI]\nMode=1\n";
    CAxisRangePresets p;
    p.load(file.c_str(), "");
    for (const CAxisRangePreset& preset : p.m_presets) {
        EXPECT_EQ(preset.m_valid, 0);
        EXPECT_EQ(preset.m_min, 1.0);
        EXPECT_EQ(preset.m_max, 0.0);
        EXPECT_EQ(preset.isValid(), 0);
    }
    EXPECT_EQ(p.m_presets[3].m_spare2, 1); // the logarithmic flag of the recorded-file frequency axis
    EXPECT_EQ(p.m_presets[4].m_spare2, 0);
}

TEST(AxisRangePresets, ValidStaysOnceALaterLoadIsUnusable) {
    TempDir dir;
    const std::string file = dir.file("default.cal");
    std::ofstream(file) << "[Axis ranges.Frequency]\nMin=20\nMax=20000\n";
    CAxisRangePresets p;
    p.load(file.c_str(), "");
    EXPECT_EQ(p.m_presets[0].m_valid, 1);
    EXPECT_EQ(p.m_presets[0].m_min, 20.0);
    EXPECT_EQ(p.m_presets[0].m_max, 20000.0);
    EXPECT_EQ(p.m_presets[1].m_valid, 0);
    std::ofstream(file) << "[Axis ranges.Frequency]\nMin=100\nMax=50\n";
    FlushPrivateProfiles();
    p.load(file.c_str(), "");
    EXPECT_EQ(p.m_presets[0].m_min, 100.0);
    EXPECT_EQ(p.m_presets[0].m_max, 50.0);
    EXPECT_EQ(p.m_presets[0].m_valid, 1);
    EXPECT_EQ(p.m_presets[0].isValid(), 0);
}

TEST(AxisRangePresets, NanLimitIsNeverValid) {
    CAxisRangePreset p;
    p.m_min = std::nan("");
    p.m_max = 10.0;
    EXPECT_EQ(p.isValid(), 0);
    p.m_min = 0.0;
    p.m_max = std::nan("");
    EXPECT_EQ(p.isValid(), 0);
}

TEST(AxisRangePresets, SaveWritesTheThreeMainSectionsAndResetRemovesAllSix) {
    TempDir dir;
    const std::string file = dir.file("default.cal");
    CAxisRangePresets p;
    p.m_presets[0].m_min = 20.0;
    p.m_presets[0].m_max = 20000.0;
    p.save(file.c_str(), "");
    FlushPrivateProfiles();
    EXPECT_EQ(Sections(file), (std::vector<std::string>{"Axis ranges.Frequency", "Axis ranges.SPL DB",
                                                        "Axis ranges.Level linear"}));
    p.saveVibro(file.c_str(), "");
    FlushPrivateProfiles();
    EXPECT_EQ(Sections(file).size(), 6u);
    CAxisRangePresets q;
    q.load(file.c_str(), "");
    EXPECT_EQ(q.m_presets[0].m_valid, 1);
    EXPECT_EQ(q.m_presets[0].m_max, 20000.0);

    std::ofstream(dir.file("other.cal")) << "[Keep]\na=1\n";
    p.save(dir.file("other.cal").c_str(), "X");
    p.reset(file.c_str(), "");
    FlushPrivateProfiles();
    EXPECT_EQ(Contents(file).find("Axis ranges"), std::string::npos);
    EXPECT_NE(Contents(dir.file("other.cal")).find("[X.Axis ranges.SPL DB]"), std::string::npos);
    EXPECT_EQ(q.m_presets[0].m_max, 20000.0); // memory is not touched by the reset
}

#include "settings/reference_record.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

class ReferenceRecordTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = m_dir.path() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    TempDir m_dir{"ref-"};
};

} // namespace

TEST_F(ReferenceRecordTest, SavedFileLoadsBackWithTheSameValues) {
    const float values[] = {1.5e-7f, 0.25f, 3.0f, 1234.5f};
    const std::string path = m_dir.path() + "/a.ref";
    ASSERT_TRUE(CReferenceRecord::Save(path.c_str(), values, 4, 44100));
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "1457934343");
    std::getline(in, line);
    EXPECT_EQ(line, "4");
    std::getline(in, line);
    EXPECT_EQ(line, "44100");
    std::getline(in, line);
    EXPECT_EQ(line, "1.500000e-07");

    CReferenceRecord r;
    ASSERT_TRUE(r.Load(path.c_str(), 4));
    EXPECT_EQ(r.m_nPoints, 4);
    EXPECT_EQ(r.m_nPoints2, 4);
    EXPECT_EQ(r.m_nSampleRate, 44100);
    EXPECT_EQ(r.m_nSampleRate2, 44100);
    ASSERT_EQ(r.m_values.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(r.m_values[i], values[i]);
    EXPECT_EQ(r.m_copy, r.m_values);
}

TEST_F(ReferenceRecordTest, RefusedFilesLeaveTheRecordAsItWas) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"magic", "1457934344\n1\n48000\n1.0\n"},
        {"short", "1457934343\n3\n48000\n1.0\n2.0\n"},
        {"bound", "1457934343\n5\n48000\n1\n2\n3\n4\n5\n"}, // one more than the bound of 4
        {"huge", "1457934343\n2147483647\n48000\n1.0\n"},
        {"negative", "1457934343\n-2\n48000\n"},
        {"not a number", "1457934343\n2\n48000\n1.0\nabc\n"},
        {"no header", "1457934343\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        CReferenceRecord r;
        r.m_values = {9.0f, 8.0f};
        r.m_copy = r.m_values;
        r.m_nPoints = r.m_nPoints2 = 2;
        r.m_nSampleRate = r.m_nSampleRate2 = 22050;
        EXPECT_FALSE(r.Load(Write("bad.ref", c.text).c_str(), 4)) << c.name;
        EXPECT_EQ(r.m_nPoints, 2) << c.name;
        EXPECT_EQ(r.m_nSampleRate, 22050) << c.name;
        EXPECT_EQ(r.m_values, (std::vector<float>{9.0f, 8.0f})) << c.name;
    }
    CReferenceRecord r;
    EXPECT_FALSE(r.Load((m_dir.path() + "/missing.ref").c_str(), 4));
}

TEST_F(ReferenceRecordTest, ZeroPointsGiveAnEmptyReferenceAndResetFreesBoth) {
    CReferenceRecord r;
    r.m_values = {1.0f};
    r.m_copy = {1.0f};
    r.m_nPoints = r.m_nPoints2 = 1;
    ASSERT_TRUE(r.Load(Write("zero.ref", "1457934343\n0\n96000\n").c_str(), 4));
    EXPECT_EQ(r.m_nPoints, 0);
    EXPECT_EQ(r.m_nSampleRate, 96000);
    EXPECT_TRUE(r.m_values.empty());
    ASSERT_TRUE(r.Load(Write("one.ref", "1457934343\n1\n96000\n2.5\n").c_str(), 4));
    r.Reset();
    EXPECT_EQ(r.m_nPoints, 0);
    EXPECT_EQ(r.m_nPoints2, 0);
    EXPECT_TRUE(r.m_values.empty());
    EXPECT_TRUE(r.m_copy.empty());
}

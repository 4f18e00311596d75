#include "common/number_files.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "common/decimal_comma.h"
#include "platform/system/message_box.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Records the message boxes shown while it lives.
class MessageBoxes {
public:
    MessageBoxes() {
        m_old = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            texts.push_back(r.text.str());
            styles.push_back(r.style);
            return IDOK;
        });
    }
    ~MessageBoxes() { SetMessageBoxResponder(m_old); }
    std::vector<std::string> texts;
    std::vector<UINT> styles;

private:
    MessageBoxResponder m_old;
};

TEST(NumberFiles, DumpsWriteOneValuePerLine) {
    TempDir dir;
    const float values[] = {1.5f, -0.25f, 1e-7f};
    EXPECT_EQ(DumpFloat(dir.file("f").c_str(), values, 3), 3);
    EXPECT_EQ(ReadFile(dir.file("f")), "1.500000e+00\n-2.500000e-01\n1.000000e-07\n");
    EXPECT_EQ(DumpFloatAppend(dir.file("f").c_str(), values, 1), 1);
    EXPECT_EQ(ReadFile(dir.file("f")), "1.500000e+00\n-2.500000e-01\n1.000000e-07\n1.500000e+00\n");

    const int ints[] = {7, -3, 0};
    EXPECT_EQ(DumpInt(dir.file("i").c_str(), ints, 3), 3);
    EXPECT_EQ(ReadFile(dir.file("i")), "7\n-3\n0\n");
}

TEST(NumberFiles, DumpsOfNothing) {
    TempDir dir;
    WriteFile(dir.file("f"), "old");
    EXPECT_EQ(DumpFloat(dir.file("f").c_str(), nullptr, 0), 0);
    EXPECT_EQ(ReadFile(dir.file("f")), "");
    WriteFile(dir.file("g"), "old\n");
    EXPECT_EQ(DumpFloatAppend(dir.file("g").c_str(), nullptr, 0), 0);
    EXPECT_EQ(ReadFile(dir.file("g")), "old\n");
    EXPECT_EQ(DumpFloatAppend(dir.file("new").c_str(), nullptr, 0), 0);
    EXPECT_TRUE(Exists(dir.file("new")));
    EXPECT_EQ(ReadFile(dir.file("new")), "");
}

TEST(NumberFiles, ConditionalDumpsAlwaysReportTheCount) {
    TempDir dir;
    MessageBoxes boxes;
    const float values[] = {1, 2};
    const int ints[] = {1, 2};
    EXPECT_EQ(DumpFloatIf(0, dir.file("f").c_str(), values, 2), 2);
    EXPECT_EQ(DumpIntIf(0, dir.file("i").c_str(), ints, 2), 2);
    EXPECT_FALSE(Exists(dir.file("f")));
    EXPECT_FALSE(Exists(dir.file("i")));
    EXPECT_EQ(DumpFloatIf(1, dir.file("f").c_str(), values, 2), 2);
    EXPECT_EQ(DumpIntIf(1, dir.file("i").c_str(), ints, 2), 2);
    EXPECT_EQ(ReadFile(dir.file("i")), "1\n2\n");
    EXPECT_EQ(DumpFloatIf(1, dir.file("no/such/f").c_str(), values, 2), 2);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST(NumberFiles, RawFloatsAreLittleEndianWithoutHeader) {
    TempDir dir;
    const float values[] = {1.0f, -2.0f, 0.5f};
    EXPECT_EQ(WriteFloat(dir.file("r").c_str(), values, 3), 3);
    EXPECT_EQ(ReadFile(dir.file("r")).size(), 12u);
    EXPECT_EQ(WriteFloatAppend(dir.file("r").c_str(), values, 3), 3);
    std::string bytes = ReadFile(dir.file("r"));
    ASSERT_EQ(bytes.size(), 24u);
    const unsigned char one[] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(std::memcmp(bytes.data() + 12, one, 4), 0);
    float back[6];
    std::memcpy(back, bytes.data(), 24);
    EXPECT_EQ(back[4], -2.0f);
}

TEST(NumberFiles, WritersThatCannotOpenComplain) {
    TempDir dir;
    MessageBoxes boxes;
    std::string bad = dir.file("no/such/folder/file");
    const float v[] = {1};
    const int i[] = {1};
    EXPECT_EQ(DumpFloat(bad.c_str(), v, 1), 0);
    EXPECT_EQ(DumpFloatAppend(bad.c_str(), v, 1), 0);
    EXPECT_EQ(DumpInt(bad.c_str(), i, 1), 0);
    EXPECT_EQ(WriteFloat(bad.c_str(), v, 1), 0);
    EXPECT_EQ(WriteFloatAppend(bad.c_str(), v, 1), 0);
    EXPECT_EQ(WriteFloatXYtxtFile(bad.c_str(), 1, v, v, 0, 2, 0), -1);
    EXPECT_EQ(WriteFloatXYCSVComma(bad.c_str(), 1, v, v, 0, 2, 0), -1);
    EXPECT_EQ(WriteFloatXYCSVComma_RTA(bad.c_str(), 1, v, v, 0, 2, 0), -1);
    const char* names[] = {"DumpFloat",
                           "DumpFloatAppend",
                           "DumpInt",
                           "WriteFloat",
                           "WriteFloatAppend",
                           "WriteFloatXYtxtFile",
                           "WriteFloatXYCSVComma",
                           "WriteFloatXYCSVComma_RTA"};
    ASSERT_EQ(boxes.texts.size(), 8u);
    for (size_t k = 0; k < 8; k++) {
        EXPECT_EQ(boxes.texts[k], std::string(names[k]) + ":Can't write to '" + bad + "'");
        EXPECT_EQ(boxes.styles[k] & MB_TYPEMASK, MB_OK);
    }
}

TEST(NumberFiles, XYWritersComputeTheirValues) {
    TempDir dir;
    const float y[] = {0.25f, 0.5f, 1.0f};
    EXPECT_EQ(WriteFloatXYtxtFile(dir.file("t").c_str(), 3, nullptr, y, 0.5, 1, 0.0), 1);
    EXPECT_EQ(ReadFile(dir.file("t")), "0.000000e+00 \t2.500000e+01\n5.000000e-01 \t5.000000e+01\n"
                                       "1.000000e+00 \t1.000000e+02\n");
    const float x[] = {10, 20};
    const float p[] = {10, 100};
    EXPECT_EQ(WriteFloatXYCSVComma(dir.file("c").c_str(), 2, x, p, 0, 0, 10.0), 1);
    EXPECT_EQ(ReadFile(dir.file("c")), "1.000000e+01;1.000000e+01\n2.000000e+01;2.000000e+01\n");
    EXPECT_EQ(WriteFloatXYCSVComma_RTA(dir.file("r").c_str(), 2, x, p, 0, 7, 10.0), 1);
    EXPECT_EQ(ReadFile(dir.file("r")), "10.0;10.0\n20.0;100.0\n");
}

TEST(NumberFiles, CsvWritersUseTheDecimalComma) {
    TempDir dir;
    const float x[] = {1000.0f};
    const float y[] = {65.26f};
    g_bDecimalComma = 1;
    WriteFloatXYCSVComma_RTA(dir.file("r").c_str(), 1, x, y, 0, 2, 0);
    WriteFloatXYCSVComma(dir.file("c").c_str(), 1, x, y, 0, 2, 0);
    WriteFloatXYtxtFile(dir.file("t").c_str(), 1, x, y, 0, 2, 0);
    g_bDecimalComma = 0;
    EXPECT_EQ(ReadFile(dir.file("r")), "1000,0;65,3\n");
    EXPECT_EQ(ReadFile(dir.file("c")), "1,000000e+03;6,526000e+01\n");
    EXPECT_EQ(ReadFile(dir.file("t")), "1.000000e+03 \t6.526000e+01\n") << "the text file keeps its point";
}

TEST(NumberFiles, ReadFloatColumnStopsAtTheMaximumOrAtText) {
    TempDir dir;
    WriteFile(dir.file("ten"), "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    WriteFile(dir.file("text"), "1.5 2.5\r\nthree 4\n");
    float out[16];
    std::fill(out, out + 16, -1.0f);
    EXPECT_EQ(ReadFloatColumn(dir.file("ten").c_str(), out, 4), 4);
    EXPECT_EQ(out[3], 4.0f);
    EXPECT_EQ(out[4], -1.0f) << "nothing past the maximum";
    EXPECT_EQ(ReadFloatColumn(dir.file("ten").c_str(), out, 0), 0);
    EXPECT_EQ(ReadFloatColumn(dir.file("ten").c_str(), out, 16), 10);
    EXPECT_EQ(ReadFloatColumn(dir.file("text").c_str(), out, 16), 2);
    EXPECT_EQ(out[1], 2.5f);
    EXPECT_EQ(ReadFloatColumn(dir.file("missing").c_str(), out, 16), -1);
    EXPECT_EQ(CountFloatValuesInFile(dir.file("ten").c_str()), 10);
    EXPECT_EQ(CountFloatValuesInFile(dir.file("text").c_str()), 2);
    EXPECT_EQ(CountFloatValuesInFile(dir.file("missing").c_str()), -1);
}

TEST(NumberFiles, ReadFloatXYSkipsLinesWithoutTwoNumbers) {
    TempDir dir;
    WriteFile(dir.file("xy"), "Frequency Level\r\n100 40.5\r\n\r\n# note\n200 41\n300\n400 43 99\n");
    float x[8], y[8];
    EXPECT_EQ(ReadFloatXY(dir.file("xy").c_str(), x, y, 8), 3);
    EXPECT_EQ(x[0], 100.0f);
    EXPECT_EQ(y[0], 40.5f);
    EXPECT_EQ(x[2], 400.0f);
    EXPECT_EQ(y[2], 43.0f);
    x[0] = -1;
    EXPECT_EQ(ReadFloatXY(dir.file("xy").c_str(), x, y, 0), 0);
    EXPECT_EQ(x[0], -1.0f);
    EXPECT_EQ(ReadFloatXY(dir.file("xy").c_str(), x, y, 2), 2);
    EXPECT_EQ(ReadFloatXY(dir.file("missing").c_str(), x, y, 8), -1);
    float z[8];
    EXPECT_EQ(ReadFloatXYZ(dir.file("xy").c_str(), x, y, z, 8), 0) << "a title line ends the reading";
}

TEST(NumberFiles, ReadFloatXYZTakesTwoOrThreeNumbers) {
    TempDir dir;
    WriteFile(dir.file("xyz"), "1 2 3\n4 5\n7 8 9\n\n10 11 12\n");
    float x[8], y[8], z[8];
    std::fill(z, z + 8, -1.0f);
    EXPECT_EQ(ReadFloatXYZ(dir.file("xyz").c_str(), x, y, z, 8), 3);
    EXPECT_EQ(z[0], 3.0f);
    EXPECT_EQ(x[1], 4.0f);
    EXPECT_EQ(y[1], 5.0f);
    EXPECT_EQ(z[1], -1.0f) << "z keeps what was there";
    EXPECT_EQ(z[2], 9.0f);
    std::fill(x, x + 8, -1.0f);
    EXPECT_EQ(ReadFloatXYZ(dir.file("xyz").c_str(), x, y, z, 1), 1);
    EXPECT_EQ(x[1], -1.0f);
    EXPECT_EQ(ReadFloatXYZ(dir.file("xyz").c_str(), x, y, z, 0), 0);
    EXPECT_EQ(ReadFloatXYZ(dir.file("missing").c_str(), x, y, z, 8), -1);
}

TEST(NumberFiles, LongLinesAreReadInPieces) {
    TempDir dir;
    // A pair after 9000 blanks lands in the second piece of the line and is still found.
    WriteFile(dir.file("long"), "1 2" + std::string(9000, ' ') + "3 4\n5 6\n");
    float x[8], y[8];
    EXPECT_EQ(ReadFloatXY(dir.file("long").c_str(), x, y, 8), 3);
    EXPECT_EQ(x[1], 3.0f);
    EXPECT_EQ(x[2], 5.0f);
}

} // namespace

/*
 * Checks three CSV writers by writing into a temporary folder and comparing the whole text of the
 * file. The fixture holds the global decimal-comma switch at 0 at the start of each test and puts
 * the old value back at the end, so a test may set it to 1 without affecting the next. The writers
 * return 1 once the table is written and -1 when the file cannot be created.
 */
#include "file_evaluation/result_tables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/decimal_comma.h"
#include "texts/lang_string.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ResultTables : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the switch is saved: a first text lookup inside a test would set the
        // option again and undo the 0 below.
        GetLangString(0); // the text table sets the decimal-comma option once
        m_comma = g_bDecimalComma;
        g_bDecimalComma = 0;
    }
    void TearDown() override { g_bDecimalComma = m_comma; }
    TempDir dir{"tables"};
    int m_comma = 0;
};

TEST_F(ResultTables, TimeCurveFormatsAndDecimalComma) {
    CFloatMatrix curve;
    const float x[] = {1.23456f, 2.5f};
    const float y[] = {3.14159f, 1.5f};
    curve.SetFromFloats(x, y, 2);
    const std::string path = dir.file("t.csv");
    ASSERT_EQ(writeTimeCurveCSV(path.c_str(), &curve, "Loudness DIN45631/A1 [sone]"), 1);
    // Times get four decimals and values two, so 1.23456 reads 1.2346 and 3.14159 reads 3.14.
    EXPECT_EQ(ReadAll(path), "Zeit [s];Loudness DIN45631/A1 [sone]\n1.2346;3.14\n2.5000;1.50\n");
    g_bDecimalComma = 1;
    ASSERT_EQ(writeTimeCurveCSV(path.c_str(), &curve, "a.b"), 1);
    // The header is written as it is; data lines take the comma and keep ";".
    EXPECT_EQ(ReadAll(path), "Zeit [s];a.b\n1,2346;3,14\n2,5000;1,50\n");
}

TEST_F(ResultTables, EmptyAndSilentInputWriteTheHeaderAlone) {
    CFloatMatrix empty;
    const std::string path = dir.file("e.csv");
    ASSERT_EQ(writeTimeCurveCSV(path.c_str(), &empty, "x"), 1);
    EXPECT_EQ(ReadAll(path), "Zeit [s];x\n");
    CFloatMatrix silent;
    const float f[] = {10, 20, 30};
    // The limits -300 and 300 count as out of range themselves, so no line is left to write.
    const float l[] = {-300, -400, 300};
    silent.SetFromFloats(f, l, 3);
    ASSERT_EQ(writeSpectrumCSV(path.c_str(), &silent), 1);
    EXPECT_EQ(ReadAll(path), "Frequenz [Hz];Pegel [dB]\n");
}

TEST_F(ResultTables, SpectrumSkipsOutOfRangeLines) {
    CFloatMatrix s;
    const float f[] = {10, 20, 30};
    // -299.5 is just inside the range and is kept; -300 drops the whole 20 Hz line.
    const float l[] = {-299.5f, -300.0f, 42.25f};
    s.SetFromFloats(f, l, 3);
    const std::string path = dir.file("s.csv");
    ASSERT_EQ(writeSpectrumCSV(path.c_str(), &s), 1);
    EXPECT_EQ(ReadAll(path), "Frequenz [Hz];Pegel [dB]\n10.00;-299.50\n30.00;42.25\n");
}

TEST_F(ResultTables, MultiSpectrumStaysRectangular) {
    CFloatMatrix a, b;
    const float f[] = {100, 200};
    // Here an out-of-range level becomes "--" and its row stays, because another channel may have
    // a value at that frequency: -500 gives 200.00;--;2.00.
    const float la[] = {1, -500};
    const float lb[] = {-300, 2};
    a.SetFromFloats(f, la, 2);
    b.SetFromFloats(f, lb, 2);
    CFloatMatrix* spectra[] = {&a, &b};
    const std::string path = dir.file("m.csv");
    ASSERT_EQ(writeMultiSpectrumCSV(path.c_str(), spectra, 2), 1);
    EXPECT_EQ(ReadAll(path),
              "Frequenz [Hz];Pegel  CH1 [dB];Pegel  CH2 [dB]\n100.00;1.00;--\n200.00;--;2.00\n");
    // A shorter second spectrum reads "--" where it has no value.
    b.SetFromFloats(f, lb, 1);
    ASSERT_EQ(writeMultiSpectrumCSV(path.c_str(), spectra, 2), 1);
    EXPECT_EQ(ReadAll(path),
              "Frequenz [Hz];Pegel  CH1 [dB];Pegel  CH2 [dB]\n100.00;1.00;--\n200.00;--;--\n");
}

TEST_F(ResultTables, UnwritableFileGivesMinusOne) {
    CFloatMatrix curve;
    // The writers do not create the folder "missing". An empty curve alone would give 1, so -1
    // comes from the path.
    const std::string path = dir.file("missing/t.csv");
    EXPECT_EQ(writeTimeCurveCSV(path.c_str(), &curve, "x"), -1);
    EXPECT_EQ(writeSpectrumCSV(path.c_str(), &curve), -1);
    CFloatMatrix* spectra[] = {&curve};
    EXPECT_EQ(writeMultiSpectrumCSV(path.c_str(), spectra, 1), -1);
}

} // namespace

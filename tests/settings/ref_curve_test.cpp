#include "settings/ref_curve.h"

#include "settings/report_curve_record.h"
#include "settings/result_buffer.h"
#include "tests/settings/archive_util.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"

namespace {

class RefCurveFile : public ConfigHomeTest {};

TEST_F(RefCurveFile, PairsFileIsCutAt65536Points) {
    std::string text = "1457934344\nlog\n";
    for (int i = 0; i < 70000; ++i)
        text += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
    const std::string path = Path("pairs.txt");
    WriteFile(path, text);
    CRefCurve c;
    EXPECT_EQ(c.loadText(path.c_str()), 65536);
    EXPECT_EQ(c.logX, 1);
    EXPECT_EQ(c.hasX, 1);
    EXPECT_EQ(c.x[65535], 65535.0f);
    EXPECT_EQ(c.y[65535], 65535 % 7);
    EXPECT_EQ(c.name, CString(path.c_str()));
}

TEST_F(RefCurveFile, PairsFileDeclaresItsAxis) {
    const struct {
        const char* word;
        int logX;
    } cases[] = {{"lin", 0}, {"log", 1}, {"linear", 0}, {"xy", 1}};
    for (const auto& c : cases) {
        const std::string path = Path("axis.txt");
        WriteFile(path, std::string("1457934344\n") + c.word + "\n100 1\n200 2\n");
        CRefCurve curve;
        EXPECT_EQ(curve.loadText(path.c_str()), 2) << c.word;
        EXPECT_EQ(curve.logX, c.logX) << c.word;
    }
}

TEST_F(RefCurveFile, ValuesFileKeepsItsValues) {
    const std::string path = Path("values.txt");
    WriteFile(path, "1457934343\n3\n48000\n1.000000e+00\n2.000000e+00\n4.000000e+00\n");
    CRefCurve c;
    EXPECT_EQ(c.loadText(path.c_str()), 3);
    EXPECT_EQ(c.rate, 48000.0);
    EXPECT_EQ(c.rate2, 48000.0);
    EXPECT_EQ(c.count2, 3);
    EXPECT_EQ(c.hasX, 0);
    EXPECT_EQ(c.y, (std::vector<float>{1, 2, 4}));
    EXPECT_EQ(c.yOriginal, c.y);
}

TEST_F(RefCurveFile, DamagedValuesFilesAreRefused) {
    const char* cases[] = {
        "1457934343\n2000000000\n48000\n1\n2\n", // a count the file cannot hold
        "1457934343\n4\n48000\n1\n2\n3\n",       // one value short
        "1457934343\n-3\n48000\n",               // negative count
        "1457934343\n3\n",                       // no rate
    };
    for (const char* text : cases) {
        const std::string path = Path("bad.txt");
        WriteFile(path, text);
        CRefCurve c;
        EXPECT_EQ(c.loadText(path.c_str()), 0) << text;
        EXPECT_TRUE(c.y.empty());
    }
    CRefCurve c;
    EXPECT_EQ(c.loadText(Path("missing.txt").c_str()), -1);
    const std::string other = Path("other.txt");
    WriteFile(other, "17\n1 2\n");
    EXPECT_EQ(c.loadText(other.c_str()), 0);
}

TEST(RefCurve, ArraysAreStoredAsReciprocals) {
    const float ys[2] = {2.0f, 0.0f};
    const float xs[2] = {100.0f, 200.0f};
    CRefCurve c;
    c.setFromArrays(2, 48000, nullptr, ys);
    EXPECT_EQ(c.y[0], 0.5f);
    EXPECT_EQ(c.y[1], 1e20f);
    EXPECT_EQ(c.yOriginal, c.y);
    EXPECT_EQ(c.count2, 2);
    EXPECT_EQ(c.rate2, 48000.0);
    c.setFromArrays(2, 10, xs, ys);
    EXPECT_EQ(c.hasX, 1);
    EXPECT_EQ(c.x[1], 200.0f);
    EXPECT_EQ(c.rate2, 0.0);
    EXPECT_EQ(c.count2, 0);
    EXPECT_TRUE(c.yOriginal.empty());
}

TEST(RefCurve, ArchiveFormHoldsTheWordsAndTheName) {
    CRefCurve c;
    c.storedWords[0] = 1;
    c.storedWords[3] = 4;
    c.name = "/data/ref \xC3\xA4.txt";
    Bytes bytes = StoreBytes([&](CArchive& ar) { c.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 16u + 4 + 16);
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 20), Le32(16));
    CRefCurve back;
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); }));
    EXPECT_EQ(back.name, c.name);
    EXPECT_EQ(back.storedWords[3], 4);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { back.Serialize(ar); }), bytes);

    // A name length beyond the archive is refused; the curve keeps its name.
    Bytes bad = bytes;
    bad[19] = 0x7F;
    EXPECT_FALSE(LoadBytes(bad, [&](CArchive& ar) { back.Serialize(ar); }));
    bad[19] = 0xFF; // negative
    EXPECT_FALSE(LoadBytes(bad, [&](CArchive& ar) { back.Serialize(ar); }));
    EXPECT_EQ(back.name, c.name);
}

TEST(ResultBuffer, ReserveNeverShrinks) {
    CResultBuffer b;
    EXPECT_EQ(b.value, -1.0);
    b.reserve(30, 1);
    float* kept = b.data;
    b.reserve(10, 2);
    EXPECT_EQ(b.data, kept);
    EXPECT_EQ(b.capacity, 30);
    EXPECT_EQ(b.count, 10);
    EXPECT_EQ(b.columns, 2);
    const float values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    b.setData(values);
    EXPECT_EQ(b.data[9], 10.0f);
    b.reserve(8, 0); // no values at all: nothing is copied past the buffer
    b.reset();
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.capacity, 0);
    b.reserve(4, 0);
    b.setData(values);
    EXPECT_EQ(b.count, 4);
}

TEST(ReportCurveRecord, Defaults) {
    CReportCurveRecord r;
    EXPECT_EQ(r.points.ownsData, 1);
    EXPECT_EQ(r.scale, 1.0);
    EXPECT_EQ(r.dbFactor, 20.0);
    EXPECT_EQ(r.offset, 0.0);
    EXPECT_EQ(r.m_values[1], 1.0);
    r.points.count = 2;
    r.points.yValues = new float[2]{1, 2}; // freed with the record
}

} // namespace

#include "settings/polar_sweep_settings.h"

#include "tests/settings/archive_util.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"

namespace {

class PolarFile : public ConfigHomeTest {
protected:
    static void Fill(CPolar_sweep_results& r, int angles, int channels, int bins) {
        r.angles = angles;
        r.channels = channels;
        r.bins = bins;
        r.fftSize = 2 * bins;
        r.sampleRate = 48000;
        r.plotFrequency = 1000;
        r.resultWord = 5;
        r.settings.startAngle = -90;
        r.settings.stopAngle = 90;
        ASSERT_TRUE(r.allocate());
        for (int a = 0; a < angles; ++a)
            for (int i = 0; i < channels * bins; ++i)
                r.rows[a][i] = static_cast<float>(a * 1000 + i) * 0.25f;
    }
};

TEST_F(PolarFile, NineteenAnglesTwoChannelsRoundTrip) {
    const std::string path = Path("run.plr");
    CPolar_sweep_results r;
    Fill(r, 19, 2, 1024);
    ASSERT_EQ(r.writeFile(path.c_str()), 0);
    const std::string bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 156684u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x04\x00\x00", 4));
    EXPECT_EQ(bytes.substr(1028, 8), std::string("\x00\x60\x02\x00\x01\x00\x00\x00", 8));

    CPolar_sweep_results back;
    Fill(back, 3, 1, 7); // rows of another size go
    ASSERT_EQ(back.readFile(path.c_str()), 0);
    EXPECT_EQ(back.angles, 19);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.bins, 1024);
    EXPECT_EQ(back.fftSize, 2048);
    EXPECT_EQ(back.resultWord, 5);
    EXPECT_EQ(back.settings.startAngle, -90.0);
    EXPECT_EQ(back.rows, r.rows);
    // 1000 Hz at 48 kHz and N = 2048 is bin 42.
    EXPECT_EQ(back.getValue(3, 1), r.rows[3][42 + 1024]);

    const std::string again = Path("again.plr");
    ASSERT_EQ(back.writeFile(again.c_str()), 0);
    EXPECT_EQ(ReadFile(again), bytes);
}

TEST_F(PolarFile, OtherHeaderLengthIsHonoured) {
    CPolar_sweep_results r;
    Fill(r, 2, 1, 4);
    const std::string path = Path("short.plr");
    ASSERT_EQ(r.writeFile(path.c_str()), 0);
    std::string bytes = ReadFile(path);
    // Keep the first 200 bytes of the header block.
    std::string shorter = std::string("\xC8\x00\x00\x00", 4) + bytes.substr(4, 200) + bytes.substr(4 + 1024);
    WriteFile(path, shorter);
    CPolar_sweep_results back;
    ASSERT_EQ(back.readFile(path.c_str()), 0);
    EXPECT_EQ(back.rows, r.rows);
}

TEST_F(PolarFile, DamagedFilesAreRefusedAndChangeNothing) {
    CPolar_sweep_results r;
    Fill(r, 2, 2, 8);
    const std::string good = Path("good.plr");
    ASSERT_EQ(r.writeFile(good.c_str()), 0);
    const std::string bytes = ReadFile(good);
    auto with = [&](size_t offset, uint32_t v) {
        std::string b = bytes;
        Bytes le = Le32(v);
        b.replace(offset, 4, std::string(le.begin(), le.end()));
        return b;
    };
    std::string noRows = with(4 + 108, 0);
    noRows.replace(4 + 100, 4, std::string("\x00\x00\x01\x00", 4));
    noRows.replace(4 + 112, 4, std::string("\x00\x00\x01\x00", 4));
    std::string noValues = with(4 + 100, 0);
    noValues.replace(4 + 108, 4, std::string("\x00\x00\x00\x04", 4));
    const std::string cases[] = {
        bytes.substr(0, bytes.size() - 1), // one value short
        bytes.substr(0, 100),              // inside the header
        with(0, 100),                      // header below its fixed part
        with(0, 0xFFFFFFF0u),              // header longer than the file
        with(4 + 108, 0x7FFFFFFF),         // angles beyond the file
        with(4 + 112, 0x80000000u),        // negative bins
        with(4 + 100, 0x10000),            // channels beyond the file
        noValues,                          // 2^26 empty rows
        noRows,                            // no rows, but each of 2^32 values
        std::string(),
    };
    const std::string path = Path("bad.plr");
    for (const std::string& c : cases) {
        WriteFile(path, c);
        CPolar_sweep_results back;
        Fill(back, 1, 1, 3);
        EXPECT_EQ(back.readFile(path.c_str()), -1);
        EXPECT_EQ(back.angles, 1);
        EXPECT_EQ(back.bins, 3);
        ASSERT_EQ(back.rows.size(), 1u);
    }
    CPolar_sweep_results none;
    EXPECT_EQ(none.readFile(Path("missing.plr").c_str()), -1);
    EXPECT_EQ(none.writeFile(Path("no/such/folder.plr").c_str()), -1);
}

TEST(PolarSweep, AnglesAndRelease) {
    CPolar_sweep_settings s;
    s.startAngle = 90;
    s.stopAngle = 0;
    s.stepSize = 10;
    s.offsetAngle = 5;
    EXPECT_EQ(s.getAngle(3), 65.0);
    s.startAngle = 0;
    s.stopAngle = 90;
    EXPECT_EQ(s.getAngle(3), 35.0);

    CPolar_sweep_results r;
    r.angles = 4;
    r.channels = 2;
    r.bins = 16;
    ASSERT_TRUE(r.allocate());
    r.release();
    EXPECT_EQ(r.angles, 0);
    EXPECT_EQ(r.bins, 0);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.getValue(0, 0), 0.0f);
    r.angles = 1 << 20;
    r.bins = 1 << 20;
    EXPECT_FALSE(r.allocate());
    EXPECT_FALSE(r.hasRows());
}

TEST_F(PolarFile, TextTableHasAnglesAndFrequencies) {
    CPolar_sweep_results r;
    r.angles = 2;
    r.channels = 1;
    r.bins = 2;
    r.fftSize = 4;
    r.sampleRate = 8;
    r.settings.startAngle = 0;
    r.settings.stepSize = 15;
    ASSERT_TRUE(r.allocate());
    r.rows[0] = {1, 2};
    r.rows[1] = {3, 4};
    const std::string path = Path("polar_data.log");
    ASSERT_EQ(r.writeText(path.c_str()), 0);
    EXPECT_EQ(ReadFile(path), "Angle\t0.0\xC2\xB0\t15.0\xC2\xB0\n"
                              "0.000000e+00Hz\t1.000000e+00\t3.000000e+00\n"
                              "2.000000e+00Hz\t2.000000e+00\t4.000000e+00\n");
}

} // namespace

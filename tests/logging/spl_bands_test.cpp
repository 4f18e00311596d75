/*
 * Exercises a table of band centre frequencies: its defaults, bounds, copy, clear, nearest-band
 * search and ini form. Three of the four tests start from the same 27-band table, built by the
 * helper; the tie test makes its own. The ini test saves one table and loads it into another, then
 * writes further sections by hand into the same file to reach unusual counts and missing keys.
 */
#include "logging/spl_bands.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/ini_writer.h"
#include "tests/support/temp_dir.h"

namespace {

// Third-octave centres 25 Hz .. 10 kHz (27 bands).
CSPL_Bands ThirdOctaves25To10k() {
    static const double c[] = {25,   31.5, 40,   50,   63,   80,   100,  125,  160,  200,  250,  315,  400, 500,
                               630,  800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};
    CSPL_Bands b;
    b.bandsPerOctave = 3;
    // The count comes first, since setCenter returns -1 for an index the table does not have yet.
    b.setNumberOfBands(static_cast<int>(sizeof(c) / sizeof(c[0])));
    for (int i = 0; i < b.getNumberOfBands(); ++i)
        b.setCenter(i, c[i]);
    return b;
}

} // namespace

TEST(SplBands, DefaultsCopyAndClear) {
    CSPL_Bands b;
    EXPECT_EQ(b.bandsPerOctave, 0);
    EXPECT_EQ(b.frequencyMin, 100.0);
    EXPECT_EQ(b.frequencyMax, 10000.0);
    EXPECT_EQ(b.weighting, 0);
    EXPECT_EQ(b.getNumberOfBands(), 0);
    EXPECT_EQ(b.getCenter(0), 0.0);
    EXPECT_EQ(b.findNearestBand(1000.0), -1);
    EXPECT_EQ(b.setCenter(0, 50.0), -1);

    CSPL_Bands c;
    c.copy(ThirdOctaves25To10k());
    EXPECT_EQ(c.getNumberOfBands(), 27);
    EXPECT_EQ(c.getCenter(26), 10000.0);
    EXPECT_EQ(c.getCenter(27), 0.0);
    EXPECT_EQ(c.getCenter(-1), 0.0);
    EXPECT_EQ(c.bandsPerOctave, 3);
    c.clear();
    EXPECT_EQ(c.getNumberOfBands(), 0);
    // Clearing sets both limits to zero, not back to the 100 and 10000 of a new table.
    EXPECT_EQ(c.frequencyMin, 0.0);
    EXPECT_EQ(c.frequencyMax, 0.0);
}

TEST(SplBands, NearestBandWithinTheLimits) {
    const CSPL_Bands b = ThirdOctaves25To10k();
    // The ends have a narrow margin, not half a band: 24.9 is 0.4 % under 25 and hits, 24.7 is 1.2
    // % under and misses. Inside, the ratio decides: 1120 is 120 Hz from 1000 and 130 Hz from
    // 1250, yet 1250/1120 = 1.116 is less than 1.12, so band 17 wins.
    const struct {
        double f;
        int band;
    } cases[] = {{24.9, 0}, {24.7, -1}, {10100, 26}, {10102, -1}, {0.0, -1}, {-5.0, -1}, {1000, 16},
                 {1110, 16}, {1120, 17}};
    for (const auto& c : cases)
        EXPECT_EQ(b.findNearestBand(c.f), c.band) << c.f;
}

TEST(SplBands, NearestBandTieGoesToTheLowerBand) {
    CSPL_Bands b;
    b.setNumberOfBands(2);
    b.setCenter(0, 100.0);
    b.setCenter(1, 100.0);
    EXPECT_EQ(b.findNearestBand(100.5), 0);
}

TEST(SplBands, IniRoundTripAndBoundedCount) {
    TempDir dir("splbands");
    const CString file = dir.file("bands.ini").c_str();
    CSPL_Bands b = ThirdOctaves25To10k();
    b.weighting = 2;
    b.frequencyMin = 25.0;
    b.save(file, "Info.RTA 0");
    CSPL_Bands r;
    r.load(file, "Info.RTA 0");
    EXPECT_EQ(r.getNumberOfBands(), 27);
    EXPECT_EQ(r.bandsPerOctave, 3);
    EXPECT_EQ(r.weighting, 2);
    EXPECT_EQ(r.frequencyMin, 25.0);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(r.getCenter(i), b.getCenter(i));

    // A count beyond the table is bounded; a negative one gives an empty table.
    {
        // The scope destroys the writer before the table is loaded from the same file.
        CIniWriter ini(file);
        ini.WriteInt("Big", "Number of bands", 100000);
        // 255 is the last index of the bounded table of 256.
        ini.WriteDouble("Big", "Band 255 center", 5.0);
        ini.WriteInt("Negative", "Number of bands", -7);
    }
    r.load(file, "Big");
    EXPECT_EQ(r.getNumberOfBands(), 256);
    EXPECT_EQ(r.getCenter(255), 5.0);
    r.load(file, "Negative");
    EXPECT_EQ(r.getNumberOfBands(), 0);

    // A section without a count keeps the current count and reads that many centres.
    CSPL_Bands keep = ThirdOctaves25To10k();
    {
        CIniWriter ini(file);
        ini.WriteDouble("NoCount", "Band 1 center", 33.0);
    }
    keep.load(file, "NoCount");
    EXPECT_EQ(keep.getNumberOfBands(), 27);
    EXPECT_EQ(keep.getCenter(1), 33.0);
    // Band 2 has no key in this section, so its old centre stays.
    EXPECT_EQ(keep.getCenter(2), 40.0);
}

/*
 * Checks the defaults of a wideband configuration and its way through one ini section: two changed
 * fields and the untouched frequencyMax are saved, then read into a fresh object, which must end
 * with 20, 10000 and 7.
 */
#include "logging/spl_wideband_config.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

TEST(SplWidebandConfig, DefaultsAndIniRoundTrip) {
    CSPL_WidebandConfig w;
    EXPECT_EQ(w.frequencyMin, 100.0);
    EXPECT_EQ(w.frequencyMax, 10000.0);
    EXPECT_EQ(w.weighting, 0);
    TempDir dir("splwide");
    const CString file = dir.file("w.ini").c_str();
    w.frequencyMin = 20.0;
    w.weighting = 7;
    w.save(file, "Info.Wideband config 1");
    CSPL_WidebandConfig r;
    r.load(file, "Info.Wideband config 1");
    EXPECT_EQ(r.frequencyMin, 20.0);
    EXPECT_EQ(r.frequencyMax, 10000.0);
    EXPECT_EQ(r.weighting, 7);
    // A missing section keeps the current values.
    CSPL_WidebandConfig k;
    k.weighting = 2;
    k.load(file, "Missing");
    EXPECT_EQ(k.weighting, 2);
}

#include <gtest/gtest.h>

#include "common/ini_writer.h"
#include "common/window_layout.h"
#include "tests/support/temp_dir.h"

TEST(WindowLayout, SavesAndLoadsTheFiveKeysAndKeepsValuesOfMissingOnes) {
    TempDir dir;
    CString ini(dir.file("layout.ini").c_str());
    CWindowLayout fresh;
    fresh.Load(ini, "Presets Main"); // no file
    EXPECT_EQ(fresh.left, -1);
    EXPECT_EQ(fresh.top, -1);
    EXPECT_EQ(fresh.widths, 0);
    EXPECT_EQ(fresh.height, 0);
    EXPECT_EQ(fresh.visible, 1);

    CWindowLayout saved;
    saved.left = 10;
    saved.top = 20;
    saved.widths = 300;
    saved.height = 200;
    saved.visible = 0;
    saved.Save(ini, "Measurement View 3");
    CWindowLayout loaded;
    loaded.Load(ini, "Measurement View 3");
    EXPECT_EQ(loaded.left, 10);
    EXPECT_EQ(loaded.top, 20);
    EXPECT_EQ(loaded.widths, 300);
    EXPECT_EQ(loaded.height, 200);
    EXPECT_EQ(loaded.visible, 0);

    // Only "top" in another section: the rest keeps what the record had.
    CIniWriter(ini).WriteInt("TA Laerm", "top", 5);
    CWindowLayout partial = saved;
    partial.Load(ini, "TA Laerm");
    EXPECT_EQ(partial.top, 5);
    EXPECT_EQ(partial.left, 10);
    EXPECT_EQ(partial.visible, 0);
    partial.Reset();
    EXPECT_EQ(partial.left, -1);
}

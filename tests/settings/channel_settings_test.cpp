#include "settings/channel_settings.h"

#include "platform/system/profile.h"
#include "settings/channel_settings_array.h"
#include "tests/settings/archive_util.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"

namespace {

class ChannelIni : public ConfigHomeTest {};

TEST(ChannelSettings, ArchiveHoldsLineStyleActiveChannelAndScale) {
    Cchannel_settings c;
    c.lineStyle.m_color = 0x00112233;
    c.lineStyle.m_penStyle = 2;
    c.lineStyle.m_width = 3;
    c.lineStyle.m_marker = 4;
    c.lineStyle.m_colorIndex = 5;
    c.lineStyle.m_label = "Ch#7";
    c.active = 1;
    c.inputChannel = 6;
    c.scaleDb = -3.5;
    c.preScale = 2.0; // not stored
    Bytes bytes = ExpectRoundTrip(c);
    ASSERT_EQ(bytes.size(), 20u + 1 + 4 + 4 + 4 + 8);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), Le32(0x00112233));
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 20), Le32(5));
    EXPECT_EQ(bytes[20], 4);
    EXPECT_EQ(Bytes(bytes.begin() + 25, bytes.begin() + 29), Le32(1));
    EXPECT_EQ(Bytes(bytes.begin() + 29, bytes.begin() + 33), Le32(6));

    Cchannel_settings loaded;
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    EXPECT_EQ(loaded.scaleDb, -3.5);
    EXPECT_EQ(loaded.preScale, 1.0);
    EXPECT_STREQ(loaded.lineStyle.m_label.GetString(), "Ch#7");
    EXPECT_EQ(loaded.lineStyle.m_color, 0x00112233u);

    // Cut anywhere, the record is refused and stays as it was.
    for (size_t cut = 0; cut < bytes.size(); cut += 5) {
        Cchannel_settings fresh;
        EXPECT_FALSE(
            LoadBytes(Bytes(bytes.begin(), bytes.begin() + cut), [&](CArchive& ar) { fresh.Serialize(ar); }));
        EXPECT_EQ(fresh.inputChannel, 0);
        EXPECT_EQ(fresh.lineStyle.m_colorIndex, 3);
        EXPECT_TRUE(fresh.lineStyle.m_label.IsEmpty());
    }
}

TEST(ChannelSettings, CopyTakesEverythingButThePen) {
    Cchannel_settings a, b;
    a.active = 1;
    a.inputChannel = 9;
    a.preScale = 0.5;
    a.calibrated = 1;
    a.dspOperation.setup(9);
    a.dspOperation.constant = 2.5;
    a.reserved[253] = 77;
    a.lineStyle.m_width = 4;
    b.copyFrom(a);
    EXPECT_EQ(b.inputChannel, 9);
    EXPECT_EQ(b.preScale, 0.5);
    EXPECT_EQ(b.calibrated, 1);
    EXPECT_EQ(b.dspOperation.resultCurve, 9);
    EXPECT_EQ(b.dspOperation.constant, 2.5);
    EXPECT_EQ(b.reserved[253], 77);
    EXPECT_EQ(b.lineStyle.m_width, 4);
}

TEST(ChannelSettingsArray, InitGivesEveryChannelItsLabelAndSetUp) {
    Cchannel_settings_array set;
    EXPECT_EQ(set.count, 64);
    EXPECT_EQ(set.activeCount(), 64);
    const Cchannel_settings& c = set.get(63);
    EXPECT_EQ(c.inputChannel, 63);
    EXPECT_STREQ(c.lineStyle.m_label.GetString(), "Ch#64");
    EXPECT_EQ(c.lineStyle.m_colorIndex, 5); // white
    EXPECT_EQ(c.lineStyle.m_width, 2);
    EXPECT_EQ(c.dspOperation.firstCurve, 63);
    EXPECT_EQ(c.dspOperation.flag, 1);
    set.activateFirst(3);
    EXPECT_EQ(set.activeCount(), 3);
    EXPECT_EQ(set.get(3).active, 0);
}

TEST_F(ChannelIni, WrittenSetReadsBackIntoAFreshOne) {
    const CString path = Path("matrix.ini").c_str();
    Cchannel_settings_array a;
    for (int i = 0; i < 64; ++i) {
        Cchannel_settings& c = a.get(i);
        c.active = i % 2;
        c.inputChannel = 63 - i;
        c.calibrated = i % 3 == 0;
        c.scaleDb = 0.125 * i - 4;
        c.preScale = 1.0 + i;
        c.lineStyle.m_colorIndex = i % 20;
        c.lineStyle.m_width = 1 + i % 4;
        c.lineStyle.m_penStyle = i % 5;
        c.lineStyle.m_marker = i % 11;
        c.lineStyle.m_label.Format("curve %d", i);
    }
    a.writeIni(path);
    const std::string text = ReadFile(path.GetString());
    EXPECT_NE(text.find("[Input Channel Matrix CH#1]"), std::string::npos);
    EXPECT_NE(text.find("Line Style Color Index="), std::string::npos);
    EXPECT_NE(text.find("Scale dB=-4.000000000000"), std::string::npos);

    Cchannel_settings_array b;
    b.readIni(path);
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        const Cchannel_settings &x = a.get(i), &y = b.get(i);
        EXPECT_EQ(y.active, x.active);
        EXPECT_EQ(y.inputChannel, x.inputChannel);
        EXPECT_EQ(y.calibrated, x.calibrated);
        EXPECT_EQ(y.scaleDb, x.scaleDb);
        EXPECT_EQ(y.preScale, x.preScale);
        EXPECT_EQ(y.lineStyle.IsEqual(x.lineStyle), 1);
        EXPECT_EQ(y.lineStyle.m_label, x.lineStyle.m_label);
    }
}

TEST_F(ChannelIni, ChannelCountOfTheFileBoundsTheSet) {
    const struct {
        const char* channels;
        int expected;
    } cases[] = {{"2", 2}, {"100", 64}, {"-5", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        const std::string path = Path("count.ini");
        WriteFile(path, std::string("[Input Channel Matrix]\nChannels=") + c.channels + "\n");
        Cchannel_settings_array set;
        set.get(5).scaleDb = 7.0;
        set.readIni(path.c_str());
        EXPECT_EQ(set.count, c.expected);
        set.setActiveAll(0);
        EXPECT_EQ(set.activeCount(), 0);
        set.setCalibrationAll(1.5);
        EXPECT_EQ(set.get(0).scaleDb, c.expected > 0 ? 1.5 : 0.0);
        EXPECT_EQ(set.get(5).scaleDb, c.expected > 5 ? 1.5 : 7.0);
        EXPECT_EQ(set.get(5).active, c.expected > 5 ? 0 : 1);
    }
}

TEST_F(ChannelIni, FileWithoutTheMatrixLeavesTheSetAlone) {
    const std::string path = Path("other.ini");
    WriteFile(path, "[Settings]\nChannels=3\n[Input Channel Matrix CH#1]\nInput Channel=9\n");
    Cchannel_settings_array set;
    set.readIni(path.c_str());
    EXPECT_EQ(set.count, 64);
    EXPECT_EQ(set.get(0).inputChannel, 9); // the channel sections are read with the kept count
    EXPECT_EQ(set.get(1).inputChannel, 1);
}

TEST_F(ChannelIni, ActiveIsTrueOnlyForTrueAndLowerCaseTrue) {
    const std::string path = Path("bool.ini");
    WriteFile(path, "[Input Channel Matrix]\nChannels=3\n[Input Channel Matrix CH#1]\nActive=TRUE\n"
                    "[Input Channel Matrix CH#2]\nActive=true\n[Input Channel Matrix CH#3]\nActive=True\n");
    Cchannel_settings_array set;
    set.readIni(path.c_str());
    EXPECT_EQ(set.get(0).active, 0);
    EXPECT_EQ(set.get(1).active, 1);
    EXPECT_EQ(set.get(2).active, 1);
}

TEST_F(ChannelIni, ScaleFormWritesOnlyTheScale) {
    const std::string path = Path("scale.ini");
    Cchannel_settings_array set;
    set.count = 2;
    set.setCalibrationAll(3.25);
    set.writeScaleIni(path.c_str());
    EXPECT_EQ(ReadFile(path),
              "[Input Channel Matrix]\nChannels=2\n\n[Input Channel Matrix CH#1]\nScale dB=3.250000000000\n"
              "\n[Input Channel Matrix CH#2]\nScale dB=3.250000000000\n");
}

} // namespace

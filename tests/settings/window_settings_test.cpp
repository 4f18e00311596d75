#include "settings/window_settings.h"

#include "platform/system/window_api.h"
#include "settings/param_view_settings.h"
#include "tests/settings/archive_util.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"

namespace {

class WindowSettingsTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "SettingsTestWnd";
        RegisterClass(&wc);
    }
    static HWND MakeWindow(DWORD style) {
        return CreateWindowEx(0, "SettingsTestWnd", "w", style, 10, 20, 300, 200, nullptr, nullptr, nullptr,
                              nullptr);
    }
};

TEST_F(WindowSettingsTest, RecordIs84BytesInFieldOrder) {
    CWindow_settings w;
    w.placement = {44, 2, 3, {4, 5}, {6, 7}, {8, 9, 10, 11}};
    w.rect = {12, 13, 14, 15};
    w.reserved[0] = 16;
    w.reserved[3] = 19;
    w.style = 20;
    w.hidden = 0;
    Bytes bytes = ExpectRoundTrip(w);
    ASSERT_EQ(bytes.size(), 84u);
    const uint32_t expected[21] = {44, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 19, 20, 0};
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(Bytes(bytes.begin() + 4 * i, bytes.begin() + 4 * i + 4), Le32(expected[i])) << i;

    CWindow_settings loaded;
    EXPECT_EQ(loaded.restorable, 0);
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    EXPECT_EQ(loaded.restorable, 1);
    EXPECT_EQ(loaded.placement.rcNormalPosition.bottom, 11);
    EXPECT_FALSE(LoadBytes(Bytes(bytes.begin(), bytes.begin() + 83), [&](CArchive& ar) {
        CWindow_settings other;
        other.Serialize(ar);
    }));
}

TEST_F(WindowSettingsTest, CapturedMaximisedWindowIsRestoredMaximised) {
    HWND visible = MakeWindow(WS_VISIBLE);
    ASSERT_TRUE(visible);
    ShowWindow(visible, SW_SHOWMAXIMIZED);
    CWindow_settings w;
    w.capture(visible);
    EXPECT_EQ(w.valid, 1);
    EXPECT_EQ(w.hidden, 0);
    Bytes bytes = StoreBytes([&](CArchive& ar) { w.Serialize(ar); });
    DestroyWindow(visible);

    CWindow_settings loaded;
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    HWND target = MakeWindow(0);
    loaded.restore(target);
    EXPECT_TRUE(IsWindowVisible(target));
    EXPECT_TRUE(IsZoomed(target));
    EXPECT_EQ(loaded.window, target);
    DestroyWindow(target);
}

TEST_F(WindowSettingsTest, HiddenWindowStaysHiddenAndUnloadedRecordsDoNothing) {
    HWND hidden = MakeWindow(0);
    CWindow_settings w;
    w.capture(hidden);
    EXPECT_EQ(w.hidden, 1);
    w.restorable = 1;
    HWND other = MakeWindow(WS_VISIBLE);
    w.restore(other);
    EXPECT_FALSE(IsWindowVisible(other));

    CWindow_settings fresh;
    HWND shown = MakeWindow(WS_VISIBLE);
    fresh.restore(shown);
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_EQ(fresh.window, shown);
    for (HWND h : {hidden, other, shown})
        DestroyWindow(h);
}

TEST_F(WindowSettingsTest, SavingForAGoneWindowWritesValidZeroAndStillRestores) {
    HWND h = MakeWindow(WS_VISIBLE);
    CWindow_settings w;
    w.capture(h);
    DestroyWindow(h);
    Bytes bytes = StoreBytes([&](CArchive& ar) { w.Serialize(ar); });
    EXPECT_EQ(w.valid, 0);
    CWindow_settings loaded;
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    EXPECT_EQ(loaded.restorable, 1);
    HWND target = MakeWindow(0);
    loaded.restore(target);
    EXPECT_TRUE(IsWindowVisible(target));
    DestroyWindow(target);
}

TEST_F(WindowSettingsTest, IniRecordWithValidZeroIsNotApplied) {
    const CString path = Path("win.ini").c_str();
    CWindow_settings w;
    w.placement = {44, 0, 1, {0, 0}, {0, 0}, {1, 2, 3, 4}};
    w.rect = {5, 6, 7, 8};
    w.style = WS_VISIBLE;
    w.hidden = 0;
    w.valid = 1;
    w.writeIni(path, "Gen");
    CWindow_settings r;
    r.readIni(path, "Gen");
    EXPECT_EQ(r.restorable, 1);
    EXPECT_EQ(r.rect.right, 7);
    EXPECT_EQ(r.placement.rcNormalPosition.bottom, 4);
    EXPECT_EQ(r.style, static_cast<uint32_t>(WS_VISIBLE));

    w.valid = 0;
    w.writeIni(path, "Gen");
    r.readIni(path, "Gen");
    EXPECT_EQ(r.restorable, 0);
    HWND h = MakeWindow(0);
    r.restore(h);
    EXPECT_FALSE(IsWindowVisible(h));
    DestroyWindow(h);
}

TEST(ParamViewSettings, StateWordCarriesTheStatisticFlag) {
    CParamView_settings p;
    p.state = 1;
    p.statisticEnable = 0;
    p.type = 7;
    p.barMax = 120;
    p.colorBar = 0x00FF00;
    p.fontSize = -14;
    Bytes bytes = ExpectRoundTrip(p);
    ASSERT_EQ(bytes.size(), 84u + 5 * 4 + 3 * 8 + 5 * 4 + 3 * 4);
    EXPECT_EQ(Bytes(bytes.begin() + 92, bytes.begin() + 96), Le32(3));

    Bytes zero = bytes;
    for (int i = 0; i < 4; ++i)
        zero[92 + i] = 0;
    CParamView_settings r;
    r.label = "kept";
    ASSERT_TRUE(LoadBytes(zero, [&](CArchive& ar) { r.Serialize(ar); }));
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(r.statisticEnable, 1);
    EXPECT_EQ(r.type, 7);
    EXPECT_EQ(r.fontSize, -14);
    EXPECT_STREQ(r.label.GetString(), "kept");
}

class ParamViewFile : public ConfigHomeTest {};

TEST_F(ParamViewFile, RecordsRoundTripAndTheCountIsLimited) {
    const CString path = Path("paramView.cfg").c_str();
    CParamView_settings records[3];
    for (int i = 0; i < 3; ++i) {
        records[i].type = i + 1;
        records[i].label.Format("value %d", i);
        records[i].barThreshold = 10.0 * i;
        records[i].colorBackgroundThreshold = 0xABCDEFu;
        records[i].window.rect = {i, i, 100 + i, 50};
        records[i].window.valid = 1;
    }
    WriteParamViewsIni(path, 0, records, 3);
    const std::string text = ReadFile(path.GetString());
    EXPECT_NE(text.find("[View #0.ParamView #2]"), std::string::npos);
    EXPECT_NE(text.find("Color background threshold=abcdef"), std::string::npos);

    CParamView_settings back[kMaxParamViews];
    EXPECT_EQ(ReadParamViewsIni(path, 0, back), 3);
    EXPECT_EQ(ReadParamViewsIni(path, 1, back), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].type, i + 1);
        EXPECT_EQ(back[i].label, records[i].label);
        EXPECT_EQ(back[i].barThreshold, 10.0 * i);
        EXPECT_EQ(back[i].colorBackgroundThreshold, 0xABCDEFu);
        EXPECT_EQ(back[i].window.rect.right, 100 + i);
        EXPECT_EQ(back[i].window.restorable, 1);
    }

    WriteFile(path.GetString(), "[View #0]\nNumber of ParamViews=20\n");
    EXPECT_EQ(ReadParamViewsIni(path, 0, back), kMaxParamViews);
}

} // namespace

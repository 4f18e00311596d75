// Axis, curve, overlay, dynamic overlay and vectorscope records.
#include "settings/axis_prop.h"
#include "settings/curve_data.h"
#include "settings/overlay_settings.h"
#include "settings/vectorscope_settings.h"
#include "tests/settings/archive_util.h"

namespace {

void FillCurve(Ccurve_data& c, int n, bool withX) {
    c.release();
    c.count = n;
    c.step = 0.5;
    c.attribute = 3;
    c.yValues = new float[n];
    c.xValues = withX ? new float[n] : nullptr;
    for (int i = 0; i < n; ++i) {
        c.yValues[i] = -1.0f * i;
        if (withX)
            c.xValues[i] = 10.0f * i;
    }
}

TEST(AxisProp, RecordIs40BytesAndLoadingResetsTheScale) {
    CAxisProp a;
    a.logX = 1;
    a.dbY = 1;
    a.yMin = -90;
    a.yMax = 10;
    a.xMin = 20;
    a.xMax = 20000;
    a.labels[0] = "Hz";
    Bytes bytes = ExpectRoundTrip(a);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), Le32(1));

    CAxisProp b;
    b.scale = 3.0;
    b.labels[1] = "dB";
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { b.Serialize(ar); }));
    EXPECT_EQ(b.scale, 1.0);
    EXPECT_EQ(b.xMax, 20000.0);
    EXPECT_STREQ(b.labels[1].GetString(), "dB"); // not part of the record
}

TEST(AxisProp, EqualsComparesEveryMember) {
    CAxisProp a;
    a.yMax = 5;
    a.labels[3] = "s";
    CAxisProp b(a);
    EXPECT_TRUE(a.equals(b));
    b.labels[3] = "ms";
    EXPECT_FALSE(a.equals(b));
    b.copyFrom(a);
    b.m_words[1] = 1;
    EXPECT_FALSE(a.equals(b));
}

TEST(CurveData, EmptyCurveStoresNoPoints) {
    Ccurve_data c;
    Bytes bytes = ExpectRoundTrip(c);
    ASSERT_EQ(bytes.size(), 20u);
    Ccurve_data loaded;
    FillCurve(loaded, 4, true);
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    EXPECT_EQ(loaded.count, 0);
    EXPECT_EQ(loaded.yValues, nullptr);
    EXPECT_EQ(loaded.xValues, nullptr);
    EXPECT_EQ(loaded.y(0), 0.0);
}

TEST(CurveData, PointsWithAndWithoutXValues) {
    Ccurve_data c;
    FillCurve(c, 8, false);
    EXPECT_EQ(c.x(5), 2.5);
    EXPECT_EQ(c.x(8), 0.0);
    EXPECT_EQ(c.y(-1), 0.0);
    Bytes noX = ExpectRoundTrip(c);
    EXPECT_EQ(noX.size(), 20u + 8 * 4);
    FillCurve(c, 8, true);
    Bytes withX = ExpectRoundTrip(c);
    ASSERT_EQ(withX.size(), 20u + 16 * 4);
    EXPECT_EQ(Bytes(withX.begin() + 4, withX.begin() + 8), Le32(8));

    Ccurve_data copy;
    copy.copyFrom(c);
    EXPECT_NE(copy.xValues, c.xValues);
    EXPECT_EQ(copy.x(7), 70.0);
    EXPECT_EQ(copy.y(7), -7.0);
    EXPECT_EQ(copy.attribute, 3);
}

Bytes CurveHeader(int32_t n, int32_t m) {
    Bytes b = Le32(static_cast<uint32_t>(n));
    Bytes mb = Le32(static_cast<uint32_t>(m));
    b.insert(b.end(), mb.begin(), mb.end());
    b.insert(b.end(), 8, 0); // step
    b.insert(b.end(), 4, 0); // attribute
    return b;
}

TEST(CurveData, DamagedCountsAreRefusedBeforeAnythingIsAllocated) {
    const struct {
        int32_t n, m;
        size_t floats;
    } cases[] = {
        {4, 2, 6},           // some x values but not all
        {4, 5, 9},           // more x than y
        {-1, 0, 0},          // negative count
        {0x7FFFFFFF, 0, 16}, // two billion points in a few bytes
        {1000, 1000, 1999},  // one value short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        Bytes b = CurveHeader(c.n, c.m);
        b.insert(b.end(), c.floats * 4, 0);
        Ccurve_data curve;
        FillCurve(curve, 3, false);
        EXPECT_FALSE(LoadBytes(b, [&](CArchive& ar) { curve.Serialize(ar); }));
        EXPECT_EQ(curve.count, 3); // left as it was
        EXPECT_EQ(curve.y(2), -2.0);
    }
}

TEST(Overlay, RecordRoundTripsAndCopiesAreHidden) {
    COverlay_settings o;
    FillCurve(o.curve, 5, true);
    o.lineStyle.m_label = "overlay 1";
    o.lineStyle.m_width = 2;
    o.visible = 1;
    o.viewMode = 12;
    o.name = "Messung 1";
    o.plotScale1 = 2;
    o.plotScale2 = 20;
    o.plotScale3 = -1;
    Bytes bytes = ExpectRoundTrip(o);
    EXPECT_EQ(bytes.size(), (20u + 40) + (20 + 1 + 9) + 8 + (1 + 9) + 24);

    COverlay_settings loaded;
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    EXPECT_EQ(loaded.curve.x(4), 40.0);
    EXPECT_STREQ(loaded.name.GetString(), "Messung 1");
    EXPECT_EQ(loaded.plotScale3, -1.0);

    COverlay_settings copy;
    copy.copyFrom(loaded);
    EXPECT_EQ(copy.visible, 0);
    EXPECT_EQ(copy.viewMode, 12);
    EXPECT_EQ(copy.curve.count, 5);
    EXPECT_STREQ(copy.lineStyle.m_label.GetString(), "overlay 1");

    // A record cut inside its name is refused; the overlay keeps its points.
    EXPECT_FALSE(
        LoadBytes(Bytes(bytes.begin(), bytes.end() - 28), [&](CArchive& ar) { copy.Serialize(ar); }));
    EXPECT_EQ(copy.curve.count, 5);
    EXPECT_EQ(copy.visible, 0);
}

TEST(DynamicOverlay, RecordIs32Bytes) {
    DynamicOverlay d;
    EXPECT_EQ(d.channel, -1);
    d.channel = 2;
    d.enabled = 1;
    d.offsetDb = -6;
    Bytes bytes = StoreBytes([&](CArchive& ar) { d.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), Le32(2));
    EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.begin() + 28), Le32(1));
    DynamicOverlay back;
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); }));
    EXPECT_EQ(back.frequency, 1000.0);
    EXPECT_EQ(back.offsetDb, -6.0);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { back.Serialize(ar); }), bytes);
}

TEST(Vectorscope, RecordIs32Bytes) {
    CVectorscope_settings v;
    v.rotation = 3;
    v.rotationAngle = 30;
    v.active = 1;
    Bytes bytes = ExpectRoundTrip(v);
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 24), Le32(3));
    EXPECT_EQ(Bytes(bytes.begin() + 28, bytes.end()), Le32(1));
}

} // namespace

// Trace history: the ring of the last N polylines of a curve, redrawn oldest first in fading colours.
#include "plot/styles/trace_history.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "plot/styles/color_map.h"
#include "tests/support/gdi_test_util.h"

namespace {

const COLORREF kPaper = RGB(255, 255, 255);

// Record k: a vertical line at x = 10 k, then along y = 80 to the shared end (60, 80).
struct Rec {
    POINT p[3];
};
Rec Record(int k) {
    return Rec{{{10 * k, 20}, {10 * k, 80}, {60, 80}}};
}
constexpr int kPoints = 3;

} // namespace

TEST(TraceHistory, KeepsTheLastNRecordsAndDrawsThemOldestFirst) {
    CTraceHistory h;
    EXPECT_EQ(h.Init(3, sizeof(Rec)), 3);
    for (int k = 1; k <= 5; ++k) {
        const Rec r = Record(k);
        h.Add(&r);
    }
    EXPECT_EQ(h.m_filled, 3);
    Canvas c(100, 100, kPaper);
    const COLORREF a = RGB(255, 0, 0), z = RGB(0, 0, 255);
    h.Draw(&c.dc, kPoints, a, z, 0);
    EXPECT_EQ(c.At(10, 50), kPaper) << "record 1 is gone";
    EXPECT_EQ(c.At(20, 50), kPaper) << "record 2 is gone";
    // Oldest (record 3, n = 2) fades most; the newest (record 5, n = 0) is drawn last, in the colour A.
    EXPECT_EQ(c.At(30, 50), RGB(85, 0, 170));
    EXPECT_EQ(c.At(40, 50), RGB(170, 0, 85));
    EXPECT_EQ(c.At(50, 50), a);
    EXPECT_EQ(c.At(55, 80), a) << "the newest trace lies on top";
}

TEST(TraceHistory, FadeColourOfTheTraceReadFromThePicture) {
    CTraceHistory h;
    h.Init(4, sizeof(Rec));
    for (int k = 1; k <= 3; ++k) {
        const Rec r = Record(k);
        h.Add(&r);
    }
    Canvas c(100, 100, kPaper);
    CPen mine(PS_SOLID, 1, RGB(1, 2, 3));
    CPen* before = c.dc.SelectObject(&mine);
    h.Draw(&c.dc, kPoints, RGB(255, 0, 0), RGB(240, 240, 240), 0);
    EXPECT_EQ(c.At(10, 50), RGB(247, 120, 120)) << "record 1 is trace n = 2 of N = 4";
    EXPECT_EQ(c.dc.GetCurrentPen(), &mine) << "the DC's pen comes back";
    c.dc.SelectObject(before);
}

TEST(TraceHistory, ColourMapModeRunsFromRedForTheNewest) {
    CTraceHistory h;
    h.Init(1, sizeof(Rec));
    const Rec r = Record(3);
    h.Add(&r);
    Canvas c(100, 100, kPaper);
    h.Draw(&c.dc, kPoints, RGB(0, 255, 0), RGB(0, 0, 0), 1);
    EXPECT_EQ(c.At(30, 50), ColorMapEntry(0)) << "one slot: map entry 0";

    CTraceHistory two;
    two.Init(2, sizeof(Rec));
    for (int k = 1; k <= 2; ++k) {
        const Rec x = Record(k);
        two.Add(&x);
    }
    Canvas d(100, 100, kPaper);
    two.Draw(&d.dc, kPoints, RGB(0, 255, 0), RGB(0, 0, 0), 1);
    EXPECT_EQ(d.At(20, 50), ColorMapEntry(255)) << "newest";
    EXPECT_EQ(d.At(10, 50), ColorMapEntry(0)) << "oldest";
}

TEST(TraceHistory, SlotsWrapAndTheBufferOnlyGrows) {
    CTraceHistory h;
    h.Init(3, 8);
    EXPECT_EQ(h.WrapIndex(-3), 0);
    EXPECT_EQ(h.WrapIndex(-1), 2);
    EXPECT_EQ(h.WrapIndex(7), 1);
    EXPECT_EQ(h.WrapIndex(3), 0);

    h.Init(4, 5);
    EXPECT_EQ(h.m_capacity, 65536);
    EXPECT_EQ(h.SlotAddress(1) - h.SlotAddress(0), 16384);
    BYTE* buffer = h.m_buffer;
    h.Init(2, 100000);
    EXPECT_EQ(h.m_capacity, 200000);
    // The grown buffer holds both slots (a sanitized build checks the writes).
    std::fill(h.SlotAddress(0), h.SlotAddress(1) + 100000, BYTE{7});
    EXPECT_LE(h.SlotAddress(1) + 100000, h.m_buffer + h.m_capacity);
    buffer = h.m_buffer;
    h.Init(4, 5);
    EXPECT_EQ(h.m_buffer, buffer) << "a smaller need keeps the larger buffer";
    EXPECT_EQ(h.m_capacity, 200000);
    EXPECT_EQ(h.m_filled, 0);
    // Slot starts stay on whole points even when the buffer does not divide evenly.
    h.Init(3, 16);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((h.SlotAddress(i) - h.m_buffer) % 4, 0);
    EXPECT_LE(h.SlotAddress(2) + 16, h.m_buffer + h.m_capacity);
    h.Free();
    EXPECT_EQ(h.m_buffer, nullptr);
}

TEST(TraceHistory, RingsWithoutSlotsOrWithANegativeSizeStoreAndDrawNothing) {
    for (auto setup : {std::pair<int, int>{0, 16}, {-2, 16}, {3, -8}}) {
        CTraceHistory h;
        h.Init(setup.first, setup.second);
        const Rec r = Record(2);
        h.Add(&r);
        EXPECT_EQ(h.m_filled, 0);
        EXPECT_EQ(h.WrapIndex(5), setup.first > 0 ? 5 % setup.first : 0);
        Canvas c(100, 100, kPaper);
        h.Draw(&c.dc, kPoints, RGB(255, 0, 0), RGB(0, 0, 0), 0);
        EXPECT_EQ(c.Count(kPaper), 100 * 100);
    }
    // A point count beyond the record is held to the record.
    CTraceHistory h;
    h.Init(2, sizeof(Rec));
    const Rec r = Record(2);
    h.Add(&r);
    Canvas c(100, 100, kPaper);
    h.Draw(&c.dc, 1000, RGB(255, 0, 0), RGB(0, 0, 0), 0);
    EXPECT_EQ(c.At(20, 50), RGB(255, 0, 0));
}

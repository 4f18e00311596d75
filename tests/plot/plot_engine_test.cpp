// The plot engine object: construction and reset, values and pixels, curve numbering and data access.
#include "plot/plot_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "common/object_valid.h"
#include "platform/graphics/image_file.h"
#include "platform/system/message_box.h"
#include "settings/vectorscope_settings.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The 800 by 600 area less the margins leaves a plot rectangle from x 90 to 800 and y 10 to 540,
// so 710 by 530 pixels. The pixel numbers expected in the tests below come from these edges.
std::unique_ptr<CPlotEngine> Engine() {
    auto e = std::make_unique<CPlotEngine>();
    e->SetPlotRect(0, 0, 800, 600);
    return e;
}

// Writes the limits and log switches straight into the engine's fields, so UpdateLogScale has to
// come last: it must see the new limits and switches together. Both axes are linear unless a test
// asks otherwise.
void Ranges(CPlotEngine& e, double x0, double x1, double y0, double y1, int xLog = 0, int yLog = 0) {
    e.m_view.m_xMin = x0;
    e.m_view.m_xMax = x1;
    e.m_view.m_yMin = y0;
    e.m_view.m_yMax = y1;
    e.m_data.m_xLog = xLog;
    e.m_data.m_yLog = yLog;
    e.UpdateLogScale();
}

// Collects the texts of message boxes while it lives.
struct Boxes {
    std::vector<std::string> texts;
    // The responder that was installed before, kept so that the destructor can put it back.
    MessageBoxResponder old;
    Boxes() {
        // The lambda holds this object's address, so a Boxes must stay where it was built and not
        // be copied or moved. Answering IDOK at once lets the code under test go on without a
        // user.
        old = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            texts.push_back(static_cast<const char*>(r.text));
            return IDOK;
        });
    }
    // Without this the installed responder would still point at texts after the object is gone,
    // and the next message box would write into dead memory.
    ~Boxes() { SetMessageBoxResponder(old); }
};

// Asks GDI for the colour the brush really has, so a test does not depend on the colour fields the
// engine keeps beside it.
COLORREF BrushColor(CBrush& b) {
    LOGBRUSH lb{};
    b.GetObject(sizeof(lb), &lb);
    return lb.lbColor;
}

} // namespace

TEST(PlotEngine, FreshEngine) {
    auto e = Engine();
    EXPECT_EQ(e->m_valid, OBJECT_VALID_MARK);
    EXPECT_LT(e->m_refChannel, -1) << "nothing is drawn before PrepareCurves";
    EXPECT_EQ(e->m_leftMargin, 90);
    EXPECT_EQ(e->m_bottomMargin, 60);
    EXPECT_EQ(e->m_polarCursor, -1);
    EXPECT_EQ(e->m_columnCapacity, -1);
    EXPECT_EQ(e->m_holdBuffer[0], -1.0e9f) << "maximum hold starts low";
    // An index far into the buffer shows that the start value is filled in beyond the first
    // element.
    EXPECT_EQ(e->m_holdBuffer[16383], -1.0e9f);
    EXPECT_EQ(e->m_curveStyles[5].m_width, 2);
    EXPECT_NE(e->m_curveStyles[5].m_pen.GetSafeHandle(), nullptr);
    EXPECT_EQ(e->m_gridStyle.m_penStyle, PS_DOT);
    EXPECT_EQ(e->m_defaultStyle.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(e->m_channelOn[63], 1);
    // A fresh engine has a buffer at index 1 but none at index 2, so code that uses a higher
    // channel's buffer has to expect null until it is allocated.
    EXPECT_NE(e->m_columnBuffers[1], nullptr);
    EXPECT_EQ(e->m_columnBuffers[2], nullptr);
    EXPECT_NE(e->m_drawDib.m_handle, nullptr);
    EXPECT_EQ(e->m_readout.m_harmonicCount, 20);
    EXPECT_EQ(e->m_readout.m_twinToneF2, 19000.0);
    EXPECT_EQ(e->m_data.m_logFactor, 10.0);
    EXPECT_EQ(e->m_state.m_yMax, 90.0);
    LOGFONT lf{};
    e->m_fontTitleV.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, 16);
    // GDI counts escapement in tenths of a degree, so 900 is text turned by 90 degrees that runs
    // upwards.
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfPitchAndFamily, 1);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    // The faces resolve through fontconfig to real fonts: text has ink.
    Canvas c(200, 60);
    CFont* old = c.dc.SelectObject(&e->m_fontReadout);
    c.dc.TextOut(2, 2, "Arial 15");
    c.dc.SelectObject(&e->m_fontVertical);
    // With the baseline start at x 150 and y 55, text turned by 90 degrees climbs from near the
    // bottom of the 60 pixel high canvas. Unrotated text would run to the right, past x 160.
    c.dc.TextOut(150, 55, "Cour");
    SaveDCToFile(c.dc, (TestTmpDir() + "/plot_engine_fonts.png").c_str(), IMAGE_FORMAT_PNG);
    // The device context gets its first font back, since a font should not stay selected in a
    // context when its owner deletes it.
    c.dc.SelectObject(old);
    const RECT horizontal = c.Ink(RGB(255, 255, 255));
    EXPECT_LT(horizontal.left, 10);
    // Counts the pixels that are not pure white, so antialiased edges count too. Right and bottom
    // are exclusive, as usual for a RECT.
    auto inked = [&](RECT r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += c.At(x, y) != RGB(255, 255, 255);
        return n;
    };
    EXPECT_GT(inked(RECT{0, 0, 100, 20}), 20);
    EXPECT_GT(inked(RECT{140, 20, 160, 60}), 10) << "the rotated face draws upwards";
    // The strip right of the rotated text must stay empty, which fails if the escapement is
    // ignored and the word is drawn horizontally.
    EXPECT_EQ(inked(RECT{160, 0, 200, 60}), 0);
}

// Every field checked is first given a value that differs from the one expected after Reset, or a
// mark of its own where Reset must leave it alone. A field that Reset wrongly skips or wrongly
// clears therefore shows up.
TEST(PlotEngine, ResetKeepsDataPointersSwitchesAndStyles) {
    auto e = Engine();
    float data[4] = {1, 2, 3, 4};
    // The array lives on the stack, so the engine may hold its address but must not free it.
    e->m_channelData[3] = data;
    e->m_channelOn[1] = 0;
    e->m_curveStyles[2].m_colorIndex = 10;
    e->m_colors.SetColor(0, RGB(1, 2, 3));
    e->m_channelCount = 4;
    e->m_data.m_pointCount = 4;
    e->m_curveMode = 2;
    e->m_holdMode = 1;
    e->m_view.m_xMax = 500;
    e->m_level[7] = 3;
    e->m_readout.m_cursorOn = 1;
    e->m_readout.m_productOrderOn[2] = 1;
    // Both marks are set to the opposite of what Reset leaves behind: the object becomes valid
    // again and the frame is flagged for redrawing.
    e->m_valid = 0;
    e->m_frameInvalid = 0;
    e->m_workBuffer2[100] = 5;
    e->m_columnBuffers[0][10] = 9;
    e->Reset();
    EXPECT_EQ(e->m_channelCount, 0);
    EXPECT_EQ(e->GetPointCount(), 0);
    EXPECT_EQ(e->m_curveMode, 0);
    EXPECT_EQ(e->m_holdMode, 0);
    EXPECT_EQ(e->m_view.m_xMax, 1.0);
    EXPECT_EQ(e->m_level[7], 0.0);
    EXPECT_EQ(e->m_readout.m_cursorOn, 0);
    EXPECT_EQ(e->m_readout.m_productOrderOn[2], 0);
    EXPECT_EQ(e->m_valid, OBJECT_VALID_MARK);
    EXPECT_EQ(e->m_frameInvalid, 1);
    EXPECT_EQ(e->m_workBuffer2[100], 0.0f);
    EXPECT_EQ(e->m_columnBuffers[0][10], 0.0f);
    // From here on come the things that must survive: the caller's data pointer, the channel
    // switches, the line styles and the colour table.
    EXPECT_EQ(e->m_channelData[3], data);
    EXPECT_EQ(e->m_channelOn[1], 0);
    EXPECT_EQ(e->m_curveStyles[2].m_colorIndex, 10);
    EXPECT_EQ(e->m_colors.GetColor(0), RGB(1, 2, 3));
}

TEST(PlotEngine, UpdateCurvePensGivesTheBrushesTheNewColours) {
    auto e = Engine();
    // Before the first UpdateCurvePens the brushes are still black, whatever the line styles say.
    EXPECT_EQ(BrushColor(e->m_curveBrushes[4]), RGB(0, 0, 0));
    // Only the indices change here; pens, brushes and m_color follow when UpdateCurvePens looks
    // them up in the colour table. The expected colours show 10 as cyan, 4 as yellow and 1 as
    // blue.
    e->m_curveStyles[4].m_colorIndex = 10;
    e->m_curveStyles[63].m_colorIndex = 4;
    e->m_defaultStyle.m_colorIndex = 1;
    // The handle is noted before the update because the pen object holds a new one afterwards.
    HGDIOBJ oldPen = e->m_curveStyles[4].m_pen.GetSafeHandle();
    e->UpdateCurvePens();
    EXPECT_EQ(BrushColor(e->m_curveBrushes[4]), RGB(0, 255, 255));
    EXPECT_EQ(BrushColor(e->m_curveBrushes[63]), RGB(255, 255, 0));
    EXPECT_EQ(e->m_curveStyles[4].m_color, RGB(0, 255, 255));
    EXPECT_EQ(e->m_defaultStyle.m_color, RGB(0, 0, 255));
    // The old pen is deleted: its handle names nothing, or (the address taken again) one of the new
    // pens and brushes.
    bool reused = false;
    for (int i = 0; i < PLOT_MAX_CHANNELS; ++i)
        reused = reused || oldPen == e->m_curveStyles[i].m_pen.GetSafeHandle() ||
                 oldPen == e->m_curveBrushes[i].GetSafeHandle();
    reused = reused || oldPen == e->m_defaultStyle.m_pen.GetSafeHandle();
    // GetObjectType returns 0 for a handle that names no GDI object, which is how the deletion is
    // seen when the handle value was not taken again.
    EXPECT_TRUE(reused || GetObjectType(oldPen) == 0u) << "the old pen is deleted";
    Canvas c(10, 10);
    RECT r{0, 0, 10, 10};
    // Filling a real canvas shows that the brush also paints in the new colour, beyond reporting
    // it.
    c.dc.FillRect(&r, &e->m_curveBrushes[4]);
    EXPECT_EQ(c.At(5, 5), RGB(0, 255, 255));
}

TEST(PlotEngine, PlotRectangleAndNiceTicks) {
    auto e = Engine();
    RECT r;
    // Left is 0 + 90 and bottom is 600 - 60, from the two margins. The top keeps 10 pixels free,
    // while the right edge has no margin as long as there is no second y axis.
    e->ComputePlotRect(&r, 0, 0, 800, 600);
    EXPECT_EQ(r.left, 90);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(r.bottom, 540);
    // The second y axis takes 100 pixels on the right: 805 - 100 = 705. The left edge moves only
    // with the area, 5 + 90 = 95.
    e->m_secondYAxis = 1;
    e->ComputePlotRect(&r, 5, 5, 805, 605);
    EXPECT_EQ(r.left, 95);
    EXPECT_EQ(r.right, 705);
    double step, first, last;
    // The range divided by the third argument gives the least step, which is then raised to a
    // round one: 100 / 13 is about 7.7 and becomes 10. In the later call 1 / 4 = 0.25 is round
    // already and stays.
    e->ComputeNiceTicks(0, 100, 13, &step, &first, &last);
    EXPECT_DOUBLE_EQ(step, 10);
    EXPECT_DOUBLE_EQ(first, 0);
    EXPECT_DOUBLE_EQ(last, 100);
    e->ComputeNiceTicks(-90, 10, 13, &step, &first, &last);
    EXPECT_DOUBLE_EQ(step, 10);
    EXPECT_DOUBLE_EQ(first, -90);
    e->ComputeNiceTicks(0, 1, 4, &step, &first, &last);
    EXPECT_DOUBLE_EQ(step, 0.25);
    e->ComputeNiceTicks(5, 5, 13, &step, &first, &last);
    EXPECT_EQ(step, 0.0) << "no range, no step";
}

TEST(PlotEngine, ValueToPixelOnLinearAndLogarithmicAxes) {
    auto e = Engine();
    for (int log = 0; log <= 1; ++log) {
        // The ends of the range must fall on the same edge pixels whether the axes are linear or
        // logarithmic, so both passes share their expectations.
        Ranges(*e, 20, 20000, 1, 100, log, log);
        POINT p;
        // Pixel y grows downwards, so the y minimum lies at the bottom edge 540 and the maximum at
        // the top edge 10.
        e->ValueToPixel(&p, 20, 1);
        EXPECT_EQ(p.x, 90) << log;
        EXPECT_EQ(p.y, 540) << log;
        e->ValueToPixel(&p, 20000, 100);
        EXPECT_EQ(p.x, 800) << log;
        EXPECT_EQ(p.y, 10) << log;
        // Values outside the window are clamped to the nearest edge, here below both minima and in
        // the next call above both maxima.
        e->ValueToPixel(&p, 5, 0.5);
        EXPECT_EQ(p.x, 90);
        EXPECT_EQ(p.y, 540);
        e->ValueToPixel(&p, 1e6, 1e4);
        EXPECT_EQ(p.x, 800);
        EXPECT_EQ(p.y, 10);
        e->ValueToPixel(&p, kNaN, kNaN);
        EXPECT_EQ(p.x, 90) << "NaN counts as below the minimum";
        EXPECT_EQ(p.y, 540);
    }
    Ranges(*e, 20, 20000, 1, 100, 1, 0);
    POINT p;
    // On the log axis 632.456 is the square root of 20 * 20000, halfway through the three decades:
    // 710 / 2 = 355 pixels from the left edge. On the linear axis 50.5 is the middle of 1 to 100,
    // so 530 / 2 = 265 pixels up.
    e->ValueToPixel(&p, 632.456, 50.5);
    EXPECT_NEAR(p.x, 90 + 355, 1) << "half the decades";
    EXPECT_EQ(p.y, 540 - 265);
    float x, y;
    // The way back from the pixel just computed. A pixel covers a span of values, about 6 in x and
    // 0.19 in y at this place, hence the tolerances.
    e->PixelToValue(POINT{445, 275}, &x, &y);
    EXPECT_NEAR(x, 632.456, 2);
    EXPECT_NEAR(y, 50.5, 0.2);
    // The ranges equal the plot size in pixels, so one unit is one pixel: x pixel 100 lies 10
    // right of the edge at 90, and y pixel 540 is the bottom, value 0.
    Ranges(*e, 0, 710, 0, 530);
    e->PixelToValue(POINT{100, 540}, &x, &y);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 0);
}

// Ranges from settings files and dialogs: whatever they hold, pixels stay in the plot rectangle and no
// conversion is undefined (the sanitizer build checks the latter).
TEST(PlotEngine, DegenerateRangesStillGivePixelsOfThePlot) {
    auto e = Engine();
    struct Case {
        double x0, x1, y0, y1;
        int log;
    };
    // The list covers empty ranges, log axes that start at zero or below, NaN and infinite limits,
    // a reversed range and one of 600 decades.
    const Case cases[] = {{5, 5, 3, 3, 0},
                          {5, 5, 3, 3, 1},
                          {0, 100, 0, 10, 1},
                          {-10, 100, -5, 10, 1},
                          {kNaN, 1, kNaN, 1, 0},
                          {0, kInf, 0, kInf, 0},
                          {-kInf, kInf, -kInf, kInf, 0},
                          {0, kInf, 0, kInf, 1},
                          {10, 1, 10, 1, 0},
                          {1e-300, 1e300, 1e-300, 1e300, 1}};
    const double values[] = {kNaN, kInf, -kInf, 0, -1, 5, 1e308, -1e308, 3};
    for (const Case& c : cases) {
        Ranges(*e, c.x0, c.x1, c.y0, c.y1, c.log, c.log);
        for (double v : values) {
            POINT p;
            e->ValueToPixel(&p, v, v);
            EXPECT_GE(p.x, 90);
            EXPECT_LE(p.x, 800);
            EXPECT_GE(p.y, 10);
            EXPECT_LE(p.y, 540);
        }
        int first, last;
        e->m_data.m_pointCount = 10;
        // The point range is derived from the same odd limits and must stay within indices 0 to 9,
        // or a caller would read outside its data.
        e->GetVisibleRange(&first, &last, false);
        EXPECT_GE(first, 0);
        EXPECT_LE(last, 9);
    }
}

TEST(PlotEngine, ScalingOfSamples) {
    auto e = Engine();
    e->m_data.m_yFactor = 2;
    e->m_data.m_yOffset = 1;
    // Linear scaling is factor times value plus offset, 2 * 3 + 1 = 7, and UnscaleValue undoes it:
    // (7 - 1) / 2 = 3.
    EXPECT_DOUBLE_EQ(e->ScaleValue(3), 7);
    EXPECT_DOUBLE_EQ(e->UnscaleValue(7), 3);
    // In this mode the result is 10 * log10(value). The factor 2 and offset 1 are still set but
    // not applied, or 100 would not give 20.
    e->m_data.m_valueLogMode = 1;
    EXPECT_NEAR(e->ScaleValue(100), 20, 1e-5) << "power levels in dB";
    EXPECT_NEAR(e->ScaleValue(0.1f), -10, 1e-5);
    e->m_data.m_logOffset = 94;
    // With the log offset, 100 becomes 20 + 94 = 114, so the inverse is 10 to the power (114 - 94)
    // / 10 = 100.
    EXPECT_NEAR(e->UnscaleValue(114), 100, 1e-4);
}

TEST(PlotEngine, CurvesAreNumberedOverTheEnabledChannels) {
    auto e = Engine();
    e->m_channelCount = 3;
    e->m_channelOn[1] = 0;
    // Mode 2 adds one special curve after the enabled channels. Channels 0 and 2 are on, so they
    // are curves 0 and 1 and the special curve is number 2.
    e->m_curveMode = 2;
    EXPECT_EQ(e->GetCurveCount(), 3);
    EXPECT_EQ(e->GetChannelOfCurve(0), 0);
    EXPECT_EQ(e->GetChannelOfCurve(1), 2);
    EXPECT_EQ(e->GetChannelOfCurve(2), -1) << "the special curve";
    // 10000 stands in for a channel number when the special curve is meant.
    EXPECT_EQ(e->GetCurveOfChannel(10000), 2);
    EXPECT_EQ(e->GetCurveOfChannel(2), 1);
    EXPECT_EQ(e->GetCurveOfChannel(0), 0);
    EXPECT_EQ(e->GetCurveOfChannel(-1), -1);
    // For the special curve the result is the hold mode, still 0 here; for a channel's curve it is
    // -1.
    EXPECT_EQ(e->GetSpecialCurveMode(2), 0);
    EXPECT_EQ(e->GetSpecialCurveMode(1), -1);
    // The name counts channels from 1: curve 1 is channel 2, hence Ch#3.
    EXPECT_STREQ(e->GetCurveName(1), "Ch#3");
    e->m_holdMode = 2;
    EXPECT_STREQ(e->GetCurveName(2), "AVG");
    e->m_curveMode = 0;
    EXPECT_EQ(e->GetCurveCount(), 2);
    EXPECT_EQ(e->GetCurveOfChannel(10000), -1);
    // Mode 1 shows the special curve alone, so it moves to number 0 although two channels are
    // still on.
    e->m_curveMode = 1;
    EXPECT_EQ(e->GetCurveCount(), 1);
    EXPECT_EQ(e->GetChannelOfCurve(0), -1);
    EXPECT_EQ(e->GetCurveOfChannel(10000), 0);
    // A channel count beyond the 64 slots counts only the slots.
    e->m_curveMode = 0;
    e->m_channelCount = 1000;
    // Channel 1 was switched off above; left off, the count would be 63.
    e->m_channelOn[1] = 1;
    EXPECT_EQ(e->GetCurveCount(), 64);
    EXPECT_EQ(e->GetChannelOfCurve(64), -1);
}

// The sources are set up one after another without clearing the earlier ones, so each step also
// shows which source wins: an active vectorscope before the matrix, and the matrix before the
// per-channel pointers.
TEST(PlotEngine, ChannelAndCurveDataSources) {
    auto e = Engine();
    float own[8] = {}, matrix[64] = {}, scope[64] = {}, bands[30] = {};
    e->m_channelCount = 2;
    e->m_data.m_pointCount = 8;
    e->m_channelData[1] = own;
    EXPECT_EQ(e->GetChannelData(1), own);
    EXPECT_EQ(e->GetChannelData(-1), nullptr);
    e->m_yData = matrix;
    EXPECT_EQ(e->GetChannelData(1), matrix + 8) << "row stride below 1: the point count";
    e->m_rowStride = 20;
    // With an explicit stride, row n starts at n * 20.
    EXPECT_EQ(e->GetChannelData(2), matrix + 40);
    CVectorscope_settings vs;
    e->m_vectorscopeSettings = &vs;
    e->m_vectorscopeData = scope;
    EXPECT_EQ(e->GetChannelData(1), matrix + 20) << "not while the vectorscope is off";
    vs.active = 1;
    // The vectorscope rows follow the point count, 1 * 8, and not the matrix stride of 20.
    EXPECT_EQ(e->GetChannelData(1), scope + 8);
    e->m_vectorscopeSettings = nullptr;

    EXPECT_EQ(e->GetCurveData(1), matrix + 20);
    e->m_bandDisplayMode = 1;
    EXPECT_EQ(e->GetCurveData(1), e->m_results[1].m_bandValues);
    // Outside band values take the place of the engine's own results, one row of m_extBandCount
    // values per channel: curve 1 starts at 15.
    e->m_extBandValues = bands;
    e->m_extBandCount = 15;
    EXPECT_EQ(e->GetCurveData(1), bands + 15);
    e->m_bandDisplayMode = 0;
    // The special curve: hold buffer, or the reference channel's row of the average matrix.
    e->m_curveMode = 2;
    // Needed before the average matrix is read, because PrepareCurves sets the reference channel
    // that picks the row; a fresh engine has it below -1.
    e->PrepareCurves();
    EXPECT_EQ(e->GetCurveData(2), e->m_holdBuffer);
    e->m_holdMode = 1;
    EXPECT_EQ(e->GetCurveData(2), e->m_holdBuffer);
    e->m_holdMode = 2;
    EXPECT_EQ(e->GetCurveData(2), nullptr) << "no matrix";
    float avg[16] = {};
    e->m_averageMatrix = avg;
    EXPECT_EQ(e->GetCurveData(2), avg) << "reference channel 0";
    e->m_holdMode = 3;
    EXPECT_EQ(e->GetCurveData(2), nullptr);
}

TEST(PlotEngine, XValuesOfPoints) {
    auto e = Engine();
    EXPECT_EQ(e->GetXValue(5), 0.0) << "neither x array nor spacing";
    e->m_xSpacing = 2.5;
    e->m_view.m_xFactor = 2;
    e->m_data.m_xOffset = 1;
    // The spacing gives 4 * 2.5 = 10, then factor and offset make it 10 * 2 + 1 = 21.
    // GetXArrayValue returns the 10 without that scaling.
    EXPECT_DOUBLE_EQ(e->GetXValue(4), 21);
    EXPECT_DOUBLE_EQ(e->GetXArrayValue(4), 10);
    float xs[3] = {100, 200, 300};
    e->m_xArray = xs;
    // The x array wins over the spacing, which is still set: 300 * 2 + 1 = 601.
    EXPECT_DOUBLE_EQ(e->GetXValue(2), 601);
    EXPECT_DOUBLE_EQ(e->GetXArrayValue(2), 300);
    EXPECT_EQ(e->GetXArray(), xs);
    e->m_xArray = nullptr;
    e->m_bandDisplayMode = 1;
    // m_bandCentres serves the band display mode, while the bar mode below reads the separate
    // m_bandCentre.
    e->m_bandCentres[3] = 50;
    EXPECT_DOUBLE_EQ(e->GetXValue(3), 101);
    EXPECT_EQ(e->GetXArray(), e->m_bandCentres);
    e->m_bandDisplayMode = 0;
    e->m_bandBarMode = 1;
    e->m_bandsPerOctave = 3;
    e->m_bandTableCount = 4;
    e->m_bandCentre[3] = 1000;
    e->m_bandValue[3] = 0.5f;
    EXPECT_DOUBLE_EQ(e->GetXValue(3), 2001);
    // Past the band table the result is a plain 0, without even the offset of 1.
    EXPECT_DOUBLE_EQ(e->GetXValue(4), 0) << "beyond the band count";
    EXPECT_FLOAT_EQ(e->GetYValue(0, 3), 0.5f);
    EXPECT_FLOAT_EQ(e->GetYValue(0, 4), 0);
    EXPECT_DOUBLE_EQ(e->GetScaledCurveValue(0, 3), 0.5);
}

TEST(PlotEngine, CurveStylesAreCopiedWithoutTheirPens) {
    auto e = Engine();
    e->m_channelCount = 2;
    CLineStyle s;
    s.m_colorIndex = 9;
    s.m_width = 4;
    // Each style owns its pen, so a copied handle would have two owners and be deleted twice.
    // Setting a style must leave the curve's pen in place, and reading one must hand out none.
    HGDIOBJ pen = e->m_curveStyles[1].m_pen.GetSafeHandle();
    e->SetCurveStyle(1, s);
    EXPECT_EQ(e->m_curveStyles[1].m_width, 4);
    EXPECT_EQ(e->m_curveStyles[1].m_pen.GetSafeHandle(), pen);
    CLineStyle out;
    e->GetCurveStyle(1, out);
    EXPECT_EQ(out.m_colorIndex, 9);
    EXPECT_EQ(out.m_pen.GetSafeHandle(), nullptr);
    e->m_curveMode = 2;
    e->GetCurveStyle(2, out);
    EXPECT_EQ(out.m_colorIndex, 3) << "the special curve has the default style";
}

TEST(PlotEngine, VisibleRanges) {
    auto e = Engine();
    e->m_data.m_pointCount = 100;
    e->m_xSpacing = 10;
    // Point i lies at x = 10 * i, so points 10 to 50 (x 100 to 500) are inside the window from 95
    // to 505.
    Ranges(*e, 95, 505, 0, 1);
    int first, last;
    e->GetVisibleRange(&first, &last, false);
    EXPECT_EQ(first, 10);
    // With false as the last argument the range reaches one point past the right edge, to x 510;
    // with true it ends at the last point inside.
    EXPECT_EQ(last, 51);
    e->GetVisibleRange(&first, &last, true);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 50);
    Ranges(*e, -100, 5000, 0, 1);
    e->GetVisibleRange(&first, &last, false);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 99);
    e->GetVisibleRangeOrNone(&first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 99);
    Ranges(*e, 2000, 5000, 0, 1);
    e->GetVisibleRangeOrNone(&first, &last);
    EXPECT_EQ(first, -1) << "the data lies left of the window";
    e->m_data.m_pointCount = 0;
    // Without points this call gives 0 and 0, which looks like a single point.
    // GetVisibleRangeOrNone tells the cases apart with -1.
    e->GetVisibleRange(&first, &last, true);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    e->GetVisibleRangeOrNone(&first, &last);
    EXPECT_EQ(last, -1);
    e->m_data.m_pointCount = 10;
    e->m_xSpacing = 0;
    e->GetVisibleRange(&first, &last, false);
    EXPECT_EQ(first, 9) << "a spacing of 0 gives the limits, not an undefined conversion";
}

TEST(PlotEngine, AutoRangeOfTheCurves) {
    auto e = Engine();
    std::vector<float> a(50), b(50);
    for (int i = 0; i < 50; ++i) {
        a[static_cast<size_t>(i)] = static_cast<float>(i);
        b[static_cast<size_t>(i)] = static_cast<float>(-i);
    }
    e->m_channelCount = 2;
    e->m_channelData[0] = a.data();
    e->m_channelData[1] = b.data();
    e->m_data.m_pointCount = 50;
    e->m_xSpacing = 1;
    // Within this window the first curve runs from 10 to 20 and the second from -20 to -10, a
    // joint span of 40, so the margin is 4.
    Ranges(*e, 10, 20, 0, 1);
    double mn = 7, mx = 7;
    e->GetAutoRangeY(&mn, &mx);
    EXPECT_DOUBLE_EQ(mn, -20 - 4) << "10 % of the span below";
    EXPECT_DOUBLE_EQ(mx, 20 + 4);
    e->m_data.m_yLog = 1;
    e->m_channelCount = 1;
    e->GetAutoRangeY(&mn, &mx);
    // On a log axis the margin is a factor of 1.2 at both ends, which keeps a positive minimum
    // positive.
    EXPECT_DOUBLE_EQ(mn, 10 / 1.2);
    EXPECT_DOUBLE_EQ(mx, 20 * 1.2);
    e->m_data.m_yLog = 0;
    // No point inside the window: the curve interpolated at both edges.
    Ranges(*e, 10.25, 10.75, 0, 1);
    e->GetAutoRangeY(&mn, &mx);
    EXPECT_DOUBLE_EQ(mn, 10.25 - 0.05);
    EXPECT_DOUBLE_EQ(mx, 10.75 + 0.05);
    // A curve without data leaves the caller's values.
    e->m_channelData[0] = nullptr;
    mn = mx = 7;
    e->GetAutoRangeY(&mn, &mx);
    EXPECT_EQ(mn, 7);
    EXPECT_EQ(mx, 7);
}

TEST(PlotEngine, ColumnValuesUnderAnX) {
    auto e = Engine();
    // One x unit is one pixel here, so x 50 is pixel 140, midway between the columns at 90 and
    // 190, and the value is (10 + 30) / 2 = 20.
    Ranges(*e, 0, 710, -10, 100);
    POINT cols[3] = {{90, 0}, {190, 0}, {290, 0}};
    float values[3] = {10, 30, -50};
    EXPECT_EQ(e->GetColumnValueAt(50, values), 0.0) << "no columns yet";
    e->m_columns = new POINT[3];
    std::copy(cols, cols + 3, e->m_columns);
    e->m_columnCount = 3;
    EXPECT_DOUBLE_EQ(e->GetColumnValueAt(0, values), 10);
    EXPECT_DOUBLE_EQ(e->GetColumnValueAt(50, values), 20) << "halfway between two columns";
    EXPECT_DOUBLE_EQ(e->GetColumnValueAt(200, values), -10) << "raised to y minimum";
    EXPECT_DOUBLE_EQ(e->GetColumnValueAt(500, values), -10) << "right of the last column: the last value";
    values[2] = 40;
    EXPECT_DOUBLE_EQ(e->GetColumnValueAt(500, values), 40);
    EXPECT_DOUBLE_EQ(e->GetColumnValueAt(800, values), 0) << "outside the window";
    EXPECT_DOUBLE_EQ(e->GetColumnValueAt(50, nullptr), 0);
    e->m_channelCount = 1;
    // These two getters read the engine's own column buffer instead of an array passed in. Mind
    // the argument order: GetScaledY takes x first, GetCurveValueAtX the curve.
    std::copy(values, values + 3, e->m_columnBuffers[0]);
    EXPECT_DOUBLE_EQ(e->GetScaledY(50, 0), 20);
    EXPECT_DOUBLE_EQ(e->GetCurveValueAtX(0, 50), 20);
    EXPECT_DOUBLE_EQ(e->GetCurveValueAtX(1, 50), 0) << "no such curve";
    double xs[2] = {50, 100};
    e->m_readout.m_cursorListX = xs;
    e->m_readout.m_cursorListCount = 2;
    EXPECT_DOUBLE_EQ(e->GetScaledArrayValue(0, 0), 0) << "cursor list off";
    e->m_readout.m_cursorListOn = 1;
    // The first argument picks a position from the cursor list, here x 50; the second is the
    // curve. Index 2 is past the list's two entries and gives 0.
    EXPECT_DOUBLE_EQ(e->GetScaledArrayValue(0, 0), 20);
    EXPECT_DOUBLE_EQ(e->GetScaledArrayValue(1, 0), 30);
    EXPECT_DOUBLE_EQ(e->GetScaledArrayValue(2, 0), 0);
}

TEST(PlotEngine, PrepareCurvesNumbersTheCurvesAndWarns) {
    auto e = Engine();
    // Declared after the engine, so it catches every box of this test and is taken down before the
    // engine is destroyed.
    Boxes boxes;
    e->m_channelCount = 4;
    e->m_channelOn[0] = 0;
    e->PrepareCurves();
    // m_firstCurve and m_secondCurve hold channel numbers, not curve numbers: with channel 0 off,
    // the first two enabled channels are 1 and 2.
    EXPECT_EQ(e->m_firstCurve, 1);
    EXPECT_EQ(e->m_refChannel, 1);
    EXPECT_EQ(e->m_secondCurve, 2);
    EXPECT_EQ(e->m_enabledCount, 3);
    e->m_channelOn[2] = e->m_channelOn[3] = 0;
    e->m_curveMode = 2;
    e->PrepareCurves();
    EXPECT_EQ(e->m_secondCurve, 10000) << "one channel in curve mode 2";
    e->m_curveMode = 1;
    e->PrepareCurves();
    EXPECT_EQ(e->m_firstCurve, 10000);
    EXPECT_EQ(e->m_frameRedrawCount, 2);
    e->m_holdMode = 1;
    e->InitHoldBuffer();
    // Hold mode 1 starts high, so that any ordinary sample lies below the start value and replaces
    // it; the opposite of the -1.0e9 of a fresh engine.
    EXPECT_EQ(e->m_holdBuffer[0], 1.0e9f);
    EXPECT_TRUE(boxes.texts.empty());
    e->m_data.m_pointCount = 20000001;
    e->PrepareCurves();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Error code #782");
    // The warning does not stop the work: the capacity still grows to the full point count.
    EXPECT_EQ(e->m_columnCountsCapacity, 20000001);
    // The capacity does not shrink with the point count, so the next PrepareCurves still complains
    // about it. The cleared valid mark is reported before that.
    e->m_data.m_pointCount = 0;
    e->m_valid = 0;
    e->PrepareCurves();
    EXPECT_EQ(boxes.texts[1], "Error code 796");
    EXPECT_EQ(boxes.texts[2], "Error code #781") << "the grown capacity";
}

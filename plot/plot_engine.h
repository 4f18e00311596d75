#pragma once
// CPlotEngine: the chart renderer. Owners copy ranges, log flags, curve styles, modes and data
// pointers into its members, call PrepareCurves after changes and let it draw. Curves are numbered
// over the enabled channels (up to 64); curve 10000 is the special curve (hold curve or matrix row).
#include <atomic>
#include <cstdint>

#include "dsp/spectrogram/spectrogram.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/graphics/dc.h"
#include "platform/system/sync.h"
#include "plot/plot_curve_result.h"
#include "plot/plot_impulse_record.h"
#include "plot/plot_legend.h"
#include "plot/plot_readout_settings.h"
#include "plot/plot_row_buffer.h"
#include "plot/plot_scale_layout.h"
#include "plot/plot_vectorscope.h"
#include "plot/polar_plot.h"
#include "plot/styles/draw_dib.h"
#include "plot/styles/line_style.h"
#include "plot/styles/plot_axis.h"
#include "plot/styles/plot_colors.h"
#include "plot/styles/plot_state.h"
#include "plot/styles/plot_xy_mapping.h"
#include "plot/styles/raster_image.h"
#include "plot/styles/trace_history.h"

class CMeasureRect;
class CVectorscope_settings;

constexpr int PLOT_MAX_CHANNELS = 64;
constexpr int PLOT_SPECIAL_CURVE = 10000;
// The reference channel before the first PrepareCurves: below -1, so that nothing is drawn.
constexpr int PLOT_NO_REFERENCE = -1000000;
constexpr int PLOT_BAND_TABLE = 1024;
constexpr int PLOT_THIRD_OCTAVE_CENTRES = 55;
constexpr int PLOT_MAX_BANDS_PER_OCTAVE = 6000;
constexpr int PLOT_LOUDNESS_BANDS = 28; // third octaves 25 Hz .. 12.5 kHz

class CPlotEngine {
public:
    CPlotEngine();
    virtual ~CPlotEngine();
    CPlotEngine(const CPlotEngine&) = delete;
    CPlotEngine& operator=(const CPlotEngine&) = delete;

    // Hooks for owners that draw their own layers; called only while m_owner is set.
    virtual void OnFrameDrawn(CDC* dc, int left, int top, int right, int bottom);
    virtual void OnPlotDrawn(CDC* dc, int left, int top, int right, int bottom);

    // An empty chart again: modes, ranges, read-outs and per-channel values; channel data pointers,
    // channel switches, curve styles and colours stay.
    void Reset();
    // Curve pens and brushes made again from the curve styles, and the default style's pen.
    void UpdateCurvePens();
    double GetXMin() const { return m_view.m_xMin; }
    int GetPointCount() const { return m_data.m_pointCount; }

    // Values and pixels
    void SetPlotRect(int left, int top, int right, int bottom);
    void ComputePlotRect(RECT* r, int left, int top, int right, int bottom) const;
    void UpdateLogScale();
    void ValueToPixel(POINT* p, double x, double y) const;
    void PixelToValue(POINT p, float* x, float* y) const;
    double ScaleValue(float v) const;
    double UnscaleValue(float d) const;
    void ComputeNiceTicks(double min, double max, int intervals, double* step, double* first,
                          double* last) const;

    // Curves and their data
    int GetCurveCount() const;
    int GetChannelOfCurve(int n) const;
    int GetCurveOfChannel(int channel) const;
    float* GetChannelData(int channel) const;
    float* GetCurveData(int n) const;
    int GetSpecialCurveMode(int n) const;
    CString GetCurveName(int n) const;
    void GetCurveStyle(int n, CLineStyle& style) const;
    void SetCurveStyle(int n, const CLineStyle& style);
    float* GetXArray() const;
    double GetXArrayValue(int i) const;
    double GetXValue(int i) const;
    float GetYValue(int curve, int i) const;
    double GetScaledCurveValue(int curve, int i) const;
    double GetScaledY(float x, int channel) const;
    double GetColumnValueAt(float x, const float* columnValues) const;
    double GetCurveValueAtX(int curve, float x) const;
    double GetScaledArrayValue(int index, int channel) const;
    void GetVisibleRange(int* first, int* last, bool searchX) const;
    void GetVisibleRangeOrNone(int* first, int* last) const;
    void GetAutoRangeY(double* min, double* max);

    // The chart without its data: margins, background, logo, grid, scales, titles and the frame.
    void DrawFrame(CDC* dc, int left, int top, int right, int bottom);
    // The compact tick-label format ("1k", "50", "5.0", "0.25").
    static CString FormatTickValue(double value, double step);

    // Scales
    void DrawYAxes(CDC* dc, const RECT& chart);
    // The range and title of the right-hand time scale: the plot height in refresh intervals, or the
    // shown spectrogram's time range; milliseconds when the larger end is below 2 s.
    void RightTimeScale(double* low, double* high, CString* title) const;
    // One vertical scale of low..high over the plot height; side 0 left, 1 right.
    void DrawYScale(CDC* dc, const RECT& chart, double low, double high, const CString& title, int side,
                    int logScale, int grid, int secondScale);
    void DrawXAxis(CDC* dc, const RECT& chart, int baseLine);
    void DrawTimeXAxis(CDC* dc, const RECT& chart, int baseLine, int grid);
    void DrawBandXAxis(CDC* dc, const RECT& chart, int baseLine);
    void DrawXTitle(CDC* dc, int baseLine);
    // The label rectangle moved left so that the text centred in it ends at or before rightLimit.
    CRect CenterLabelRect(CDC* dc, const CString& text, const RECT& label, int rightLimit) const;
    // Lines and labels of a vertical scale (pixels from the plot bottom to the plot top) and of a
    // logarithmic horizontal axis; the DC measures the label font.
    void LayoutYScale(CDC* dc, double low, double high, int logScale, CPlotScaleLayout* layout);
    void LayoutLogXAxis(CDC* dc, double low, double high, CPlotScaleLayout* layout);

    // Drawing
    // The chart's data (curves, markers, bars, read-outs) on a DC that holds the frame already.
    int Draw(CDC* dc, int left, int top, int right, int bottom);
    // Flicker-free drawing through the cached frame; returns at once while another buffered draw of
    // this engine runs (also from another thread) or while drawing is suspended. A window's DC (onWindow)
    // is drawn on directly: what is drawn on it reaches the screen only once the DC is released, so it
    // needs no picture of its own and one whole copy less; any other DC gets the finished picture.
    void DrawBuffered(CDC* dc, int left, int top, int right, int bottom, bool onWindow = false);
    // Groups the samples first..last into pixel columns at least 2 pixels apart; columns 0 and
    // columnCount - 1 are the edges. Both arrays hold width + 2 entries.
    void BuildPixelColumns(int* columnCounts, POINT* columns, int* columnCount, int width, double xSpacing,
                           int first, int last, const float* xArray);
    // One value per column (mode 0 peak, 1 average, 2 extreme, 4 minimum, 5 maximum, 6 sum) into
    // columnValues, and its y pixel into the columns.
    void ReduceColumns(const int* columnCounts, POINT* columns, const float* data, float* columnValues,
                       int columnCount, int first, int last, int mode);
    // Ten markers evenly spread over the plot, on the curve through the columns.
    void DrawCurveMarkers(CDC* dc, int markerKind, const POINT* columns);
    // The level bars left of the plot.
    void DrawBars(CDC* dc);
    // A stem up from (x, y) and the text centred on x with its top 30 pixels above the point.
    void DrawReadoutLabel(CDC* dc, int x, int y, int stem, const CString& text);
    // The musical note nearest below x with the position towards the next one, or empty for x <= 0.
    static CString NoteReadoutText(double x);
    // The trigger level in display units and its unit ("dB" in value log mode 1).
    double TriggerDisplayLevel(CString* unit) const;

    // Spectrogram display: the strip, the engine's own raster or a spectrogram's picture in the plot
    // area, then the colour bar and the level, frequency and time under the mouse.
    void DrawSpectrogram(CDC* dc, const CRect& chart);
    void DrawSpectrogramBar(CDC* dc, CPoint mouse);
    // Frequency and time of a pixel of the strip.
    void PointToSpectrogramValues(POINT p, double* frequency, double* time) const;
    void DrawPictureModeRaster(CDC* dc, const CRect& r);
    void DrawSpectrogramRaster(CDC* dc, const CRect& r);
    void DrawRasterSpectrogram(CDC* dc, const CRect& r);
    // The picture of the spectrogram engine (m_spectrogram) into the plot area of the rectangle, with its
    // colour bar; for a picture of the view, after the computation went idle.
    void DrawSpectrogramImage(CDC* dc, const CRect& r);

    // Band displays
    // The real-time analyser's fractional-octave bands of every enabled curve, with falling peaks,
    // hold markers, value texts, the title and the loudness or level read-out.
    void DrawBandPlot(CDC* dc);
    // The x axis' own labels: the 50 nominal third octaves 1 Hz .. 80 kHz, labelled at the octaves
    // with 100 Hz and 3150 Hz emphasised; without the emphasis; every one labelled with a short text.
    void SetBandLabels();
    void SetBandLabelsUnmarked();
    void SetBandLabelsShort();
    // The y axis' own labels -200 .. 200 in steps of 10.
    void SetLevelScaleLabels();
    // The level read-out line of the band view in the top-left corner of the plot.
    void DrawLevelText(CDC* dc);
    CString LevelReadoutText() const;
    CString BuildCustomLevelText() const;
    // Bar mode: the band plot, the level table's step line or bands computed from the first curve.
    void DrawBandBars(CDC* dc);
    void DrawStepCurve(CDC* dc);
    // The frequency text of an octave bar: " %iHz " of the centre rounded half up.
    static CString BandFrequencyText(double centre);
    static const double* OctaveBandTable();      // 19 centres 1 Hz .. 250 kHz
    static const double* ThirdOctaveBandTable(); // 55 centres 1 Hz .. 251 kHz

    // The 3-D waterfall: the draw hook that feeds the window (live spectra or the impulse response's
    // rows), and the rows first..last of an impulse-response run, computed on a worker thread.
    void UpdateWaterfall(CDC* dc, int left, int top, int right, int bottom);
    void ComputeWaterfallRows(CThreadParam* record, int first, int last, int index);

    // Analysis of a drawn curve into its result block (maximum, sums, peak, distortion, products).
    void AnalyseCurve(int curve);
    static int GetProductOrder(int j);
    static double GetProductFrequency(int j, double f1, double f2);

    // Preparation
    void PrepareCurves();
    int ResetState();
    void InitHoldBuffer();
    void ResetHold();

    // Counters
    int m_drawCount = 0;
    int m_suspend = 0;
    std::atomic<int> m_bufferedNesting{0};
    int m_drawNesting = 0;
    int m_frameNesting = 0;
    // Drawing thread
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    int m_polarCursor = -1;
    int m_cursorCurve = 0;
    CMeasureRect* m_measureRect = nullptr; // not owned; drawn last by Draw
    double m_fundamental = 0.0;            // 0 or less: the largest peak
    // Spectrogram engines: the first is the one shown in spectrogram mode, the second holds the picture
    // of a whole signal (picture mode); the image record keeps the set-up the shown picture was made with.
    CSpectrogram m_spectrogram;
    CSpectrogram m_spectrogram2;
    CSpectrogramImage m_spectrogramSetup;
    CPlotImpulseRecord* m_impulse = nullptr; // not owned
    // Display flags
    int m_spectrogramMode = 0;
    int m_spectrogramColor = 1;
    // Cursor values
    double m_cursorY = 0.0;
    double m_cursorX = 0.0;
    double m_cursorChannel1 = 0.0;
    double m_spectrogramLevel = 0.0;
    double m_spectrogramFrequency = 0.0;
    double m_spectrogramTime = 0.0;
    CPlotCurveResult m_results[PLOT_MAX_CHANNELS];
    // Data sources (not owned)
    float* m_yData = nullptr;
    float* m_averageMatrix = nullptr; // one row of point-count floats per channel
    float* m_channelData[PLOT_MAX_CHANNELS] = {};
    int m_rowStride = -1;
    float* m_xArray = nullptr;
    float* m_curve1 = nullptr; // the second curve that belongs to no channel
    float* m_vectorscopeData = nullptr;
    int m_extBandCount = 0;
    float* m_extBandX = nullptr;
    float* m_extBandValues = nullptr; // one row of m_extBandCount values per channel
    float* m_extBandHold = nullptr;   // held values, the same shape, or none
    // Channel values
    double m_level[PLOT_MAX_CHANNELS] = {};
    double m_levelZ[PLOT_MAX_CHANNELS] = {};
    double m_levelWeighted[PLOT_MAX_CHANNELS] = {};
    double m_barPeak = 0.0;
    double m_barPeak2 = 0.0;
    // The engine's input ring fill (frames waiting), handed over with the level read-outs of each tick.
    double m_bufferFill = 0.0;
    // Set by the view: the engine's display option before every screen draw; print mode while a page is
    // printed; buffered mode off after a screen draw the engine asked for without read-outs. The drawing
    // itself does not read them.
    int m_displayOption = 0;
    int m_printMode = 0;
    int m_bufferedMode = 1;
    // Set by the view's update: the spectrogram's row index, -2 to start again after the FFT size changed,
    // and the impulse response's selected channel in the impulse-response plots (-1 in other modes).
    int m_spectrogramRow = -2;
    int m_selectedIRChannel = -1;
    // Handed over by the view's mode change and copied into its overlay plots, read by no drawing: the
    // engine's two display option words, second sample buffer (not owned) and smoothing (switch, width
    // in octaves, table not owned), and the view's three cursor switches with their value.
    int m_displayOptions[2] = {0, 0};
    const float* m_secondSamples = nullptr;
    int m_smoothing = 0;
    double m_smoothingOctaves = 0.0;
    const float* m_smoothingTable = nullptr;
    int m_cursorSwitches[3] = {0, 0, 0};
    double m_cursorValue = 0.0;
    CPlotXYMapping m_data; // data description
    CPlotXYMapping m_view; // view window
    CPlotState m_state;
    CPlotAxis m_xAxis;
    CPlotAxis m_yAxis;
    CPlotAxis m_y2Axis;
    double m_xSpacing = 0.0; // distance of two points without an x array
    // Legend
    CString m_legendCaption;
    int m_levelLineOn = 1;
    int m_bandValueTextsOn = 1;
    int m_overlays = 0; // while set the legend is drawn
    CPlotLegend m_legend;
    // Modes
    int m_bandsPerOctave = 0;
    int m_bandBarMode = 0;
    int m_bandDisplayMode = 0;
    int m_levelTableMode = 0;
    int m_reductionMode = 0; // 0 peak, 1 average, 2 extreme, 3 minimum-maximum band
    int m_curveMode = 0;     // 0 channels, 1 special curve only, 2 channels and special curve
    int m_holdMode = 0;      // 0 maximum, 1 minimum, 2 average
    float m_holdStart = 0.0f;
    float* m_specialData = nullptr;
    int m_polarMode = 0;
    // Band hold
    int m_peakHold = 1;
    double m_barDecay = 0.0;
    double m_markerDecay = 0.0;
    // Waterfall feed
    int m_waterfallLive = 0;
    std::atomic<int> m_waterfallImpulse{0}; // the row workers stop when it is cleared
    int m_viewer3D = 0;
    int m_blockFFTSize = 0;
    int m_blockMode = 0;
    int m_normalise = 1;
    int m_settings3D = 0;
    CPlotReadoutSettings m_readout;
    CPlotRowBuffer m_rowBuffer; // the rows of the impulse-response waterfall
    // Line styles
    CLineStyle m_gridStyle;
    CLineStyle m_secondStyle;
    CLineStyle m_defaultStyle; // draws the special curve
    double m_refreshInterval = 0.0;
    int m_bottomMargin = 60;
    int m_leftMargin = 90;
    CString m_xTitle;
    CString m_yTitle;
    CVectorscope_settings* m_vectorscopeSettings = nullptr; // not owned
    int m_secondYAxis = 0;
    int m_yAxisKind = 0;
    POINT m_mouse{0, 0};
    // Redraw flags
    BYTE m_frameInvalid = 1;
    int m_frameRedrawCount = 0;
    BYTE m_columnsInvalid = 1;
    BYTE m_reductionsInvalid = 1;
    // Fonts
    CFont m_fontReadout;  // Arial 15
    CFont m_fontLabel;    // Arial 12, scale labels
    CFont m_fontSmall;    // Arial 9
    CFont m_fontTitle;    // Arial 16 bold
    CFont m_fontTitleV;   // Arial 16 bold, vertical
    CFont m_fontLarge;    // Arial 30
    CFont m_fontVertical; // Courier New 12, vertical
    // Pens and brushes
    CPen m_gridPen;
    CPen m_majorGridPen;
    CPen m_minorGridPen;
    CPen m_crossPen;
    CPen m_nullPen;
    int m_nullPenColor = 0;
    CPen m_framePen;
    CBrush m_greenBrush;
    CBrush m_redBrush;
    CPen m_redPen;
    CPlotColors m_colors;
    void* m_owner = nullptr; // not owned; enables the two hooks
    int m_lastSerial = 0;
    // Locks
    CRITICAL_SECTION m_drawLock;
    CRITICAL_SECTION* m_externalLock = nullptr;
    RECT m_plot{0, 0, 0, 0};
    // Off-screen frame
    CRect m_chartRect;
    CBitmap m_frameBitmap;
    CDC m_frameDC;
    // The picture a buffered draw composes in: kept while the chart size stays, since every draw first
    // covers it whole with the frame.
    CBitmap m_pictureBitmap;
    CSize m_pictureSize{0, 0};
    CBitmap m_stripBitmap;
    CDC m_stripDC;
    int m_stripCount = 0; // 1 while the strip bitmap is selected into its DC
    CRasterImage m_spectrogramImage;
    CDrawDib m_drawDib;
    int m_columnCount = 0;
    uint32_t m_valid = 0;
    // Column data
    double m_yTickStep = 0.0;
    double m_yTickFirst = 0.0;
    double m_yTickLast = 0.0;
    float* m_columnBuffers[PLOT_MAX_CHANNELS] = {};
    int m_columnBufferSize[PLOT_MAX_CHANNELS] = {}; // floats
    // Work buffers
    BYTE* m_workBuffer = nullptr;   // 262,144 bytes
    float* m_workBuffer2 = nullptr; // 65,536 floats
    int m_holdCounter = 0;
    // Band tables
    float m_bandValue[PLOT_BAND_TABLE] = {};
    float m_bandLower[PLOT_BAND_TABLE] = {};
    float m_bandCentre[PLOT_BAND_TABLE] = {};
    int m_bandTableCount = 0;
    double m_xPixelsPerDecade = 0.0;
    double m_yPixelsPerDecade = 0.0;
    // Column arrays
    POINT* m_specialColumnPoints = nullptr;
    POINT* m_specialBandPoints = nullptr;
    float* m_specialColumnValues = nullptr;
    POINT* m_columns = nullptr; // x positions of the columns
    int m_columnCapacity = -1;
    int* m_columnCounts = nullptr;
    int m_columnCountsCapacity = 16384;
    float* m_holdBuffer = nullptr;
    int m_holdCapacity = 16384;
    // Curve bookkeeping
    int m_channelCount = 0;
    int m_bandPlotCount = 0;
    int m_drawnChannelCount = 0;
    int m_firstCurve = 0;
    int m_secondCurve = 1;
    int m_refChannel = PLOT_NO_REFERENCE;
    int m_secondChannel = -1;
    int m_enabledCount = 0;
    CLineStyle m_curveStyles[PLOT_MAX_CHANNELS];
    int m_channelOn[PLOT_MAX_CHANNELS];
    int m_persistDepth = 0; // 1 or more: earlier traces per channel; -1: of the special curve
    int m_persistColorMode = 0;
    POINT* m_curvePoints[PLOT_MAX_CHANNELS] = {};
    POINT* m_curveBandPoints[PLOT_MAX_CHANNELS] = {};
    CTraceHistory m_traces[PLOT_MAX_CHANNELS];
    CBrush m_curveBrushes[PLOT_MAX_CHANNELS];
    float m_bandCentres[PLOT_BAND_TABLE] = {}; // x of the band values in band display mode
    // Band plot and band bars
    int m_loudnessOn = 0;
    float m_loudness = 0.0f; // sone, 0 outside 0 .. 1000
    float m_loudnessLevelA = 0.0f;
    float m_barHold[PLOT_BAND_TABLE] = {};    // falling bars of the computed bands
    float m_markerHold[PLOT_BAND_TABLE] = {}; // their peak markers
    // Level read-out line
    int m_levelCurve = 0;         // the drawn curve whose channel is shown
    int m_timeWeighting = 0;      // 5: averaged levels
    int m_frequencyWeighting = 0; // of the second level, 0 none
    CString m_customLevelLabel;
    CString m_customLevelSuffix;
    int m_overload = 0;
    // Set by the owner's data binding: the band type of the band display (1 octave, 3 third octave), the
    // two THD-marker switches, the engine's stream-state word, and the new-data and mode-changed flags.
    int m_bandType = 0;
    int m_thdMarker[2] = {0, 0};
    int m_streamState = 0;
    BYTE m_bNewData = 0;
    BYTE m_bModeChanged = 0;
    int m_signalState = 0; // 0 normal, 1 low signal, 2 and 3 low level
    // Polar plot and vectorscope
    int m_polarColorRole = -1; // -1: each curve its own colour
    CPolarPlot m_polar;
    CPlotVectorscope m_vectorscope;

protected:
    void Init();

private:
    int EnabledChannelLimit() const;
    void EnsureColumnCapacity(int width);
    void ReduceCurve(POINT* points, POINT* band, float* values, const float* data, int first, int last);
    void DrawCurveLine(CDC* dc, const POINT* points, const POINT* band, CTraceHistory* trace, COLORREF color,
                       bool storeTrace);
    void DrawAnalysisMarkers(CDC* dc);
    void DrawTriggerMarker(CDC* dc);
    void DrawCursor(CDC* dc);
    void DrawMeasureRect(CDC* dc);
    // The spectrogram's new strip line, painted at the edge the scroll code gives.
    void PaintStripLine(const float* data);
    // The current view, time span and signal into the first spectrogram (unless it shows a picture).
    void HandOverToSpectrogram();
    int AvailablePoints(const float* data) const;
    void ComputeBandBars(CDC* dc);
    CString LevelLine(const CString& label) const;
    void DrawPolar(CDC* dc, int left, int top, int right, int bottom);
    void DrawVectorscope(CDC* dc);
    void SetupPolar();
    // Draw's 3-D step: the window's live feed off while the 3-D viewer shows, else UpdateWaterfall.
    void FeedWaterfall(CDC* dc, int left, int top, int right, int bottom);
    // DrawFrame's: the window rebuilds its axes from the new ranges.
    void InvalidateWaterfallAxes();
    void SetUpWaterfallWindow();
    void StartWaterfallRun();
    void AddLiveWaterfallRow();
    int m_lastPersistDepth = 0;
    CBitmap* m_frameOldBitmap = nullptr;
    bool IsBandBarMode() const { return m_bandBarMode && !m_bandDisplayMode && m_bandsPerOctave >= 1; }
    int XToPixel(double x) const;
    int YToPixel(double y) const;
};

// The worker of an impulse-response waterfall run: the record's owner is the plot engine, its last two
// words the rows of its share. State 1 while it runs, 2 when it is done.
UINT WaterfallThreadProc(LPVOID record);

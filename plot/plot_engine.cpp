#include "plot/plot_engine.h"

#include <algorithm>
#include <cstring>

#include "common/object_valid.h"
#include "platform/system/message_box.h"
#include "platform/system/threads.h"

namespace {

constexpr int kWorkBytes = 262144;
constexpr int kWork2Floats = 65536;
constexpr int kFirstColumnBufferFloats = 8192; // 32,768 bytes
constexpr int kColumnCapacity = 16384;
constexpr float kHoldStart[3] = {-1.0e9f, 1.0e9f, 0.0f};
constexpr int kMaxPoints = 20000000;

void MakeFont(CFont& font, int height, int escapement, int weight, const char* face) {
    font.CreateFont(height, 0, escapement, 0, weight, 0, 0, 0, 0, 0, 0, 0, 1, face);
}

} // namespace

CPlotEngine::CPlotEngine() {
    InitializeCriticalSection(&m_drawLock);
    Init();
}

CPlotEngine::~CPlotEngine() {
    m_valid = 0;
    m_drawDib.Close();
    delete[] m_workBuffer;
    delete[] m_workBuffer2;
    delete[] m_columnCounts;
    delete[] m_holdBuffer;
    delete[] m_columns;
    delete[] m_specialColumnPoints;
    delete[] m_specialBandPoints;
    delete[] m_specialColumnValues;
    for (int i = 0; i < PLOT_MAX_CHANNELS; ++i) {
        delete[] m_columnBuffers[i];
        delete[] m_curvePoints[i];
        delete[] m_curveBandPoints[i];
    }
    m_frameDC.DeleteDC();
    m_stripDC.DeleteDC();
    DeleteCriticalSection(&m_drawLock);
}

void CPlotEngine::OnFrameDrawn(CDC*, int, int, int, int) {}
void CPlotEngine::OnPlotDrawn(CDC*, int, int, int, int) {}

void CPlotEngine::Init() {
    MakeFont(m_fontReadout, 15, 0, 0, "Arial");
    MakeFont(m_fontLabel, 12, 0, 0, "Arial");
    MakeFont(m_fontSmall, 9, 0, 400, "Arial");
    MakeFont(m_fontTitle, 16, 0, 700, "Arial");
    MakeFont(m_fontTitleV, 16, 900, 700, "Arial");
    MakeFont(m_fontLarge, 30, 0, 400, "Arial");
    MakeFont(m_fontVertical, 12, 900, 0, "Courier New");

    m_gridStyle.m_colorIndex = 5;
    m_gridStyle.m_width = 1;
    m_gridStyle.m_penStyle = PS_DOT;
    m_secondStyle.m_colorIndex = 8;
    m_secondStyle.m_width = 1;
    m_secondStyle.m_penStyle = PS_SOLID;
    m_defaultStyle.m_colorIndex = 3;
    m_defaultStyle.m_width = 1;
    m_defaultStyle.m_penStyle = PS_SOLID;
    m_gridStyle.UpdatePen();
    m_secondStyle.UpdatePen();
    m_defaultStyle.UpdatePen();

    m_gridStyle.MakePen(m_gridPen);
    m_majorGridPen.CreatePen(PS_DOT, 2, m_colors.GetColor(20));
    m_minorGridPen.CreatePen(PS_DOT, 1, m_colors.GetColor(19));
    m_crossPen.CreatePen(PS_SOLID, 1, m_colors.GetColor(14));
    m_nullPenColor = static_cast<int>(m_colors.GetColor(36));
    m_nullPen.CreatePen(PS_NULL, 1, m_colors.GetColor(36));
    m_framePen.CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    m_greenBrush.CreateSolidBrush(RGB(0, 255, 0));
    m_redBrush.CreateSolidBrush(RGB(255, 0, 0));
    m_redPen.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));

    m_workBuffer = new BYTE[kWorkBytes];
    m_workBuffer2 = new float[kWork2Floats];
    m_columnCountsCapacity = kColumnCapacity;
    m_columnCounts = new int[kColumnCapacity];
    m_holdCapacity = kColumnCapacity;
    m_holdBuffer = new float[kColumnCapacity];
    std::memset(m_workBuffer, 0, kWorkBytes);
    std::memset(m_columnCounts, 0, sizeof(int) * kColumnCapacity);
    m_columnCapacity = -1;

    for (int i = 0; i < PLOT_MAX_CHANNELS; ++i) {
        CLineStyle& s = m_curveStyles[i];
        s.m_colorIndex = 0;
        s.m_width = 2;
        s.m_penStyle = PS_SOLID;
        s.UpdatePen();
        m_curveBrushes[i].CreateSolidBrush(s.m_color);
        m_channelOn[i] = 1;
        m_columnBuffers[i] = nullptr;
    }
    for (int i = 0; i < 2; ++i) {
        m_columnBuffers[i] = new float[kFirstColumnBufferFloats]();
        m_columnBufferSize[i] = kFirstColumnBufferFloats;
    }
    std::fill(m_channelData, m_channelData + PLOT_MAX_CHANNELS, nullptr);
    m_xArray = nullptr;
    m_bottomMargin = 60;
    m_leftMargin = 90;
    m_readout.m_peakAsRatio = 0;
    m_overlays = 0;
    m_polarCursor = -1;
    m_refChannel = PLOT_NO_REFERENCE;
    m_drawDib.Open();
    Reset();
}

void CPlotEngine::Reset() {
    m_curveMode = m_holdMode = m_reductionMode = 0;
    m_cursorCurve = 0;
    m_firstCurve = 0;
    m_secondCurve = 1;
    m_channelCount = 0;
    m_rowStride = -1;
    m_bandBarMode = m_bandDisplayMode = m_levelTableMode = m_polarMode = m_spectrogramMode = 0;
    m_waterfallLive = m_waterfallImpulse = m_viewer3D = m_blockMode = m_settings3D = 0;
    m_lastSerial = 0;
    m_normalise = 1;
    m_vectorscopeSettings = nullptr;
    m_vectorscopeData = nullptr;
    m_averageMatrix = nullptr;
    m_extBandX = nullptr;
    m_extBandValues = nullptr;
    m_extBandHold = nullptr;
    m_extBandCount = 0;
    std::fill(m_barHold, m_barHold + PLOT_BAND_TABLE, 0.0f);
    std::fill(m_markerHold, m_markerHold + PLOT_BAND_TABLE, 0.0f);
    m_fundamental = 0.0;
    m_spectrogramColor = 1;
    m_spectrogram.m_direction_mode = 1;
    m_spectrogram.m_pictureMode = 0;
    m_impulse = nullptr;
    m_legendCaption = "";
    m_levelLineOn = 1;
    m_bandValueTextsOn = 1;
    m_data = CPlotXYMapping();
    m_view = CPlotXYMapping();
    m_readout.Reset();
    m_persistDepth = m_persistColorMode = 0;
    m_bandPlotCount = 0;
    m_refreshInterval = 0.0;
    m_secondYAxis = 0;
    m_drawCount = 0;
    std::fill(m_level, m_level + PLOT_MAX_CHANNELS, 0.0);
    std::fill(m_levelZ, m_levelZ + PLOT_MAX_CHANNELS, 0.0);
    std::fill(m_levelWeighted, m_levelWeighted + PLOT_MAX_CHANNELS, 0.0);
    m_barPeak = m_barPeak2 = 0.0;
    std::fill(m_workBuffer2, m_workBuffer2 + kWork2Floats, 0.0f);
    for (int i = 0; i < PLOT_MAX_CHANNELS; ++i)
        if (m_columnBuffers[i])
            std::fill(m_columnBuffers[i], m_columnBuffers[i] + std::min(m_columnBufferSize[i], 8192), 0.0f);
    InitHoldBuffer();
    m_holdCounter = 0;
    m_frameInvalid = m_columnsInvalid = m_reductionsInvalid = 1;
    m_chartRect.SetRectEmpty();
    m_valid = OBJECT_VALID_MARK;
}

void CPlotEngine::UpdateCurvePens() {
    for (int i = 0; i < PLOT_MAX_CHANNELS; ++i) {
        m_curveStyles[i].UpdatePen();
        m_curveBrushes[i].DeleteObject();
        m_curveBrushes[i].CreateSolidBrush(m_curveStyles[i].m_color);
    }
    m_defaultStyle.UpdatePen();
}

int CPlotEngine::EnabledChannelLimit() const {
    return std::min(std::max(m_channelCount, 0), PLOT_MAX_CHANNELS);
}

void CPlotEngine::PrepareCurves() {
    m_firstCurve = m_secondCurve = m_refChannel = m_secondChannel = -1;
    m_specialData = nullptr;
    const int channels = EnabledChannelLimit();
    m_enabledCount = 0;
    for (int c = 0; c < channels; ++c)
        if (m_channelOn[c] == 1)
            ++m_enabledCount;
    for (int c = 0; c < channels; ++c)
        if (m_channelOn[c] == 1) {
            if (m_firstCurve < 0) {
                m_firstCurve = m_refChannel = c;
            } else {
                m_secondCurve = m_secondChannel = c;
                break;
            }
        }
    if (m_firstCurve >= 0 && m_secondCurve < 0)
        m_secondCurve = m_firstCurve;
    if (m_curveMode == 2 && m_secondCurve == m_firstCurve)
        m_secondCurve = PLOT_SPECIAL_CURVE;
    if (m_curveMode == 1)
        m_firstCurve = m_secondCurve = PLOT_SPECIAL_CURVE;
    ComputeNiceTicks(m_view.m_yMin, m_view.m_yMax, 13, &m_yTickStep, &m_yTickFirst, &m_yTickLast);
    ResetState();
    std::memset(m_workBuffer, 0, kWorkBytes);
    m_holdStart = m_holdMode >= 0 && m_holdMode < 3 ? kHoldStart[m_holdMode] : 0.0f;
    if (m_valid != OBJECT_VALID_MARK)
        AfxMessageBox("Error code 796", MB_OK);
    if (m_columnCountsCapacity > kMaxPoints)
        AfxMessageBox("Error code #781", MB_OK);
    if (m_data.m_pointCount > kMaxPoints)
        AfxMessageBox("Error code #782", MB_OK);
    if (m_columnCountsCapacity < m_data.m_pointCount) {
        delete[] m_columnCounts;
        m_columnCountsCapacity = m_data.m_pointCount;
        m_columnCounts = new int[static_cast<size_t>(m_columnCountsCapacity)]();
    }
}

int CPlotEngine::ResetState() {
    m_frameInvalid = m_columnsInvalid = m_reductionsInvalid = 1;
    m_frameRedrawCount = 2;
    m_chartRect.SetRectEmpty();
    m_spectrogramSetup.m_size = {-1, -1};
    return -1;
}

void CPlotEngine::InitHoldBuffer() {
    m_holdStart = m_holdMode >= 0 && m_holdMode < 3 ? kHoldStart[m_holdMode] : 0.0f;
    std::fill(m_holdBuffer, m_holdBuffer + m_holdCapacity, m_holdStart);
}

void CPlotEngine::ResetHold() {
    InitHoldBuffer();
    m_holdCounter = 0;
    std::fill(m_workBuffer2, m_workBuffer2 + kWork2Floats, 0.0f);
    std::fill(m_barHold, m_barHold + PLOT_BAND_TABLE, 0.0f);
    std::fill(m_markerHold, m_markerHold + PLOT_BAND_TABLE, 0.0f);
}

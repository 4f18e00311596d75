#pragma once
// CViewSettings: everything one measurement window shows and how — analyser and display options, its
// 64 channel records, 1024 axis records, 64 overlays, 16 parameter windows, the statistic curves' line
// styles, the annotations, the colour table and the placements of its frame and its two
// measurement-value windows. The document keeps one per view slot, always on the heap.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/framework/object.h"
#include "plot/styles/line_style.h"
#include "plot/styles/plot_colors.h"
#include "plot/styles/plot_element_list.h"
#include "settings/axis_prop.h"
#include "settings/channel_settings_array.h"
#include "settings/overlay_settings.h"
#include "settings/param_view_settings.h"
#include "settings/polar_sweep_settings.h"
#include "settings/vectorscope_settings.h"
#include "settings/window_settings.h"

class CArchive;
class CSndView;

class CViewSettings : public CObject {
    DECLARE_SERIAL(CViewSettings)
public:
    static constexpr int kOverlays = 64;
    static constexpr int kParamViews = 16;
    static constexpr int kAxes = 1024;
    static constexpr int kWorkAxes = 4;
    static constexpr int kStatLineStyles = 3;
    static constexpr int kReservedCount = 256;    // the int32 values that close the record
    static constexpr int kParamLabelTag = 450000; // annotation tag of parameter window 0's label

    // The frequency-and-level sweep set-up.
    struct LevelSweep {
        int32_t logSteps = 0; // 1: logarithmic frequency steps
        double timePerStepMs = 500.0;
        double startFrequency = 100.0;
        double startLevel = -70.0;
        double frequencySteps = 20;
        double levelSteps = 10;
        double stopFrequency = 5000.0;
        double stopLevel = -3.0;
    };

    CViewSettings();
    ~CViewSettings() override;
    CViewSettings(const CViewSettings&) = delete;
    CViewSettings& operator=(const CViewSettings&) = delete;

    // The archive record. Loading refuses a line-style count outside 0..3 and a closing count that is
    // negative or beyond the bytes left with the archive exception.
    void Serialize(CArchive& ar) override;

    // (10^(-decay/10))^(refresh/1000): the per-refresh factor of a decay in dB/s.
    static double DecayFactor(double decayDbPerSecond, int refreshMs);

    CPlotColors colors;
    CString printAnnotation = "Vexmora\r\nPrint annotations";
    CSndView* ownerView = nullptr; // null marks a free record
    int32_t printAnnotations = 1;
    CString windowTitle;
    int32_t barGraph = 0;
    int32_t wideBandLevel = 1;
    int32_t bandLevel = 1;
    int32_t bandFraction = 0;
    int32_t timeWeighting = 3;
    int32_t barsPerOctave = 5;
    int32_t peakHold = 1;
    int32_t spectrogram = 0;
    int32_t mode9 = 0;
    int32_t m_word1 = 0;
    int32_t levelView = 0;
    int32_t mode96 = 0;
    int32_t mode128 = 0;
    int32_t resultCount = 0;
    int32_t axisOptions = 0;
    int32_t specificLoudness = 0;
    int32_t roomBandPlot = 0;
    int32_t phonetogram = 0;
    int32_t mode281 = 0;
    int32_t longTermView = 0;
    int32_t longTermSelect1 = 8193;
    double m_longTermValue = -1.0;
    int32_t longTermSelect2 = 0;
    int32_t roomMode = 0;
    CVectorscope_settings vectorscope;
    CPolar_sweep_settings polarSweep;
    LevelSweep levelSweep;
    int32_t m_word2 = 0;
    double sampleRate = -1.0;
    int32_t refreshMs = 100;
    double barDecay = 30.0;
    double barDecayFactor = 1.0;
    double peakDecay = 0.0;
    double peakDecayFactor = 1.0;
    int32_t mathFunction = 3;
    int32_t mathMode = 0;
    CLineStyle statLineStyles[kStatLineStyles];
    CParamView_settings paramViews[kParamViews];
    COverlay_settings overlays[kOverlays];
    DynamicOverlay dynamicOverlays[kOverlays];
    CAxisProp axes[kAxes];
    CAxisProp workAxes[kWorkAxes];
    RECT plotRect = {0, 0, 0, 0};
    int32_t m_viewWord = 0;
    int32_t thdPlotPercent = 0;
    int32_t harmonicsMask = 3;
    int32_t maxHarmonics = 5;
    int32_t thdMarking = 0;
    int32_t intermodulation = 0;
    int32_t reservedWord = 0;
    int32_t autoUpdate = 0;
    int32_t historyDepth = 0;
    int32_t jetColor = 1;
    int32_t decimateMode = 0; // data reduction of the display; not part of the archive record
    int32_t levelDisplayKind = 0; // 1 and 3: the level-meter display; not part of the archive record
    // The three cursor switches and their value, handed to the plot at every mode change; not part of
    // the archive record.
    int32_t cursorSwitches[3] = {0, 0, 0};
    double cursorValue = 0.0;
    CPlotElementList annotations;
    Cchannel_settings_array channels;
    CWindow_settings frameWindow;
    CWindow_settings measWindow1;
    CWindow_settings measWindow2;
    int32_t tonality = 0;
    int32_t m_displayValue = 0;
    double imdFrequency1 = 60.0;
    double imdFrequency2 = 4000.0;
    int32_t m_words[6] = {};
    int32_t imdOption1 = 1;
    int32_t imdOption2 = 1;
    int32_t m_reserved[7] = {};

private:
    // Parameter-window labels travel as text elements of the annotations.
    void StoreParamLabels();
    void LoadParamLabels();
};

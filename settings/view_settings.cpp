#include "settings/view_settings.h"

#include <cmath>

#include "platform/framework/archive.h"
#include "plot/styles/curve_label.h"
#include "plot/styles/named_colors.h"
#include "plot/styles/plot_text_element.h"

IMPLEMENT_SERIAL(CViewSettings, CObject, 1)

double CViewSettings::DecayFactor(double decayDbPerSecond, int refreshMs) {
    return std::pow(std::pow(10.0, -decayDbPerSecond / 10.0), refreshMs / 1000.0);
}

CViewSettings::CViewSettings() {
    for (int i = 0; i < Cchannel_settings_array::kChannels; ++i) {
        Cchannel_settings& c = channels.get(i);
        c.inputChannel = i;
        c.active = 1;
        c.scaleDb = 0.0;
        c.lineStyle.m_colorIndex = FindNearestColorIndex(colors.GetColor(PLOT_COLOR_CURVE + i));
        c.lineStyle.m_width = 2;
        c.lineStyle.m_penStyle = 0;
        c.lineStyle.m_marker = 0;
        c.lineStyle.m_label = GetCurveLabel(i, 0);
        c.dspOperation.setup(i);
    }
    for (int i = 0; i < kOverlays; ++i) {
        CLineStyle& s = overlays[i].lineStyle;
        s.m_label = GetCurveLabel(i, 2);
        s.m_width = 2;
        s.m_colorIndex = FindNearestColorIndex(colors.GetColor(PLOT_COLOR_OVERLAY + i));
    }
    for (int i = 0; i < kStatLineStyles; ++i)
        statLineStyles[i].m_label = GetCurveLabel(i, 1);
    barDecayFactor = DecayFactor(barDecay, refreshMs);
    peakDecayFactor = DecayFactor(peakDecay, refreshMs);
}

CViewSettings::~CViewSettings() = default;

void CViewSettings::StoreParamLabels() {
    for (int i = 0; i < kParamViews; ++i) {
        // An existing element takes the current label, so a label edited after the first save is kept.
        if (CPlotElement* existing = annotations.FindByTag(kParamLabelTag + i)) {
            if (auto* text = dynamic_cast<CPlotTextElement*>(existing))
                text->m_label = paramViews[i].label;
            continue;
        }
        auto* text = new CPlotTextElement();
        text->m_tag = kParamLabelTag + i;
        text->m_label = paramViews[i].label;
        annotations.AddTail(text);
    }
}

void CViewSettings::LoadParamLabels() {
    for (int i = 0; i < kParamViews; ++i)
        if (auto* text = dynamic_cast<CPlotTextElement*>(annotations.FindByTag(kParamLabelTag + i)))
            paramViews[i].label = text->m_label;
}

void CViewSettings::Serialize(CArchive& ar) {
    vectorscope.Serialize(ar);
    for (int i = 0; i < kOverlays; ++i) {
        overlays[i].Serialize(ar);
        dynamicOverlays[i].Serialize(ar);
    }
    for (CParamView_settings& p : paramViews)
        p.Serialize(ar);
    for (int i = 0; i < Cchannel_settings_array::kChannels; ++i)
        channels.get(i).Serialize(ar);
    for (CAxisProp& a : axes)
        a.Serialize(ar);
    frameWindow.Serialize(ar);
    measWindow2.Serialize(ar);
    measWindow1.Serialize(ar);

    if (ar.IsStoring()) {
        StoreParamLabels();
        annotations.Serialize(ar);
        ar << printAnnotations << printAnnotation << windowTitle;
        ar << barGraph << bandFraction << barsPerOctave << peakHold << spectrogram << levelView
           << mathFunction << mathMode << refreshMs;
        ar << barDecay << barDecayFactor << peakDecay << peakDecayFactor;
        ar << thdPlotPercent << maxHarmonics << harmonicsMask << thdMarking << reservedWord;
        ar << static_cast<int32_t>(kStatLineStyles);
        for (CLineStyle& s : statLineStyles)
            s.Serialize(ar);
        ar << static_cast<int32_t>(kReservedCount);
        for (int i = 0; i < kReservedCount; ++i)
            ar << static_cast<int32_t>(0);
        return;
    }

    annotations.Serialize(ar);
    LoadParamLabels();
    ar >> printAnnotations >> printAnnotation >> windowTitle;
    ar >> barGraph >> bandFraction >> barsPerOctave >> peakHold >> spectrogram >> levelView >> mathFunction >>
        mathMode >> refreshMs;
    ar >> barDecay >> barDecayFactor >> peakDecay >> peakDecayFactor;
    ar >> thdPlotPercent >> maxHarmonics >> harmonicsMask >> thdMarking >> reservedWord;
    int32_t styles = 0;
    ar >> styles;
    // More styles than the record has would leave every later field misread.
    if (styles < 0 || styles > kStatLineStyles)
        ar.ThrowBadFormat();
    for (int i = 0; i < styles; ++i)
        statLineStyles[i].Serialize(ar);
    int32_t reserved = 0;
    ar >> reserved;
    if (reserved < 0)
        ar.ThrowBadFormat();
    ar.CheckAvailable(static_cast<ULONGLONG>(reserved), 4);
    for (int32_t i = 0; i < reserved; ++i) {
        int32_t dropped = 0;
        ar >> dropped;
    }
}

#include "settings/overlay_settings.h"

#include "platform/framework/archive.h"

IMPLEMENT_SERIAL(COverlay_settings, CObject, 1)

void COverlay_settings::copyFrom(const COverlay_settings& o) {
    if (&o == this)
        return;
    curve.copyFrom(o.curve);
    viewMode = o.viewMode;
    plotScale1 = o.plotScale1;
    plotScale2 = o.plotScale2;
    plotScale3 = o.plotScale3;
    lineStyle = o.lineStyle;
    visible = 0;
}

void COverlay_settings::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        curve.Serialize(ar);
        lineStyle.Serialize(ar);
        ar << visible << viewMode << name << plotScale1 << plotScale2 << plotScale3;
        return;
    }
    Ccurve_data c;
    c.Serialize(ar);
    CLineStyle style;
    style.Serialize(ar);
    int32_t vis, mode;
    CString text;
    double s1, s2, s3;
    ar >> vis >> mode >> text >> s1 >> s2 >> s3;
    // Everything read: take it over (the points change hands without a copy).
    curve.release();
    curve.ownsData = c.ownsData;
    curve.count = c.count;
    curve.step = c.step;
    curve.attribute = c.attribute;
    curve.yValues = c.yValues;
    curve.xValues = c.xValues;
    c.yValues = c.xValues = nullptr;
    c.count = 0;
    lineStyle = style;
    lineStyle.m_color = style.m_color;
    visible = vis;
    viewMode = mode;
    name = text;
    plotScale1 = s1;
    plotScale2 = s2;
    plotScale3 = s3;
}

void DynamicOverlay::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << channel << frequency << offsetDb << m_word1 << enabled << m_word2;
        return;
    }
    DynamicOverlay d;
    ar >> d.channel >> d.frequency >> d.offsetDb >> d.m_word1 >> d.enabled >> d.m_word2;
    *this = d;
}

#include "settings/axis_prop.h"

#include "platform/framework/archive.h"

IMPLEMENT_SERIAL(CAxisProp, CObject, 1)

void CAxisProp::copyFrom(const CAxisProp& o) {
    if (&o == this)
        return;
    logX = o.logX;
    dbY = o.dbY;
    yMin = o.yMin;
    yMax = o.yMax;
    xMin = o.xMin;
    xMax = o.xMax;
    for (int i = 0; i < 4; ++i)
        labels[i] = o.labels[i];
    m_word = o.m_word;
    m_values[0] = o.m_values[0];
    m_values[1] = o.m_values[1];
    scale = o.scale;
    m_value = o.m_value;
    m_words[0] = o.m_words[0];
    m_words[1] = o.m_words[1];
}

bool CAxisProp::equals(const CAxisProp& o) const {
    for (int i = 0; i < 4; ++i)
        if (labels[i] != o.labels[i])
            return false;
    return logX == o.logX && dbY == o.dbY && yMin == o.yMin && yMax == o.yMax && xMin == o.xMin &&
           xMax == o.xMax && m_word == o.m_word && m_values[0] == o.m_values[0] &&
           m_values[1] == o.m_values[1] && scale == o.scale && m_value == o.m_value &&
           m_words[0] == o.m_words[0] && m_words[1] == o.m_words[1];
}

void CAxisProp::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << logX << dbY << yMin << yMax << xMin << xMax;
        return;
    }
    int32_t lx, dy;
    double y0, y1, x0, x1;
    ar >> lx >> dy >> y0 >> y1 >> x0 >> x1;
    logX = lx;
    dbY = dy;
    yMin = y0;
    yMax = y1;
    xMin = x0;
    xMax = x1;
    scale = 1.0;
}

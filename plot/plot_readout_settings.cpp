#include "plot/plot_readout_settings.h"

void CPlotReadoutSettings::Reset() {
    m_cursorOn = m_barsOn = m_noteOn = m_cursorListOn = 0;
    m_triggerOn = 0;
    m_triggerLevel = 0.1;
    m_triggerMode = 0;
    m_triggerMarkerSize = 5;
    m_markersOnly = m_noLine = 0;
    m_harmonicsOn = 0;
    m_harmonicCount = 20;
    m_harmonicSelection = 3;
    m_productsOn = 0;
    m_productCount = 40;
    m_twinToneF1 = 18000.0;
    m_twinToneF2 = 19000.0;
    for (double& l : m_limits)
        l = -1.0;
    const int orders[5] = {1, 1, 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        m_productOrderOn[i] = orders[i];
    m_logoOn = 1;
}

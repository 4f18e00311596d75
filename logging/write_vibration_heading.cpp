/*
 * Writes the operating mode and the sensor's sensitivity of one measurement into a report page,
 * reading both from the measurement's own settings.
 */
#include "logging/write_vibration_heading.h"

#include "audio/vibro_settings.h"
#include "common/html_writer.h"
#include "logging/spl_statistics_data.h"
#include "texts/lang_string.h"

void writeVibrationHeading(CHtmlWriter& html, const CSPL_Statistics_data& data) {
    const CVibroSettings& vibro = data.m_vibroSettings;
    html.H2(GetLangString(1000024));
    // One buffer serves both lines, so each has to be written before the next Format replaces it.
    CString line;
    line.Format("Betriebsart: %s", vibro.getModeText(-1).GetString());
    html.WriteLineBR(line);
    // The acceleration units of the sensor are those of the acceleration quantity (mode 0).
    line.Format("Sensor: %.2f%s/(%s)", vibro.m_dSensitivityUser, vibro.getVoltUnitText(-1).GetString(),
                vibro.getUnitText(0, vibro.m_nSensitivityUnitA).GetString());
    html.WriteLineBR(line);
    html.BR();
}

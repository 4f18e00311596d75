#pragma once
// The measurement heading of a vibrometer logger report: the operating mode and the sensor.
class CHtmlWriter;
class CSPL_Statistics_data;

// H2 "measurement", then "Betriebsart: <mode>" and "Sensor: <sensitivity><volt unit>/(<acceleration
// unit>)" from the measurement's vibrometer settings, each on its own line, then a line break.
void writeVibrationHeading(CHtmlWriter& html, const CSPL_Statistics_data& data);

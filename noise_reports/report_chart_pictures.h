#pragma once
// Chart pictures of the building-acoustics, open-plan office and level reports: each function writes
// the chart's heading and image line into the page and has a report-chart object of its own draw the
// chart and save it as PNG in the page's folder (logo off, white background). Without a page the
// picture is saved under the bare file name and nothing is written.
#include "platform/base/cstring.h"

class CHtmlWriter;
class CLevelResult;
class CSPL_Statistics;

// The measured curve and the ISO 717-1 reference curve shifted to the single-number value; the heading
// names the sound level difference (the ISO one for the kinds after the ISO standards) and the rating.
int createAirborneSoundChartPNG(CHtmlWriter* page, CString fileName, const float* frequencies,
                                const float* values, int count, double singleNumber, CString curveName,
                                CString rating, int kind);
int createAirborneSoundChartD(CHtmlWriter* page, CString fileName, const double* frequencies,
                              const double* values, int count, double singleNumber, CString curveName,
                              CString rating, int kind);
// The measured curve and the ISO 717-2 reference curve shifted to the single-number value; a heading
// that is not empty replaces the standard one.
int createImpactSoundChartPNG(CHtmlWriter* page, CString fileName, const float* frequencies,
                              const float* values, int count, double singleNumber, CString curveName,
                              CString heading);
int createImpactSoundChartD(CHtmlWriter* page, CString fileName, const double* frequencies,
                            const double* values, int count, double singleNumber, CString curveName,
                            CString heading);
// Level decay and STI over distance (page may be null).
int createDecayChartPNG(CHtmlWriter* page, CString fileName, const float* distances, const float* levels,
                        int count, CString curveName);
int createSTIChartPNG(CHtmlWriter* page, CString fileName, const float* distances, const float* values,
                      int count, CString curveName);
// The record's third-octave LEQ as "RTA_LEQ.png".
int createLevelResultRTAChartPNG(CHtmlWriter* page, const CLevelResult& record);
// The band equivalent levels of the whole recording, "RTA_LEQ.png".
int createRTALeqChartPNG(CHtmlWriter* page, CSPL_Statistics& statistics);
// The recording's Z-weighted equivalent level over time, "RTA_LEQtime_Z.png" under "LEQ-Z".
int createRTALeqTimeChartPNG(CHtmlWriter* page, CSPL_Statistics& statistics);

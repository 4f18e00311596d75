#pragma once
// The frame that the two low-frequency noise reports share: the evaluated range, the page with its head,
// the input checks, the loading of a band list into a level series and the closing sections. One frame
// is a local of one report run; it closes the page and detaches it from the report on every exit.
#include <cstdint>

#include "common/html_writer.h"
#include "platform/base/cstring.h"

class CAudioFileReport;
class CSPL_Statistics;
class CTerzLevelSeries;

// The texts and bands in which the two reports differ.
struct LowFrequencyReportTexts {
    CString title;
    double lowestBand = 0.0;
    double extensionBand = 0.0;
    CString thirdOctaveMessage;
    CString lowestBandMessage;
    CString extensionNote;
};

class CLowFrequencyReportFrame {
public:
    CLowFrequencyReportFrame(CAudioFileReport& report, CSPL_Statistics& statistics);
    ~CLowFrequencyReportFrame();
    CLowFrequencyReportFrame(const CLowFrequencyReportFrame&) = delete;
    CLowFrequencyReportFrame& operator=(const CLowFrequencyReportFrame&) = delete;

    // Range evaluation, page, head and input checks against the main band list (centres in Hz).
    // 1 to go on; 0 for a measurement without records (no page); -1 after a failed check (page closed).
    int begin(const LowFrequencyReportTexts& texts, const double* mainBands, int bandCount, double startS,
              double stopS);
    // The band LEQs and Fast maxima of the range into the series (initialised here, with the interval);
    // false after a failure, the page then closed. The extension list also fails on maxima above 1e9,
    // the main list stores them as -200 dB.
    bool loadBands(CTerzLevelSeries& series, const double* centres, int bandCount, bool extensionList);
    // The level charts (three or more wideband channels) and both band spectra; closes the page; 0.
    int finish();
    // The message as H1, the page closed; -1.
    int fail(const CString& message);

    CHtmlWriter& page() { return m_page; }
    // Whether the measurement has the extension band (the note was not written).
    bool hasExtension() const { return m_extension; }
    // Records of the evaluated range and their interval (s).
    int64_t records() const { return m_count; }
    double interval() const { return m_interval; }
    // Linear LEQ and Fast maximum of the range's A (1) and C (2) wideband meters; 0 without the meter.
    double widebandLeq(int wideband) const;
    double widebandFastMax(int wideband) const;

private:
    CAudioFileReport& m_report;
    CSPL_Statistics& m_statistics;
    CHtmlWriter m_page;
    CHtmlWriter* m_previousPage = nullptr;
    bool m_attached = false;
    bool m_extension = true;
    int64_t m_first = -1;
    int64_t m_last = -1;
    int64_t m_count = 0;
    double m_interval = 0.0;
};

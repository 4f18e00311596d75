#pragma once
// The reverberation report's band blocks: the band tables of a channel's result (limit-coloured third
// octaves below and above 1000 Hz, and octaves), and the chart of its third-octave reverberation times
// drawn in the view with the DIN 18041 section after it.
#include "platform/base/cstring.h"

class CHtmlWriter;
class CReverb_results;
class CSndView;
struct CReverbReportBlocks;
class CWizardReverb_settings;

class CReverbReport {
public:
    // Writes the tables of the view's result of the channel into the report; thirdOctaves receives the
    // two third-octave tables (joined by "<BR>\n<BR>\n"), octaves the octave table; bandTable, the plain
    // table of every band, stays empty here. marked colours every error-index cell. A view without
    // results writes and returns nothing.
    static void WriteBandTables(CSndView& view, CHtmlWriter& writer, int channel,
                                const CWizardReverb_settings& settings, CString& thirdOctaves,
                                CString& bandTable, CString& octaves, bool marked);
    // The same for one result.
    static void WriteBandTablesOfResults(const CReverb_results& r, CHtmlWriter& writer,
                                         const CWizardReverb_settings& settings, CString& thirdOctaves,
                                         CString& bandTable, CString& octaves, bool marked);
    // "<BR>" and the link to the PDF report; nothing without installed blocks (no PDF report is made).
    static void WritePdfLink(CHtmlWriter& writer);
};

// The channel's third-octave reverberation times in the view (mode 262, named "RT60(T20)"), saved as
// "reverb.png" in the view's report folder and placed in the report, then the DIN 18041 section.
// pause: the run's interruptible wait (false once the run is asked to stop, which ends the block).
void DrawRT60PlotDIN18041(CSndView& view, CHtmlWriter& writer, int channel,
                          const CWizardReverb_settings& settings, bool (*pause)(void* context, int ms),
                          void* context);

// The full forms of these blocks and of the band CSV files, which the room projects install at start-up.
// Without a table (or with a null member) the forms here are used.
struct CReverbReportBlocks {
    void (*writeBandTables)(CSndView& view, CHtmlWriter& writer, int channel,
                            const CWizardReverb_settings& settings, CString& thirdOctaves, CString& bandTable,
                            CString& octaves, bool marked);
    void (*writeBandTablesOfResults)(const CReverb_results& r, CHtmlWriter& writer,
                                     const CWizardReverb_settings& settings, CString& thirdOctaves,
                                     CString& bandTable, CString& octaves, bool marked);
    void (*drawRT60Plot)(CSndView& view, CHtmlWriter& writer, int channel,
                         const CWizardReverb_settings& settings, bool (*pause)(void* context, int ms),
                         void* context);
    void (*writePdfLink)(CHtmlWriter& writer);
    void (*writeBandCsvFiles)(const CString& folder, const CReverb_results& r, double fmin, double fmax);
};
// The table stays the caller's; null removes it.
void SetReverbReportBlocks(const CReverbReportBlocks* blocks);
const CReverbReportBlocks* GetReverbReportBlocks();

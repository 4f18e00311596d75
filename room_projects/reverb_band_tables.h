#pragma once
// The reverberation report's band blocks: the table of a result's EDT, T20 and T30 per band, the T20
// comparison of several measurements, the band CSV files beside a report, and the band tables of one
// channel (limit-coloured third octaves below and above 1000 Hz, octaves). Band type 1 is the octave set,
// 3 the third-octave set. Every table text passes the decimal-comma option.
#include "platform/base/cstring.h"
#include "room/reverb_results.h"

class CHtmlWriter;
class CSndView;
class CWizardReverb_settings;

// Centre, "RT60(EDT)", "RT60(T20)", "RT60(T30)" for every band of the set; "" for another type.
CString MakeRT60BandTable(const CReverb_results& r, int type);
// The name the building-acoustics reports use for the same table.
inline CString MakeReverbBandTable(const CReverb_results& r, int type) {
    return MakeRT60BandTable(r, type);
}
// The bands of the first record inside lowest .. highest, one T20 column per record ("#%i T20 [s]"); the
// records after the first give the T20 of their third-octave band within 1 % of the centre, "--" when
// they have none. No band in range: the header row alone; an empty array or another type: "".
CString MakeT20BandTable(const CReverb_resultsArray& records, int type, double lowest, double highest);
CString MakeT20BandTableForResult(const CReverb_results& r, int type, double lowest, double highest);
// "RT60(EDT)", "RT60(T20)", "RT60(T30)" of the third-octave, then the octave set, each into
// folder/"<name>_octave_<type>.csv" (replaced) with the bands inside lowest .. highest (inclusive). Only
// the band lines take the decimal comma. A file that cannot be opened is skipped.
void WriteRT60BandCsvFiles(const CString& folder, const CReverb_results& r, double lowest, double highest);

// The band tables of the result into the page, the band CSV files into the page's folder over the
// settings' frequency range. thirdOctaves receives the two limit-coloured third-octave tables joined by
// "<BR>\n<BR>\n", bandTable the table of every third-octave band, octaves the octave table; marked
// colours every error-index cell.
void WriteReverbBandTablesOfResults(const CReverb_results& r, CHtmlWriter& writer,
                                    const CWizardReverb_settings& settings, CString& thirdOctaves,
                                    CString& bandTable, CString& octaves, bool marked);
// The same for the view's result of the channel; a view without results (or a negative channel)
// writes nothing and empties the outputs.
void WriteReverbBandTables(CSndView& view, CHtmlWriter& writer, int channel,
                           const CWizardReverb_settings& settings, CString& thirdOctaves, CString& bandTable,
                           CString& octaves, bool marked);

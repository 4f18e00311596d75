#pragma once
// The steps the level, vibrometer and sound-power report threads share.
#include "platform/base/cstring.h"

class CHtmlWriter;
class CReportViewDriver;
class CSPL_Statistics;
class CSndView;

namespace level_report {

// The view's progress record shown with the caption "Report" at 0.
void BeginProgress(CSndView& view);
// The progress record hidden, the view's report-thread member cleared, the view invalidated, the page
// opened (none when empty) and every view of the document invalidated.
void EndReport(CSndView& view, const CString& page);
// The mean band spectrum picture "spectrum3_LEQ.png", when the logger holds bands.
void BandSpectrumPicture(CReportViewDriver& driver, CSndView& view, CHtmlWriter& page,
                         const CSPL_Statistics& logger);

} // namespace level_report

#pragma once
// The line of a reverberation report that links its PDF report: the PDF name of the program's
// reverberation wizard record, relative to the report's folder.
class CHtmlWriter;

// "<BR>", then the link to the PDF with text 1000763.
void WriteReportPdfLink(CHtmlWriter& writer);

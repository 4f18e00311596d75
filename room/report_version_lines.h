#pragma once
// The version line of every report page: which program and build wrote it.
class CHtmlWriter;

// "version: Vexmora V<build tag>" (text 1000694), with a line break.
void WriteReportVersionLines(CHtmlWriter& writer);

#pragma once
// The lines that name the measurement place in an HTML report.
class CHtmlWriter;
class CRoomManagerRecord;

// Without the room manager the measurement name as one H2 line; with it room (H2), section and position
// folder (H3), then two line breaks.
void WriteReportLocation(CHtmlWriter& writer, const CRoomManagerRecord& record);
// Without the room manager the measurement name; with it room, section and position, each as a heading
// followed by a line break, then one more line break.
void WriteReportLocationLines(CHtmlWriter& writer, const CRoomManagerRecord& record);

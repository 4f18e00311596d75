#pragma once
// The lines that name the measurement place in an HTML report.
class CHtmlWriter;
class CRoomManagerRecord;

// Without the room manager the measurement name; with it room, section and position, each as a heading
// followed by a line break, then one more line break.
void WriteReportLocationLines(CHtmlWriter& writer, const CRoomManagerRecord& record);

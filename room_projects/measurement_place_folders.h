#pragma once
// The measurement place selection for the wizard records: the folder of a level or reverberation
// measurement section (checked to hold at least one measurement) and the folder of a level report.
// Each returns an empty text when nothing was chosen.
#include "platform/base/cstring.h"

class CRoomManagerRecord;

// The section chosen in the positions dialog (asked with the caption); with the room manager off an
// empty text.
CString SelectLevelMeasurementFolder(CRoomManagerRecord& levelRecord, const CString& caption = CString());
// As SelectLevelMeasurementFolder; with the room manager off the folder browser ("Folder with saved
// reports") from the last folder chosen so, which an answer replaces.
CString SelectReverbMeasurementFolder(CRoomManagerRecord& reverbRecord, CString& lastReportFolder,
                                      const CString& caption = CString());
// A folder for a level report, below the level-measurement folder or through the room manager.
CString SelectLevelReportFolder(CRoomManagerRecord& levelRecord);

// The record's section folder when a position of it holds a measurement; else "Room '%s' section '%s'
// has no measurements" and an empty text.
CString CheckSectionHasMeasurements(const CRoomManagerRecord& record);

#pragma once
// The measurement place of a room-manager record chosen in the measurement positions dialog (1487).
// Each returns an empty text when the user cancels or switches the room manager off; OK stores the
// dialog's room-manager switch into the record and, with the switch on, its two options (inverted, as
// the record keeps them). The texts before the record are not used.
#include "common/controls/room_manager_record.h"

// A place for a new measurement: the folder of the chosen position, created by the dialog.
CString SelectMeasurementPlaceFolder(const CString& caption, const CString& startFolder, const CString& name,
                                     CRoomManagerRecord& record);
// An existing place: the folder of the chosen section.
CString SelectMeasurementPosition(const CString& caption, CRoomManagerRecord& record);
// An existing place: the folder of the chosen position.
CString SelectMeasurementPositionFolder(const CString& name, CRoomManagerRecord& record);

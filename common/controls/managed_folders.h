#pragma once
// The measurement folders that the room manager places (dialog 1487): the measurement place selection
// under the names the folder pickers use.
#include "common/controls/room_manager_record.h"

// The folder of the new measurement's position; empty when cancelled or the manager is switched off.
CString SelectManagedMeasurementFolder(const CString& prompt, const CString& folder, const CString& name,
                                       CRoomManagerRecord*& pRecord);
// The folder of an existing position; empty when cancelled or the manager is switched off.
CString SelectManagedPositionFolder(const CString& name, CRoomManagerRecord*& pRecord);

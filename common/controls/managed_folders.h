#pragma once
// The measurement folders that the room manager places (dialog 1487).
#include "common/controls/room_manager_record.h"

// The folder of the new measurement's position; empty when cancelled or the manager is switched off.
CString SelectManagedMeasurementFolder(const CString& prompt, const CString& folder, const CString& name,
                                       CRoomManagerRecord*& pRecord);
// The folder of an existing position (CRoomManagerRecord::GetCurrentPositionFolder); empty when
// cancelled or the manager is switched off.
CString SelectManagedPositionFolder(const CString& name, CRoomManagerRecord*& pRecord);

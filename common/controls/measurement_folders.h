#pragma once
// Dialogs that choose or create a measurement folder, and the folder browser. Each returns the chosen
// folder's full path, or an empty text when the user cancels.
#include "common/controls/room_manager_record.h"

// A new folder below parentFolder named with the name dialog; an existing one only after the user
// agreed to use it.
CString AskNewMeasurementFolder(const CString& prompt, const CString& parentFolder,
                                const CString& proposedName);
// Chooses or creates the folder of a new measurement, by name below folder or through the manager.
CString SelectMeasurementFolder(const CString& prompt, const CString& folder, const CString& name,
                                CRoomManagerRecord*& pRecord);
// Chooses an existing measurement; a missing one is reported and gives an empty text.
CString SelectExistingMeasurement(const CString& prompt, const CString& folder, const CString& name,
                                  CRoomManagerRecord*& pRecord);
CString BrowseForFolder(const CString& title, const CString& startFolder, UINT flags);
// BrowseForFolder without the button for a new folder.
CString BrowseForFolderSimple(const CString& title, const CString& startFolder);

#include "common/controls/managed_folders.h"

#include "common/controls/measurement_place_selection.h"

CString SelectManagedMeasurementFolder(const CString& prompt, const CString& folder, const CString& name,
                                       CRoomManagerRecord*& pRecord) {
    return pRecord ? SelectMeasurementPlaceFolder(prompt, folder, name, *pRecord) : CString();
}

CString SelectManagedPositionFolder(const CString& name, CRoomManagerRecord*& pRecord) {
    return pRecord ? SelectMeasurementPositionFolder(name, *pRecord) : CString();
}

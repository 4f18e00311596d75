#pragma once
// CMeasurementSet: the level measurements of chosen measurement positions of the room manager, each
// position's level record and their energetic average.
#include "noise_reports/records/level_result.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

class CRoomManagerRecord;

class CMeasurementSet {
public:
    CMeasurementSet() = default;
    virtual ~CMeasurementSet() = default;

    // The chosen position's folder, with the measured folders of its place in m_Folders; "" when
    // cancelled, without the room manager or when the place holds no measurements.
    CString SelectPositions();
    // Chooses the positions and loads the level file of every folder that has one; the loaded flag.
    int Load();
    void Clear();

    int m_Channel = 0;
    CLevelResult m_Average;
    CLevelResultArray m_Records;
    int m_Loaded = 0;
    CStringArray m_Folders;
    int m_PositionCount = 0;
    CUIntArray m_Counts;

    // The level measurements' place; null: the program's level-measurement record.
    CRoomManagerRecord* m_pLevelWizard = nullptr;
};

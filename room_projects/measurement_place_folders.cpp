#include "room_projects/measurement_place_folders.h"

#include "common/controls/measurement_folders.h"
#include "common/controls/measurement_place_selection.h"
#include "common/controls/room_manager_record.h"
#include "common/folder_tree.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CString CheckSectionHasMeasurements(const CRoomManagerRecord& record) {
    int hits = 0;
    for (int m = 0; m < record.m_nMicrophonePositions; m++) {
        for (int l = 0; l < record.m_nLoudspeakerPositions; l++) {
            if (record.MeasurementExistsAt(m, l))
                hits++;
        }
    }
    if (hits == 0) {
        CString text;
        text.Format(GetLangString(1000828), record.m_location.m_strRoomName.GetString(),
                    record.m_location.m_strSectionName.GetString());
        AfxMessageBox(text, MB_OK);
        return CString();
    }
    return record.GetSectionFolder();
}

CString SelectLevelMeasurementFolder(CRoomManagerRecord& levelRecord, const CString& caption) {
    const CString chosen = SelectMeasurementPosition(caption, levelRecord);
    if (chosen.IsEmpty())
        return CString();
    return CheckSectionHasMeasurements(levelRecord);
}

CString SelectReverbMeasurementFolder(CRoomManagerRecord& reverbRecord, CString& lastReportFolder,
                                      const CString& caption) {
    const CString chosen = SelectMeasurementPosition(caption, reverbRecord);
    if (reverbRecord.m_bUseManager) {
        if (chosen.IsEmpty())
            return CString();
        return CheckSectionHasMeasurements(reverbRecord);
    }
    const CString folder = BrowseForFolder(GetLangString(1000017), lastReportFolder, 0);
    if (folder.IsEmpty())
        return CString();
    lastReportFolder = folder;
    return folder;
}

CString SelectLevelReportFolder(CRoomManagerRecord& levelRecord) {
    CRoomManagerRecord* record = &levelRecord;
    return SelectMeasurementFolder(GetLangString(1000018), GetAppFolderTree().GetPath(FOLDER_LEVEL),
                                   levelRecord.m_strMeasurementName, record);
}

#include "common/controls/managed_folders.h"

#include "common/controls/measurement_positions_dlg.h"
#include "common/path_helpers.h"
#include "platform/system/message_box.h"

namespace {

// Shows dialog 1487 with the record's flags and stores them back; false when cancelled.
bool RunPositions(CMeasurementPositionsDlg& dlg, CRoomManagerRecord& rec) {
    dlg.m_bUseManager = rec.m_bUseManager ? 1 : 0;
    dlg.m_bSetParameters = rec.m_bSkipParameters ? 0 : 1;
    dlg.m_bLevelMeasurement = rec.m_bSkipLevelling ? 0 : 1;
    if (dlg.DoModal() != IDOK)
        return false;
    rec.m_bUseManager = dlg.m_bUseManager;
    if (rec.m_bUseManager) {
        rec.m_bSkipParameters = dlg.m_bSetParameters ? 0 : 1;
        rec.m_bSkipLevelling = dlg.m_bLevelMeasurement ? 0 : 1;
    }
    return true;
}

} // namespace

CString SelectManagedMeasurementFolder(const CString&, const CString& folder, const CString& name,
                                       CRoomManagerRecord*& pRecord) {
    if (!pRecord)
        return CString();
    CMeasurementPositionsDlg dlg(false);
    dlg.m_strPositionFolder = pRecord->GetCurrentPositionFolder();
    if (dlg.m_strPositionFolder.IsEmpty())
        dlg.m_strPositionFolder = JoinPath(folder, name);
    if (!RunPositions(dlg, *pRecord) || !pRecord->m_bUseManager)
        return CString();
    pRecord->SetCurrentPositionFolder(dlg.m_strPositionFolder);
    return dlg.m_strPositionFolder;
}

CString SelectManagedPositionFolder(const CString&, CRoomManagerRecord*& pRecord) {
    if (!pRecord)
        return CString();
    CMeasurementPositionsDlg dlg(true);
    dlg.m_strPositionFolder = pRecord->GetCurrentPositionFolder();
    if (!RunPositions(dlg, *pRecord) || !pRecord->m_bUseManager)
        return CString();
    pRecord->SetCurrentPositionFolder(dlg.m_strPositionFolder);
    return pRecord->GetCurrentPositionFolder();
}

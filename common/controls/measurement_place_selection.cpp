#include "common/controls/measurement_place_selection.h"

#include "common/controls/measurement_positions_dlg.h"
#include "platform/system/message_box.h"

namespace {

// Shows the dialog on the record; false after Cancel or with the room manager switched off.
bool RunPositionsDialog(CMeasurementPositionsDlg& dlg, CRoomManagerRecord& record) {
    dlg.m_pRoomManager = &record;
    dlg.m_bUseManager = record.m_bUseManager ? 1 : 0;
    dlg.m_bSetParameters = record.m_bSkipParameters ? 0 : 1;
    dlg.m_bLevelMeasurement = record.m_bSkipLevelling ? 0 : 1;
    if (dlg.DoModal() != IDOK)
        return false;
    record.m_bUseManager = dlg.m_bUseManager;
    if (record.m_bUseManager) {
        record.m_bSkipParameters = dlg.m_bSetParameters ? 0 : 1;
        record.m_bSkipLevelling = dlg.m_bLevelMeasurement ? 0 : 1;
    }
    return record.m_bUseManager != 0;
}

} // namespace

CString SelectMeasurementPlaceFolder(const CString&, const CString&, const CString&,
                                     CRoomManagerRecord& record) {
    CMeasurementPositionsDlg dlg;
    dlg.m_nMeasurementMethod = record.m_nMeasurementMethod;
    if (!RunPositionsDialog(dlg, record))
        return CString();
    return dlg.m_strPositionFolder;
}

CString SelectMeasurementPosition(const CString&, CRoomManagerRecord& record) {
    CMeasurementPositionsDlg dlg;
    dlg.m_nMode = 1;
    if (!RunPositionsDialog(dlg, record))
        return CString();
    return record.GetSectionFolder();
}

CString SelectMeasurementPositionFolder(const CString&, CRoomManagerRecord& record) {
    CMeasurementPositionsDlg dlg;
    dlg.m_nMode = 1;
    if (!RunPositionsDialog(dlg, record))
        return CString();
    return record.GetCurrentPositionFolder();
}

#include "common/controls/measurement_folders.h"

#include "common/controls/folder_browse_dlg.h"
#include "common/controls/managed_folders.h"
#include "common/controls/measurement_results_dlg.h"
#include "common/controls/result_name_dlg.h"
#include "common/file_helpers.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

CString Join(const CString& folder, const CString& name) {
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == '/')
        return folder + name;
    return folder + "/" + name;
}

// "This folder already exists. Do you want to overwrite it?" with No as the default.
bool AgreesToUseExisting() {
    return AfxMessageBox(GetLangString(1000700), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Shared run of dialog 1486: new (create or ask) or existing (must exist) measurement.
CString RunResultsDialog(const CString& prompt, const CString& folder, const CString& name,
                         CRoomManagerRecord*& pRecord, bool existing) {
    CMeasurementResultsDlg dlg;
    auto managed = [&]() {
        return existing ? SelectManagedPositionFolder(name, pRecord)
                        : SelectManagedMeasurementFolder(prompt, folder, name, pRecord);
    };
    auto checked = [&](const CString& path) {
        if (!existing || path.IsEmpty() || PathExistsLong(path))
            return path;
        CString msg;
        msg.Format("Die Messung '%s' existiert nicht", path.GetString());
        AfxMessageBox(msg, MB_OK);
        return CString();
    };
    if (pRecord && pRecord->m_bUseManager)
        return checked(managed());
    dlg.m_strName = name;
    if (pRecord) {
        dlg.m_bSetParameters = pRecord->m_bSkipParameters ? 0 : 1;
        dlg.m_bLevelMeasurement = pRecord->m_bSkipLevelling ? 0 : 1;
        dlg.m_bUseManager = pRecord->m_bUseManager ? 1 : 0;
    }
    for (;;) {
        if (dlg.DoModal() != IDOK)
            return CString();
        if (pRecord) {
            pRecord->m_bSkipParameters = dlg.m_bSetParameters ? 0 : 1;
            pRecord->m_bSkipLevelling = dlg.m_bLevelMeasurement ? 0 : 1;
            pRecord->m_bUseManager = dlg.m_bUseManager;
            if (pRecord->m_bUseManager)
                return checked(managed());
        }
        CString path = Join(folder, dlg.m_strName);
        if (existing)
            return checked(path);
        if (!PathExistsLong(path)) {
            CreateDirectoryLong(path); // one level; the caller's first write reports a failure
            return path;
        }
        if (AgreesToUseExisting())
            return path;
    }
}

} // namespace

CString AskNewMeasurementFolder(const CString&, const CString& parentFolder, const CString& proposedName) {
    CResultNameDlg dlg;
    dlg.m_strName = proposedName;
    for (;;) {
        if (dlg.DoModal() != IDOK)
            return CString();
        CString path = Join(parentFolder, dlg.m_strName);
        if (!PathExistsLong(path)) {
            CreateDirectoryLong(path); // one level; the caller's first write reports a failure
            return path;
        }
        if (AgreesToUseExisting())
            return path; // the caller writes into it; nothing is deleted
        // No: the dialog again, with the last entry.
    }
}

CString SelectMeasurementFolder(const CString& prompt, const CString& folder, const CString& name,
                                CRoomManagerRecord*& pRecord) {
    return RunResultsDialog(prompt, folder, name, pRecord, false);
}

CString SelectExistingMeasurement(const CString& prompt, const CString& folder, const CString& name,
                                  CRoomManagerRecord*& pRecord) {
    return RunResultsDialog(prompt, folder, name, pRecord, true);
}

CString BrowseForFolder(const CString& title, const CString& startFolder, UINT flags) {
    auto* dlg = new CFolderBrowseDlg(startFolder.IsEmpty() ? nullptr : startFolder.GetString(), 0, nullptr);
    dlg->m_bi.ulFlags = flags | BIF_NEWDIALOGSTYLE;
    CString shownTitle = title.IsEmpty() ? GetLangStringEx(1000107, -1) : title;
    dlg->m_bi.lpszTitle = shownTitle;
    CString result;
    if (dlg->DoModal() != 2)
        result = dlg->GetFolderPath();
    delete dlg;
    return result;
}

CString BrowseForFolderSimple(const CString& title, const CString& startFolder) {
    return BrowseForFolder(title, startFolder, BIF_NONEWFOLDERBUTTON);
}

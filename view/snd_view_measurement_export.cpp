// The export of a level or reverberation measurement: the folder of the chosen measurement place packed
// into a zip archive the user names.
#include "common/path_helpers.h"
#include "common/zip_helpers.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/main_window.h"
#include "platform/system/message_box.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

void CSndView::OnExportLevelMeasurement() {
    ExportMeasurement(false);
}

void CSndView::OnExportReverbMeasurement() {
    ExportMeasurement(true);
}

void CSndView::ExportMeasurement(bool reverb) {
    CViewAppNeighbour* app = GetViewAppNeighbour();
    CString place = app ? app->SelectExportPlace(reverb) : CString();
    while (place.GetLength() > 1 && place[place.GetLength() - 1] == '/')
        place.Truncate(place.GetLength() - 1);
    if (place.IsEmpty())
        return;
    CFileDialog dlg(FALSE, ".zip", nullptr, OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_OVERWRITEPROMPT,
                    "Zip Files (*.zip) | *.zip||", AfxGetMainWnd());
    dlg.m_ofn.lpstrTitle = "SPL Export";
    if (dlg.DoModal() != IDOK)
        return;
    const CString archive = dlg.GetPathName();
    if (archive.IsEmpty())
        return;
    // The archive holds the place's folder under its own name.
    ZipFolder(GetFolderOfPath(place), archive, GetFileNameOfPath(place));
}

/*
 * Builds three dialog layouts in memory and hands each to RegisterDialogTemplate under its id. All
 * the work sits in one function that is guarded to do it once per process. The control ids come
 * from the header and link an item to the code that reads or writes it. Positions and sizes are in
 * dialog units.
 */
#include "noise_reports/station_dialog_templates.h"

#include <mutex>

#include "platform/system/message_box.h"

void RegisterStationDialogTemplates() {
    // The dialog constructors call this function each time, so the flag limits registration to the
    // first call. Should the body throw, call_once leaves the flag unset and the next call runs
    // the body again.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate ta;
        ta.id = IDD_SIGNAL_STATISTICS_TA;
        ta.caption = "Signal Statistik";
        ta.cx = 186;
        ta.cy = 150;
        // The style is set by hand here, while the two dialogs below start from ModalFrame;
        // WS_THICKFRAME gives this window a border the user can drag.
        ta.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
        // Labels stand at x 7 and right-aligned values, which start empty, at x 60. A group box is
        // 26 high and its row lies 11 below its top: 20 and 31, then 48 and 59. An added row must
        // also move the buttons at y 132, whose lower edge (144) is 6 above the window's.
        ta.items = {
            LText("LAeq", IDC_TA_LABEL_LAEQ, 7, 8, 50, 8),
            RText("", IDC_TA_LAEQ, 60, 8, 50, 8),
            GroupBox("LCeq-LAeq:", IDC_TA_LCEQ_GROUP, 3, 20, 180, 26),
            LText("LCeq", IDC_TA_LABEL_LCEQ, 7, 31, 50, 8),
            RText("", IDC_TA_LCEQ, 60, 31, 50, 8),
            GroupBox("LAFteq-LAeq:", IDC_TA_LAFTEQ_GROUP, 3, 48, 180, 26),
            LText("LAFteq", IDC_TA_LABEL_LAFTEQ, 7, 59, 50, 8),
            RText("", IDC_TA_LAFTEQ, 60, 59, 50, 8),
            LText("LCpeak", IDC_TA_LABEL_LCPEAK, 7, 80, 50, 8),
            RText("", IDC_TA_LCPEAK, 60, 80, 50, 8),
            LText("LAFmax", IDC_TA_LABEL_LAFMAX, 7, 92, 50, 8),
            RText("", IDC_TA_LAFMAX, 60, 92, 50, 8),
            LText("LA95", IDC_TA_LABEL_LA95, 7, 104, 50, 8),
            RText("", IDC_TA_LA95, 60, 104, 50, 8),
            LText("time", IDC_TA_TIME_LABEL, 7, 118, 50, 8),
            RText("", IDC_TA_ELAPSED, 60, 118, 70, 8),
            LText("", IDC_TA_RECORDING, 140, 118, 30, 8),
            PushButton("->", IDC_TA_COPY, 7, 132, 30, 12),
            PushButton("X1", IDC_TA_SIZE1, 60, 132, 30, 12),
            PushButton("X2", IDC_TA_SIZE2, 95, 132, 30, 12),
            PushButton("X4", IDC_TA_SIZE4, 130, 132, 30, 12),
        };
        RegisterDialogTemplate(ta);

        DialogTemplate server = ModalFrame(IDD_STATION_SERVER, "Server settings", 260, 176);
        // Built apart from the list because its style has to be changed before the list copies it;
        // ES_PASSWORD masks the typed characters.
        DialogItemTemplate password = EditText(IDC_SRV_FTP_PASSWORD, 100, 134, 150, 12);
        password.style |= ES_PASSWORD;
        // Static labels carry -1 since no code addresses them. Each edit field starts 2 units
        // above its label, e.g. 24 and 26, which lines up the two texts.
        server.items = {
            LText("Beschreibung der Station", -1, 7, 8, 90, 8),
            EditText(IDC_SRV_STATION, 100, 6, 150, 12),
            LText("Email Addresse", -1, 7, 26, 90, 8),
            EditText(IDC_SRV_MAIL, 100, 24, 150, 12),
            LText("Mail Intervall", -1, 7, 44, 90, 8),
            EditText(IDC_SRV_MAIL_INTERVAL, 100, 42, 60, 12),
            LText("Min.", -1, 165, 44, 30, 8),
            LText("Bildschirmfoto Intervall ", -1, 7, 62, 90, 8),
            EditText(IDC_SRV_WEB_INTERVAL, 100, 60, 60, 12),
            LText("Min.", -1, 165, 62, 30, 8),
            LText("FTP Server", -1, 7, 80, 90, 8),
            EditText(IDC_SRV_FTP_SERVER, 100, 78, 150, 12),
            LText("FTP Path", -1, 7, 98, 90, 8),
            EditText(IDC_SRV_FTP_PATH, 100, 96, 150, 12),
            LText("FTP Username", -1, 7, 116, 90, 8),
            EditText(IDC_SRV_FTP_USER, 100, 114, 150, 12),
            LText("FTP Password", -1, 7, 136, 90, 8),
            password,
            PushButton("Test EMail", IDC_SRV_TEST_MAIL, 7, 156, 55, 14),
            PushButton("Station", IDC_SRV_STATION_INFO, 67, 156, 55, 14),
            DefPushButton("OK", IDOK, 140, 156, 50, 14),
            PushButton("Abbrechen", IDCANCEL, 200, 156, 50, 14),
        };
        RegisterDialogTemplate(server);

        DialogTemplate info = ModalFrame(IDD_STATION_INFO, "Station Info", 260, 170);
        // The hidden date label and field keep their place at y 132 to 144, between the last
        // visible row and the buttons at 150; CStationInfoDlg does not exchange them.
        info.items = {
            LText("Titel", -1, 7, 8, 80, 8),
            EditText(IDC_INFO_TITLE, 90, 6, 160, 12),
            LText("Beschreibung", -1, 7, 26, 80, 8),
            EditText(IDC_INFO_DESCRIPTION, 90, 24, 160, 12),
            LText("Ort", -1, 7, 44, 80, 8),
            EditText(IDC_INFO_PLACE, 90, 42, 160, 12),
            LText("Betreiber", -1, 7, 62, 80, 8),
            EditText(IDC_INFO_OPERATOR, 90, 60, 160, 12),
            LText("Lizenz", -1, 7, 80, 80, 8),
            EditText(IDC_INFO_LICENCE, 90, 78, 160, 12),
            LText("Mikrofon", -1, 7, 98, 80, 8),
            EditText(IDC_INFO_MICROPHONE, 90, 96, 160, 12),
            LText("Letzte Kalibrierung", -1, 7, 116, 80, 8),
            EditText(IDC_INFO_CALIBRATION, 90, 114, 160, 12),
            Hidden(LText("Datum", -1, 7, 134, 80, 8)),
            Hidden(EditText(IDC_INFO_DATE, 90, 132, 160, 12)),
            DefPushButton("OK", IDOK, 140, 150, 50, 14),
            PushButton("Cancel", IDCANCEL, 200, 150, 50, 14),
        };
        RegisterDialogTemplate(info);
    });
}

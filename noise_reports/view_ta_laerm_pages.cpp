// The station pages of the signal-statistics window: the main page with its pictures, written into the
// web-server folder and uploaded by FTP on the station thread, and the information page that is mailed.
#include <cmath>
#include <cstdio>

#include "common/decimal_comma.h"
#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "common/html_tables.h"
#include "common/html_writer.h"
#include "common/process_helpers.h"
#include "common/text_format.h"
#include "logging/spl_report_upload.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/audio_file_report.h"
#include "noise_reports/station/public_ip_address.h"
#include "noise_reports/station/save_window_image.h"
#include "noise_reports/station/send_mail.h"
#include "noise_reports/station/station_installation.h"
#include "noise_reports/view_ta_laerm.h"
#include "platform/graphics/image_file.h"
#include "platform/net/ftp_connection.h"
#include "platform/net/internet_exception.h"
#include "platform/net/internet_session.h"
#include "platform/system/clock.h"
#include "platform/system/file_api.h"
#include "platform/system/local_address.h"
#include "room/report_version_lines.h"
#include "texts/lang_string.h"

namespace {

// Names of the published files, used both for replacing them from their .tmp versions and for the
// upload; a new page or picture must be added here to be published. The report lists are written
// under their final names, without a .tmp step.
const char* const kUploadList[] = {"index.html",       "RTA_fast.png",       "RTA_LEQ.png",
                                   "screenshot.png",   "reports_Month.html", "reports_Week.html",
                                   "reports_Day.html", "reports.html"};

double Db(double linear) {
    return 20.0 * std::log10(linear);
}

// Tests by opening for reading, so a file that exists but cannot be read counts as missing.
bool FileExists(const CString& path) {
    FILE* f = std::fopen(path.GetString(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// One list page of reports (newest first) and its section on the main page.
void WriteReportList(CHtmlWriter& page, const CString& folder, const char* file, const char* title,
                     const CStringArray& folders, const std::vector<CTime>& times, const CString& linkText) {
    // Without reports there is neither a list page nor a section; a list file from earlier stays
    // in the folder untouched.
    const int n = static_cast<int>(folders.GetSize());
    if (n <= 0)
        return;
    CHtmlWriter list;
    list.m_title = title;
    list.m_path = folder + "/" + file;
    if (list.Open()) {
        list.H3(title);
        // Counts down because the arrays are expected in order of time with the latest report
        // last. The times may be fewer than the folders, in which case a default CTime stands in
        // and no index runs past the end.
        for (int i = n - 1; i >= 0; --i) {
            const CTime when = i < static_cast<int>(times.size()) ? times[static_cast<size_t>(i)] : CTime();
            list.Link("Report " + when.Format("%A, %B %d, %Y %c"), folders[i] + "/index.html");
            list.BR();
        }
        list.Close();
    }
    page.H3(title);
    page.Link(linkText, file);
}

} // namespace

UINT ThreadFuncStationWebPage(LPVOID param) {
    CViewTA_Laerm* window = static_cast<CViewTA_Laerm*>(param);
    if (!window)
        return 0;
    CQVXthread& thread = window->m_thread;
    thread.m_progress = 1.0;
    while (IsValidObject(window)) {
        thread.setRunning();
        // Checked before the requests, so a stop drops a page still waiting, while a page already
        // being written is finished first. An idle thread notices the stop after about 50 ms.
        if (thread.m_stopRequest.load()) {
            thread.finish();
            return 0;
        }
        if (window->m_pageRequests.load() > 0) {
            window->writeStationWebPage();
            window->m_pageRequests = 0; // requests that came in meanwhile are served by this page
        }
        Sleep(50);
    }
    thread.setFailed(-1);
    return 0;
}

// Works on the set the caller passes in, so the difference in the LAFteq-LAeq row belongs to the
// two levels printed above it. Names and values are parallel arrays and must grow together.
void CViewTA_Laerm::writeTALaermTable(CHtmlWriter& page, const Values& v) {
    CStringArray names, values;
    const struct {
        const char* name;
        double value;
    } rows[] = {
        {"LAeq", v.laeq},     {"LCeq", v.lceq},     {"LCeq-LAeq", v.lceqMinusLaeq},     {"LAFteq", v.lafteq},
        {"LCpeak", v.lcpeak}, {"LAFmax", v.lafmax}, {"LAFteq-LAeq", v.lafteq - v.laeq}, {"LA95", v.la95}};
    for (const auto& r : rows) {
        names.Add(r.name);
        values.Add(FormatLevel(r.value));
    }
    page.WriteLine(HtmlTable2Texts(names, values, "TA L\xC3\xA4rm", "[dB]"));
}

void CViewTA_Laerm::writeBandCharts(CHtmlWriter& page) {
    CTerzanalyzer* analyser = channelAnalyser();
    if (!analyser)
        return;
    const int bands = analyser->bandCount;
    if (!(bands > 0 && bands < 256))
        return;
    CFloatMatrix fast, leq;
    fast.Resize(bands, 1);
    leq.Resize(bands, 1);
    CStringArray frequencies, fastTexts, leqTexts;
    for (int i = 0; i < bands; ++i) {
        const CSPL_Meter* meter = analyser->bandMeters[i].get();
        const double f = meter ? meter->getValue(2) : 1e-99;
        const double e = meter ? meter->getValue(5) : 1e-99;
        fast.SetXDouble(analyser->bandCentre[i], i);
        leq.SetXDouble(analyser->bandCentre[i], i);
        // The chart matrices receive the linear meter values, while the table texts are converted
        // to dB; keep the two apart when changing the units of either.
        fast.SetDouble(f, i, 0);
        leq.SetDouble(e, i, 0);
        CString text;
        text.Format("%.1f", analyser->bandCentre[i]);
        ApplyDecimalComma(text);
        frequencies.Add(text);
        fastTexts.Add(FormatLevel(Db(f)));
        leqTexts.Add(FormatLevel(Db(e)));
    }
    CAudioFileReport report;
    report.m_reportFolder = page.GetFolder();
    const CString octave = GetLangString(1000041);
    CString title;
    title.Format("1/3-%s fast", octave.GetString());
    page.H2(title);
    page.Image("RTA_fast.png");
    // The picture goes to a .tmp name although the page already refers to the final one;
    // writeStationWebPage copies it over once the page is complete.
    report.createBandSpectrumChart(nullptr, "RTA_fast.png.tmp", &fast, title);
    title.Format("1/3-%s LEQ", octave.GetString());
    page.H2(title);
    page.Image("RTA_LEQ.png");
    report.createBandSpectrumChart(nullptr, "RTA_LEQ.png.tmp", &leq, title);
    page.BR();
    title.Format("1/3-%s %s", octave.GetString(), GetLangString(1000790).GetString());
    page.H3(title);
    page.WriteLine(
        HtmlTable3Texts(frequencies, fastTexts, leqTexts, "Frequenz [Hz]", "SPL Fast [dB]", "LEQ [dB]"));
}

// Called by the station thread. It takes copies of settings and values once, builds page and
// pictures under .tmp names, copies them to their final names, uploads them and finally runs the
// station's own script if there is one. If the page file cannot be opened, all later steps are
// skipped and the published files stay as they are.
void CViewTA_Laerm::writeStationWebPage() {
    CTerzanalyzer* analyser = channelAnalyser();
    if (!analyser)
        return;
    const TA_Laerm_Server_settings s = GetSettings();
    const Values values = GetValues();
    const CString folder = GetAppFolderTree().GetPath(FOLDER_WEBSERVER);
    CSPL_Statistics& logger = analyser->logger;
    CSPL_Statistics_data& data = logger.m_data;

    CHtmlWriter page;
    page.m_title = s.m_commentTitle;
    page.m_path = folder + "/index.html.tmp";
    if (!page.Open())
        return;
    page.H1(s.m_commentInfo);
    page.WriteLineBR(s.m_commentLocation);
    page.WriteLineBR(s.m_commentOwner);
    WriteReportVersionLines(page);
    page.WriteLineBR(s.m_commentLicense);
    page.WriteLineBR(s.m_commentMicrophone);
    page.WriteLineBR(s.m_commentLastCalibration);
    page.WriteLineBR("Systemzeit: " + GetDateTimeTextNow());
    page.WriteLineBR("Aktualisierungsintervall: " + FormatDuration(s.m_webserverInterval));

    // The report lists belong to the logger's report thread; they are read as they stand.
    CString blocks;
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the c of the next syllable would become part of \xB6. The duration is blocks
    // times interval, so 600 blocks of 0.5 s give 300 s.
    blocks.Format("abgeschlossene Bl\xC3\xB6"
                  "cke (Dauer %s)",
                  FormatDuration(static_cast<double>(data.m_nDataBlocks) * data.m_dIntervalFast).GetString());
    WriteReportList(page, folder, "reports.html", "Berichte", data.m_period_report_folders,
                    data.m_period_report_times, blocks);
    WriteReportList(page, folder, "reports_Day.html", "Tages-Berichte", data.m_day_report_folders,
                    data.m_day_report_times, "Tages-Berichte");
    WriteReportList(page, folder, "reports_Week.html", "Wochen-Berichte", data.m_week_report_folders,
                    data.m_week_report_times, "Wochen-Berichte");
    WriteReportList(page, folder, "reports_Month.html", "Monats-Berichte", data.m_month_report_folders,
                    data.m_month_report_times, "Monats-Berichte");

    SaveWindowImage(nullptr, folder + "/screenshot.png.tmp", IMAGE_FORMAT_PNG);
    page.H1("Bildschirm");
    page.Image("screenshot.png");
    page.H1("Messergebnisse");
    page.H2("TA L\xC3\xA4rm Parameter");
    writeTALaermTable(page, values);
    page.H2("Terzpegel");
    writeBandCharts(page);
    // Closing comes before the copy below, which would otherwise risk picking up an incomplete
    // page.
    page.Close();

    for (const char* name : kUploadList) {
        const CString target = folder + "/" + name;
        const CString source = target + ".tmp";
        // FALSE lets the copy replace an existing file. The .tmp file stays behind, so a picture
        // that was not drawn this time is copied again from the last one.
        if (FileExists(source))
            CopyFile(source.GetString(), target.GetString(), FALSE);
    }

    CString host;
    if (!s.m_ftpUrl.IsEmpty() && CSPL_ReportUpload::HostOfUrl(s.m_ftpUrl, host)) {
        CInternetSession session("Quorvex/1.0", 1, PRE_CONFIG_INTERNET_ACCESS);
        // Declared outside the try block so that the connection can be closed and deleted below
        // even when a transfer throws. It remains null if connecting itself failed.
        CFtpConnection* ftp = nullptr;
        try {
            ftp = session.GetFtpConnection(host.GetString(), s.m_ftpUser.GetString(),
                                           s.m_ftpPassword.GetString(), m_ftpPort, FALSE);
            ftp->CreateDirectory(s.m_ftpPath.GetString()); // an existing folder is fine
            // Files are sent only after the change of folder succeeded; otherwise they would land
            // in whatever folder the login starts in.
            if (ftp->SetCurrentDirectory(s.m_ftpPath.GetString()))
                for (const char* name : kUploadList) {
                    const CString local = folder + "/" + name;
                    if (FileExists(local))
                        ftp->PutFile(local.GetString(), name, FTP_TRANSFER_TYPE_BINARY, 1);
                }
        } catch (CInternetException* e) {
            e->Delete(); // the next request tries again
        }
        if (ftp) {
            ftp->Close();
            delete ftp;
        }
        session.Close();
    }
    // Runs whether or not the FTP upload took place or succeeded.
    if (FileExists(folder + "/upload.bat"))
        RunCmd("sh ./upload.bat", folder);
}

// Called on the UI thread, by the alert timer or the station-info command. It works in the temp
// folder, apart from the web-server folder that the station thread may be filling at the same
// moment. Unlike the web page it goes on without an analyser and then shows an interval of 0.
void CViewTA_Laerm::writeStationInfoPage() {
    CTerzanalyzer* analyser = channelAnalyser();
    const TA_Laerm_Server_settings s = GetSettings();
    const Values values = GetValues();
    const CString temp = GetAppFolderTree().GetPath(FOLDER_TEMP);
    SaveWindowImage(nullptr, temp + "/screenshot.png", IMAGE_FORMAT_PNG);
    CHtmlWriter page;
    page.m_title = s.m_commentTitle;
    page.m_path = temp + "/index.html";
    if (!page.Open())
        return;
    page.H1(s.m_commentInfo);
    page.WriteLineBR(s.m_commentLocation);
    page.WriteLineBR(s.m_commentOwner);
    page.WriteLineBR("IP Addresse (WAN) " + GetPublicIPAddress());
    page.WriteLineBR("IP Addresse (LAN) " + GetLocalIPAddress());
    WriteReportVersionLines(page);
    page.WriteLineBR(s.m_commentLicense);
    page.WriteLineBR(s.m_commentMicrophone);
    page.WriteLineBR(s.m_commentLastCalibration);
    page.WriteLineBR("Systemzeit: " + GetDateTimeTextNow());
    page.WriteLineBR("Aktualisierungsintervall f\xC3\xBCr Upload der Berichte: " +
                     FormatDuration(s.m_webserverInterval));
    page.WriteLineBR("Messintervall: " +
                     FormatDuration(analyser ? analyser->logger.m_data.m_dIntervalFast : 0.0));
    page.H2("Bildschirmfoto");
    // The cid: reference points to a picture carried inside the mail, so the screenshot passed to
    // SendMail has to keep this file name.
    page.WriteLine("<IMG SRC=\"cid:screenshot.png\" ALT=\"Bildschirmfoto\">");
    page.H3("Die vollst\xC3\xA4ndigen Berichte finden Sie unter:");
    page.BR();
    CStationInstallation installation;
    installation.load();
    // Without a configured web address the FTP path alone serves as both link text and target.
    const CString address =
        installation.m_webAddress.IsEmpty() ? s.m_ftpPath : installation.m_webAddress + "/" + s.m_ftpPath;
    page.Link(address, address);
    page.H2("TA L\xC3\xA4rm Parameter");
    writeTALaermTable(page, values);
    // The file must be complete on disk before SendMail is given its path.
    page.Close();
    SendMail(s.m_alertEmail, s.m_stationComment, page.m_path, "", "", temp + "/screenshot.png");
}

// The PDF report of the sound insulation dialog: the report data and the start of the PDF program.
#include <cmath>
#include <cstdio>

#include "building/sound_insulation_dlg.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "platform/system/handle.h"
#include "platform/system/process.h"
#include "platform/system/special_folders.h"
#include "room_projects/report_data.h"
#include "texts/lang_string.h"

namespace {

// Ties go towards plus infinity, also below zero: 2.5 gives 3, and -1.5 gives floor(-1.0) = -1.
// ResultBox rounds the adaptation terms with it because it prints them with %i.
int RoundHalfUp(double x) {
    return static_cast<int>(std::floor(x + 0.5));
}

CString Text(int id) {
    return GetLangString(id);
}

// Labels and values go into two parallel lists that are paired by index, so both must grow
// together; adding to one list alone would shift every later row.
void AddRow(CReportData& data, const CString& label, const CString& value) {
    data.m_description.Add(label);
    data.m_lines.Add(value);
}

// The result box: the rating line, with "\n" (two characters) before an extended term.
CString ResultBox(const CBuildingAcousticsRecord& r) {
    // The rating itself is printed with %.0f straight from the record; only the adaptation terms
    // are rounded to integers first.
    const int c = RoundHalfUp(r.m_C), ctr = RoundHalfUp(r.m_Ctr);
    const bool extended = r.m_FrequencyRangeMode == 1;
    CString box;
    if (r.m_Mode == 1) {
        box.Format("%s ISO 717-1  %sw (C;Ctr): %.0f (%i;%i)dB", (const char*)Text(1000867),
                   (const char*)CBuildingAcousticsRecord::GetQuantityLabel(r.m_SubModeReporting, 1, r.m_SubMode),
                   r.m_Rating, c, ctr);
        // Each Format from here on replaces the whole box, so a matching window, element or vent
        // mode overrides the general line above, and the last match wins.
        if (r.IsWindowMode())
            box.Format("%s ISO 717-1  Rw1.9 (C;Ctr): %.0f (%i;%i)dB", (const char*)Text(1000745), r.m_Rating, c,
                       ctr);
        if (r.IsElementMode())
            box.Format("%s ISO 717-1  Rw (C;Ctr): %.0f (%i;%i)dB", (const char*)Text(1000745), r.m_Rating, c, ctr);
        if (r.IsVentMode())
            box.Format("%s ISO 717-1  Dn,e,w (C;Ctr): %.0f (%i;%i)dB", (const char*)Text(1000760), r.m_Rating, c,
                       ctr);
        // This has to stay behind the overrides: AppendFormat extends whichever line is left,
        // while a later Format would wipe the term out again.
        if (extended)
            box.AppendFormat("\\n(C_50_5000;Ctr_50_5000): (%i;%i)dB", RoundHalfUp(r.m_CExt),
                             RoundHalfUp(r.m_CtrExt));
    } else if (r.m_Mode == 2) {
        box.Format("%s ISO 717-2  L'n,w (C1): %.0f (%i)dB", (const char*)Text(1000746), r.m_Rating, c);
        if (extended)
            box.AppendFormat("\\n(C_50_2500): (%i)dB", RoundHalfUp(r.m_CExt));
    } else {
        // This branch takes every mode other than 1 and 2, so a new mode would be reported as a
        // floor covering unless it gets a branch of its own.
        box.Format("%s ISO 717-2  Delta Lw: %.0fdB", (const char*)Text(1000767), r.m_Rating);
        // The floor-covering evaluation gives its extended term in the extended C.
        if (extended)
            box.AppendFormat(" \\n(C_50_2500): (%i)dB", RoundHalfUp(r.m_CExt));
        // Sub-mode 5 replaces the complete box, including an extended term appended just before.
        if (r.m_SubMode == 5)
            box.Format("Increase in Impact Insulation Class Delta IIC: %.0fdB", r.m_DeltaIIC);
    }
    return box;
}

} // namespace

// Mode 2 is tested first, so the laboratory check is reached only by the other modes. CreateReport
// picks the PDF file name by a similar chain of cases, so a new standard needs a change in both
// places.
CString CSoundInsulationDlg::GetStandardName(const CBuildingAcousticsRecord& r) {
    if (r.m_Mode == 2)
        return r.m_UsePositions == 1 ? "ISO 16283-2" : "ISO 140-7";
    if (r.IsLabElementMode())
        return "ISO 10140-2";
    return r.m_UsePositions == 1 ? "ISO 16283-1" : "ISO 140-4";
}

// Works from m_Record and from the names in m_PlotFile and m_PdfFile, which CreateReport must have
// set before the call. The steps build on each other: titles by mode, the description rows, the
// band columns, then the data file and the start of the program that reads it.
void CSoundInsulationDlg::CreatePdfDocument(CString folder) {
    const CBuildingAcousticsRecord& r = m_Record;
    const CRoomDescription& d = r.m_Description;
    const CString standard = GetStandardName(r);
    const CString label = CBuildingAcousticsRecord::GetQuantityLabel(r.m_SubModeReporting, 1, r.m_SubMode);
    CReportData data;
    data.m_outputFile = m_PdfFile;
    if (r.m_Mode == 1) {
        data.m_title.Format("%s %s %s", (const char*)Text(1000744), (const char*)Text(1000764),
                            (const char*)standard);
        data.m_titleTablePicture.Format(
            "%s %s %s 1/3-%s",
            (const char*)CBuildingAcousticsRecord::GetQuantityName(r.m_SubModeReporting, r.m_SubMode),
            (const char*)label, (const char*)Text(1000766), (const char*)Text(1000073));
        data.m_col2.m_title = label;
    } else if (r.m_Mode == 2) {
        data.m_title.Format("%s %s %s", (const char*)Text(1000744), (const char*)Text(1000746),
                            (const char*)standard);
        data.m_titleTablePicture.Format("%s  L'n %s 1/3-%s", (const char*)Text(1000762), (const char*)Text(1000766),
                                        (const char*)Text(1000073));
        data.m_col2.m_title = "L'n";
    } else {
        // The floor-covering titles carry their standard in the format string itself, chosen by
        // sub-mode, so the name from GetStandardName is not used in this branch.
        data.m_title.Format(r.m_SubMode == 4 ? "%s %s ISO 16251-1" : "%s %s ISO 140-8", (const char*)Text(1000744),
                            (const char*)Text(1000767));
        data.m_titleTablePicture.Format("%s  Delta L %s 1/3-%s", (const char*)Text(1000767),
                                        (const char*)Text(1000766), (const char*)Text(1000073));
        data.m_col2.m_title = "Delta L";
        // Sub-mode 5 overwrites all three headings set just above, so this test must come after
        // them.
        if (r.m_SubMode == 5) {
            data.m_title = "Effectiveness of floor coverings in reducing impact sound transmission through concrete "
                           "floors";
            data.m_titleTablePicture = "Increase in Impact Insulation Class Delta IIC in 1/3 octave bands";
            data.m_col2.m_title = "Delta IIC";
        }
    }
    data.m_titleDescription = Text(1000765);
    data.m_plotFile = m_PlotFile;
    data.m_logoFile = JoinPath(GetAppFolderTree().GetPath(0), "logo.jpg");
    data.m_resultBox = ResultBox(r);
    data.m_date = d.m_Date;
    data.m_responsibleCompany = d.m_Organization;

    AddRow(data, d.m_GeneralDescriptionDescr, d.m_GeneralDescription);
    if (r.m_Mode == 1) {
        const double S = r.m_WallArea;
        CString area;
        // From 10 m² on, or for a window at any size, only the measured area is shown: 12 gives
        // "12.0m²". A smaller partition, say 8 m², is followed by its effective area in brackets,
        // which also depends on the receiving room volume. CreateReport words the area on the HTML
        // page by the same limits.
        if (r.IsWindowMode() || S >= 10)
            area.Format("%.1fm²", S);
        else
            area.Format("%.1fm²(%.1fm²)", S, CBuildingAcousticsRecord::GetEffectivePartitionArea(S, r.m_RXVolume));
        AddRow(data, Text(r.IsWindowMode() ? 1000750 : 1000748), area);
    }
    CString volumeLabel, volume;
    volumeLabel.Format("%s %s", (const char*)Text(1000754), (const char*)Text(1000684));
    volume.Format("%.1fm³", r.m_RXVolume);
    AddRow(data, volumeLabel, volume);
    AddRow(data, d.m_WallAndCeilingDescr, d.m_WallAndCeiling);
    AddRow(data, d.m_MovableFurnishingsDescr, d.m_MovableFurnishings);
    AddRow(data, d.m_TemperatureHumidityDescr, d.m_TemperatureHumidity);
    AddRow(data, d.m_MeasurementEquipmentDescr, d.m_MeasurementEquipment);
    AddRow(data, d.m_ExcitationSignalDescr, d.m_ExcitationSignal);
    AddRow(data, d.m_MeasurementPositionsDescr, d.m_MeasurementPositions);

    data.m_col1.m_title = Text(1000030);
    data.m_col1.m_title1 = "[Hz]";
    data.m_col2.m_title1 = "[dB]";
    // Any nonzero range mode selects the extended arrays. Centres, results and band count have to
    // switch together, or the rows would pair frequencies with results of another range.
    const bool extended = r.m_FrequencyRangeMode != 0;
    const double* centres = extended ? r.m_ExtFrequency : r.m_Frequency;
    const double* results = extended ? r.m_ExtResult : r.m_Result;
    int bands = extended ? r.m_ExtBandCount : r.m_BandCount;
    // The count comes from the record, so it is limited to 0..kBands before it is used to index
    // the arrays; a negative count gives an empty table.
    if (bands < 0)
        bands = 0;
    if (bands > CBuildingAcousticsRecord::kBands)
        bands = CBuildingAcousticsRecord::kBands;
    // Both columns are filled in the same pass, so row i of one belongs to row i of the other. A
    // centre of 1250 with a result of 52.34 becomes "1250" and "52.3".
    for (int i = 0; i < bands; i++) {
        CString v;
        v.Format("%.0f", centres[i]);
        data.m_col1.m_data.Add(v);
        v.Format("%.1f", results[i]);
        data.m_col2.m_data.Add(v);
    }

    const CString dataPath = JoinPath(folder, "report.data");
    // The data file must be written before the program starts, since its path is the only thing
    // handed over besides the program name.
    data.Write(dataPath, "");

    // The program starts from an argument vector, so no folder name can change what runs.
    const CString program = JoinPath(GetModuleFolder(), "leafrend");
    // The first argument is the program's own path, as is customary; the working folder is the
    // report folder, against which names without a path are resolved.
    QvxProcessStart start;
    start.program = (const char*)program;
    start.argv = {(const char*)program, (const char*)dataPath};
    start.workingFolder = (const char*)folder;
    start.hidden = true;
    // Closing the handle only gives up this reference and does not end the process. A failed start
    // yields a null handle and is passed over without a message.
    if (HANDLE process = QvxStartProcess(start))
        CloseHandle(process);

    // Leaves the same command in a batch file, with quotes that keep paths containing spaces
    // together. Nothing here runs it, and if it cannot be opened the report is unaffected.
    if (FILE* batch = fopen(JoinPath(folder, "test.bat"), "w")) {
        fprintf(batch, "\"%s\" \"%s\"", (const char*)program, (const char*)dataPath);
        fclose(batch);
    }
}

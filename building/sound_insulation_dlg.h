#pragma once
// CSoundInsulationDlg: airborne and impact sound insulation. This part loads the measured series of a
// managed measurement place (levels of the source and the receiving room, background noise and
// reverberation of the receiving room) into the building-acoustics record.
#include "building/building_acoustics_record.h"
#include "common/controls/room_manager_record.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

class CSoundInsulationDlg {
public:
    CSoundInsulationDlg() = default;
    virtual ~CSoundInsulationDlg() = default;

    // The record reset, the loaded flags cleared and the position counts emptied.
    virtual void Reset();
    // The spectrum dialog on the record's third-octave bands from 50 to 5000 Hz, in dB; on OK the values
    // go back as amplitudes. Returns the dialog's changed flag (0 when cancelled).
    int EditLevelSpectrum(CLevelResult& record, CString title);

    // Room kinds of SelectLevelMeasurements.
    static constexpr int kReceivingRoom = 0;
    static constexpr int kSourceRoom = 1;
    static constexpr int kBackgroundNoise = 2;

    // The folder of the chosen position, or "" when nothing is to be loaded. With a target list the
    // folders go there and no counts are written.
    CString SelectLevelMeasurements(CString result, int kind, CStringArray* target = nullptr);
    // As above for the reverberation series; with a non-null flag the folder list stays as it is.
    CString SelectReverbMeasurements(CString result, int* keepList = nullptr);

    void OnSourceLevel();
    void OnReceivingLevel();
    void OnBackgroundNoise();
    void OnReverberation();
    void OnRxLevelCommon();
    bool HasSecondChannel() const;
    void LoadSecondChannel();

    // The HTML page of an evaluated record at the path, with its pictures beside it; m_PlotFile and
    // m_PdfFile are named here.
    virtual void CreateReport(CString path);
    void CreateLevelChart(CString picture, const CLevelResultArray& levels, int kind, double low, double high,
                          const CUIntArray* indexes = nullptr);
    // One chart of several level records (the listed ones, or all), in dB.
    static void CreateLevelChartPNG(CString picture, const CLevelResultArray& levels, int kind, double low,
                                    double high, const CUIntArray* indexes = nullptr);
    // The PDF report: the report data of the record into F/report.data, then the PDF program started on
    // it in F, not waited for.
    void CreatePdfDocument(CString folder);
    // The standard the record is measured after ("ISO 16283-1" ...).
    static CString GetStandardName(const CBuildingAcousticsRecord& record);
    // The rating line of the page's results heading.
    static CString FormatRatingLine(const CBuildingAcousticsRecord& record);

    CBuildingAcousticsRecord m_Record;
    CStringArray m_TXFolders;
    CStringArray m_RXFolders;
    CStringArray m_NoiseFolders;
    CStringArray m_ReverbFolders;
    int m_TXLoaded = 0;
    int m_RXLoaded = 0;
    int m_NoiseLoaded = 0;
    int m_ReverbLoaded = 0;
    int m_Channel = 0;
    CString m_PlotFile;
    CString m_PdfFile;

    // The places of the level and the reverberation wizard, owned by whoever opens the dialog; without
    // one the series cannot be selected and nothing is loaded.
    CRoomManagerRecord* m_pLevelWizard = nullptr;
    CRoomManagerRecord* m_pReverbWizard = nullptr;

protected:
    // The position dialog of the place; "" when cancelled. Tests replace it.
    virtual CString SelectPosition(CRoomManagerRecord* place);

private:
    // The shared part of the selections: the position folder, or "" (with the messages of the checks).
    CString SelectPlace(CRoomManagerRecord* place);
    // Loads the level files of the folders into the average and the per-measurement records.
    void LoadLevelSeries(const CStringArray& folders, CLevelResult& average, CLevelResultArray& records,
                         int& loaded, bool nameRecords, bool reportMissing);
    // Text 1000838 when the union and the common range of the files differ.
    static void WarnDifferentRanges(int files, double unionLow, double unionHigh, double commonLow,
                                    double commonHigh);
};

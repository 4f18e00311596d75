#pragma once
// CRoomManagerRecord: the current measurement place of the room manager below its managed root
// (project -> room -> section -> "MIC_<m>_LS_<l>" -> "CH<n>"), the configuration files that keep the
// lists and the current choice in that tree, and the switches of the guided measurements.
//
// Room and section names read from files are single folder names: an empty name, "." or "..", or one
// holding "/" or "\" is left out of its list, and a current name of that kind reads as empty, so no
// path of the record leaves the managed root whatever the files hold.
#include "common/controls/measurement_record.h"
#include "common/controls/room_location.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

class CRoomManagerRecord {
public:
    CRoomManagerRecord();
    // Empty members, then CopyFrom: configuration-file names, INI section and measurement record stay
    // empty, so a copy serves for folder paths only.
    CRoomManagerRecord(const CRoomManagerRecord& other);
    CRoomManagerRecord& operator=(const CRoomManagerRecord& other) = default;
    virtual ~CRoomManagerRecord() = default;

    // Current room, section and measurement name empty, counts and positions 0, both lists empty.
    void Reset();
    void CopyFrom(const CRoomManagerRecord& other);

    // Paths; nothing is created.
    CString GetProjectConfigPath() const;
    CString GetRoomFolder() const;
    CString GetRoomConfigPath() const;
    CString GetSectionFolder() const;
    CString GetSectionConfigPath() const;
    CString GetDescriptionPath() const;
    CString GetDescriptionFileName() const { return GetDescriptionPath(); }
    static CString GetPositionName(int m, int l);
    CString GetCurrentPositionName() const;
    CString GetMeasurementName() const { return GetCurrentPositionName(); }
    // The name of a measurement's file inside its folder (and inside each of its channel folders):
    // the current position's name with the room manager, else the folder's own name, so that a
    // measurement saved without the manager is a file in its folder and not the folder itself.
    CString GetMeasurementFileName(const CString& measurementFolder) const;
    CString GetPositionFolder(int m, int l) const;
    // The folder the positions dialog chose when it set one, else the folder of the current positions.
    CString GetCurrentPositionFolder() const;
    void SetCurrentPositionFolder(const CString& folder) { m_strCurrentPositionFolder = folder; }
    static CString GetChannelFolderName(int n);
    static CString GetChannelPathPart(int n);
    CString GetChannelFolder(int n, int m, int l) const;
    // "" when i is outside the list.
    CString GetRoomFolderAt(int i) const;
    CString GetSectionFolderAt(int i) const;

    // Configuration files, in the section "<prefix>.<INI section>" (the INI section alone without prefix).
    CString GetConfigSection(const CString& prefix) const;
    void WriteProjectConfig(CString path, CString prefix) const;
    void WriteRoomConfig(CString path, CString prefix) const;
    void WriteSectionConfig(CString path, CString prefix) const;
    // Every key with the current value as default; the name lists are replaced by the file's. After the
    // project file, the first listed room becomes current when none is.
    void ReadProjectConfig(CString path, CString prefix);
    void ReadRoomConfig(CString path, CString prefix);
    void ReadSectionConfig(CString path, CString prefix);
    void SaveProject() const;
    void SaveRoom() const;
    void SaveSection() const;
    void LoadProject();
    void LoadRoom();
    void LoadSection();
    // The place as a settings file section of a measurement holds it ("settings.cal").
    void ReadAllSettings(CString path, CString prefix);

    // Rooms and sections (1 on success), and the checks of the tree against the lists: 1 when all
    // agree (or were repaired), else a negative code. Repair drops names, never folders or files.
    int AddRoom(CString name);
    int AddSection(CString name);
    int RemoveRoom(CString name);
    int RemoveSection(CString name);
    int CheckSectionConfig();
    int CheckRoom(int repair);
    int CheckProject(int repair);
    int RebuildFromFolders();

    // The measurement record of a position folder; a missing file gives a fresh record. All return 1.
    int LoadMeasurementRecord(CMeasurementRecord& record, CString folder) const;
    int LoadCurrentMeasurementRecord(CMeasurementRecord& record) const;
    int SaveCurrentMeasurementRecord(const CMeasurementRecord& record) const;
    int ReadMeasurementInfoOfFolder(CString folder, CMeasurementRecord& record) const {
        return LoadMeasurementRecord(record, folder);
    }
    int ReadMeasurementInfo(CMeasurementRecord& record) const { return LoadCurrentMeasurementRecord(record); }
    int WriteMeasurementInfo(const CMeasurementRecord& record) const {
        return SaveCurrentMeasurementRecord(record);
    }

    // A channel folder holds a measurement when it holds the measurement list ("reverb.png" when that
    // name is empty) or the report page. Channel 0 is the position folder itself.
    bool MeasurementExists(int channel, int m, int l) const;
    bool MeasurementExistsAt(int m, int l) const { return MeasurementExists(0, m, l); }
    bool CurrentMeasurementExists() const;
    // The measured channel folders, loudspeaker position outermost; counts per loudspeaker position.
    void GetChannelMeasurementList(int channel, CStringArray& folders, int* loudspeakerCount = nullptr,
                                   CUIntArray* counts = nullptr) const;
    void GetMeasurementList(CStringArray& folders, int* loudspeakerCount = nullptr,
                            CUIntArray* counts = nullptr) const {
        GetChannelMeasurementList(0, folders, loudspeakerCount, counts);
    }
    void GetAllChannelsMeasurementList(CStringArray& folders, int* loudspeakerCount = nullptr,
                                       CUIntArray* counts = nullptr) const;
    int CountMeasuredChannels() const;
    int CountChannelFiles(CString baseFolder) const;
    // The measurement-list path of the channel below the base folder, its folder created for channels
    // above 0 and an old list deleted.
    CString PrepareChannelFile(CString baseFolder, int channel) const;
    CString PrepareListFile(CString baseFolder, int channel) const {
        return PrepareChannelFile(baseFolder, channel);
    }

    // The managed roots of the level and STIPA wizards (created) with their section names and kinds.
    void SetupForLevelWizard();
    void SetupForSTIPAWizard();

    CRoomLocation m_location;
    CString m_strManagedRoot;
    CString m_strProjectFile;
    CString m_strRoomFile;
    CString m_strSectionFile;
    CString m_strMeasurementFile;
    CString m_strReportPage;
    CString m_strPdfReport;
    CString m_strMeasurementList;
    int m_bUseManager = 0;
    // Stored inverted with respect to the dialogs' check boxes "set the measurement parameters" and
    // "level the measurement".
    int m_bSkipParameters = 0;
    int m_bSkipLevelling = 0;
    int m_nMeasurementMethod = -1; // "Measurement method": the kind of the report run, -1 none
    int m_nWizardKind = 0;         // 0 reverberation, 10 level, 11 STIPA
    int m_nMeasurementSubtype = 0; // "Measurement subtype": the method a chirp report run works with
    CStringArray m_roomNames;
    CStringArray m_sectionNames;
    int m_nMicrophonePositions = 0;
    int m_nLoudspeakerPositions = 0;
    CString m_strMeasurementName; // the measurement's name when the manager is off
    // A sub-folder of the chosen measurement folder that results go into, used when the flag is set.
    CString m_strSubFolder;
    int m_bUseSubFolder = 0;
    CMeasurementRecord m_measurement;
    CString m_strIniSection;

    // Position counts read from files are limited to this, so that a damaged file cannot make the
    // listings walk an endless grid.
    static constexpr int kMaxPositions = 1000;

private:
    void SetupWizard(int folderId, const char* section, int kind);

    CString m_strCurrentPositionFolder; // set by the positions dialog
};

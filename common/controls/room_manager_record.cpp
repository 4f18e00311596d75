#include "common/controls/room_manager_record.h"

#include <algorithm>

#include "common/file_helpers.h"
#include "common/find_files.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/path_helpers.h"
#include "platform/system/message_box.h"
#include "platform/system/profile.h"

namespace {

// A name from a file that cannot stand as one folder name reads as empty.
CString SafeName(const CString& name) {
    return IsSinglePathComponent(name) ? name : CString();
}

// The list without the names that cannot stand as one folder name.
void KeepSafeNames(CStringArray& names) {
    for (INT_PTR i = names.GetSize() - 1; i >= 0; i--) {
        if (!IsSinglePathComponent(names[i]))
            names.RemoveAt(static_cast<int>(i));
    }
}

int ClampPositions(int n) {
    return std::clamp(n, 0, CRoomManagerRecord::kMaxPositions);
}

// Removes the last entry equal to the name; whether the list held fewer than two entries before.
bool RemoveLastMatch(CStringArray& names, const CString& name) {
    const bool fewerThanTwo = names.GetSize() < 2;
    for (INT_PTR i = names.GetSize() - 1; i >= 0; i--) {
        if (names[i] == name) {
            names.RemoveAt(static_cast<int>(i));
            break;
        }
    }
    return fewerThanTwo;
}

void ShowMessage(const CString& text) {
    AfxMessageBox(text, MB_OK);
}

} // namespace

CRoomManagerRecord::CRoomManagerRecord() {
    Reset();
    m_strProjectFile = "project.cfg";
    m_strRoomFile = "room.cfg";
    m_strSectionFile = "section.cfg";
    m_strMeasurementFile = "measurement.cfg";
    m_strReportPage = "Room_Report.htm";
    m_strPdfReport = "Report_DIN3382.pdf";
    m_strMeasurementList = "Rmeasurements.spl";
    m_bUseManager = 1;
    m_bSkipParameters = 0;
    m_bSkipLevelling = 1;
    m_nMeasurementMethod = -1;
    m_nWizardKind = 0;
    m_strIniSection = "Wizard Reverb Room Settings";
    m_strManagedRoot = GetAppFolderTree().GetPath(FOLDER_REVERBERATION) + "/__MANAGED__";
    CreateDirectoryRecursive(m_strManagedRoot);
}

CRoomManagerRecord::CRoomManagerRecord(const CRoomManagerRecord& other) {
    CopyFrom(other);
}

void CRoomManagerRecord::Reset() {
    m_location.m_strRoomName.Empty();
    m_location.m_strSectionName.Empty();
    m_strMeasurementName.Empty();
    m_nMicrophonePositions = m_nLoudspeakerPositions = 0;
    m_location.m_nMicrophonePosition = m_location.m_nLoudspeakerPosition = 0;
    m_roomNames.RemoveAll();
    m_sectionNames.RemoveAll();
    m_strCurrentPositionFolder.Empty();
}

void CRoomManagerRecord::CopyFrom(const CRoomManagerRecord& other) {
    if (&other == this)
        return;
    Reset();
    m_roomNames.Copy(other.m_roomNames);
    m_sectionNames.Copy(other.m_sectionNames);
    m_location = other.m_location;
    m_nMicrophonePositions = other.m_nMicrophonePositions;
    m_nLoudspeakerPositions = other.m_nLoudspeakerPositions;
    m_strMeasurementName = other.m_strMeasurementName;
    m_strSubFolder = other.m_strSubFolder;
    m_bUseSubFolder = other.m_bUseSubFolder;
    m_strManagedRoot = other.m_strManagedRoot;
    m_strReportPage = other.m_strReportPage;
    m_strPdfReport = other.m_strPdfReport;
    m_strMeasurementList = other.m_strMeasurementList;
    m_bUseManager = other.m_bUseManager;
    m_bSkipParameters = other.m_bSkipParameters;
    m_bSkipLevelling = other.m_bSkipLevelling;
    m_nWizardKind = other.m_nWizardKind;
    m_nMeasurementMethod = other.m_nMeasurementMethod;
    m_nMeasurementSubtype = other.m_nMeasurementSubtype;
    m_strCurrentPositionFolder = other.m_strCurrentPositionFolder;
}

CString CRoomManagerRecord::GetProjectConfigPath() const {
    return m_strManagedRoot + "/" + m_strProjectFile;
}

CString CRoomManagerRecord::GetRoomFolder() const {
    return m_strManagedRoot + "/" + m_location.m_strRoomName;
}

CString CRoomManagerRecord::GetRoomConfigPath() const {
    return GetRoomFolder() + "/" + m_strRoomFile;
}

CString CRoomManagerRecord::GetSectionFolder() const {
    return GetRoomFolder() + "/" + m_location.m_strSectionName;
}

CString CRoomManagerRecord::GetSectionConfigPath() const {
    return GetSectionFolder() + "/" + m_strSectionFile;
}

CString CRoomManagerRecord::GetDescriptionPath() const {
    return GetSectionFolder() + "/description.cfg";
}

CString CRoomManagerRecord::GetPositionName(int m, int l) {
    CString name;
    name.Format("MIC_%i_LS_%i", m + 1, l + 1);
    return name;
}

CString CRoomManagerRecord::GetCurrentPositionName() const {
    return GetPositionName(m_location.m_nMicrophonePosition, m_location.m_nLoudspeakerPosition);
}

CString CRoomManagerRecord::GetMeasurementFileName(const CString& measurementFolder) const {
    return m_bUseManager ? GetCurrentPositionName() : GetFileNameOfPath(measurementFolder);
}

CString CRoomManagerRecord::GetPositionFolder(int m, int l) const {
    return GetSectionFolder() + "/" + GetPositionName(m, l);
}

CString CRoomManagerRecord::GetCurrentPositionFolder() const {
    if (!m_strCurrentPositionFolder.IsEmpty())
        return m_strCurrentPositionFolder;
    return GetPositionFolder(m_location.m_nMicrophonePosition, m_location.m_nLoudspeakerPosition);
}

CString CRoomManagerRecord::GetChannelFolderName(int n) {
    CString name;
    if (n > 0)
        name.Format("CH%i", n + 1);
    return name;
}

CString CRoomManagerRecord::GetChannelPathPart(int n) {
    return n > 0 ? "/" + GetChannelFolderName(n) : CString();
}

CString CRoomManagerRecord::GetChannelFolder(int n, int m, int l) const {
    return GetPositionFolder(m, l) + GetChannelPathPart(n);
}

CString CRoomManagerRecord::GetRoomFolderAt(int i) const {
    if (i < 0 || i >= m_roomNames.GetSize())
        return CString();
    return m_strManagedRoot + "/" + m_roomNames[i];
}

CString CRoomManagerRecord::GetSectionFolderAt(int i) const {
    if (i < 0 || i >= m_sectionNames.GetSize())
        return CString();
    return GetRoomFolder() + "/" + m_sectionNames[i];
}

CString CRoomManagerRecord::GetConfigSection(const CString& prefix) const {
    return prefix.IsEmpty() ? m_strIniSection : prefix + "." + m_strIniSection;
}

void CRoomManagerRecord::WriteProjectConfig(CString path, CString prefix) const {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    const CString section = GetConfigSection(prefix);
    ini.WriteString(section, "Current room name", m_location.m_strRoomName);
    ini.WriteStringArray(section, "Room name list", m_roomNames);
    ini.WriteString(section, "Project name", m_location.m_strProjectName);
}

void CRoomManagerRecord::WriteRoomConfig(CString path, CString prefix) const {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    const CString section = GetConfigSection(prefix);
    ini.WriteString(section, "Parent room name", m_location.m_strRoomName);
    ini.WriteString(section, "Current room section name", m_location.m_strSectionName);
    ini.WriteStringArray(section, "Section name list", m_sectionNames);
}

void CRoomManagerRecord::WriteSectionConfig(CString path, CString prefix) const {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    const CString section = GetConfigSection(prefix);
    ini.WriteString(section, "Parent room name", m_location.m_strRoomName);
    ini.WriteString(section, "Parent room section name", m_location.m_strSectionName);
    ini.WriteInt(section, "Number of microphone positions", m_nMicrophonePositions);
    ini.WriteInt(section, "Number of loudspeaker positions", m_nLoudspeakerPositions);
    ini.WriteInt(section, "Current microphone position", m_location.m_nMicrophonePosition);
    ini.WriteInt(section, "Current loudspeaker position", m_location.m_nLoudspeakerPosition);
    ini.WriteInt(section, "Number of measurements", 0);
}

void CRoomManagerRecord::ReadProjectConfig(CString path, CString prefix) {
    CIniReader ini(path);
    const CString section = GetConfigSection(prefix);
    m_location.m_strRoomName =
        SafeName(ini.ReadString(section, "Current room name", m_location.m_strRoomName));
    ini.ReadStringArray(section, "Room name list", m_roomNames);
    KeepSafeNames(m_roomNames);
    m_location.m_strProjectName = ini.ReadString(section, "Project name", m_location.m_strProjectName);
    if (m_location.m_strRoomName.IsEmpty() && m_roomNames.GetSize() > 0)
        m_location.m_strRoomName = m_roomNames[0];
}

void CRoomManagerRecord::ReadRoomConfig(CString path, CString prefix) {
    CIniReader ini(path);
    const CString section = GetConfigSection(prefix);
    m_location.m_strSectionName =
        SafeName(ini.ReadString(section, "Current Room section name", m_location.m_strSectionName));
    ini.ReadStringArray(section, "Section name list", m_sectionNames);
    KeepSafeNames(m_sectionNames);
}

void CRoomManagerRecord::ReadSectionConfig(CString path, CString prefix) {
    CIniReader ini(path);
    const CString section = GetConfigSection(prefix);
    m_nMicrophonePositions =
        ClampPositions(ini.ReadInt(section, "Number of microphone positions", m_nMicrophonePositions));
    m_nLoudspeakerPositions =
        ClampPositions(ini.ReadInt(section, "Number of loudspeaker positions", m_nLoudspeakerPositions));
    m_location.m_nMicrophonePosition =
        ini.ReadInt(section, "Current microphone position", m_location.m_nMicrophonePosition);
    m_location.m_nLoudspeakerPosition =
        ini.ReadInt(section, "Current loudspeaker position", m_location.m_nLoudspeakerPosition);
}

void CRoomManagerRecord::SaveProject() const {
    WriteProjectConfig(GetProjectConfigPath(), "");
}

void CRoomManagerRecord::SaveRoom() const {
    WriteRoomConfig(GetRoomConfigPath(), "");
}

void CRoomManagerRecord::SaveSection() const {
    WriteSectionConfig(GetSectionConfigPath(), "");
}

void CRoomManagerRecord::LoadProject() {
    ReadProjectConfig(GetProjectConfigPath(), "");
}

void CRoomManagerRecord::LoadRoom() {
    ReadRoomConfig(GetRoomConfigPath(), "");
}

void CRoomManagerRecord::LoadSection() {
    ReadSectionConfig(GetSectionConfigPath(), "");
}

void CRoomManagerRecord::ReadAllSettings(CString path, CString prefix) {
    CIniReader ini(path);
    const CString section = GetConfigSection(prefix);
    m_location.m_strRoomName =
        SafeName(ini.ReadString(section, "Current room name", m_location.m_strRoomName));
    ini.ReadStringArray(section, "Room name list", m_roomNames);
    KeepSafeNames(m_roomNames);
    m_location.m_strSectionName =
        SafeName(ini.ReadString(section, "Current Room section name", m_location.m_strSectionName));
    ini.ReadStringArray(section, "Section name list", m_sectionNames);
    KeepSafeNames(m_sectionNames);
    m_nMicrophonePositions =
        ClampPositions(ini.ReadInt(section, "Number of microphone positions", m_nMicrophonePositions));
    m_nLoudspeakerPositions =
        ClampPositions(ini.ReadInt(section, "Number of loudspeaker positions", m_nLoudspeakerPositions));
    m_location.m_nMicrophonePosition =
        ini.ReadInt(section, "Current microphone position", m_location.m_nMicrophonePosition);
    m_location.m_nLoudspeakerPosition =
        ini.ReadInt(section, "Current loudspeaker position", m_location.m_nLoudspeakerPosition);
    m_strMeasurementName = ini.ReadString(section, "Measurement name", m_strMeasurementName);
}

int CRoomManagerRecord::AddRoom(CString name) {
    m_location.m_strRoomName = name;
    m_roomNames.Add(name);
    m_sectionNames.RemoveAll();
    CreateDirectoryLong(m_strManagedRoot + "/" + name);
    WriteProjectConfig(GetProjectConfigPath(), "");
    AddSection("Standard");
    return 1;
}

int CRoomManagerRecord::AddSection(CString name) {
    m_location.m_strSectionName = name;
    m_sectionNames.Add(name);
    CreateDirectoryLong(GetSectionFolder());
    SaveRoom();
    m_nMicrophonePositions = 1;
    m_nLoudspeakerPositions = 1;
    m_location.m_nMicrophonePosition = 0;
    m_location.m_nLoudspeakerPosition = 0;
    CreateDirectoryLong(GetSectionFolder() + "/" + GetPositionName(0, 0));
    SaveSection();
    return 1;
}

int CRoomManagerRecord::RemoveRoom(CString name) {
    if (m_roomNames.GetSize() == 0)
        return 1;
    if (RemoveLastMatch(m_roomNames, name) || m_roomNames.GetSize() == 0) {
        m_location.m_strRoomName.Empty();
    } else {
        const CString first = m_roomNames[0];
        m_location.m_strRoomName = first;
        LoadRoom();
        m_location.m_strRoomName = first;
    }
    SaveProject();
    return 1;
}

int CRoomManagerRecord::RemoveSection(CString name) {
    if (m_sectionNames.GetSize() == 0)
        return 1;
    if (RemoveLastMatch(m_sectionNames, name) || m_sectionNames.GetSize() == 0) {
        m_location.m_strSectionName.Empty();
    } else {
        m_location.m_strSectionName = m_sectionNames[0];
        LoadSection();
    }
    SaveRoom();
    return 1;
}

int CRoomManagerRecord::CheckSectionConfig() {
    return FileExistsLong(GetSectionConfigPath()) ? 1 : -20;
}

int CRoomManagerRecord::CheckRoom(int repair) {
    if (!FileExistsLong(GetRoomConfigPath()))
        return -10;
    LoadRoom();
    CStringArray drop;
    for (int i = 0; i < m_sectionNames.GetSize(); i++) {
        const CString folder = GetSectionFolderAt(i);
        if (folder.IsEmpty())
            return -11;
        const CString name = m_sectionNames[i];
        const bool exists = IsDirectoryLong(folder);
        if (!exists) {
            if (!repair)
                return -12;
            CString text;
            text.Format("Raum: '%s'\nDer Bereich\n->%s\nwurde nicht gefunden. Dieser Bereich wird aus der "
                        "Datenbank gelöscht",
                        m_location.m_strRoomName.GetString(), name.GetString());
            ShowMessage(text);
            drop.Add(name);
        }
        m_location.m_strSectionName = name;
        if (exists && CheckSectionConfig() == -20) {
            if (!repair)
                return -20;
            CString text;
            text.Format(
                "Raum: '%s'\nDie Konfiguration für den Bereich '%s' wurde nicht gefunden. Dieser Bereich "
                "wird aus der Datenbank gelöscht",
                m_location.m_strRoomName.GetString(), name.GetString());
            ShowMessage(text);
            drop.Add(name);
        }
    }
    if (repair) {
        for (int i = 0; i < drop.GetSize(); i++)
            RemoveSection(drop[i]);
    }
    return 1;
}

int CRoomManagerRecord::CheckProject(int repair) {
    CStringArray drop;
    for (int i = 0; i < m_roomNames.GetSize(); i++) {
        const CString folder = GetRoomFolderAt(i);
        if (folder.IsEmpty())
            return -1;
        const CString name = m_roomNames[i];
        const bool exists = IsDirectoryLong(folder);
        if (!exists) {
            if (!repair)
                return -2;
            CString text;
            text.Format(
                "Das Verzeichnis: \n->%s\nwurde nicht gefunden. Raum '%s' wird aus der Datenbank gelöscht",
                folder.GetString(), name.GetString());
            ShowMessage(text);
            drop.Add(name);
        }
        m_location.m_strRoomName = name;
        if (exists) {
            const int result = CheckRoom(repair);
            if (result == -10 && repair) {
                CString text;
                text.Format(
                    "Das Konfiguration für den Raum '%s' wurde nicht gefunden. Dieser Raum wird aus der "
                    "Datenbank gelöscht",
                    name.GetString());
                ShowMessage(text);
                drop.Add(name);
            } else if (result < 1) {
                return result;
            }
        }
    }
    if (repair) {
        for (int i = 0; i < drop.GetSize(); i++)
            RemoveRoom(drop[i]);
    }
    return 1;
}

int CRoomManagerRecord::RebuildFromFolders() {
    Reset();
    CStringArray folders;
    FindSubfolders(m_strManagedRoot, &folders, "");
    CStringArray rooms;
    for (int i = 0; i < folders.GetSize(); i++) {
        m_location.m_strRoomName = folders[i];
        if (CheckRoom(0) >= 0)
            rooms.Add(folders[i]);
    }
    m_roomNames.Copy(rooms);
    m_location.m_strRoomName.Empty();
    SaveProject();
    return 0;
}

int CRoomManagerRecord::LoadMeasurementRecord(CMeasurementRecord& record, CString folder) const {
    record.Reset();
    record.Load(folder + "/" + m_strMeasurementFile, "");
    return 1;
}

int CRoomManagerRecord::LoadCurrentMeasurementRecord(CMeasurementRecord& record) const {
    return LoadMeasurementRecord(record, GetCurrentPositionFolder());
}

int CRoomManagerRecord::SaveCurrentMeasurementRecord(const CMeasurementRecord& record) const {
    record.Save(GetCurrentPositionFolder() + "/" + m_strMeasurementFile, "");
    return 1;
}

bool CRoomManagerRecord::MeasurementExists(int channel, int m, int l) const {
    const CString folder = GetChannelFolder(channel, m, l);
    if (!IsDirectoryLong(folder))
        return false;
    const CString list = m_strMeasurementList.IsEmpty() ? CString("reverb.png") : m_strMeasurementList;
    return FileExistsLong(folder + "/" + list) || FileExistsLong(folder + "/" + m_strReportPage);
}

bool CRoomManagerRecord::CurrentMeasurementExists() const {
    return MeasurementExists(0, m_location.m_nMicrophonePosition, m_location.m_nLoudspeakerPosition);
}

void CRoomManagerRecord::GetChannelMeasurementList(int channel, CStringArray& folders, int* loudspeakerCount,
                                                   CUIntArray* counts) const {
    folders.RemoveAll();
    if (counts)
        counts->RemoveAll();
    for (int l = 0; l < m_nLoudspeakerPositions; l++) {
        const INT_PTR before = folders.GetSize();
        for (int m = 0; m < m_nMicrophonePositions; m++) {
            if (MeasurementExists(channel, m, l))
                folders.Add(GetChannelFolder(channel, m, l));
        }
        if (counts)
            counts->Add(static_cast<UINT>(folders.GetSize() - before));
    }
    if (loudspeakerCount)
        *loudspeakerCount = m_nLoudspeakerPositions;
}

void CRoomManagerRecord::GetAllChannelsMeasurementList(CStringArray& folders, int* loudspeakerCount,
                                                       CUIntArray* counts) const {
    const int channels = CountMeasuredChannels();
    folders.RemoveAll();
    if (counts)
        counts->RemoveAll();
    for (int l = 0; l < m_nLoudspeakerPositions; l++) {
        const INT_PTR before = folders.GetSize();
        for (int m = 0; m < m_nMicrophonePositions; m++) {
            for (int c = 0; c < channels; c++) {
                if (MeasurementExists(c, m, l))
                    folders.Add(GetChannelFolder(c, m, l));
            }
        }
        if (counts)
            counts->Add(static_cast<UINT>(folders.GetSize() - before));
    }
    if (loudspeakerCount)
        *loudspeakerCount = m_nLoudspeakerPositions;
}

int CRoomManagerRecord::CountMeasuredChannels() const {
    CStringArray folders;
    int n = 0;
    for (;; n++) {
        GetChannelMeasurementList(n, folders);
        if (folders.GetSize() == 0)
            return n;
    }
}

int CRoomManagerRecord::CountChannelFiles(CString baseFolder) const {
    int n = 1;
    for (int k = 2;; k++) {
        CString part;
        part.Format("/CH%i/", k);
        if (!FileExistsLong(baseFolder + part + m_strMeasurementList))
            return n;
        n++;
    }
}

CString CRoomManagerRecord::PrepareChannelFile(CString baseFolder, int channel) const {
    const CString folder = baseFolder + GetChannelPathPart(channel);
    if (channel > 0)
        CreateDirectoryLong(folder);
    const CString path = folder + "/" + m_strMeasurementList;
    if (FileExistsLong(path))
        DeleteFileLong(path);
    return path;
}

void CRoomManagerRecord::SetupWizard(int folderId, const char* section, int kind) {
    m_strIniSection = section;
    m_strManagedRoot = GetAppFolderTree().GetPath(folderId) + "/__MANAGED__";
    CreateDirectoryRecursive(m_strManagedRoot);
    m_nWizardKind = kind;
}

void CRoomManagerRecord::SetupForLevelWizard() {
    SetupWizard(FOLDER_LEVEL, "Wizard Level Measurement Settings", 10);
}

void CRoomManagerRecord::SetupForSTIPAWizard() {
    SetupWizard(FOLDER_STIPA, "Wizard STIPA Measurement Settings", 11);
}

#include "common/folder_tree.h"

#include "common/file_helpers.h"
#include "common/ini_reader.h"
#include "common/registry_values.h"
#include "platform/system/config_home.h"
#include "platform/system/file_api.h"
#include "platform/system/message_box.h"
#include "platform/system/registry.h"
#include "platform/system/special_folders.h"

#include <atomic>
#include <vector>

namespace {

struct FolderName {
    int id;
    const char* english;
    const char* german;
};

// The sub-folders and files below the measurement folder; the Config entries are joined below.
const FolderName kNames[] = {
    {FOLDER_CONFIG, "Config", "Config"},
    {FOLDER_REVERBERATION, "Reverberation", "Nachhallzeit"},
    {FOLDER_LEVEL, "Level", "Pegel"},
    {FILE_DEFAULT_CAL, "Config/default.cal", "Config/default.cal"},
    {FOLDER_SCREENSHOTS, "Screenshots", "Bildschirmfotos"},
    {FOLDER_DIN15905_AUTOLOG, "DIN15905_autolog", "DIN15905_autolog"},
    {FOLDER_TEMP, "Temp", "Temp"},
    {FOLDER_SPL_LONGTERM, "SPL_longterm", "Langzeit"},
    {FOLDER_WAVES, "Waves", "Tonaufzeichnungen"},
    {FOLDER_IMPACT_SOUND, "Trittschall", "Trittschall"},
    {FOLDER_REMOTE_CMD, "Remote_CMD", "Remote_CMD"},
    {FOLDER_WAVE_REPORTS, "WaveReports", "Berichte wav-Dateien"},
    {FOLDER_WEBSERVER, "Webserver", "Webserver"},
    {FOLDER_PRODUCTION_TEST, "ProductionTest", "ProductionTest"},
    {FOLDER_BUILDING_ACOUSTICS, "BuildingAcoustics", "Bauakustik"},
    {FOLDER_STIPA, "STIPA", "STIPA"},
    {FOLDER_DEBUG, "Config/debug", "Config/debug"},
    {FILE_TA_LAERM_CFG, "Config/TA_Laerm.cfg", "Config/TA_Laerm.cfg"},
    {FILE_SCREENSHOT, "Screenshots/f_screenshot.png", "Bildschirmfotos/f_screenshot.png"},
};

// Config before Config/debug; the wave folder through GetPath, after any override.
const int kCreationOrder[] = {1004, 0,    1000, 1016, 1001, 1006, 1005, 1007,
                              1008, 1010, 1011, 1012, 1013, 1015, 1019, 1009};

constexpr int kRootPathBufferSize = 32768;

CString ReadRootPath() {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kFolderTreeRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return CString();
    std::vector<char> buffer(kRootPathBufferSize, '\0');
    RegReadString(key, "root path", buffer.data(), kRootPathBufferSize, "");
    RegCloseKey(key);
    return CString(buffer.data());
}

std::atomic<CFolderTree*> g_installedTree{nullptr};

} // namespace

CFolderTree::CFolderTree(int languageCode) {
    FillNames(languageCode);
    m_rootPath = GetMyDocumentsFolder();
    CString configured = ReadRootPath();
    if (!configured.IsEmpty())
        m_rootPath = configured;
    CreateFolders();
}

CFolderTree::CFolderTree(CString rootPath, int languageCode) : m_rootPath(std::move(rootPath)) {
    FillNames(languageCode);
}

void CFolderTree::FillNames(int languageCode) {
    m_german = languageCode == 1;
    m_measurementFolder = m_german ? "Messungen" : "Measurements";
}

CString CFolderTree::RelativePart(int id) const {
    for (const FolderName& name : kNames)
        if (name.id == id)
            return m_german ? name.german : name.english;
    return CString();
}

CString CFolderTree::GetFolder(int id) const {
    switch (id) {
    case FOLDER_ROOT:
    case FOLDER_DOCUMENTS:
        return GetMyDocumentsFolder();
    case FOLDER_PROGRAM:
        return GetModuleFolder();
    case FILE_DEFAULT_CAL_PROGRAM:
        return GetModuleFolder() + "/default.cal";
    default:
        return m_rootPath + "/" + m_measurementFolder + "/" + RelativePart(id);
    }
}

CString CFolderTree::GetPath(int id) const {
    if (id == FOLDER_ROOT)
        return m_rootPath;
    if (id == FOLDER_DOCUMENTS)
        return GetMyDocumentsFolder();
    if (id == FOLDER_USER_WAVES)
        return m_strUserWaveFolder;
    CString path = GetFolder(id);
    if (id == FOLDER_WAVES)
        path = CIniReader(GetFolder(FILE_DEFAULT_CAL)).ReadString(m_strSectionPaths, "Waves", path);
    return path;
}

BOOL CFolderTree::CreateFolderLong(const CString& path) const {
    // Long and network forms need no prefix here: the path is used as it is.
    return CreateDirectory(path, nullptr);
}

CString CFolderTree::FindDefaultCal() const {
    CString found;
    for (int id : {FILE_DEFAULT_CAL_PROGRAM, FILE_DEFAULT_CAL}) {
        CString candidate = GetPath(id);
        if (FileExistsLong(candidate))
            found = candidate;
    }
    return found;
}

void CFolderTree::CreateFolders() const {
    CString measurements = m_rootPath + "/" + m_measurementFolder;
    // A new user's documents folder may not exist yet (a fresh home): the root comes first.
    if (!PathExistsLong(m_rootPath))
        CreateFolderTree(m_rootPath.str());
    CreateFolderLong(measurements);
    if (!PathExistsLong(measurements)) {
        CString text;
        text.Format("Severe Error: Can't access '%s'", measurements.GetString());
        AfxMessageBox(text, MB_OK);
    }
    for (int id : kCreationOrder)
        CreateFolderLong(GetPath(id));
}

CFolderTree& GetAppFolderTree() {
    if (CFolderTree* tree = g_installedTree.load(std::memory_order_acquire))
        return *tree;
    static CFolderTree fallback(GetMyDocumentsFolder());
    return fallback;
}

void SetAppFolderTree(CFolderTree* tree) {
    g_installedTree.store(tree, std::memory_order_release);
}

CString GetTempFolder() {
    return GetAppFolderTree().GetPath(FOLDER_TEMP);
}

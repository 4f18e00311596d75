#pragma once
// The program's folder tree. Every file the program keeps on its own account lies below
// <root>/<measurement folder> ("Measurements", German "Messungen"); every part asks for its folders and
// fixed files by id. The application builds its tree once at start-up (reading the root from the
// registry and creating the folders) and installs it here; lower libraries reach it through
// GetAppFolderTree, which until then answers with a tree on the Documents folder that creates nothing.
#include "platform/base/cstring.h"

constexpr int FOLDER_CONFIG = 0;
constexpr int FOLDER_PROGRAM = 1;
constexpr int FOLDER_ROOT = 2;
constexpr int FOLDER_REVERBERATION = 1000;
constexpr int FOLDER_LEVEL = 1001;
constexpr int FILE_DEFAULT_CAL_PROGRAM = 1002;
constexpr int FILE_DEFAULT_CAL = 1003;
constexpr int FOLDER_SCREENSHOTS = 1004;
constexpr int FOLDER_DIN15905_AUTOLOG = 1005;
constexpr int FOLDER_TEMP = 1006;
constexpr int FOLDER_SPL_LONGTERM = 1007;
constexpr int FOLDER_WAVES = 1008;
constexpr int FOLDER_IMPACT_SOUND = 1009;
constexpr int FOLDER_REMOTE_CMD = 1010;
constexpr int FOLDER_WAVE_REPORTS = 1011;
constexpr int FOLDER_WEBSERVER = 1012;
constexpr int FOLDER_PRODUCTION_TEST = 1013;
constexpr int FOLDER_BUILDING_ACOUSTICS = 1015;
constexpr int FOLDER_STIPA = 1016;
constexpr int FOLDER_DOCUMENTS = 1017;
constexpr int FOLDER_USER_WAVES = 1018;
constexpr int FOLDER_DEBUG = 1019;
constexpr int FILE_TA_LAERM_CFG = 2004;
constexpr int FILE_SCREENSHOT = 2009;

// The registry key under HKEY_CURRENT_USER that holds the value "root path".
constexpr const char* kFolderTreeRegistryKey = "SOFTWARE\\Quorvex\\Vexmora";

class CFolderTree {
public:
    // The application's tree: names in German for language code 1, else English; the root from the
    // registry value "root path", else the Documents folder; then the folders are created. An
    // inaccessible measurement folder is reported ("Severe Error: Can't access '%s'") and nothing fails.
    explicit CFolderTree(int languageCode);
    // Names and the given root only; reads nothing and creates nothing.
    explicit CFolderTree(CString rootPath, int languageCode = 0);

    void SetRootPath(const CString& rootPath) { m_rootPath = rootPath; }
    const CString& GetRootPath() const { return m_rootPath; }

    // The path callers use: GetFolder with the user's wave-folder override ("Paths"/"Waves" of the
    // user's default.cal, read on every call) and the user wave folder for id 1018.
    CString GetPath(int id) const;
    // The path by the table, without the user's overrides. An unknown id gives the measurement folder
    // with a closing "/".
    CString GetFolder(int id) const;
    // Creates one folder; TRUE on success, else FALSE with the error in GetLastError.
    BOOL CreateFolderLong(const CString& path) const;
    // The default.cal to read: the user's copy when it exists, else the program folder's, else "".
    CString FindDefaultCal() const;
    // Creates the measurement folder and the sub-folders in their order.
    void CreateFolders() const;

    CString m_strSectionPaths = "Paths";
    CString m_strUserWaveFolder; // set by the long-term loader; returned for id 1018

private:
    void FillNames(int languageCode);
    CString RelativePart(int id) const;

    CString m_rootPath;
    CString m_measurementFolder;
    bool m_german = false;
};

// The installed tree, else the fallback tree on the Documents folder.
CFolderTree& GetAppFolderTree();
// The application installs its own tree (null: back to the fallback).
void SetAppFolderTree(CFolderTree* tree);

// The temporary-data folder of the application's tree (id 1006).
CString GetTempFolder();

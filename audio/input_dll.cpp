#include "audio/input_dll.h"

#include <cstring>

#include "audio/device_asio_input.h"
#include "common/file_helpers.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

template <typename Entry> void LookUp(void* module, const char* name, Entry& entry) {
    entry = reinterpret_cast<Entry>(GetProcAddress(module, name));
}

// A plug-in comes from the folder it is looked for in, never from elsewhere through its name.
bool IsPlainFileName(const CString& name) {
    const char* s = name.GetString();
    return *s != '\0' && std::strchr(s, '/') == nullptr && std::strchr(s, '\\') == nullptr &&
           std::strstr(s, "..") == nullptr;
}

CString JoinPath(const CString& folder, const CString& name) {
    if (folder.IsEmpty())
        return name;
    CString path = folder;
    if (path[path.GetLength() - 1] != '/')
        path += "/";
    return path + name;
}

} // namespace

int32_t CInputDLL::getInt(int offset) const {
    return InputBlockGet<int32_t>(m_config, offset);
}

void CInputDLL::setInt(int offset, int32_t value) {
    InputBlockPut(m_config, offset, value);
}

float CInputDLL::getFloat(int offset) const {
    return InputBlockGet<float>(m_config, offset);
}

void CInputDLL::setFloat(int offset, float value) {
    InputBlockPut(m_config, offset, value);
}

void* CInputDLL::getPointer(int offset) const {
    return InputBlockGet<void*>(m_config, offset);
}

void CInputDLL::setPointer(int offset, const void* value) {
    InputBlockPut(m_config, offset, const_cast<void*>(value));
}

void CInputDLL::lookUpEntries() {
    void* m = m_hinstLib_DLL_input;
    LookUp(m, "DLL_input_open", DLL_input_open);
    LookUp(m, "DLL_input_start", DLL_input_start);
    LookUp(m, "DLL_input_close", DLL_input_close);
    LookUp(m, "DLL_input_stop", DLL_input_stop);
    LookUp(m, "DLL_input_init", DLL_input_init);
    LookUp(m, "DLL_input_shutdown", DLL_input_shutdown);
    LookUp(m, "DLL_input_getConfig", DLL_input_getConfig);
    LookUp(m, "DLL_input_configDLG", DLL_input_configDLG);
    LookUp(m, "DLL_input_setConfig", DLL_input_setConfig);
    LookUp(m, "DLL_input_getVersion_Maj", DLL_input_getVersion_Maj);
    LookUp(m, "DLL_input_getVersion_Min", DLL_input_getVersion_Min);
    LookUp(m, "DLL_input_get_N_input_range_channels", DLL_input_get_N_input_range_channels);
    LookUp(m, "DLL_input_get_N_input_ranges", DLL_input_get_N_input_ranges);
    LookUp(m, "DLL_input_get_input_range_MIN_VPP", DLL_input_get_input_range_MIN_VPP);
    LookUp(m, "DLL_input_get_input_range_MAX_VPP", DLL_input_get_input_range_MAX_VPP);
    LookUp(m, "DLL_input_set_input_range", DLL_input_set_input_range);
    LookUp(m, "DLL_input_get_input_range", DLL_input_get_input_range);
    LookUp(m, "DLL_input_get_input_sensitivity", DLL_input_get_input_sensitivity);
    LookUp(m, "DLL_input_get_input_scale_mode", DLL_input_get_input_scale_mode);
    LookUp(m, "DLL_input_load_CFG", DLL_input_load_CFG);
    LookUp(m, "DLL_input_save_CFG", DLL_input_save_CFG);
}

void CInputDLL::clearEntries() {
    m_hinstLib_DLL_input = nullptr;
    lookUpEntries(); // every look-up in no module gives null
}

int CInputDLL::load(const CString& folder) {
    m_strFolder = folder;
    if (!m_hinstLib_DLL_input) {
        m_strTriedPath = PluginLibraryPath(JoinPath(folder, m_strDLLname).GetString()).c_str();
        if (!IsPlainFileName(m_strDLLname))
            return -1;
        m_hinstLib_DLL_input = LoadLibrary(m_strTriedPath.GetString());
        if (!m_hinstLib_DLL_input)
            return -1;
        m_strLoadedName = m_strDLLname;
    }
    lookUpEntries();
    return 0;
}

int CInputDLL::open(const CString& folder) {
    if (load(folder) != 0) {
        AfxMessageBox("Failed to load driver DLL\n");
        return 0;
    }
    if (DLL_input_init)
        DLL_input_init();
    if (DLL_input_setConfig)
        DLL_input_setConfig(m_config);
    if (DLL_input_open)
        DLL_input_open();
    return 1;
}

int CInputDLL::init() {
    if (m_hinstLib_DLL_input && DLL_input_init)
        DLL_input_init();
    return 0;
}

int CInputDLL::start() {
    if (m_hinstLib_DLL_input && DLL_input_start)
        DLL_input_start();
    return 0;
}

int CInputDLL::stop() {
    if (m_hinstLib_DLL_input && DLL_input_stop)
        DLL_input_stop();
    return 0;
}

int CInputDLL::close() {
    if (m_hinstLib_DLL_input && DLL_input_close)
        DLL_input_close();
    return 0;
}

int CInputDLL::configDLG(void* parent) {
    if (!m_hinstLib_DLL_input || !DLL_input_configDLG)
        return 0;
    return DLL_input_configDLG(parent, m_hinstLib_DLL_input);
}

int CInputDLL::getNInputRangeChannels() {
    return m_hinstLib_DLL_input && DLL_input_get_N_input_range_channels
               ? DLL_input_get_N_input_range_channels()
               : 0;
}

int CInputDLL::getNInputRanges(int channel) {
    return m_hinstLib_DLL_input && DLL_input_get_N_input_ranges ? DLL_input_get_N_input_ranges(channel) : 0;
}

double CInputDLL::getInputRangeMinVpp(int channel, int range) {
    return m_hinstLib_DLL_input && DLL_input_get_input_range_MIN_VPP
               ? DLL_input_get_input_range_MIN_VPP(channel, range)
               : 0.0;
}

double CInputDLL::getInputRangeMaxVpp(int channel, int range) {
    return m_hinstLib_DLL_input && DLL_input_get_input_range_MAX_VPP
               ? DLL_input_get_input_range_MAX_VPP(channel, range)
               : 0.0;
}

int CInputDLL::setInputRange(int channel, int range) {
    return m_hinstLib_DLL_input && DLL_input_set_input_range ? DLL_input_set_input_range(channel, range) : 0;
}

int CInputDLL::getInputRange(int channel) {
    return m_hinstLib_DLL_input && DLL_input_get_input_range ? DLL_input_get_input_range(channel) : 0;
}

double CInputDLL::getInputSensitivity(int channel) {
    return m_hinstLib_DLL_input && DLL_input_get_input_sensitivity ? DLL_input_get_input_sensitivity(channel)
                                                                   : 0.0;
}

int CInputDLL::getInputScaleMode(int channel) {
    return m_hinstLib_DLL_input && DLL_input_get_input_scale_mode ? DLL_input_get_input_scale_mode(channel)
                                                                  : 0;
}

int CInputDLL::loadASIO(const CString& folder) {
    m_strFolder = folder;
    const CString path = PluginLibraryPath(JoinPath(folder, input_dll::kASIOName).GetString()).c_str();
    m_strTriedPath = path;
    // A test's device plays the plug-in's part (it has the version asked for below).
    if (CDeviceASIOInput::IsDeviceModule(m_hinstLib_DLL_input) ||
        (!m_hinstLib_DLL_input && !GetASIOInputTestDevice().empty())) {
        const CDeviceASIOInput::Entries device = CDeviceASIOInput::Attach();
        m_hinstLib_DLL_input = device.module;
        DLL_input_open = device.open;
        DLL_input_start = device.start;
        DLL_input_stop = device.stop;
        DLL_input_close = device.stop;
        DLL_input_init = device.init;
        DLL_input_shutdown = device.stop;
        DLL_input_setConfig = device.setConfig;
        DLL_input_getConfig = device.getConfig;
        DLL_input_getVersion_Maj = device.versionMajor;
        DLL_input_getVersion_Min = device.versionMinor;
        m_strDLLname = input_dll::kASIOName;
        m_strLoadedName = m_strDLLname;
        DLL_input_setConfig(m_config);
        return 0;
    }
    if (!m_hinstLib_DLL_input) {
        CString text;
        if (!FileExistsLong(path)) {
            text.Format("Failed to load ASIO dll '%s'\n\nFile does not exist.", path.GetString());
            AfxMessageBox(text, MB_OK | MB_ICONSTOP);
            DLL_input_open = nullptr;
            return -1;
        }
        m_hinstLib_DLL_input = LoadLibrary(path.GetString());
        if (!m_hinstLib_DLL_input) {
            text.Format("Failed to load ASIO dll '%s'", path.GetString());
            AfxMessageBox(text, MB_OK | MB_ICONSTOP);
            return -1;
        }
        m_strDLLname = input_dll::kASIOName;
        m_strLoadedName = m_strDLLname;
    }
    void* m = m_hinstLib_DLL_input;
    LookUp(m, "DLL_input_open", DLL_input_open);
    LookUp(m, "DLL_input_start", DLL_input_start);
    LookUp(m, "DLL_input_close", DLL_input_close);
    LookUp(m, "DLL_input_stop", DLL_input_stop);
    LookUp(m, "DLL_input_getConfig", DLL_input_getConfig);
    LookUp(m, "DLL_input_configDLG", DLL_input_configDLG);
    LookUp(m, "DLL_input_setConfig", DLL_input_setConfig);
    if (DLL_input_setConfig)
        DLL_input_setConfig(m_config);
    LookUp(m, "DLL_input_getVersion_Maj", DLL_input_getVersion_Maj);
    LookUp(m, "DLL_input_getVersion_Min", DLL_input_getVersion_Min);
    int32_t major = 0, minor = 0;
    if (DLL_input_getVersion_Maj)
        DLL_input_getVersion_Maj(&major);
    if (DLL_input_getVersion_Min)
        DLL_input_getVersion_Min(&minor);
    if (major < 1 || (major == 1 && minor < 28)) {
        CString text;
        text.Format("%s: '%s'  V%i.%i\n%s min. V%i.%i", GetLangString(1000020).GetString(), path.GetString(),
                    major, minor, GetLangString(1000287).GetString(), 1, 28);
        AfxMessageBox(text, MB_OK | MB_ICONSTOP);
        FreeLibrary(m_hinstLib_DLL_input);
        // No entry of the freed library may be called again.
        clearEntries();
        return -1;
    }
    return 0;
}

#pragma once
// CInputDLL: the record of an input plug-in library: its names, folder, configuration block and the
// "DLL_input_" entry points. A missing entry point is null; no library is loaded while the module
// handle is null.
#include <cstdint>

#include "platform/base/cstring.h"

typedef void (*DLL_input_void)();
typedef int (*DLL_input_int)();
typedef void (*DLL_input_config)(void* block);
typedef int (*DLL_input_configDLG_fn)(void* parent, void* module);
typedef void (*DLL_input_version)(int32_t* version);
typedef int (*DLL_input_channel_int)(int32_t channel);
typedef double (*DLL_input_channel_double)(int32_t channel);
typedef double (*DLL_input_range_double)(int32_t channel, int32_t range);
typedef int (*DLL_input_range_int)(int32_t channel, int32_t range);
typedef void (*DLL_input_path)(const char* path, int32_t length);

class CInputDLL {
public:
    static constexpr int kConfigBytes = 6528;

    // 1 when a library and its open entry are present.
    int isLoaded() const { return m_hinstLib_DLL_input != nullptr && DLL_input_open != nullptr; }

    CString m_strDLLname = "dll_input.dll";
    CString m_strLoadedName;
    CString m_strFolder;
    alignas(8) unsigned char m_config[kConfigBytes] = {};

    DLL_input_int DLL_input_open = nullptr;
    DLL_input_void DLL_input_start = nullptr;
    DLL_input_void DLL_input_close = nullptr;
    DLL_input_void DLL_input_stop = nullptr;
    DLL_input_void DLL_input_init = nullptr;
    DLL_input_void DLL_input_shutdown = nullptr;
    DLL_input_config DLL_input_getConfig = nullptr;
    DLL_input_configDLG_fn DLL_input_configDLG = nullptr;
    DLL_input_config DLL_input_setConfig = nullptr;
    DLL_input_version DLL_input_getVersion_Maj = nullptr;
    DLL_input_version DLL_input_getVersion_Min = nullptr;
    DLL_input_int DLL_input_get_N_input_range_channels = nullptr;
    DLL_input_channel_int DLL_input_get_N_input_ranges = nullptr;
    DLL_input_range_double DLL_input_get_input_range_MIN_VPP = nullptr;
    DLL_input_range_double DLL_input_get_input_range_MAX_VPP = nullptr;
    DLL_input_range_int DLL_input_set_input_range = nullptr;
    DLL_input_channel_int DLL_input_get_input_range = nullptr;
    DLL_input_channel_double DLL_input_get_input_sensitivity = nullptr;
    DLL_input_channel_int DLL_input_get_input_scale_mode = nullptr;
    DLL_input_path DLL_input_load_CFG = nullptr;
    DLL_input_path DLL_input_save_CFG = nullptr;
    void* m_hinstLib_DLL_input = nullptr;
};

#pragma once
// CInputDLL: the record of an input plug-in library: its names, folder, configuration block and the
// "DLL_input_" entry points, and the loader. A missing entry point is null and its call is skipped; no
// library is loaded while the module handle is null. A loaded library stays loaded.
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
// The two callbacks of the configuration block: captured interleaved float frames into the engine, and
// the engine's generator output into a channel-planar buffer of 32-bit integers.
typedef int32_t (*DLL_input_block_callback)(float* samples, int32_t frames);
typedef int32_t (*DLL_output_fill_callback)(int32_t* buffer, uint32_t frames, void* context);

// Offsets of the configuration block's fields the program reads or writes.
namespace input_dll {
constexpr int kChannels = 1156;
constexpr int kBlockSize = 1160;
constexpr int kSampleRate = 1164;
constexpr int kInputCallback = 1172;
constexpr int kEnable = 1180;
constexpr int kOutputCallback = 1188;
constexpr int kOutputContext = 1192;
constexpr int kSetting1196 = 1196;
constexpr int kProcessingBlock = 1200;
constexpr int kDeviceBlock = 1204;
constexpr int kContinuous = 1208;
constexpr int kOutputChannels = 1212;
constexpr int kInputChannelTable = 1216;
constexpr int kChannelMap = 2240;
constexpr const char* kASIOName = "ASIO_in_DLL.dll";
} // namespace input_dll

class CInputDLL {
public:
    static constexpr int kConfigBytes = 6528;

    // 1 when a library and its open entry are present.
    int isLoaded() const { return m_hinstLib_DLL_input != nullptr && DLL_input_open != nullptr; }
    int isASIOLoaded() const { return isLoaded(); }

    // Stores the folder; loads folder/file name when no library is loaded and looks every entry point up.
    // -1 when the library cannot be loaded or the file name is not a plain name (with "/" or "..").
    int load(const CString& folder);
    // load, then init, setConfig with the block and open. 1, or 0 ("Failed to load driver DLL\n").
    int open(const CString& folder);
    int init();
    int start();
    int stop();
    int close();
    // The dialog's result, 0 when no library is loaded or it has no dialog.
    int configDLG(void* parent);
    // The ASIO plug-in: folder/"ASIO_in_DLL.dll", setConfig with the block, version at least 1.28.
    // 0, or -1 with the loader's message.
    int loadASIO(const CString& folder);

    // The block's fields.
    int32_t getInt(int offset) const;
    void setInt(int offset, int32_t value);
    float getFloat(int offset) const;
    void setFloat(int offset, float value);
    void* getPointer(int offset) const;
    void setPointer(int offset, const void* value);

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

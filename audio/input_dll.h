#pragma once
// CInputDLL: the record of an input plug-in library: its names, folder, configuration block and the
// "DLL_input_" entry points, and the loader. A missing entry point is null and its call is skipped; no
// library is loaded while the module handle is null. A loaded library stays loaded.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/devices/input_plugin_block.h"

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
typedef InputBlockCallbackFn DLL_input_block_callback;
typedef OutputFillCallbackFn DLL_output_fill_callback;

// The configuration block's offsets (platform/devices/input_plugin_block.h) and the ASIO plug-in's name.
namespace input_dll {
using namespace input_block;
constexpr const char* kASIOName = "ASIO_in_DLL.dll";
} // namespace input_dll

class CInputDLL {
public:
    static constexpr int kConfigBytes = input_block::kBytes;

    // 1 when a library and its open entry are present.
    int isLoaded() const { return m_hinstLib_DLL_input != nullptr && DLL_input_open != nullptr; }
    int isASIOLoaded() const { return isLoaded(); }

    // Stores the folder; loads folder/file name when no library is loaded and looks every entry point up.
    // A name ending in ".dll" loads the ".so" of that name. -1 when the library cannot be loaded or the
    // file name is not a plain name (with "/" or "..").
    int load(const CString& folder);
    // load, then init, setConfig with the block and open. 1, or 0 ("Failed to load driver DLL\n").
    int open(const CString& folder);
    int init();
    int start();
    int stop();
    int close();
    // The dialog's result, 0 when no library is loaded or it has no dialog.
    int configDLG(void* parent);
    // The ASIO plug-in: folder/"ASIO_in_DLL.so", setConfig with the block, version at least 1.28 (an
    // older one is unloaded). 0, or -1 with the loader's message.
    int loadASIO(const CString& folder);
    // The path load or loadASIO tried last (the ".so" file).
    CString getTriedPath() const { return m_strTriedPath; }

    // The plug-in's answers; 0 (0.0) when no library is loaded or it lacks the entry point.
    int getNInputRangeChannels();
    int getNInputRanges(int channel);
    double getInputRangeMinVpp(int channel, int range);
    double getInputRangeMaxVpp(int channel, int range);
    int setInputRange(int channel, int range);
    int getInputRange(int channel);
    double getInputSensitivity(int channel);
    int getInputScaleMode(int channel);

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

private:
    void lookUpEntries();
    void clearEntries();
    CString m_strTriedPath;
};

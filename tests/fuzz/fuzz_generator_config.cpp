// Any bytes as a generator configuration text, and as an INI file read as the "Output Channel Matrix"
// form and as the preset buttons: counts stay in their bounds, lists within 256 entries and generators
// 1..10, and nothing reads or writes out of bounds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "generator/generator_matrix_settings.h"
#include "generator/windows/frequency_presets_dlg.h"

namespace {

std::filesystem::path g_file;

void RemoveFile() {
    std::error_code ec;
    std::filesystem::remove(g_file, ec);
}

void CheckLists(const CGenerator_channel_settings& c) {
    if (c.m_generatorsA < 0 || c.m_generatorsA > CGenerator_channel_settings::kMaxGenerators ||
        c.m_generatorsB < 0 || c.m_generatorsB > CGenerator_channel_settings::kMaxGenerators)
        std::abort();
    for (int i = 0; i < c.m_generatorsA; i++)
        if (c.m_generatorA[i] < 0 || c.m_generatorA[i] > 9)
            std::abort();
    for (int i = 0; i < c.m_generatorsB; i++)
        if (c.m_generatorB[i] < 0 || c.m_generatorB[i] > 9)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        g_file = std::filesystem::temp_directory_path() /
                 ("qvx_fuzz_genconfig_" + std::to_string(getpid()) + ".ini");
        std::atexit(RemoveFile);
        return true;
    }();
    (void)ready;

    const std::string text(reinterpret_cast<const char*>(data), size);
    CGenerator_channel_settings channel;
    channel.SetGeneratorConfig(CString(text.c_str()));
    CheckLists(channel);
    CGenerator_channel_settings again;
    again.SetGeneratorConfig(channel.GetGeneratorConfig());
    if (again.GetGeneratorConfig() != channel.GetGeneratorConfig())
        std::abort();

    if (FILE* f = std::fopen(g_file.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CGeneratorMatrix_settings matrix;
    matrix.readIni(g_file.c_str());
    if (matrix.m_channels < 0 || matrix.m_channels > CGeneratorMatrix_settings::kMaxChannels)
        std::abort();
    for (const auto& c : matrix.m_channel)
        CheckLists(c);

    CFrequencyPresetsDlg presets;
    for (const char* section : {"Generator.Frequency presets", "P"}) {
        presets.ReadButtons(g_file.c_str(), section);
        if (presets.m_buttonsInUse < 0 || presets.m_buttonsInUse > CFrequencyPresetsDlg::kButtons)
            std::abort();
    }
    return 0;
}

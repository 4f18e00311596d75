// Any bytes as each file of a limit folder: the limit tables keep only finite points within their
// bound, the interpolation stays within the table's values, and the folder check answers without
// reading past anything.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/system/message_box.h"
#include "production/limit_file_check.h"
#include "production/limit_table.h"
#include "production/production_test_settings.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        std::string f = TestTmpDir() + "/qvx_fuzz_limit_files_" + std::to_string(getpid());
        std::filesystem::create_directories(f);
        SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
        return f;
    }();
    CProductionTest_settings settings;
    settings.m_strLimitFolder = folder.c_str();
    for (int type = 1; type <= 13; ++type) {
        const CString path = settings.GetLimitFilePath(type);
        if (FILE* f = std::fopen(path.GetString(), "wb")) {
            if (size)
                std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    CLimitTable table;
    const int n = table.Read(settings.GetLimitFilePath(1));
    if (n > CLimitTable::kMaxPoints)
        __builtin_trap();
    float low = INFINITY, high = -INFINITY;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(table.m_x[static_cast<size_t>(i)]) || !std::isfinite(table.m_y[static_cast<size_t>(i)]))
            __builtin_trap();
        low = std::fmin(low, table.m_y[static_cast<size_t>(i)]);
        high = std::fmax(high, table.m_y[static_cast<size_t>(i)]);
    }
    for (float f : {0.0f, 20.0f, 1000.0f, 1e6f}) {
        const float v = table.At(f);
        if (n > 0 && std::isfinite(v) && (v < low - 1e-3f * std::fabs(low) - 1e-3f ||
                                          v > high + 1e-3f * std::fabs(high) + 1e-3f))
            __builtin_trap();
    }
    CheckProductionLimitFiles(settings);
    return 0;
}

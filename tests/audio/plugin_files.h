#pragma once
// The test plug-ins built beside the audio tests, and private copies of them: a copy under another
// name in a test's own folder is a library of its own, with state of its own.
#include "tests/support/build_paths.h"
#include <filesystem>
#include <string>

inline std::string BuiltPlugin(const std::string& target) {
    return std::string(kAudioTestPluginFolder) + "/" + target + ".so";
}

inline std::string CopyPlugin(const std::string& target, const std::string& folder, const std::string& name) {
    const std::string to = folder + "/" + name;
    std::filesystem::copy_file(BuiltPlugin(target), to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

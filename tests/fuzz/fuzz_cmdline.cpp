// Bytes become an argument vector (NUL bytes split the arguments) and are parsed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/cmd_line_options.h"
#include "tests/fuzz/fuzz_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = FuzzArguments("vexmora", data, size);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // No terminating null: the parser must stop at argc by itself.
    CCmdLineOptions options;
    options.parse(static_cast<int>(argv.size()), argv.data());
    return 0;
}

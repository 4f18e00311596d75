// Bytes become Captorel's argument vector (NUL bytes split the arguments) and are parsed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture_server/captorel_options.h"
#include "tests/fuzz/fuzz_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = FuzzArguments("captorel", data, size);
    CCaptorelOptions options;
    std::string message;
    bool ok = options.parse(args, &message);
    if (ok && (options.m_port < 1 || options.m_port > 65535))
        std::abort();
    if (!ok && message.empty())
        std::abort();
    if (options.roleChoices() < 0 || options.roleChoices() > 4)
        std::abort();
    return 0;
}

// Bytes become Captorel's argument vector (NUL bytes split the arguments) and are parsed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture_server/captorel_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"captorel"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    args.push_back(current);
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

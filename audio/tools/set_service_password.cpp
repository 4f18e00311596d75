// Sets the service password of the configuration-memory dialog at installation: reads exactly 7 decimal
// digits from standard input (never from the command line, which other users can see) and stores their
// hash in the registry store of the user running it (QVX_CONFIG_HOME moves the store).
#include <cstdio>
#include <cstring>

#include "audio/service_password.h"

int main() {
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin)) {
        std::fprintf(stderr, "qvx_set_service_password: no password on standard input\n");
        return 2;
    }
    line[std::strcspn(line, "\r\n")] = '\0';
    int ok = SetServicePassword(line);
    std::memset(line, 0, sizeof line);
    if (!ok) {
        std::fprintf(stderr, "qvx_set_service_password: the password must be exactly 7 decimal digits\n");
        return 1;
    }
    return 0;
}

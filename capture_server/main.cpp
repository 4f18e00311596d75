// Captorel: serves one capture device over the audio pipe.
#include <string>
#include <vector>

#include "capture_server/captorel_main.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return CaptorelMain(args);
}

// tonvale: the real-time signal generator. With a desktop its windows are shown on it, as Vexmora's are.
#include <iostream>

#include "generator_app/tonvale_app.h"
#include "generator_app/tonvale_command_line.h"
#include "platform/display/display_start.h"

int main(int argc, char** argv) {
    // Before the display starts: a request of help needs no desktop.
    const int refused = CheckTonvaleArguments(argc, argv, std::cout, std::cerr);
    if (refused >= 0)
        return refused;
    argc = AfxStartDisplay(argc, argv);
    AfxSetCommandLine(argc, argv);
    CTonvaleApp app;
    return AfxWinMain();
}

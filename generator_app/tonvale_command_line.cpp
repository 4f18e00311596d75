#include "generator_app/tonvale_command_line.h"

#include <cstring>

const char* const kTonvaleUsage =
    "Usage: tonvale [--headless]\n"
    "       tonvale --help | -h\n"
    "\n"
    "Tonvale, the real-time signal generator. It shows its main window on the desktop (with\n"
    "--headless, or without a desktop, it runs without windows) and plays nothing until Start\n"
    "(menu Start, or a start command from Vexmora). Set the signal, its frequency, level and\n"
    "balance on the generator panel, untick \" Mute\" and press Start; the output device is chosen\n"
    "under SoundCard Settings (the sound server through ALSA, or a running JACK server).\n";

int CheckTonvaleArguments(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            continue; // the display start's own switch
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            out << kTonvaleUsage;
            return 0;
        }
        err << "tonvale: unknown argument \"" << argv[i] << "\"\n" << kTonvaleUsage;
        return 2;
    }
    return -1;
}

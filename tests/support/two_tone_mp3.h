#pragma once
// A stereo MP3 made by Debian's sox and lame from two tones of known level: left 1 kHz at amplitude
// 0.5, right 3 kHz at 0.25, 2 s at 44.1 kHz, true stereo at 320 kbit/s (at that rate the encoder keeps a
// pure tone's level within a few hundredths of a dB).
#include <string>

#include "tests/support/command_output.h"

// What the commands printed: empty when the file was made.
inline std::string MakeTwoToneStereoMp3(const std::string& wav, const std::string& mp3) {
    return RunCommand("sox -n -r 44100 -c 2 -b 16 '" + wav +
                      "' synth 2 sine 1000 sine 3000 remix 1v0.5 2v0.25 && lame --quiet -m s -b 320 '" + wav +
                      "' '" + mp3 + "'");
}

/*
 * Runs sox through the shell to write and decode test tones, and computes their level.
 */
#include "tests/app/desktop_suite/played_signal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// The synth text stays unquoted so that the shell splits it into separate arguments.
bool PlayedSignal::Make(const std::string& path, const std::string& synth) {
    return std::system(("sox -q -n -r 48000 -c 1 -b 16 '" + path + "' synth " + synth).c_str()) == 0;
}

std::vector<float> PlayedSignal::Samples(const std::string& path) {
    std::vector<float> samples;
    FILE* f = popen(("sox '" + path + "' -t f32 -c 1 -").c_str(), "r");
    if (!f)
        return samples;
    float buf[4096];
    size_t n;
    while ((n = fread(buf, sizeof(float), 4096, f)) > 0)
        samples.insert(samples.end(), buf, buf + n);
    pclose(f);
    return samples;
}

double PlayedSignal::RmsDb(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    // The mean square needs factor 10, not 20: a sine of amplitude 0.5 gives 0.125, about -9 dB.
    return samples.empty() ? -INFINITY : 10.0 * std::log10(sum / samples.size());
}

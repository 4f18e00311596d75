// Any bytes as lines of the two members of an equaliser file: each line goes to both parsers of the
// bank, and the channels the lines named are then run with the filters and sections they set up, so
// that no line can make a parser or a design read or write outside its arrays.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dsp/files/iir_filter_bank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<CIIRfilterBank> bank(new CIIRfilterBank);
    bank->resetSections();
    bank->resetFilters();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::set<int> channels;
    size_t start = 0;
    int lines = 0;
    while (start <= text.size() && lines < 64) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        const CString line(part);
        for (bool sections : {true, false}) {
            const bool taken = sections ? bank->readSectionLine(line) : bank->readFilterLine(line);
            // a line that is taken holds "filter; channel; ..."
            if (taken)
                channels.insert(static_cast<int>(std::strtod(part.c_str() + part.find(';') + 1, nullptr)));
        }
        start = end + 1;
        lines++;
    }
    std::vector<float> block(256);
    for (int c : channels) {
        if (c < 0 || c >= CIIRfilterBank::kChannels)
            std::abort(); // a parser took a line that names no channel of the bank
        for (size_t i = 0; i < block.size(); i++)
            block[i] = static_cast<float>(std::sin(0.1 * static_cast<double>(i)));
        for (int k = 0; k < CIIRfilterBank::kFilters; k++) {
            bank->filter(c, k).m_sampleRate = 48000;
            bank->section(c, k).m_fs = 48000;
        }
        bank->processChannel(block.data(), static_cast<int>(block.size()), c);
    }
    return 0;
}

// Any text as a pasted band table: the reader must take any line length, any cell and any number of
// columns without crashing, and keep frequency and value lists of one length.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "room/spectrum_paste.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int energy : {0, 1}) {
        CDoubleArray frequencies, values;
        SpectrumPasteResult r = ParseSpectrumPaste(CString(text.c_str()), energy, frequencies, values);
        if (frequencies.GetSize() != values.GetSize())
            std::abort();
        if (r.status != SpectrumPasteResult::Ok && frequencies.GetSize() != 0)
            std::abort();
    }
    return 0;
}

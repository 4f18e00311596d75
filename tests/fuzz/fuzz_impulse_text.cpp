// Any bytes as an impulse-response text file (one value a line) loaded into a measurement view made
// fresh for the input: the load takes at most the values the file holds, and the view's buffer holds
// every padded position that the evaluation and the save then read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "room/windows/impulse_response_plugin.h"
#include "room/wizard_reverb_settings.h"
#include "tests/support/headless_view_fixture.h"
#include "view/view_impulse_neighbour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20)
        return 0;
    auto f = std::make_unique<fuzz_view::Fixture>();
    CWizardReverb_settings reverb;
    CImpulseResponsePlugIn plugIn(&reverb);
    SetViewImpulseNeighbour(&plugIn);
    const std::string path = f->dir.file("ir.txt");
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size && std::fwrite(data, 1, size, file) != size)
            std::abort();
        std::fclose(file);
    }
    const int read = f->view->LoadImpulseResponseText(path.c_str());
    // Every value takes at least two bytes (a digit and its line end) but the last.
    if (read > static_cast<int>(size / 2) + 1)
        std::abort();
    const CResultBuffer& b = f->view->m_IRBuffer;
    if (read > 0 && static_cast<long long>(b.count) * b.columns > b.capacity)
        std::abort();
    SetViewImpulseNeighbour(nullptr);
    return 0;
}

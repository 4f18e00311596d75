// Any bytes as the pictures of Leafrend's report: once as the plot (PNG) beside a good logo, once as the
// logo (JPEG) beside a good plot. A picture the PDF library cannot take fails the build with a message;
// never a crash, a hang, an abort inside the library or a partial PDF left behind.
#include <cstdint>

#include "tests/fuzz/fuzz_report_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz_report;
    const std::string picture = Folder() + "/picture";
    WriteFuzzFile(picture, data, size);
    for (bool asPlot : {true, false}) {
        CReportDocument doc;
        doc.SetDefaults();
        doc.m_plotFile = asPlot ? picture.c_str() : (Folder() + "/reverb.png").c_str();
        doc.m_logoFile = asPlot ? (Folder() + "/logo.jpg").c_str() : picture.c_str();
        BuildAndCheck(doc);
    }
    return 0;
}

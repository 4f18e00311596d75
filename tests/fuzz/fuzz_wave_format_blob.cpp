// Any bytes as a device's wave-format blob and as a blob of another key: printed, never read past.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "capture_server/property_printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = WaveFormatBlobText(data, size);
    if (text.empty())
        std::abort();
    QvxPropertyValue v;
    v.key = QVX_PKEY_DeviceFormat;
    v.type = QVX_PROP_BLOB;
    v.blob.assign(data, data + size);
    if (PropertyLine(v).find("VT_BLOB of size") == std::string::npos)
        std::abort();
    v.key = QVX_PKEY_Id;
    if (HexLines(data, size).size() != PropertyLine(v).size() - PropertyLine(v).find('\n') - 1)
        std::abort();
    return 0;
}

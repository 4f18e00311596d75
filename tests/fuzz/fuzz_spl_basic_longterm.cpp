// Any bytes as the stored summary of a statistics file: reading must neither crash nor read beyond the
// input; a short input ends in an archive exception.
#include <cstdint>
#include <vector>

#include "logging/spl_statistics_basic_longterm.h"
#include "platform/framework/archive.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&in, CArchive::load);
    CSPL_Statistics_basic_longterm s;
    try {
        s.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
    }
    if (s.blockCount < 0 || s.blockCount > 0xFFFFFFFFLL)
        __builtin_trap();
    return 0;
}

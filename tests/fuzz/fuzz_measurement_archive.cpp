// Any bytes through the measurement archive reader: it takes an archive or refuses it (a wrong magic,
// or the archive exception), never reading past the bytes or allocating for counts they cannot hold;
// an accepted archive stores back to exactly the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dsp/thd_meter_history.h"
#include "platform/framework/archive.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/file.h"
#include "production/windows/measurement_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTHDmeterHistory store;
    bool accepted = false;
    {
        CMemFile mem(data, static_cast<UINT>(size));
        CArchive ar(&mem, CArchive::load);
        try {
            accepted = ReadMeasurementArchive(ar, store);
        } catch (CArchiveException* e) {
            e->Delete();
            return 0;
        }
    }
    if (!accepted)
        return 0;
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        WriteMeasurementArchive(ar, store);
        ar.Close();
    }
    const std::vector<BYTE> bytes = out.GetData();
    if (bytes.size() != size || std::memcmp(bytes.data(), data, size) != 0)
        std::abort();
    return 0;
}

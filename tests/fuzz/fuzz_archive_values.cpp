// Any bytes as an archive of strings and numbers: reads either succeed or raise the archive exception.
#include <cstdint>
#include <cstdlib>

#include "platform/framework/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemFile mem(data, static_cast<UINT>(size));
    CArchive ar(&mem, CArchive::load);
    try {
        for (;;) {
            CString s;
            double d;
            WORD w;
            ar >> s >> d >> w;
            if (s.GetLength() > static_cast<int>(size) * 3)
                std::abort(); // at most three UTF-8 bytes per byte read
        }
    } catch (CArchiveException* e) {
        e->Delete();
    }
    return 0;
}

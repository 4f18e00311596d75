// Any bytes as a record handed to a measurement view's remote-command handler: the first byte picks
// the origin (wParam 0 or 1), the next two a byte count up to the bytes that follow, the rest is the
// record. The handler must not read beyond that count, must refuse counts below 24, and must write
// the done marker exactly for wParam 1 records of at least 24 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/headless_view_fixture.h"
#include "remote/remote_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz_view::Fixture* f = new fuzz_view::Fixture;
    if (size < 3)
        return 0;
    const WPARAM origin = data[0] & 1;
    size_t count = static_cast<size_t>(data[1]) | (static_cast<size_t>(data[2]) << 8);
    if (count > size - 3)
        count = size - 3;
    // A copy of exactly count bytes, so that the sanitizer sees any read past them.
    std::vector<uint8_t> record(data + 3, data + 3 + count);
    int32_t command = 0;
    if (count >= 4)
        std::memcpy(&command, record.data(), sizeof command);
    // Commands that run the engine's stop-and-restart or save pictures are slow but must hold as well;
    // the generator commands find no generator program and stop there.
    COPYDATASTRUCT cds{1, static_cast<DWORD>(count), count ? record.data() : nullptr};
    if (f->view->SendMessage(WM_VIEW_REMOTE_CMD, origin, reinterpret_cast<LPARAM>(&cds)) != 0)
        std::abort();
    if (count >= sizeof(CRemoteCommand)) {
        int32_t after;
        std::memcpy(&after, record.data(), sizeof after);
        if ((origin == 1) != (after == CRemoteCommand::kDone) && !(origin == 0 && command == CRemoteCommand::kDone))
            std::abort();
    }
    return 0;
}

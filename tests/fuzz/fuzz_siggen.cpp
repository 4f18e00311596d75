// Any bytes as a "*.sgs" stream and as the 20936-byte record one program sends another: the reader takes
// or refuses them, and a synthesizer given the record by command produces a block in 16 and 32 bits
// without reading or writing out of bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "generator/synth.h"
#include "platform/framework/archive.h"
#include "platform/framework/file.h"
#include "platform/system/message_box.h"

namespace {

std::filesystem::path g_folder;

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(g_folder, ec);
}

void Fill(CSynth& synth, int wide) {
    {
        auto lock = synth.Lock();
        synth.m_b32bit = wide;
    }
    std::vector<unsigned char> block(4096 * 2 * 4 + 3);
    if (synth.FillOutputBlock(block.data(), static_cast<int>(block.size())) != static_cast<int>(block.size()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
        // The command's dump file goes into the working folder.
        g_folder = std::filesystem::temp_directory_path() / ("qvx_fuzz_siggen_" + std::to_string(getpid()));
        std::filesystem::create_directories(g_folder);
        std::filesystem::current_path(g_folder);
        std::atexit(RemoveFolder);
        return true;
    }();
    (void)ready;

    CSigGen_settings fromStream;
    {
        CMemFile mem(data, static_cast<UINT>(size));
        CArchive ar(&mem, CArchive::load);
        try {
            fromStream.Serialize(ar);
        } catch (CArchiveException* e) {
            e->Delete();
        }
    }
    if (fromStream.m_wavefileName.GetLength() >= CSigGen_settings::kTextField)
        std::abort();

    CSigGen_settings record;
    if (record.FromBytes(data, size) != (size == static_cast<size_t>(CSigGen_settings::kRecordSize)))
        std::abort();
    std::vector<unsigned char> wire(CSigGen_settings::kRecordSize, 0);
    std::memcpy(wire.data(), data, std::min(size, wire.size()));
    if (!record.FromBytes(wire.data(), wire.size()))
        std::abort();
    // What was decoded encodes and decodes to the same record.
    std::vector<unsigned char> again(wire.size()), twice(wire.size());
    record.ToBytes(again.data());
    CSigGen_settings copy;
    copy.FromBytes(again.data(), again.size());
    copy.ToBytes(twice.data());
    if (again != twice)
        std::abort();

    // A new sequence length costs a 100 ms hand-over; most inputs keep the default one. Chirp sizes
    // are folded below 2^16: a valid size up to 2^28 builds tables of gigabytes for seconds, which
    // only slows the search (the refusal of larger sizes is tested by the synthesizer's tests).
    const bool keepLength = size > 0 && (data[0] & 15) == 0;
    for (CSigGen_settings* r : {&record, &fromStream}) {
        if (!keepLength)
            r->m_MLS_length = 1023;
        if (r->m_chirpSize > (1 << 16))
            r->m_chirpSize = (1 << 16) + r->m_chirpSize % 4096;
        CSynth synth;
        synth.Init();
        synth.ApplySettings();
        synth.ApplyCommand(*r);
        Fill(synth, 0);
        Fill(synth, 1);
    }
    return 0;
}

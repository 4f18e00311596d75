/*
 * Writes and reads the entry that heads a block, field by field in one fixed order. The magic is
 * checked before the other fields are read.
 */
#include "logging/spl_bin_index_entry.h"

#include <initializer_list>

#include "logging/spl_binary_io.h"

int CSPL_BinIndexEntry::write(FILE* file) const {
    if (!file)
        return -1;
    for (int32_t v : {magic, entrySize, version, recordCount, extensionLength})
        WriteInt32LE(file, v);
    return 1;
}

int CSPL_BinIndexEntry::read(FILE*& file) {
    auto fail = [&file]() {
        if (file)
            std::fclose(file);
        file = nullptr;
        return -1;
    };
    if (!file)
        return -1;
    if (!ReadInt32LE(file, magic) || magic != kMagic)
        return fail();
    if (!ReadInt32LE(file, entrySize) || !ReadInt32LE(file, version) || !ReadInt32LE(file, recordCount) ||
        !ReadInt32LE(file, extensionLength))
        return fail();
    // Skips what a longer entry holds beyond the known fields: an entrySize of 24 skips four
    // bytes, 20 or less skips none.
    for (int64_t i = kSize; i < entrySize; ++i)
        if (std::fgetc(file) == EOF)
            return fail();
    return 1;
}

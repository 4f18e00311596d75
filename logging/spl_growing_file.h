#pragma once
// CSplGrowingFile: the statistics file of the running auto-save period while the worker writes it. Its
// header lives under "<name>.part" (which "*.spl" does not match) and states the blocks that the
// companions hold; the companions carry the final name's stem from the start. At the period end the
// header becomes complete and is renamed to "<name>".
#include <cstdint>

#include "common/ini_text_builder.h"
#include "logging/spl_companions.h"
#include "platform/base/cstring.h"
#include "platform/system/file_rewriter.h"

class CSplGrowingFile {
public:
    CString path;                // the final name in its folder
    CString partPath;            // path + ".part"
    int64_t firstBlock = 0;      // measurement block number of the file's first block
    int64_t companionBlocks = 0; // blocks appended and flushed
    int64_t headerBlocks = -1;   // blocks the header on disk states (-1: no header yet)
    int64_t goodSize[3] = {};    // companion sizes after companionBlocks (bin, binX, bin1)
    CSplCompanions files;
    // The companions' names for the header (bin, binX, bin1), made at its first write.
    CString names[3];
    bool named = false;
    // Kept from one header replacement to the next: most of the header stays as it was.
    CIniTextBuilder header;
    // The header's replacements: each one writes into the text the one before replaced.
    CFileRewriter headerFile;
};

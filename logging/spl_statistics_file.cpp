// CSPL_Statistics: the statistics file (an INI header with its binary companions "bin", "binX" and
// "bin1"), its save and load, the save of all blocks with the CSV exports and the DIN 15905 interval
// files.
//
// Every file reaches the disk whole: the companions are written under temporary names and renamed, the
// INI text is built in memory (the writers' keys captured, not passed through the profile layer) and
// written once through an atomic replacement with a sync. A
// failed write leaves what was on disk and returns a negative code.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/file_helpers.h"
#include "common/ini_reader.h"
#include "common/ini_text_capture.h"
#include "common/ini_writer.h"
#include "common/path_helpers.h"
#include "common/text_format.h"
#include "logging/spl_binary_io.h"
#include "logging/spl_companions.h"
#include "logging/spl_csv_export.h"
#include "logging/spl_read_files.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_file_io.h"
#include "noise_reports/records/level_result.h"
#include "platform/system/atomic_file.h"
#include "platform/system/checked_file.h"
#include "platform/system/message_box.h"
#include "platform/system/profile.h"
#include "room/wizard_level_settings.h"

namespace {

// Bounds of a stored record size ("Size Data block").
constexpr int kMinRecordSize = 56;
constexpr int kMaxRecordSize = 1024;

// Puts a dot after a prefix but not before a bare section name: "A" gives "A.DIN15905", an empty
// prefix gives "DIN15905".
CString Dotted(const CString& prefix) {
    return prefix.IsEmpty() ? CString() : prefix + ".";
}

// Saving and loading both take the section name from here, so they agree on it. An empty prefix
// keeps the leading space: block 3 is " Data 3".
CString BlockSection(const CString& prefix, int64_t i) {
    CString s;
    s.Format("%s Data %lld", prefix.GetString(), static_cast<long long>(i));
    return s;
}

} // namespace

CString SplCompanionPath(const CString& path, const char* extension) {
    // The growing file of a period ("….spl.part") names the companions of its final name.
    CString base = path;
    // "night.spl.part" first loses its last extension and then yields "night.bin", the same name
    // as for "night.spl".
    if (GetExtensionNoDot(base) == kSplPartExtension)
        base = RemoveExtension(base);
    return ChangeExtension(base, extension);
}

// Writes one block, each part to its companion if that is open and into the INI section otherwise.
// The result is 0 in any case; SaveToIni_SPL learns of failed companion writes from Sync and
// Close.
int CSPL_Statistics::saveBlock(const CSPL_Block& block, const CString& path, const CString& section,
                               CSplCompanions& files) {
    CSPL_Statistics_data& d = m_data;
    const int widebands = d.m_nWidebandsAllocated;
    const int bands = d.m_nBandsAllocated;
    if (files.bin1.IsOpen()) {
        // Eight bytes per block and nothing else: loadBlock reads them back in that size, and
        // openForLoad gets the number of blocks by dividing the file size by 8.
        WriteInt64LE(files.bin1.stream(), block.samples);
    } else {
        CIniWriter ini(path);
        ini.WriteInt64(section, "Samples", block.samples);
        ini.WriteDouble(section, "Energy Z",
                        block.levels && widebands > 0 ? block.levels[0].energyTotal : 0.0);
    }
    FILE* binX = files.binX.IsOpen() ? files.binX.stream() : nullptr;
    if (binX) {
        d.m_binIndexEntry = CSPL_BinIndexEntry();
        // loadBlock compares this number with the channels it has allocated and gives up on the
        // block when they differ.
        d.m_binIndexEntry.recordCount = widebands + bands;
        d.m_binIndexEntry.write(binX);
    }
    for (int r = 0; r < widebands + bands && block.levels; ++r) {
        CSPL_BlockLevels& rec = block.levels[r];
        if (files.bin.IsOpen()) {
            rec.writeBinary(files.bin.stream(), d.m_nBinaryFileVersion, binX,
                            binX ? &d.m_binIndexEntry : nullptr);
        } else {
            CString sub;
            if (r < widebands)
                sub.Format("%s.Wideband %i", section.GetString(), r);
            else
                sub.Format("%s.Band %i", section.GetString(), r - widebands);
            rec.save(path, sub);
        }
    }
    return 0;
}

// Must run before the header is written, because the header stores the names set here and a loader
// opens what it names. A companion that cannot be opened leaves its name empty, and saveBlock then
// puts that part into the INI text or, for binX, leaves it out.
int CSPL_Statistics::openCompanions(const CString& path, CSplCompanions& files, bool inPlace) {
    CSPL_Statistics_data& d = m_data;
    d.m_strBinaryDataFile.Empty();
    d.m_strBinaryDataFileX.Empty();
    d.m_strBinaryIdxFile.Empty();
    // A whole save writes the companions under temporary names that are renamed after the header is
    // complete; the growing file of a period writes them in place.
    auto openOne = [&](CCheckedFile& f, const char* ext, CString& name) {
        const CString target = SplCompanionPath(path, ext);
        const CString file = inPlace ? target : target + kSplTempSuffix;
        // The final name is stored even while the file still carries the temporary suffix, since
        // the header is read only after the rename.
        if (f.Open(file.GetString(), "wb") == 0)
            name = GetFileNameOfPath(target);
    };
    if (m_binaryRecordsOn) {
        openOne(files.bin, "bin", d.m_strBinaryDataFile);
        if (d.m_nBinaryFileVersion > 127)
            openOne(files.binX, "binX", d.m_strBinaryDataFileX);
    }
    if (m_binarySamplesOn)
        openOne(files.bin1, "bin1", d.m_strBinaryIdxFile);
    return 0;
}

int CSPL_Statistics::writeHeaderSections(const CString& path, const CString& prefix, int64_t count) {
    CSPL_Statistics_data& d = m_data;
    CIniWriter ini(path);
    ini.WriteInt64(Dotted(prefix) + "Debug", "Samples processed", m_samplesProcessed.load());
    // The header has to state the number of blocks in this file, which differs from the logger's
    // own count when only a part of the ring is saved.
    d.m_nDataBlocksCntOverride = count;
    // The override is written from 1 on; a file of no blocks states 0 all the same.
    const int64_t stored = d.m_nDataBlocksCnt.load();
    if (count == 0)
        d.m_nDataBlocksCnt = 0;
    d.saveHeader(path, prefix + " info");
    if (count == 0)
        d.m_nDataBlocksCnt = stored;
    return 0;
}

// The current block goes under the bare prefix, the finished ones under numbers from 1: with
// prefix "A" the first is "A.1". finishLoad builds the same names.
void CSPL_Statistics::writeDIN15905Sections(const CString& path, const CString& prefix) {
    if (!m_data.m_nDIN15905on)
        return;
    CIniWriter ini(path);
    ini.WriteInt(Dotted(prefix) + "DIN15905", "Data cnt", static_cast<int>(m_DIN15905_blocks.size()));
    m_DIN15905_block.save(path, prefix);
    for (size_t k = 0; k < m_DIN15905_blocks.size(); ++k) {
        CString p;
        p.Format("%s%i", Dotted(prefix).GetString(), static_cast<int>(k + 1));
        m_DIN15905_blocks[k].save(path, p);
    }
}

// Saves count blocks from block number first. The order matters: companions opened, header,
// blocks, companions synced, closed and renamed, and the INI text last. A negative count writes
// nothing and returns 0; a logger without a ring gets a file with a header and no blocks.
int CSPL_Statistics::SaveToIni_SPL(const CString& path, const CString& prefix, int64_t first, int64_t count) {
    if (count < 0)
        return 0;
    CSPL_Statistics_data& d = m_data;
    const int64_t ring = d.m_nBlocksAllocated;
    if (count > 0 && (ring <= 0 || !m_blocks))
        count = 0;
    CSplCompanions files;
    int err = 0;
    {
        CIniTextCapture header(path);
        openCompanions(path, files, false);
        writeHeaderSections(path, prefix, count);
        // The second modulo brings a negative start into the ring: -3 in a ring of 10 gives -3,
        // then 7, then slot 7.
        int64_t slot = ring > 0 ? ((first % ring) + ring) % ring : 0;
        // The block sections hold what the companions do not.
        const bool sections = !files.bin1.IsOpen() || !files.bin.IsOpen();
        for (int64_t i = 0; i < count; ++i) {
            saveBlock(m_blocks[static_cast<size_t>(slot)], path,
                      sections ? BlockSection(prefix, i) : CString(), files);
            // Wraps at the end of the ring: 10 blocks from slot 95 of 100 use slots 95 to 99 and
            // then 0 to 4.
            if (++slot >= ring)
                slot = 0;
        }
        writeDIN15905Sections(path, prefix);
        for (CCheckedFile* f : {&files.bin, &files.binX, &files.bin1}) {
            if (!f->IsOpen())
                continue;
            // The file is closed even when its sync failed. The first error is the one kept, and
            // it stops the renames below.
            const int synced = f->Sync();
            const int closed = f->Close();
            const int e = synced ? synced : closed;
            if (err == 0)
                err = e;
        }
        // A separate pass, so that no companion is renamed before all of them are known to be on
        // the disk. An empty path marks one that was never opened. After an error the remaining
        // temporary files are deleted.
        for (CCheckedFile* f : {&files.bin, &files.binX, &files.bin1}) {
            if (f->path().empty())
                continue;
            // Cuts off the suffix that openCompanions appended, which gives back the final name.
            const std::string target = f->path().substr(0, f->path().size() - std::strlen(kSplTempSuffix));
            if (err == 0)
                err = RenameFileChecked(f->path(), target);
            if (err != 0)
                DeleteFileLong(f->path().c_str());
        }
        // The INI text names the companions, so it is written only after all their renames have
        // succeeded.
        if (err == 0)
            err = WriteFileAtomically(path.GetString(), header.Text(), true);
    }
    ForgetPrivateProfile(path);
    // Only a save that starts at block 0 also writes the level result of its blocks, as a second
    // file in the same folder.
    if (err == 0 && first == 0) {
        CLevelResult result;
        evaluateRangeToLevelResult(0, count - 1, result);
        const CString rta = JoinPath(GetFolderOfPath(path), CLevelResult::getFileName(d.m_nChannel));
        {
            CIniTextCapture text(rta);
            result.save(rta, "");
            err = WriteFileAtomically(rta.GetString(), text.Text(), true);
        }
        ForgetPrivateProfile(rta);
    }
    // Set whatever the outcome; exportDIN15905 looks for its block list in this folder.
    m_reportFolder = GetFolderOfPath(path);
    return err == 0 ? 0 : -1;
}

// The counterpart of saveBlock. The companions are read straight on without seeking, so blocks
// must be loaded in file order with none left out. A result other than 0 makes the callers stop at
// this block.
int CSPL_Statistics::loadBlock(CSPL_Block& block, const CString& path, const CString& section,
                               CSplReadFiles& files) {
    CSPL_Statistics_data& d = m_data;
    if (files.bin1) {
        unsigned char bytes[8];
        if (std::fread(bytes, 1, 8, files.bin1) != 8)
            return -3;
        // Rebuilds the little-endian number from its highest byte down, whatever the byte order of
        // the machine: 0x10, 0x27 and six zeros give 0x2710 = 10000.
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | bytes[i];
        block.samples = static_cast<int64_t>(v);
    } else {
        // The default of -1 stands for a missing section, which is how the text form shows that
        // there are no more blocks.
        block.samples = CIniReader(path).ReadInt64(section, "Samples", -1);
        if (block.samples < 0)
            return -1;
    }
    const int widebands = d.m_nWidebandsAllocated;
    const int bands = d.m_nBandsAllocated;
    if (files.binX) {
        if (d.m_binIndexEntry.read(files.binX) < 0) {
            AfxMessageBox("Failed to load auxillary SPL file (no data) '" + d.m_strBinaryDataFileX + "'");
            files.binX = nullptr;
            return -4;
        }
        if (d.m_binIndexEntry.recordCount != widebands + bands) {
            AfxMessageBox("Failed to load auxillary SPL file (size mismatch)");
            // Closed here and set to null, so that closeAll does not close it a second time.
            std::fclose(files.binX);
            files.binX = nullptr;
            return -2;
        }
        if (d.m_binIndexEntry.extensionLength > CSPL_BlockLevels::kMaxExtensionBytes &&
            !files.extensionReported) {
            // The record reader shows this once per record; one load shows it once.
            AfxMessageBox("Internal Error #4353454");
            files.extensionReported = true;
        }
    }
    const bool oversized =
        files.binX && d.m_binIndexEntry.extensionLength > CSPL_BlockLevels::kMaxExtensionBytes;
    for (int r = 0; r < widebands + bands && block.levels; ++r) {
        CSPL_BlockLevels& rec = block.levels[r];
        if (files.bin) {
            rec.readBinary(files.bin, d.m_nSizeDataBlock, d.m_nBinaryFileVersion,
                           oversized ? nullptr : files.binX, &d.m_binIndexEntry);
        } else {
            CString sub;
            if (r < widebands)
                sub.Format("%s.Wideband %i", section.GetString(), r);
            else
                sub.Format("%s.Band %i", section.GetString(), r - widebands);
            // The slot can still hold an earlier block, as when MergeFileInto refills its window,
            // so the old values are cleared first.
            rec.clear();
            rec.load(path, sub);
        }
    }
    return 0;
}

// Prepares a load: drops what the object held, reads the header, opens the companions and corrects
// the block counts, but allocates nothing. A negative result means that no companion is left open.
// A limit above 0 replaces the header's counts, still subject to the cap below.
int CSPL_Statistics::openForLoad(const CString& path, const CString& prefix, int64_t limit, int noQuestions,
                                 CSplReadFiles& files) {
    close();
    if (!FileExistsLong(path))
        return -1;
    CSPL_Statistics_data& d = m_data;
    ForgetPrivateProfile(path);
    d.loadWithFileLists(path, prefix + " info", noQuestions);
    const CString folder = GetFolderOfPath(path);
    auto openRead = [&folder](const CString& name) -> FILE* {
        // The header stores bare file names, so only names within the file's own folder are
        // opened.
        if (name.IsEmpty() || !IsSinglePathComponent(name))
            return nullptr;
        // setvbuf has to come before the first read on the stream, which is why the buffer is set
        // right after opening.
        FILE* f = std::fopen(JoinPath(folder, name).GetString(), "rb");
        // Read in large pieces: an aggregate loads days of small records.
        if (f)
            std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
        return f;
    };
    auto sizeOf = [&folder](const CString& name) -> int64_t {
        return GetFileSizeBytes(JoinPath(folder, name).GetString());
    };
    const bool records = !d.m_strBinaryDataFile.IsEmpty();
    if (records || d.m_nSizeDataBlock != 0) {
        // The size is a divisor further down and tells the record reader how long a stored record
        // is, so an impossible value ends the load here. It may be 0 only when no record file is
        // named.
        if (d.m_nSizeDataBlock < kMinRecordSize || d.m_nSizeDataBlock > kMaxRecordSize)
            return -2;
    }
    if (records) {
        if (!(files.bin = openRead(d.m_strBinaryDataFile)))
            return -2;
        // A load for merging needs the levels alone and does without binX; otherwise a binX that
        // is named but cannot be opened ends the load.
        if (d.m_nBinaryFileVersion > 127 && !d.m_strBinaryDataFileX.IsEmpty() && !m_loadLevelsOnly &&
            !(files.binX = openRead(d.m_strBinaryDataFileX))) {
            files.closeAll();
            return -3;
        }
    }
    if (!d.m_strBinaryIdxFile.IsEmpty() && !(files.bin1 = openRead(d.m_strBinaryIdxFile))) {
        files.closeAll();
        return -4;
    }
    if (limit > 0) {
        d.m_nDataBlocksCnt = limit;
        d.m_nDataBlocks = limit;
    }
    // The counts of a header are outside input: they are capped by what the companions hold before
    // anything is allocated.
    int64_t cap = -1;
    // Counted from the header, as no channels are allocated at this point.
    const int recordCount = d.m_nWidebandBlocks + d.getNumberOfBands();
    if (files.bin1)
        cap = sizeOf(d.m_strBinaryIdxFile) / 8;
    if (files.bin && recordCount > 0) {
        // With 3 widebands, 30 bands and records of 304 bytes a block takes 33 * 304 = 10032
        // bytes, so a file of 100320 bytes holds 10 blocks. A block cut off at the end is not
        // counted.
        const int64_t c =
            sizeOf(d.m_strBinaryDataFile) / (static_cast<int64_t>(recordCount) * d.m_nSizeDataBlock);
        cap = cap < 0 ? c : std::min(cap, c);
    }
    if (cap < 0) {
        // The text form holds one section per block at least.
        std::vector<char> names(1 << 16);
        DWORD n = 0;
        // The call reports size - 2 when the names did not fit, so the buffer grows fourfold until
        // there is room to spare or it has reached 2^28 bytes.
        while ((n = GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), path)) +
                       2 >=
                   names.size() &&
               names.size() < (1u << 28))
            names.resize(names.size() * 4);
        int64_t sections = 0;
        // The names are zero-terminated strings and an empty one ends the list. The header
        // sections are counted too, so this is an upper bound; loadBlock finds the real end.
        for (const char* p = names.data(); *p; p += std::strlen(p) + 1)
            ++sections;
        cap = sections;
    }
    if (cap >= 0) {
        d.m_nDataBlocksCnt = std::min(d.m_nDataBlocksCnt.load(), cap);
        // At least 1, so that a file without blocks still asks for a ring.
        d.m_nDataBlocks = std::min(d.m_nDataBlocks, std::max<int64_t>(cap, 1));
    }
    // What a load of the whole file allocates: what it holds, not a whole auto-save period.
    d.m_nDataBlocks = std::max<int64_t>(std::max(d.m_nDataBlocks, d.m_nDataBlocksCnt.load()), 1);
    return 0;
}

// Sets the auto-save mode and the block count for the one call of allocateBlocks, so that the ring
// gets the size asked for here, then puts the header's values back. The callers take 0 as a failed
// allocation.
int CSPL_Statistics::allocateForLoad(int64_t blocks) {
    CSPL_Statistics_data& d = m_data;
    const int savedMode = d.m_autosave_mode;
    const int64_t wanted = d.m_nDataBlocks;
    d.m_autosave_mode = SPL_AUTOSAVE_MODE_NONE;
    d.m_nDataBlocks = blocks;
    const int allocated = allocateBlocks();
    d.m_autosave_mode = savedMode;
    d.m_nDataBlocks = wanted;
    return allocated;
}

// Tells by a first wideband peak beyond 1e10 that a block carries no usable levels. The loaders
// ask this of the last block only and drop it if another precedes it. The block must have its
// records when widebands are allocated.
bool CSPL_Statistics::holdsNoLevels(const CSPL_Block& block) const {
    return m_data.m_nWidebandsAllocated > 0 && std::fabs(block.levels[0].splMax) > 1e10;
}

void CSPL_Statistics::finishLoad(const CString& path, const CString& prefix, CSplReadFiles& files) {
    CSPL_Statistics_data& d = m_data;
    files.closeAll();
    if (d.m_nDIN15905on) {
        // The count is read before the list is cleared, because the present length is the default
        // when the key is missing.
        CIniReader ini(path);
        const int cnt =
            ini.ReadInt(Dotted(prefix) + "DIN15905", "Data cnt", static_cast<int>(m_DIN15905_blocks.size()));
        m_DIN15905_block.load(path, prefix);
        m_DIN15905_blocks.clear();
        // Each listed block is one section; a count beyond what a file can list is not believed.
        const int listed = std::clamp(cnt, 0, 100000);
        m_DIN15905_blocks.resize(static_cast<size_t>(listed));
        for (int k = 0; k < listed; ++k) {
            CString p;
            p.Format("%s%i", Dotted(prefix).GetString(), k + 1);
            m_DIN15905_blocks[static_cast<size_t>(k)].load(path, p);
        }
    }
    ForgetPrivateProfile(path);
    m_reportFolder = GetFolderOfPath(path);
}

int CSPL_Statistics::LoadFromIni_SPL(const CString& path, const CString& prefix, int64_t /*first*/,
                                     int64_t limit, int noQuestions) {
    CSPL_Statistics_data& d = m_data;
    // One parse of the file for all its keys, however recently it was written.
    ProfileReadBatch reads;
    CSplReadFiles files;
    if (const int err = openForLoad(path, prefix, limit, noQuestions, files))
        return err;
    if (!allocateForLoad(d.m_nDataBlocks)) {
        files.closeAll();
        return 0;
    }
    // Block i goes to slot i, so the number is also limited by the ring that was really allocated.
    const int64_t n = std::min(d.m_nDataBlocksCnt.load(), d.m_nBlocksAllocated);
    int64_t loaded = 0;
    const bool sections = !files.bin1 || !files.bin;
    for (int64_t i = 0; i < n; ++i) {
        if (loadBlock(m_blocks[static_cast<size_t>(i)], path, sections ? BlockSection(prefix, i) : CString(),
                      files) != 0)
            break;
        loaded = i + 1;
    }
    // A block that cannot be read ends the file there: the blocks before it stay.
    d.m_nDataBlocksCnt = loaded;
    // Summed while the count still includes a last block without levels, so its samples stay in
    // the total; MergeFileInto counts them too.
    m_samplesProcessed = sumSamples(-1, -1);
    if (loaded > 1 && holdsNoLevels(m_blocks[static_cast<size_t>(loaded - 1)]))
        d.m_nDataBlocksCnt = loaded - 1;
    finishLoad(path, prefix, files);
    return 0;
}

// This object reads the file and dest receives the merged blocks from writeIndex on. Only one
// window of the file is in memory at a time, so long files need no ring of their full length.
// After an error from openForLoad the next index equals writeIndex.
int CSPL_Statistics::MergeFileInto(const CString& path, CSPL_Statistics* dest, int64_t writeIndex,
                                   double newInterval, int64_t* nextWriteIndex) {
    if (nextWriteIndex)
        *nextWriteIndex = writeIndex;
    // Makes openForLoad leave binX unopened; the flag stays set on this object.
    m_loadLevelsOnly = true;
    if (!dest || dest == this || !dest->m_blocks) {
        // A destination that takes its size from the merge gets it from the whole file.
        const int err = LoadFromIni_SPL(path, "", 0, -1, 0);
        if (err == 0)
            CopyDecimate(dest, writeIndex, newInterval, -1, -1, nextWriteIndex);
        return err;
    }
    CSPL_Statistics_data& d = m_data;
    ProfileReadBatch reads;
    CSplReadFiles files;
    if (const int err = openForLoad(path, "", -1, 0, files))
        return err;
    // Whole merged blocks per window, so that the windows' merges make the blocks one merge of the whole
    // file makes.
    const int64_t group = CopyDecimateGroup(d.m_dIntervalFast, newInterval);
    // Rounds the window down to whole groups: with a limit of 1000 and groups of 300 it is 900. A
    // group larger than the limit makes a window of its own.
    const int64_t window = group * std::max<int64_t>(1, kMergeWindowBlocks / group);
    const int64_t n = d.m_nDataBlocksCnt.load();
    // The extra slot holds the block read after a full window. It shows that the window did not
    // end the file, so the last block can still be dropped after the loop.
    if (!allocateForLoad(std::max<int64_t>(1, std::min(n, window + 1)))) {
        files.closeAll();
        return 0;
    }
    int64_t write = writeIndex, loaded = 0, held = 0, samples = 0;
    const bool sections = !files.bin1 || !files.bin;
    for (int64_t i = 0; i < n; ++i) {
        CSPL_Block& block = m_blocks[static_cast<size_t>(held)];
        if (loadBlock(block, path, sections ? BlockSection("", i) : CString(), files) != 0)
            break;
        samples += block.samples;
        loaded = i + 1;
        if (++held == window + 1) {
            // A whole window that does not hold the file's last block: merged, and the block after it
            // goes to the front.
            d.m_nDataBlocksCnt = window;
            // CopyDecimate works on this object's blocks, hence the count set just before. It
            // moves write on, and the next window continues there.
            CopyDecimate(dest, write, newInterval, 0, window, &write);
            CSPL_Block& next = m_blocks[static_cast<size_t>(window)];
            // Swapped, not copied: levels is a pointer, and a copy would leave two slots with the
            // same records.
            std::swap(m_blocks[0].samples, next.samples);
            std::swap(m_blocks[0].levels, next.levels);
            held = 1;
        }
    }
    m_samplesProcessed = samples;
    // held is at least 1 here, since a merge inside the loop leaves the block after the window in
    // slot 0.
    if (loaded > 1 && holdsNoLevels(m_blocks[static_cast<size_t>(held - 1)])) {
        --loaded;
        --held;
    }
    d.m_nDataBlocksCnt = held;
    CopyDecimate(dest, write, newInterval, 0, held, &write);
    // The header's count; the object holds the last window's blocks only.
    d.m_nDataBlocksCnt = loaded;
    finishLoad(path, "", files);
    if (nextWriteIndex)
        *nextWriteIndex = write;
    return 0;
}

int CSPL_Statistics::exportAll(const CString& path, const CString& prefix) {
    const CWizardLevel_settings& level = GetLevelWizardSettings();
    return exportAll(path, prefix, level.m_bUseManager ? &level : nullptr);
}

int CSPL_Statistics::exportAll(const CString& path, const CString& prefix, const CRoomManagerRecord* place) {
    // The tables are attempted even when the save failed. The save's error is the one returned; a
    // table error comes back negated.
    const int result = SaveToIni_SPL(path, prefix, 0, m_data.m_nDataBlocksCnt.load());
    CSPL_CsvExport csv;
    csv.m_place = place;
    const int tables = csv.run(*this, path);
    return result != 0 ? result : (tables != 0 ? -tables : 0);
}

// The first line is the number of entries, then one entry follows per line: two names give "2",
// the first name, the second name.
int SplSaveStringArrayAtomically(const CString& path, const CStringArray& list) {
    CString text;
    text.Format("%lld\n", static_cast<long long>(list.GetSize()));
    for (int i = 0; i < list.GetSize(); ++i)
        text += list[i] + "\n";
    return WriteFileAtomically(path.GetString(), std::string(text.GetString(), text.GetLength()), true) == 0
               ? 0
               : -1;
}

// Closes the running rating interval at m_stopTime, which the caller must have set. The block
// joins the list before the export, so the new file holds all intervals up to this one, and
// exportDIN15905 needs only the last file.
int CSPL_Statistics::writeDIN15905Interval() {
    CSPL_Statistics_data& d = m_data;
    CDIN15905_block_info& info = d.m_DIN15905_block_info;
    const CTime end = d.m_stopTime;
    CDIN15905_block& b = m_DIN15905_block;
    b.m_start = d.m_startTime;
    b.m_duration = static_cast<double>((end - d.m_startTime).GetTotalSeconds());
    const int64_t stored = d.m_nDataBlocksCnt.load();
    const double energy = stored > 0 ? getBlockRecord(stored - 1, 1, -1).energyTotal : 0.0;
    const double samples = b.m_duration * d.m_dSampleRate;
    // An interval closed within its first second has no duration to divide by.
    b.m_LeqA = samples > 0.0 && energy >= 0.0 ? std::sqrt(energy / samples) : 0.0;
    double peak = -1e99;
    // The ring may hold fewer blocks than were counted, so the search stops at the smaller number.
    for (int64_t k = 0; k < std::min(stored, getUsableBlocks()); ++k)
        peak = std::max(peak, getBlockValue(kValuePeak, k, 2, -1));
    b.m_PeakC = peak;
    m_DIN15905_blocks.push_back(b);
    CString name;
    name.Format("%i_", info.m_intervalCount + 1);
    name += FormatTimeStamp(info.m_intervalStart) + "___" + FormatTimeStamp(end) + ".15905";
    info.m_autoFileList.Add(name);
    const int result = exportAll(JoinPath(info.m_folder, name), "");
    // The next interval begins where this one really ended, but its end moves on from the planned
    // end, so a late close does not shift the later intervals.
    info.m_intervalStart = end;
    info.m_intervalEnd = info.m_intervalEnd + CTimeSpan(static_cast<time_t>(info.m_ratingInterval));
    ++info.m_intervalCount;
    // The list is written even after a failed export, whose error takes precedence in the result.
    // Both exports of the report folder read this file.
    const int listed =
        SplSaveStringArrayAtomically(JoinPath(info.m_folder, "blocks.list"), info.m_autoFileList);
    return result != 0 ? result : listed;
}

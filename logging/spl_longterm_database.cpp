/*
 * Keeps track of the .spl measurement files in one folder and joins files of the same measurement
 * into chains, without reading every header each time. rebuild() comes first: it compares the
 * files found with three list files on disk, reads the headers of unlisted files and saves the
 * lists again. m_files and m_headers share their positions, and m_index holds the positions of the
 * files that start a measurement. loadChain() or getChainFromTimespan() then replaces the current
 * chain, whose positions the block count, the duration and locateInChain() use to look up headers.
 */
#include "logging/spl_longterm_database.h"

#include <cmath>
#include <string>
#include <unordered_set>

#include "common/controls/progress_dlg.h"
#include "common/file_helpers.h"
#include "common/find_files.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "logging/spl_statistics_basic_longterm.h"
#include "logging/spl_statistics_data.h"
#include "platform/framework/archive.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/file.h"
#include "platform/system/atomic_file.h"
#include "platform/system/message_box.h"

namespace {

// Every header read from an outside list carries these values of the summary.
void ApplySummary(CSPL_Statistics_data& header, const CSPL_Statistics_basic_longterm& s) {
    header.m_nAutosaveFileCnt = s.autoSaveFileCount;
    header.m_dLongtermDuration = s.longtermDuration;
    header.m_autosave_mode = s.autoSaveMode;
    header.m_startTime = s.measurementStart.fromCTimeRef();
    header.m_nDataBlocksCnt = s.blockCount;
    header.m_nIdMagic = s.measurementId;
    header.m_startTimeBlock = s.periodStart.fromCTimeRef();
    header.m_stopTimeBlock = s.periodStop.fromCTimeRef();
    // An interval that is not finite and positive is not taken over, because the chain functions
    // multiply and divide by m_dIntervalFast; the header then keeps the value it had.
    if (std::isfinite(s.interval) && s.interval > 0.0)
        header.m_dIntervalFast = s.interval;
}

// The reverse of ApplySummary(). A field has to be handled in both, or it is lost for files whose
// header comes from the lists.
void FillSummary(CSPL_Statistics_basic_longterm& s, const CSPL_Statistics_data& header) {
    s.autoSaveFileCount = header.m_nAutosaveFileCnt;
    s.longtermDuration = header.m_dLongtermDuration;
    s.autoSaveMode = header.m_autosave_mode;
    s.measurementStart.time.fromCTime(header.m_startTime);
    s.blockCount = header.m_nDataBlocksCnt.load();
    s.measurementId = header.m_nIdMagic;
    s.periodStart.time.fromCTime(header.m_startTimeBlock);
    s.periodStop.time.fromCTime(header.m_stopTimeBlock);
    s.interval = header.m_dIntervalFast;
}

// The stored size of one summary record, for bounding a count against the bytes left.
ULONGLONG SummaryRecordSize() {
    // Measured once by storing a default record in memory, so the size follows Serialize() when
    // the record's layout changes.
    static const ULONGLONG size = [] {
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            CSPL_Statistics_basic_longterm s;
            s.Serialize(ar);
            // The archive buffers what it stores, so it is closed before the length is read.
            ar.Close();
        }
        return static_cast<ULONGLONG>(mem.GetLength());
    }();
    return size;
}

bool ReadBytes(const CString& path, std::string& bytes) {
    return ReadWholeFile(path.GetString(), bytes);
}

// A count of the list, bounded by the archive's bytes and the list limit.
DWORD_PTR ReadBoundedCount(CArchive& ar, ULONGLONG itemSize) {
    // The count is checked before anything is read or reserved, so a damaged count cannot start a
    // huge loop. itemSize is the smallest stored size of an item: with 10 bytes left and 4 bytes
    // an item, a count of 3 would need 12 and does not fit.
    const DWORD_PTR count = ar.ReadCount();
    if (count > static_cast<DWORD_PTR>(CSPL_Longterm_database::kMaxListEntries))
        ar.ThrowBadFormat();
    ar.CheckAvailable(count, itemSize);
    return count;
}

bool StoreFile(const CString& path, const CMemFile& mem) {
    const std::vector<BYTE>& data = mem.GetData();
    return WriteFileAtomically(path.GetString(), std::string(data.begin(), data.end()), true) == 0;
}

} // namespace

CSPL_Longterm_database::CSPL_Longterm_database() = default;

CSPL_Longterm_database::~CSPL_Longterm_database() = default;

// Replaces the whole array, so headers filled before are gone and pointers from header() become
// invalid. A count of zero or less leaves no array.
void CSPL_Longterm_database::allocateHeaders(int count) {
    m_headers.reset(count > 0 ? new CSPL_Statistics_data[static_cast<size_t>(count)] : nullptr);
    m_header_count = count > 0 ? count : 0;
}

// Shrinking gives the memory back, which clear() alone would not do. The flag goes down too, so
// rebuild() cannot take the emptied summaries for a complete set.
void CSPL_Longterm_database::freeSummaries() {
    m_stored_summaries.clear();
    m_stored_summaries.shrink_to_fit();
    m_bStoredSummaries = false;
}

// Leaves m_files, m_index and the chain lists alone; rebuild() empties these itself where it needs
// to.
void CSPL_Longterm_database::clear() {
    m_headers.reset();
    m_header_count = 0;
    freeSummaries();
    m_stored_files.RemoveAll();
    m_stored_index.RemoveAll();
}

CString CSPL_Longterm_database::listPath(const char* name) const {
    return JoinPath(m_folder, name);
}

const CSPL_Statistics_data* CSPL_Longterm_database::header(int index) const {
    // Both sizes are tested because they can differ: load() grows the headers to the number of
    // stored summaries, so with 12 stored and 10 found files there are headers 10 and 11 without a
    // file.
    if (index < 0 || index >= m_header_count || index >= m_files.GetSize())
        return nullptr;
    return &m_headers[static_cast<size_t>(index)];
}

// The first file of an autosaved measurement has counter 0; later files of the same chain have
// higher counters and so stay out of m_index.
bool CSPL_Longterm_database::isMeasurementStart(const CSPL_Statistics_data& h) {
    return h.m_autosave_mode == SPL_AUTOSAVE_MODE_NORMAL && h.m_nAutosaveFileCnt == 0 &&
           h.m_dLongtermDuration > 0.0;
}

void CSPL_Longterm_database::deleteLists() {
    DeleteFileLong(listPath(kFileList));
    DeleteFileLong(listPath(kIndexList));
    DeleteFileLong(listPath(kSummaries));
}

// Each pass either finishes or finds the lists out of date and starts again. The second pass
// ignores the lists, so every found file counts as new and it cannot come out of date once more.
int CSPL_Longterm_database::rebuild() {
    clear();
    // After a full-rebuild message the lists are not taken again, even when they could not be deleted.
    bool ignoreLists = false;
    for (;;) {
        CStringArray found;
        const int n = FindFiles(m_folder, &found, "*.spl");
        m_files.RemoveAll();
        m_index.RemoveAll();
        for (int i = 0; i < found.GetSize(); ++i)
            m_files.Add(found[i]);
        if (n <= 0) {
            // With no files left, the lists would go on describing files that are gone.
            deleteLists();
            break;
        }
        // Must come before load(), which writes the stored summaries straight into these headers.
        allocateHeaders(n);
        if (!ignoreLists)
            load();
        int m = static_cast<int>(m_stored_files.GetSize());
        // Nothing new: the stored order replaces the order of the search, because the headers
        // filled by load() and the positions in m_stored_index both follow it.
        if (m == n && m_bStoredSummaries) {
            for (int i = 0; i < m; ++i)
                m_files[i] = m_stored_files[i];
            m_index.Copy(m_stored_index);
            break;
        }
        // More files are listed than found, so some were removed and the stored positions no
        // longer fit. With 12 stored and 10 found, m becomes 0 and all 10 headers are read.
        if (m >= n) {
            m = 0;
            freeSummaries();
            m_stored_files.RemoveAll();
            m_stored_index.RemoveAll();
        }
        if (m > 0) {
            // The summaries of the files kept were put into their headers by load().
            for (int i = 0; i < m; ++i)
                m_files[i] = m_stored_files[i];
            // The stored index stays valid because the kept files take the first places in their
            // old order. With 8 stored and 10 found, positions 0 to 7 are the stored files and 8
            // and 9 the new ones.
            m_index.Copy(m_stored_index);
        }
        const int newCount = n - m;
        if (newCount > 100) {
            CString text;
            text.Format("We need to process %i files. Analysis might take a while....", newCount);
            AfxMessageBox(text, MB_OK);
        }
        // A hash set spares a walk through the stored list for each file found.
        std::unordered_set<std::string> stored;
        stored.reserve(static_cast<size_t>(m));
        for (int i = 0; i < m; ++i)
            if (!m_stored_files[i].IsEmpty())
                stored.insert(m_stored_files[i].GetString());
        int taken = 0;
        bool outOfDate = false;
        for (int i = 0; i < found.GetSize(); ++i) {
            if (stored.count(found[i].GetString()))
                continue;
            // More unlisted files than the counts allow means that a listed file has disappeared.
            // With 8 stored, one of them deleted and three added, 10 are found and newCount is 2,
            // but the third unlisted file turns up here.
            if (taken >= newCount) {
                outOfDate = true;
                break;
            }
            m_files[m + taken] = found[i];
            ++taken;
        }
        if (outOfDate) {
            deleteLists();
            m_chain_files.RemoveAll();
            m_files.RemoveAll();
            m_index.RemoveAll();
            m_chain_indexes.RemoveAll();
            clear();
            ignoreLists = true;
            AfxMessageBox(
                "Database is not up to date. We need to do a full rebuild. Database will be deleted.", MB_OK);
            continue;
        }
        // Only these headers are read from disk. The new measurement starts are added behind the
        // stored ones, so the index has to be sorted afterwards.
        for (int k = 0; k < newCount; ++k) {
            CSPL_Statistics_data& h = m_headers[static_cast<size_t>(m + k)];
            h.loadHeader(m_files[m + k], "");
            ++m_nHeadersRead;
            if (isMeasurementStart(h))
                m_index.Add(static_cast<DWORD>(m + k));
            if (m_progress) {
                m_progress->SetBarPos(k * 100 / newCount);
                m_progress->RedrawWindow();
                PumpPaintMessages();
            }
        }
        // Newest first; equal start times keep their order.
        const int count = static_cast<int>(m_index.GetSize());
        // Only the positions in m_index move; files and headers stay in place, so positions held
        // elsewhere remain right.
        for (int pass = count - 1; pass > 0; --pass) {
            for (int j = 0; j < pass; ++j) {
                const CTime a = m_headers[m_index[j]].m_startTime;
                const CTime b = m_headers[m_index[j + 1]].m_startTime;
                if (a < b) {
                    const DWORD t = m_index[j];
                    m_index[j] = m_index[j + 1];
                    m_index[j + 1] = t;
                }
            }
        }
        save();
        break;
    }
    // The summaries are in the headers by now and are not needed a second time.
    freeSummaries();
    return 0;
}

// Writes the lists in the form readLists() expects, so types and order must change in both
// together.
void CSPL_Longterm_database::save() {
    const int n = static_cast<int>(m_files.GetSize());
    if (n == 0)
        return;
    // All three lists are built in memory before the first is written, so an exception while
    // storing leaves the ones on disk as they were.
    CMemFile files;
    {
        CArchive ar(&files, CArchive::store);
        ar.WriteCount(static_cast<DWORD_PTR>(n));
        for (int i = 0; i < n; ++i)
            ar << m_files[i];
        ar.Close();
    }
    CMemFile index;
    {
        CArchive ar(&index, CArchive::store);
        ar.WriteCount(static_cast<DWORD_PTR>(m_index.GetSize()));
        for (int i = 0; i < m_index.GetSize(); ++i)
            ar << static_cast<uint32_t>(m_index[i]);
        ar.Close();
    }
    CMemFile summaries;
    {
        CArchive ar(&summaries, CArchive::store);
        // This count is a plain 32-bit number, unlike the two above that use WriteCount(), and
        // readLists() reads it the same way.
        ar << static_cast<int32_t>(n);
        for (int i = 0; i < n; ++i) {
            CSPL_Statistics_basic_longterm s;
            // A file without a header still gets a default record, because the number of summaries
            // must equal the number of files.
            if (i < m_header_count)
                FillSummary(s, m_headers[static_cast<size_t>(i)]);
            s.Serialize(ar);
        }
        ar.Close();
    }
    StoreFile(listPath(kFileList), files);
    StoreFile(listPath(kIndexList), index);
    StoreFile(listPath(kSummaries), summaries);
}

// May return false with the lists partly filled; load() then empties them.
bool CSPL_Longterm_database::readLists() {
    std::string bytes;
    if (!ReadBytes(listPath(kFileList), bytes))
        return false;
    try {
        {
            CMemFile mem(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
            CArchive ar(&mem, CArchive::load);
            // Even an empty string takes one byte in the archive, so 1 is the smallest item size.
            const DWORD_PTR count = ReadBoundedCount(ar, 1);
            for (DWORD_PTR i = 0; i < count; ++i) {
                CString entry;
                ar >> entry;
                // Only the file name of an entry is used and joined to the current folder, so the
                // lists still work after the folder has been moved or renamed.
                m_stored_files.Add(JoinPath(m_folder, GetFileNameOfPath(entry)));
            }
        }
        // bytes is used again for the next list, which is why the archive and memory file built on
        // it are confined to a block that has ended here.
        if (!ReadBytes(listPath(kIndexList), bytes))
            return false;
        {
            CMemFile mem(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
            CArchive ar(&mem, CArchive::load);
            const DWORD_PTR count = ReadBoundedCount(ar, 4);
            for (DWORD_PTR i = 0; i < count; ++i) {
                uint32_t v = 0;
                ar >> v;
                // rebuild() uses these values to subscript m_headers without a further test, so a
                // position outside the list makes all the lists count as damaged.
                if (v >= static_cast<uint32_t>(m_stored_files.GetSize()))
                    return false;
                m_stored_index.Add(v);
            }
        }
        if (!ReadBytes(listPath(kSummaries), bytes))
            return false;
        CMemFile mem(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        CArchive ar(&mem, CArchive::load);
        int32_t count = 0;
        ar >> count;
        // Summaries belong to files by position alone, so a different count, including a negative
        // one, makes them unusable.
        if (count != static_cast<int32_t>(m_stored_files.GetSize()))
            return false;
        ar.CheckAvailable(static_cast<ULONGLONG>(count), SummaryRecordSize());
        m_stored_summaries.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            m_stored_summaries[static_cast<size_t>(i)].Serialize(ar);
        // Set last, so a read that breaks off halfway never counts as complete.
        m_bStoredSummaries = true;
    } catch (CException* e) {
        // Framework exceptions are thrown as pointers and have to be released with Delete().
        e->Delete();
        return false;
    }
    return true;
}

void CSPL_Longterm_database::load() {
    freeSummaries();
    m_stored_files.RemoveAll();
    m_stored_index.RemoveAll();
    // A missing file list is the normal case for a new folder and leaves everything empty.
    if (!FileExistsLong(listPath(kFileList)))
        return;
    if (!readLists()) {
        // Damaged or incomplete lists count as none: every header is read again.
        freeSummaries();
        m_stored_files.RemoveAll();
        m_stored_index.RemoveAll();
        return;
    }
    const int count = static_cast<int>(m_stored_summaries.size());
    // More files may be listed than were found. The array then grows to give each summary a
    // header, and replacing it loses nothing because no header has been filled yet.
    if (count > m_header_count)
        allocateHeaders(count);
    for (int i = 0; i < count; ++i)
        ApplySummary(m_headers[static_cast<size_t>(i)], m_stored_summaries[static_cast<size_t>(i)]);
}

// Gathers the files of the measurement that the given file belongs to. A first pass finds the
// largest autosave counter to size the lists, and a second puts each file at the place its counter
// names, whatever the order of m_files.
void CSPL_Longterm_database::loadChain(const CString& file) {
    m_chain_files.RemoveAll();
    m_chain_indexes.RemoveAll();
    // No file, no chain (its default id would gather the files of id 0).
    if (file.IsEmpty())
        return;
    // The header is read from the file itself, so the file need not be in m_files.
    CSPL_Statistics_data probe;
    probe.loadHeader(file, "");
    ++m_nHeadersRead;
    const int id = probe.m_nIdMagic;
    // Ids are random and may collide: a chain is one measurement, so its start time must match too.
    const CTime start = probe.m_startTime;
    const int n = std::min(static_cast<int>(m_files.GetSize()), m_header_count);
    auto inChain = [this, id, start](int i) {
        const CSPL_Statistics_data& h = m_headers[static_cast<size_t>(i)];
        // The upper limit on the counter matters because the largest one sets the size of the
        // chain lists; a damaged header could otherwise ask for an enormous list.
        return h.m_autosave_mode == SPL_AUTOSAVE_MODE_NORMAL && h.m_nIdMagic == id &&
               h.m_startTime == start && h.m_dLongtermDuration > 0.0 && h.m_nAutosaveFileCnt >= 0 &&
               h.m_nAutosaveFileCnt <= kMaxChainCounter;
    };
    int largest = -1;
    for (int i = 0; i < n; ++i)
        if (inChain(i))
            largest = std::max(largest, m_headers[static_cast<size_t>(i)].m_nAutosaveFileCnt);
    if (largest < 0)
        return;
    // Counters start at 0, so the size is one more than the largest. With counters 0, 1 and 3
    // there are four places, and the name at place 2 stays empty.
    m_chain_files.SetSize(largest + 1);
    m_chain_indexes.SetSize(largest + 1);
    for (int i = 0; i <= largest; ++i)
        m_chain_indexes[i] = 0;
    for (int i = 0; i < n; ++i) {
        if (!inChain(i))
            continue;
        const int c = m_headers[static_cast<size_t>(i)].m_nAutosaveFileCnt;
        m_chain_files[c] = m_files[i];
        m_chain_indexes[c] = static_cast<DWORD>(i);
    }
}

// Follows the measurement from file to file by time, not by id. Each search looks two seconds past
// the start or the last stop time, to get over the seam between files: if one stops at 12:00:00
// and the next starts at 12:00:01, the search for 12:00:02 finds the second.
int CSPL_Longterm_database::getChainFromTimespan(const CTime& start, const CTime& stop) {
    m_chain_files.RemoveAll();
    m_chain_indexes.RemoveAll();
    const int n = std::min(static_cast<int>(m_files.GetSize()), m_header_count);
    CTime search = start + CTimeSpan(2);
    for (;;) {
        int hit = -1;
        for (int i = 0; i < n; ++i) {
            const CSPL_Statistics_data& h = m_headers[static_cast<size_t>(i)];
            if (h.m_autosave_mode == SPL_AUTOSAVE_MODE_NORMAL && h.containsTime(search)) {
                // Where files overlap in time, the first in the order of m_files is taken.
                hit = i;
                break;
            }
        }
        // A gap in the recordings ends the chain, even when later files still lie before stop.
        if (hit < 0)
            break;
        const CSPL_Statistics_data& h = m_headers[static_cast<size_t>(hit)];
        m_chain_files.Add(m_files[hit]);
        m_chain_indexes.Add(static_cast<DWORD>(hit));
        if (h.m_stopTimeBlock >= stop)
            break;
        const CTime next = h.m_stopTimeBlock + CTimeSpan(2);
        // A stop time before the search time would scan the same file again.
        if (next <= search)
            break;
        search = next;
    }
    // The result is the last position in the chain, not the number of files: three files give 2,
    // and none gives -1.
    return static_cast<int>(m_chain_files.GetSize()) - 1;
}

int64_t CSPL_Longterm_database::getChainDataCnt() const {
    int64_t sum = 0;
    for (int i = 0; i < m_chain_indexes.GetSize(); ++i) {
        const CSPL_Statistics_data* h = header(static_cast<int>(m_chain_indexes[i]));
        // A position without a header adds nothing to the sum.
        if (h)
            sum += h->m_nDataBlocksCnt.load();
    }
    return sum;
}

double CSPL_Longterm_database::getChainDuration() const {
    if (m_chain_indexes.GetSize() == 0)
        return 0.0;
    const CSPL_Statistics_data* first = header(static_cast<int>(m_chain_indexes[0]));
    // The first file's interval stands for the whole chain: 7200 blocks of 0.5 s give 3600 s.
    return first ? static_cast<double>(getChainDataCnt()) * first->m_dIntervalFast : 0.0;
}

// Turns a time from the start of the chain into a file and a block within it. An empty chain
// returns 0 with both outputs untouched, so a caller has to set them beforehand; a time past the
// end returns -1.
int CSPL_Longterm_database::locateInChain(double seconds, int* filePos, int64_t* blockPos) const {
    if (m_chain_indexes.GetSize() == 0)
        return 0;
    const CSPL_Statistics_data* first = header(static_cast<int>(m_chain_indexes[0]));
    if (!first)
        return -1;
    const double ratio = seconds / first->m_dIntervalFast;
    // An interval of zero gives an infinite ratio or NaN and is caught here. The limits lie just
    // inside the 64-bit range of about 9.22e18, beyond which the cast below is undefined.
    if (!std::isfinite(ratio) || ratio < -9.0e18 || ratio > 9.0e18)
        return -1;
    const int64_t target = static_cast<int64_t>(ratio);
    int64_t sum = 0;
    for (int i = 0; i < m_chain_indexes.GetSize(); ++i) {
        const CSPL_Statistics_data* h = header(static_cast<int>(m_chain_indexes[i]));
        const int64_t blocks = h ? h->m_nDataBlocksCnt.load() : 0;
        sum += blocks;
        // The test is strict so that a time on the border belongs to the next file. Take files of
        // 100 and 50 blocks at 0.5 s: 50 s is target 100, which is not below the first sum of 100,
        // so it becomes block 0 of the second file.
        if (sum > target) {
            if (filePos)
                *filePos = i;
            // Same as the target less the blocks of the files before. In that chain 60 s is target
            // 120, the sum is 150 and the block is 50 - (150 - 120) = 20.
            if (blockPos)
                *blockPos = blocks - (sum - target);
            return 0;
        }
    }
    return -1;
}

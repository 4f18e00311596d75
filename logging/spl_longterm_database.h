#pragma once
// CSPL_Longterm_database: the measurements of a folder of auto-saved statistics files. Every "*.spl"
// header is read once; the results are kept in three list files in the folder ("fileList", "indexList",
// "splData"), so that a later opening reads only the files added since. The first file of each
// measurement is listed newest first, and the chain of one measurement or of a time span is put
// together from the headers.
#include <cstdint>
#include <memory>
#include <vector>

#include "logging/spl_statistics_basic_longterm.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"
#include "platform/framework/time.h"

class CSPL_Statistics_data;
class CProgressDlg;

class CSPL_Longterm_database {
public:
    // The list files and their bounds: a list longer than this, or longer than its file can hold,
    // counts as damaged.
    static constexpr const char* kFileList = "fileList";
    static constexpr const char* kIndexList = "indexList";
    static constexpr const char* kSummaries = "splData";
    static constexpr int64_t kMaxListEntries = 10000000;
    // The largest auto-save counter a chain accepts (more than a year of 30-s files); a header with
    // a larger one is taken as damaged and left out of the chain.
    static constexpr int kMaxChainCounter = 1048575;

    CSPL_Longterm_database();
    virtual ~CSPL_Longterm_database();
    CSPL_Longterm_database(const CSPL_Longterm_database&) = delete;
    CSPL_Longterm_database& operator=(const CSPL_Longterm_database&) = delete;

    int rebuild();
    void save();
    void load();
    void deleteLists();
    void clear();

    void loadChain(const CString& file);
    int getChainFromTimespan(const CTime& start, const CTime& stop);
    int64_t getChainDataCnt() const;
    double getChainDuration() const;
    int locateInChain(double seconds, int* filePos, int64_t* blockPos) const;

    // The header at a position of m_files (null outside the list).
    const CSPL_Statistics_data* header(int index) const;
    // The first file of a measurement by its header.
    static bool isMeasurementStart(const CSPL_Statistics_data& header);

    CString m_folder;
    CDWordArray m_chain_indexes;
    CStringArray m_chain_files;
    std::unique_ptr<CSPL_Statistics_data[]> m_headers;
    int m_header_count = 0;
    CStringArray m_files;
    CDWordArray m_index;
    std::vector<CSPL_Statistics_basic_longterm> m_stored_summaries;
    bool m_bStoredSummaries = false;
    CStringArray m_stored_files;
    CDWordArray m_stored_index;
    CProgressDlg* m_progress = nullptr;

    // How many headers the object has read from statistics files (lets callers see that reopening
    // took the lists).
    int64_t m_nHeadersRead = 0;

private:
    void allocateHeaders(int count);
    void freeSummaries();
    CString listPath(const char* name) const;
    bool readLists();
};

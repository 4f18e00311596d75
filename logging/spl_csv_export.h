#pragma once
// CSPL_CsvExport: the ";"-separated tables of a long-term measurement next to its statistics file:
// the spectrum ("Spektrum_"), the summary report ("Bericht_") and the level over time ("PegelZeit_"),
// each named with the measurement's start time. The day, week and month aggregates of one measurement
// share its start time: their tables also carry the aggregate's number ("_D0", "_W0", "_M0", the end of
// its file title), so that each aggregate keeps its own. Built for one export and destroyed afterwards.
#include "platform/base/cstring.h"
#include "platform/framework/time.h"

class CRoomManagerRecord;
class CSPL_Statistics;

class CSPL_CsvExport {
public:
    CSPL_CsvExport() = default;
    CSPL_CsvExport(const CSPL_CsvExport&) = delete;
    CSPL_CsvExport& operator=(const CSPL_CsvExport&) = delete;
    virtual ~CSPL_CsvExport() = default;

    // Evaluates all stored blocks into the logger's meters and writes the three tables into the folder
    // of path, each replacing its old file in one step. A table that cannot be written is skipped (its
    // old file stays); 0, or the errno of the first table that failed.
    int run(CSPL_Statistics& logger, const CString& path);
    // folder / prefix + stamp + aggregate number + ".csv".
    CString getFilePath(const char* prefix) const;

    CSPL_Statistics* m_logger = nullptr;
    CString m_stamp;
    CString m_aggregateNumber; // "_D0" …, empty for any other statistics file
    CString m_folder;
    CTime m_startTime;
    // The managed measurement place of the description line; none: empty names.
    const CRoomManagerRecord* m_place = nullptr;

private:
    int writeSpectrum();
    int writeReport();
    int writePegelZeit();
};

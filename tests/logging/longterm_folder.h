#pragma once
// Writing small auto-saved statistics headers into a folder, as a long-term measurement leaves them.
#include <cstdint>

#include "common/ini_writer.h"
#include "logging/spl_statistics_data.h"
#include "platform/base/cstring.h"
#include "platform/framework/time.h"
#include "platform/system/profile.h"

struct LongtermFileSpec {
    int id = 1;
    int counter = 0;
    CTime start;            // the block period's start; the measurement starts counter periods earlier
    CTime measurementStart; // when set, the measurement's start in place of that
    int64_t blocks = 3600;
    double interval = 1.0;
    double duration = 86400.0;
    int mode = SPL_AUTOSAVE_MODE_NORMAL;
    CString recorderFile;
};

// Writes the header of one file; the block period lasts blocks x interval seconds.
inline void WriteLongtermHeader(const CString& path, const LongtermFileSpec& spec) {
    const double period = static_cast<double>(spec.blocks) * spec.interval;
    ProfileWriteBatch batch; // one write of the file
    CSPL_Statistics_data d;
    d.m_nKeepRecorderFilesInPlace = 1;
    d.m_nIdMagic = spec.id;
    d.m_autosave_mode = spec.mode;
    d.m_dLongtermDuration = spec.duration;
    d.m_dIntervalFast = spec.interval;
    d.m_dInterval = spec.interval;
    d.m_nDataBlocksCnt = spec.blocks;
    d.m_startTimeBlock = spec.start;
    d.m_stopTimeBlock = spec.start + CTimeSpan(static_cast<time_t>(period));
    d.m_startTime = spec.measurementStart.GetTime() != 0
                        ? spec.measurementStart
                        : spec.start - CTimeSpan(static_cast<time_t>(spec.counter * period));
    d.m_strWaveRecorderFile = spec.recorderFile;
    d.m_nWaveRecorderOn = spec.recorderFile.IsEmpty() ? 0 : 1;
    d.saveHeader(path, " info");
    // The counter is written on its own, so that the header needs no auto-save file list.
    CIniWriter(path).WriteInt(" info", "Auto save file cnt", spec.counter);
}

#pragma once
// CDIN15905_block_info: the logger's state of the DIN 15905-5 rating intervals: the next save time, the
// state (negative: not started), the block-logging switch, the folder of the automatic logs, the end
// and the start of the current rating interval, the automatic file list, the write time of the last
// interval in ms and the rating-interval length.
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"
#include "platform/framework/time.h"

class CDIN15905_block_info {
public:
    CTime m_auto_next_save_time;
    int m_state = 0;
    int m_blockLogging = 0;
    CString m_folder;
    CTime m_intervalEnd;
    CTime m_intervalStart;
    CStringArray m_autoFileList;
    int m_startStopWriteMs = 0;
    double m_ratingInterval = 0.0;
    // Rating intervals closed so far (the next file's number is this + 1).
    int m_intervalCount = 0;
};

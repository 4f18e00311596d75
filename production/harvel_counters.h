#pragma once
// CHarvelCounters: the counts of tested devices of one production order, kept in the order folder's
// "config.ini" (keys of the section with the empty name), which the customer's quality records read.
#include "platform/base/cstring.h"

class CHarvelCounters {
public:
    void Clear();
    // Missing or non-numeric keys read 0.
    void Load();
    void Save() const;
    CString FilePath() const { return m_strFolder + "/" + m_strFileName; }

    CString m_strFileName = "config.ini";
    CString m_strFolder;
    int m_nTotalDUT = 0;
    int m_nSt1Defect = 0;
    int m_nSt1OK = 0;
    int m_nSt1AckMissing = 0;
    int m_nSt2Defect = 0;
    int m_nSt2OK = 0;
    int m_nSt2AckMissing = 0;
};

#pragma once
// CReverbMethodRecord: the variant of a chirp reverberation measurement (method code 0 chirp, 1 room modal
// analysis, 3 two-channel master, 4 slave, 5 open loop) and the state of a run shared by two instances.
#include "platform/base/cstring.h"

class CReverbMethodRecord {
public:
    int m_nMethod = 0;
    int m_nSubtype = 0;
    int m_nRunFlag = 0; // set by the two-channel start
    int m_nValue1 = 1;
    CString m_strPartnerText; // exchanged with the partner instance over the LAN
    int m_nValue2 = 1;
    int m_nBlockSize = 262144;
    int m_nDelayMs = 500;
    int m_nRunState = 0; // the two-instance runs set 1, 2 and 100
    int m_nReserved = 0;
};

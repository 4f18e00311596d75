#pragma once
// COpenLoopRecord: the settings of the open-loop chirp (recorded without starting the generator).

class COpenLoopRecord {
public:
    int m_nValue0 = 0;
    int m_nRoomSizeId = 1;
    int m_nChirpSize = 65536; // samples
    int m_nTimeWindowMs = 0;  // 0 = automatic
    int m_nFilled = 0;        // filled by the room-size dialog
    int m_nValue5 = 0;
    int m_nValue6 = 0;
    int m_nTwoChannelPending = 0; // set by the two-channel start, cleared by the chirp completion
};

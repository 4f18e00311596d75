#pragma once
// CRoomSetupState: which room the source-room and receiving-room set-up is working on (mode 0, 1 or 2),
// read by the view's timer.

class CRoomSetupState {
public:
    int m_nMode = 0;
    int m_nValue = 1;
};

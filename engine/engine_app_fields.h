#pragma once
// CEngineAppFields: the application's fields the engine reads, filled by the application at start-up.
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

class CSPL_Range_settings;
class CWnd;

struct CEngineAppFields {
    int m_nCaptureDevice = -1; // the chosen capture device, -1 when none
    CString m_strCaptureDevice;
    int m_bSlave = 0;
    int m_nSlaveChannel = 0;
    CWnd* m_pMainWnd = nullptr;
    CRect m_rectMainWnd;
    CString m_strFolder0; // the folder tree's path of id 0
    int m_nInterfaceChannels = 0;
    int m_nDebugOutput = 0;
    int m_nInterfaceType = 0; // detected at start-up; 11 for a particular USB interface
    // The application's measuring-range settings (none until the application installs them) and the
    // range it has selected in them.
    CSPL_Range_settings* m_pRangeSettings = nullptr;
    int m_nSPLRange = 0;
};

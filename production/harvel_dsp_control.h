#pragma once
// CHarvelDSPcontrol: the control block of the two-device station, the part of the station window that
// the sequencer on the engine's processing thread reads. The window writes the settings between
// BeginSettingsWrite and EndSettingsWrite; the sequencer copies them only from a record no write was
// under way on, so an evaluator never runs on a half-written record. The texts the sequencer reads
// (measurement folder, start stamp, debug input file) are written and read under m_textLock.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "audio/wavread.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "production/dravik_interface.h"
#include "production/harvel_counters.h"
#include "production/harvel_dsp_settings.h"

class CHarvelDSPcontrol : public CHarvelDSPsettings {
public:
    enum { LINE_MESSUNG = 0, LINE_RESULTAT = 1, LINE_START = 2, LINE_TEMPLATE = 6, kLines = 7 };

    CHarvelDSPcontrol() = default;

    bool IsValid() const;
    // The window's writes of the settings; the end marks them changed unless told otherwise.
    void BeginSettingsWrite() { m_nSettingsWrites.fetch_add(1); }
    void EndSettingsWrite(bool markChanged = true) {
        m_nSettingsWrites.fetch_add(1);
        if (markChanged)
            m_bSettingsChanged = 1;
    }
    CNIdeviceControlInput& StartInput() { return m_Dravik[LINE_START].m_input; }

    std::atomic<uint32_t> m_nValid{0};
    std::atomic<HWND> m_hStationWindow{nullptr};
    // 1 "Messung" output, 2 "Resultat" output, 3 "Start" input, 7 the template from the registry.
    CDravikInterface m_Dravik[kLines];
    CString m_strRootPath;
    CString m_strLastOrder;
    CHarvelCounters m_Counters;
    CString m_strCSVFileName;
    CString m_strCSVFolder;
    CString m_strCSVPath;
    std::atomic<int> m_bSettingsChanged{0};
    // Odd while the window writes the settings.
    std::atomic<unsigned> m_nSettingsWrites{0};
    CString m_strMeasurementFolder;
    CString m_strDebugFile;
    std::atomic<int> m_bDebugInput{0};
    Cwavread m_debugReader;
    CString m_strStartStamp;
    std::atomic<int> m_bWaveLogger{0};
    std::atomic<int> m_bOhneNIKarte{1};
    std::atomic<int> m_bImmerSchlecht{0};
    std::atomic<int> m_bImmerGut{0};
    std::atomic<int> m_bAusgangInvertiert{1};
    std::mutex m_textLock;
};

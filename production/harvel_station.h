#pragma once
// CHarvelStation: one test place of the two-device station, its three digital lines, the values the
// station window shows and the recorder of its measurements. The line levels and display values are
// written by the sequencer on the engine's processing thread and read by the window's thread, so they
// are atomic words.
#include <atomic>

#include "audio/wavwrite.h"
#include "platform/base/cstring.h"

// One digital line of the station's I/O card.
struct CHarvelDigitalLine {
    CHarvelDigitalLine(int port, int line) : m_nPort(port), m_nLine(line) {}
    std::atomic<int> m_nDeviceID{1};
    std::atomic<int> m_nPort;
    std::atomic<int> m_nLine;
    std::atomic<int> m_nLevel{0};
    std::atomic<int> m_nPulseRequest{0};
};

class CHarvelStation {
public:
    CHarvelStation() = default;
    CHarvelStation(const CHarvelStation&) = delete;
    CHarvelStation& operator=(const CHarvelStation&) = delete;

    CHarvelDigitalLine m_Messung{2, 0};
    CHarvelDigitalLine m_Resultat{2, 4};
    CHarvelDigitalLine m_Start{0, 0};

    // Display values: the last block level (linear), the last percentile result, the sequencer state.
    std::atomic<double> m_dLastLevel{0.0};
    std::atomic<double> m_dLastPercentile{0.0};
    std::atomic<int> m_nState{0};

    Cwavwrite m_wavWriter;
    std::atomic<int> m_nFileCounter{0};
    CString m_strRecordingPath;
};

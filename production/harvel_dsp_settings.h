#pragma once
// CHarvelDSPsettings: the settings of the two-device station, shared by the station window (which
// writes them) and the channel evaluators (which take a copy when they change). The words are atomic
// because the window's thread writes them while the engine's processing thread reads them.
#include <atomic>

#include "production/harvel_station.h"

class CHarvelDSPcontrol;

class CHarvelDSPsettings {
public:
    enum { METHOD_LEVEL = 0, METHOD_PERCENTILE = 1 };

    CHarvelDSPsettings() = default;
    CHarvelDSPsettings(const CHarvelDSPsettings&) = delete;
    CHarvelDSPsettings& operator=(const CHarvelDSPsettings&) = delete;
    virtual ~CHarvelDSPsettings() = default;

    int m_nFirst = 1;
    // In an evaluator's copy: the control block that drives it.
    std::atomic<CHarvelDSPcontrol*> m_pOwner{nullptr};
    std::atomic<int> m_bEnabled{0};
    std::atomic<int> m_nMethod{METHOD_LEVEL};
    std::atomic<int> m_nMeasTime1{1600};
    std::atomic<int> m_nMeasTime2{1600}; // 0 or less: a single measurement
    std::atomic<int> m_nPause{1000};
    int m_nReserved1 = 0;
    std::atomic<int> m_nHoldTime{200};
    std::atomic<int> m_nSetupTime{100};
    int m_nReserved2 = 500;
    std::atomic<double> m_dLevelThreshold{-40.0};
    double m_dReserved = 0.0;
    std::atomic<double> m_dPercThreshold1{0.2};
    std::atomic<double> m_dPercThreshold2{0.2};
    std::atomic<double> m_dConfidenceLevel{0.9};
    CHarvelStation m_Station1;
    CHarvelStation m_Station2;
};

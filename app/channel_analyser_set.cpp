/*
 * Owns one band analyser per channel and the multithread runner, and lends them to the engine as
 * raw pointers. Install overwrites the engine's slots, and Remove clears those that still hold
 * this set's objects. Because the engine owns nothing here, Remove must run before the set is
 * destroyed if the engine lives on.
 */
#include "app/channel_analyser_set.h"

#include "logging/terzanalyzer.h"
#include "logging/terzanalyzer_multithread.h"

CChannelAnalyserSet::CChannelAnalyserSet() : m_runner(std::make_unique<CTerzanalyzerMultithread>()) {
    for (std::unique_ptr<CTerzanalyzer>& a : m_analysers)
        a = std::make_unique<CTerzanalyzer>();
}

// The destructor does not touch the engine's pointers.
CChannelAnalyserSet::~CChannelAnalyserSet() = default;

void CChannelAnalyserSet::Install(CSoundIn& engine) {
    for (int c = 0; c < kChannels; ++c)
        engine.m_pAnalyser[c] = m_analysers[c].get();
    engine.m_pMultithreadAnalyser = m_runner.get();
}

void CChannelAnalyserSet::Remove(CSoundIn& engine) {
    for (int c = 0; c < kChannels; ++c)
        if (engine.m_pAnalyser[c] == m_analysers[c].get())
            engine.m_pAnalyser[c] = nullptr;
    if (engine.m_pMultithreadAnalyser == m_runner.get()) {
        // A runner the engine left open (an engine that was never closed) ends its threads here.
        m_runner->close();
        engine.m_pMultithreadAnalyser = nullptr;
    }
}

// True only if the runner and every channel slot match; a partly replaced set counts as not
// installed.
bool CChannelAnalyserSet::IsInstalledIn(const CSoundIn& engine) const {
    if (engine.m_pMultithreadAnalyser != m_runner.get())
        return false;
    for (int c = 0; c < kChannels; ++c)
        if (engine.m_pAnalyser[c] != m_analysers[c].get())
            return false;
    return true;
}

CTerzanalyzer* CChannelAnalyserSet::Analyser(int channel) const {
    // The set keeps ownership; a channel outside the table gives null.
    return channel >= 0 && channel < kChannels ? m_analysers[channel].get() : nullptr;
}

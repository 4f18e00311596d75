#pragma once
// CChannelAnalyserSet: the program's channel analysers, one level and band analyser per input channel
// and the runner that analyses them on worker threads. Installed in the engine at start-up and removed
// again at shut-down (after the engine has closed its input, so that no thread still runs them).
#include <memory>

#include "engine/sound_in.h"

class CTerzanalyzer;
class CTerzanalyzerMultithread;

class CChannelAnalyserSet {
public:
    static constexpr int kChannels = CSoundIn::kChannels;

    CChannelAnalyserSet();
    CChannelAnalyserSet(const CChannelAnalyserSet&) = delete;
    CChannelAnalyserSet& operator=(const CChannelAnalyserSet&) = delete;
    ~CChannelAnalyserSet();

    // Hands every channel's analyser and the runner to the engine.
    void Install(CSoundIn& engine);
    // Takes them back; slots that hold another owner's analysers are left as they are.
    void Remove(CSoundIn& engine);
    // Whether the engine holds this set's analysers.
    bool IsInstalledIn(const CSoundIn& engine) const;

    CTerzanalyzer* Analyser(int channel) const;
    CTerzanalyzerMultithread* Runner() const { return m_runner.get(); }

private:
    std::unique_ptr<CTerzanalyzer> m_analysers[kChannels];
    std::unique_ptr<CTerzanalyzerMultithread> m_runner;
};

#pragma once
// The process-wide flag that a channel analyser has a long-term measurement open (set by
// CTerzanalyzer::open, cleared by CTerzanalyzer::stop). While it is set the statistics-file loader
// asks no questions about missing recorder files.
#include <atomic>

std::atomic<int>& ChannelAnalyserOpenFlag();

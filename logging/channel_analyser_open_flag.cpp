#include "logging/channel_analyser_open_flag.h"

std::atomic<int>& ChannelAnalyserOpenFlag() {
    static std::atomic<int> flag{0};
    return flag;
}

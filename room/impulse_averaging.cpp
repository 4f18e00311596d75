#include "room/impulse_averaging.h"

#include <atomic>

namespace {
std::atomic<AverageImpulseResponsesFunc> g_averaging{nullptr};
} // namespace

AverageImpulseResponsesFunc GetAverageImpulseResponses() {
    return g_averaging.load();
}

void SetAverageImpulseResponses(AverageImpulseResponsesFunc averaging) {
    g_averaging = averaging;
}

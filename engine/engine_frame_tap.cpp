#include "engine/engine_frame_tap.h"

namespace {

std::atomic<const CSoundIn*> g_tapEngine{nullptr};
std::atomic<CEngineFrameTap*> g_tap{nullptr};

} // namespace

void SetEngineFrameTap(const CSoundIn* engine, CEngineFrameTap* tap) {
    g_tap = nullptr;
    g_tapEngine = tap ? engine : nullptr;
    g_tap = tap;
}

CEngineFrameTap* GetEngineFrameTap(const CSoundIn* engine) {
    CEngineFrameTap* tap = g_tap.load();
    return tap && g_tapEngine.load() == engine ? tap : nullptr;
}

bool HasEngineFrameTap(const CSoundIn* engine) {
    return GetEngineFrameTap(engine) != nullptr;
}

#include "engine/engine_instance.h"

#include <atomic>

namespace {

std::atomic<CSoundIn*> g_pSoundIn{nullptr};

} // namespace

CSoundIn* GetSoundIn() {
    return g_pSoundIn.load();
}

void SetSoundIn(CSoundIn* engine) {
    g_pSoundIn.store(engine);
}

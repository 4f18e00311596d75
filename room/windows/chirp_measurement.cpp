/*
 * Reads measured data for a chirp run from the view, the engine and the level logger.
 * GetChirpMeasurement hands out the installed object, or a built-in one while none is installed.
 * The engine readers hold the FFT size lock and report an empty response when there is no engine.
 */
#include "room/windows/chirp_measurement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/threads.h"
#include "view/snd_view.h"
#include "view/view_logger_neighbour.h"

namespace {
CChirpMeasurement* g_pInstalled = nullptr;
} // namespace

void CChirpMeasurement::TakeResponse(CSndView& view) {
    view.OnIRUseCurrentMeasurement();
}

bool CChirpMeasurement::ChirpBufferEmpty(CSndView& view) {
    (void)view;
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return true;
    // The work thread writes the response under the FFT size lock.
    EnterCriticalSection(&engine->m_csFFTSize);
    // An allocation below two samples counts as empty, so the two reads stay inside the buffer.
    const bool empty = !engine->m_pImpulse || engine->m_nImpulseAllocated < 2 ||
                       (engine->m_pImpulse[0] == 0.0f && engine->m_pImpulse[1] == 0.0f);
    LeaveCriticalSection(&engine->m_csFFTSize);
    return empty;
}

void CChirpMeasurement::CopyChirpResponse(CSndView& view, std::vector<float>& out, int count) {
    (void)view;
    out.clear();
    CSoundIn* engine = GetSoundIn();
    if (!engine || count < 1)
        return;
    EnterCriticalSection(&engine->m_csFFTSize);
    if (engine->m_pImpulse) {
        // SetEngineChirp stores the length minus one, hence the + 1 here: mls_size 65535 allows
        // 65536 samples.
        const long long n = std::min<long long>({static_cast<long long>(count), engine->m_nImpulseAllocated,
                                                 static_cast<long long>(engine->mls_size) + 1});
        if (n > 0)
            out.assign(engine->m_pImpulse, engine->m_pImpulse + n);
    }
    LeaveCriticalSection(&engine->m_csFFTSize);
}

double CChirpMeasurement::NoiseLevelLAeq(CSndView& view) {
    (void)view;
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    if (!logger || !logger->HasWidebandMeter(0, CViewLoggerNeighbour::kMeterA))
        return -200.0;
    const double energy = logger->GetWidebandValue(0, CViewLoggerNeighbour::kMeterA, kQuantityLeq);
    // An energy value of 0.1 gives -20 dB; zero has no logarithm and yields -200.
    return energy > 0.0 ? 20.0 * std::log10(energy) : -200.0;
}

CChirpMeasurement& GetChirpMeasurement() {
    static CChirpMeasurement standard;
    return g_pInstalled ? *g_pInstalled : standard;
}

void SetChirpMeasurement(CChirpMeasurement* measurement) {
    g_pInstalled = measurement;
}

/*
 * Stores a measurement as a fixed header followed by the history's own serialised data. The reader
 * takes the fields in exactly the writer's order, and the caller's store changes only after every
 * check has passed.
 */
#include "production/windows/measurement_archive.h"

#include <cstring>
#include <memory>

#include "dsp/thd_meter_history.h"
#include "platform/framework/archive.h"

namespace {

// Taking the array by reference keeps its full type, so sizeof covers all its bytes and not just a
// pointer.
template <class T> bool AllZero(const T& bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(&bytes);
    for (size_t i = 0; i < sizeof bytes; ++i)
        if (p[i])
            return false;
    return true;
}

// Stricter than ==: 0.0 and -0.0 differ, while a NaN matches its own copy.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void WriteMeasurementArchive(CArchive& ar, CTHDmeterHistory& store) {
    auto h = std::make_unique<MeasurementArchiveHeader>();
    h->points = store.m_nSteps;
    h->channels = store.m_nChannels;
    h->runType = store.m_nSweepKind;
    h->sampleRate = store.m_dSampleRate;
    ar << MeasurementArchiveHeader::kMagic;
    ar << h->version << h->size << h->points << h->channels << h->runType << h->zero;
    ar.Write(h->reserved, sizeof h->reserved);
    ar.Write(h->text, sizeof h->text);
    ar << h->sampleRate << h->zero2;
    for (int32_t z : h->zeros)
        ar << z;
    store.Serialize(ar);
}

bool ReadMeasurementArchive(CArchive& ar, CTHDmeterHistory& store) {
    int32_t magic = 0;
    ar >> magic;
    // A foreign magic returns false with four bytes consumed; later mismatches throw instead.
    if (magic != MeasurementArchiveHeader::kMagic)
        return false;
    ar.CheckAvailable(MeasurementArchiveHeader::kSize, 1);
    auto h = std::make_unique<MeasurementArchiveHeader>();
    ar >> h->version >> h->size >> h->points >> h->channels >> h->runType >> h->zero;
    if (h->size != MeasurementArchiveHeader::kSize || h->version != MeasurementArchiveHeader::kVersion)
        ar.ThrowBadFormat();
    ar.EnsureRead(h->reserved, sizeof h->reserved);
    ar.EnsureRead(h->text, sizeof h->text);
    ar >> h->sampleRate >> h->zero2;
    for (int32_t& z : h->zeros)
        ar >> z;
    if (h->zero != 0 || h->runType < 0 || h->runType > 2 || !AllZero(h->reserved) || !AllZero(h->text) ||
        !SameBits(h->zero2, 0.0) || !AllZero(h->zeros))
        ar.ThrowBadFormat();
    // The store checks its own counts against the bytes left before it allocates anything.
    auto fresh = std::make_unique<CTHDmeterHistory>();
    fresh->Serialize(ar);
    // The counts and the rate are stored twice and must agree, and nothing may follow the history.
    if (fresh->m_nSteps != h->points || fresh->m_nChannels != h->channels ||
        !SameBits(fresh->m_dSampleRate, h->sampleRate) || ar.GetBytesLeft() != 0)
        ar.ThrowBadFormat();
    store.copyFrom(*fresh);
    // Set after the copy, so that the header's value is the one that stays.
    store.m_nSweepKind = h->runType;
    return true;
}

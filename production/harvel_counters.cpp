/*
 * Clears, loads and saves the counters by walking one table that pairs each key text with its
 * member, so the three operations cover the same set. A new counter needs a row here.
 */
#include "production/harvel_counters.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"

namespace {
struct Key {
    const char* name;
    int CHarvelCounters::*field;
};
// The texts are the keys in the file itself: changing one makes Load read 0 for counts saved under
// the old text.
constexpr Key kKeys[] = {
    {"Gesamtanzahl DUT", &CHarvelCounters::m_nTotalDUT},
    {"Station 1 defekt", &CHarvelCounters::m_nSt1Defect},
    {"Station 1 OK", &CHarvelCounters::m_nSt1OK},
    {"Station 1 ACK fehlt", &CHarvelCounters::m_nSt1AckMissing},
    {"Station 2 defekt", &CHarvelCounters::m_nSt2Defect},
    {"Station 2 OK", &CHarvelCounters::m_nSt2OK},
    {"Station 2 ACK fehlt", &CHarvelCounters::m_nSt2AckMissing},
};
} // namespace

void CHarvelCounters::Clear() {
    for (const Key& k : kKeys)
        this->*k.field = 0;
}

void CHarvelCounters::Load() {
    const CIniReader ini(FilePath());
    for (const Key& k : kKeys)
        this->*k.field = ini.ReadInt("", k.name, 0);
}

void CHarvelCounters::Save() const {
    CIniWriter ini(FilePath());
    for (const Key& k : kKeys)
        ini.WriteInt("", k.name, this->*k.field);
}

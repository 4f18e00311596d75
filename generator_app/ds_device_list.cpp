/*
 * Collects the playback devices by having DirectSoundEnumerate call AddDevice with the entry
 * vector as its context; Enumerate empties that vector first, because AddDevice appends to it and
 * counts what it already holds.
 */
#include "generator_app/ds_device_list.h"

#include "platform/audio/direct_sound_playback.h"

namespace {

BOOL AddDevice(LPGUID guid, LPCSTR description, LPCSTR, LPVOID context) {
    auto* list = static_cast<std::vector<CDSDeviceList::Entry>*>(context);
    CDSDeviceList::Entry e;
    if (guid) {
        // The default entry, which comes with a null GUID, is not counted: 20 others plus it make
        // 21 entries.
        int devices = 0;
        for (const auto& x : *list)
            devices += x.isDefault ? 0 : 1;
        if (devices >= CDSDeviceList::kMaxDevices)
            return TRUE; // full: the enumeration goes on, the device is left out
        e.guid = *guid;
    } else {
        e.isDefault = true;
    }
    e.description = description ? description : "";
    list->push_back(e);
    return TRUE;
}

} // namespace

void CDSDeviceList::Enumerate() {
    m_entries.clear();
    DirectSoundEnumerate(AddDevice, &m_entries);
}

const GUID* CDSDeviceList::DeviceGuid(int index) const {
    if (index < 0 || index >= GetCount() || m_entries[static_cast<size_t>(index)].isDefault)
        return nullptr;
    return &m_entries[static_cast<size_t>(index)].guid;
}

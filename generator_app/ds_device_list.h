#pragma once
// CDSDeviceList: the playback devices as DirectSound lists them: the system's default device (zero
// GUID) first, then at most 20 devices in enumeration order. A list position is a device index of the
// output selector and of the sound-card dialog's combo box.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/system/guid.h"

class CDSDeviceList {
public:
    static constexpr int kMaxDevices = 20; // devices with a GUID; the default comes on top

    struct Entry {
        GUID guid{}; // zero for the default device
        CString description;
        bool isDefault = false;
    };

    // Enumerates the devices anew.
    void Enumerate();
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const Entry& GetAt(int index) const { return m_entries[static_cast<size_t>(index)]; }
    // The GUID to create the device of an index with: null for the default device (and for an index
    // outside the list, which Contains tells apart).
    const GUID* DeviceGuid(int index) const;
    bool Contains(int index) const { return index >= 0 && index < GetCount(); }

private:
    std::vector<Entry> m_entries;
};
